#pragma once
// The file, font and printer dialogs of the text editor, behind one small
// interface so that window tests can answer them without a person.
#include <QFont>
#include <QString>

class QPrinter;
class QWidget;

namespace vimble {

class EditorDialogs {
 public:
  virtual ~EditorDialogs() = default;
  // The chosen path, "" when cancelled. start is the name chosen last (may be "").
  virtual QString open_file_name(QWidget* owner, const QString& start, const QString& filter) = 0;
  virtual QString save_file_name(QWidget* owner, const QString& start, const QString& filter) = 0;
  // True with font set to the choice; false when cancelled.
  virtual bool choose_font(QWidget* owner, QFont& font) = 0;
  // Sets the printer up; false when cancelled. hasSelection offers "selection only".
  virtual bool choose_printer(QWidget* owner, QPrinter& printer, bool hasSelection) = 0;
};

// Qt's own dialogs.
class QtEditorDialogs : public EditorDialogs {
 public:
  QString open_file_name(QWidget* owner, const QString& start, const QString& filter) override;
  QString save_file_name(QWidget* owner, const QString& start, const QString& filter) override;
  bool choose_font(QWidget* owner, QFont& font) override;
  bool choose_printer(QWidget* owner, QPrinter& printer, bool hasSelection) override;
};

}  // namespace vimble
