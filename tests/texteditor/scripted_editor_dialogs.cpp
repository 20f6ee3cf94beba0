#include "scripted_editor_dialogs.h"

namespace vimble::test {
namespace {
template <typename T>
T next(std::deque<T>& answers) {
  if (answers.empty()) return T();
  T a = answers.front();
  answers.pop_front();
  return a;
}
}  // namespace

QString ScriptedEditorDialogs::open_file_name(QWidget*, const QString& start, const QString& filter) {
  calls << QStringLiteral("open:") + start;
  lastFilter = filter;
  return next(openAnswers);
}

QString ScriptedEditorDialogs::save_file_name(QWidget*, const QString& start, const QString& filter) {
  calls << QStringLiteral("save:") + start;
  lastFilter = filter;
  return next(saveAnswers);
}

bool ScriptedEditorDialogs::choose_font(QWidget*, QFont& font) {
  calls << QStringLiteral("font:") + font.family();
  const std::optional<QFont> a = next(fontAnswers);
  if (!a) return false;
  font = *a;
  return true;
}

bool ScriptedEditorDialogs::choose_printer(QWidget*, QPrinter& p, bool) {
  calls << QStringLiteral("print");
  return printer ? printer(p) : false;
}

}  // namespace vimble::test
