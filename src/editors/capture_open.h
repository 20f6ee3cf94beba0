#pragma once
// Opens the capture window from the command set editor.
#include <QSize>
#include <QString>

namespace vimble {

class CommandSetEditor;

// Shows the capture window modal near the number label of text box textIndex
// and returns when it has closed; captureText holds what it recorded.
// screenPixels: the screen size, in real pixels, that replay scales onto.
void open_capture_window(CommandSetEditor& editor, QString& captureText, int textIndex, QSize screenPixels);

}  // namespace vimble
