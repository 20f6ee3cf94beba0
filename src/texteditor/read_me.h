#pragma once
// Opens the text editor on the read-me, keeping one editor window at a time
// and the line length entered last for as long as the program runs.
#include "texteditor/text_editor.h"

#include <QPointer>

#include <functional>

namespace vimble {

class TextEditorHost {
 public:
  TextEditorHost(Dialogs& dialogs, EditorDialogs& fileDialogs);
  ~TextEditorHost();
  TextEditorHost(const TextEditorHost&) = delete;
  TextEditorHost& operator=(const TextEditorHost&) = delete;

  // Shows the file at path in the editor, centred, captioned "ReadMe.txt", in
  // the fixed-width Japanese font. An editor already open keeps its own text
  // and comes to the front. A file that cannot be read gets a message naming it.
  void show_read_me(const QString& path);

  // The open editor, if any.
  TextEditor* editor() const { return editor_; }
  TextEditorSession& session() { return session_; }
  // Called with each new editor window before it is shown (message box owner).
  std::function<void(QWidget*)> onEditorCreated;

 private:
  Dialogs& dialogs_;
  EditorDialogs& fileDialogs_;
  TextEditorSession session_;
  QPointer<TextEditor> editor_;
};

}  // namespace vimble
