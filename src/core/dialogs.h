#pragma once
// Message and input boxes, as the windows and the interpreter ask for them.
// The Qt implementation lives in ui/; tests answer through a scripted fake.
#include <QString>

namespace vimble {

class Dialogs {
 public:
  enum class Icon { None, Critical, Question, Exclamation, Information };
  // OkCancelDefaultCancel: a question whose safe answer, Cancel, is the default.
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, OkCancelDefaultCancel };
  enum class Answer { Ok, Cancel, Yes, No };

  virtual ~Dialogs() = default;

  // Lines of text are joined by a carriage return (code 13).
  virtual Answer message(const QString& text, Icon icon = Icon::None,
                         Buttons buttons = Buttons::Ok,
                         const QString& title = QStringLiteral("Vimble")) = 0;

  // The edited text for OK, "" for Cancel.
  virtual QString input(const QString& prompt, const QString& title,
                        const QString& defaultText) = 0;
};

}  // namespace vimble
