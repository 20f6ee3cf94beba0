#include "editors/editor_windows.h"

#include "editors/capture_open.h"
#include "editors/command_file_chooser.h"
#include "editors/command_set_editor.h"
#include "editors/key_sequence_editor.h"
#include "ui/placement.h"

namespace vimble {

void centre_on(QWidget* window, const QWidget* over) {
  window->adjustSize();
  const QRect outer = over->frameGeometry();
  const QSize frame = window->frameGeometry().size().expandedTo(window->size());
  window->move(outer.left() + (outer.width() - frame.width()) / 2,
               outer.top() + (outer.height() - frame.height()) / 2);
}

void open_command_set_editor(AppState& state, Dialogs& dialogs, QWidget* parent,
                             const std::function<void()>& closeTarget, QSize screenPixels,
                             const HotkeyCheck& hotkeyCheck) {
  CommandSetEditor editor(state, dialogs, parent);
  editor.onCloseTarget = closeTarget;
  editor.onCaptureRequested = [&](int k) { open_capture_window(editor, state.captureText, k, screenPixels); };
  editor.openKeyEditor = [&] {
    KeySequenceEditor keys(state, dialogs, &editor);
    keys.hotkeyCheck = hotkeyCheck;
    centre_on(&keys, &editor);
    keys.exec();
  };
  editor.openChooser = [&] {
    CommandFileChooser chooser(state, dialogs, closeTarget, &editor);
    centre_on(&chooser, &editor);
    chooser.exec();
  };
  editor.adjustSize();
  centre_on_screen(&editor);
  editor.exec();
}

void open_command_file_chooser(AppState& state, Dialogs& dialogs, QWidget* parent,
                               const std::function<void()>& closeTarget) {
  CommandFileChooser chooser(state, dialogs, closeTarget, parent);
  chooser.adjustSize();
  centre_on_screen(&chooser);
  chooser.exec();
}

}  // namespace vimble
