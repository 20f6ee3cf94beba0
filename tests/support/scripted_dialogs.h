#pragma once
// Answers message and input boxes from a script and records what was shown.
#include "core/dialogs.h"

#include <QStringList>

#include <deque>

namespace vimble::test {

class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    QString kind;  // "message" or "input"
    QString text;  // message text or prompt
    QString title;
    QString defaultText;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
  };
  std::vector<Shown> shown;
  std::deque<QString> inputAnswers;  // next answers of input(); "" when empty
  std::deque<Answer> messageAnswers; // next answers of message(); Ok when empty

  Answer message(const QString& text, Icon icon, Buttons buttons, const QString& title) override;
  QString input(const QString& prompt, const QString& title, const QString& defaultText) override;

  QStringList messages() const;  // texts of the message boxes shown, in order
};

}  // namespace vimble::test
