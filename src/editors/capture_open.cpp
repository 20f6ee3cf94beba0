#include "editors/capture_open.h"

#include "editors/capture_window.h"
#include "editors/command_set_editor.h"
#include "ui/twips.h"

#include <QLineEdit>

namespace vimble {

void open_capture_window(CommandSetEditor& editor, QString& captureText, int textIndex, QSize screenPixels) {
  CaptureWindow capture(captureText, screenPixels, &editor);
  // Near the box's number label, which stands 480 twips left of the box and
  // 120 lower; the square comes up 600 twips below the label's top.
  const QPoint box = editor.text_box(textIndex)->mapTo(editor.client(), QPoint(0, 0));
  const QPoint label = box + QPoint(-twips_to_pixels(480), twips_to_pixels(120));
  const QPoint outer = editor.frameGeometry().topLeft();
  capture.move(outer.x() + label.x(), outer.y() + label.y() + twips_to_pixels(600));
  capture.exec();
}

}  // namespace vimble
