#include "scripted_dialogs.h"

namespace vimble::test {

Dialogs::Answer ScriptedDialogs::message(const QString& text, Icon icon, Buttons buttons, const QString& title) {
  shown.push_back({QStringLiteral("message"), text, title, {}, icon, buttons});
  if (messageAnswers.empty()) return Answer::Ok;
  Answer a = messageAnswers.front();
  messageAnswers.pop_front();
  return a;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& defaultText) {
  shown.push_back({QStringLiteral("input"), prompt, title, defaultText, Icon::None});
  if (inputAnswers.empty()) return {};
  QString a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

QStringList ScriptedDialogs::messages() const {
  QStringList out;
  for (const auto& s : shown)
    if (s.kind == QLatin1String("message")) out << s.text;
  return out;
}

}  // namespace vimble::test
