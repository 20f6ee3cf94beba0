#include "texteditor/read_me.h"

#include "core/dialogs.h"
#include "core/sjis.h"
#include "ui/placement.h"

#include <QStringList>

namespace vimble {

TextEditorHost::TextEditorHost(Dialogs& dialogs, EditorDialogs& fileDialogs)
    : dialogs_(dialogs), fileDialogs_(fileDialogs) {}

TextEditorHost::~TextEditorHost() { delete editor_.data(); }

void TextEditorHost::show_read_me(const QString& path) {
  if (!editor_) {
    QStringList lines;
    if (!read_sjis_lines(path, lines)) {
      dialogs_.message(path + QStringLiteral("\rを読み込めません。"), Dialogs::Icon::Exclamation);
      return;
    }
    // Every line followed by a line break, in file order. Handed over directly:
    // the clipboard keeps what the user copied.
    QString text;
    for (const QString& line : lines) text += line + QLatin1Char('\n');
    editor_ = new TextEditor(dialogs_, fileDialogs_, session_, text);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    if (onEditorCreated) onEditorCreated(editor_);
    centre_on_screen(editor_, true);
    // Only a new window holds the read-me; an open one keeps naming its own file.
    editor_->setWindowTitle(QStringLiteral("ReadMe.txt"));
  }
  editor_->use_fixed_font();
  if (editor_->isMinimized()) editor_->showNormal();
  editor_->show();
  editor_->raise();
  editor_->activateWindow();
}

}  // namespace vimble
