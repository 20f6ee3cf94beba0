#pragma once
// Answers the editor's file, font and printer dialogs from a script and records
// each call ("open:<start>", "save:<start>", "font:<family>", "print").
#include "texteditor/editor_dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace vimble::test {

class ScriptedEditorDialogs : public EditorDialogs {
 public:
  QStringList calls;
  std::deque<QString> openAnswers;  // "" (or none left) cancels
  std::deque<QString> saveAnswers;
  std::deque<std::optional<QFont>> fontAnswers;  // nullopt (or none left) cancels
  std::function<bool(QPrinter&)> printer;        // unset cancels

  QString open_file_name(QWidget* owner, const QString& start, const QString& filter) override;
  QString save_file_name(QWidget* owner, const QString& start, const QString& filter) override;
  bool choose_font(QWidget* owner, QFont& font) override;
  bool choose_printer(QWidget* owner, QPrinter& printer, bool hasSelection) override;
  QString lastFilter;
};

}  // namespace vimble::test
