#pragma once
// The text editor window "Editer": one plain text in one black font, read and
// saved as code page 932, printed, searched and re-wrapped to a line length.
#include <QMainWindow>

class QAction;
class QActionGroup;
class QPlainTextEdit;
class QPrinter;

namespace vimble {

class Dialogs;
class EditorDialogs;
class SearchPanel;

// What outlives one editor window: the line length entered last.
struct TextEditorSession {
  int lineChars = 0;
};

class TextEditor : public QMainWindow {
  Q_OBJECT
 public:
  // text (any line ends) is the content the window starts with, unchanged.
  TextEditor(Dialogs& dialogs, EditorDialogs& fileDialogs, TextEditorSession& session,
             const QString& text = {}, QWidget* parent = nullptr);
  ~TextEditor() override;

  // The content with CR LF line ends.
  QString text() const;
  // True when the text differs from the one opened, saved or let go last; an
  // undo back to that text makes it false again.
  bool is_changed() const;
  // The file name chosen last in the file dialogs ("" at first).
  QString file_name() const { return fileName_; }

  QPlainTextEdit* text_box() const { return text_; }
  SearchPanel* search_panel() const { return search_; }
  QActionGroup* font_actions() const { return fontGroup_; }
  QAction* new_action() const { return new_; }
  QAction* open_action() const { return open_; }
  QAction* save_action() const { return save_; }
  QAction* print_action() const { return print_; }
  QAction* quit_action() const { return quit_; }
  QAction* font_action() const { return font_; }
  QAction* large_action() const { return large_; }
  QAction* medium_action() const { return medium_; }
  QAction* small_action() const { return small_; }
  QAction* line_length_action() const { return lineLength_; }
  QAction* search_action() const { return searchMenu_; }

  // The menu operations.
  void new_text();
  void open_file();
  // False when nothing was saved (cancelled, refused or failed).
  bool save_file();
  void print_text();
  // Prints onto a printer that is already set up; false (after a message) on failure.
  bool print_to(QPrinter& printer);
  void choose_font();
  // 大 / 中 / 少.
  void set_font_size(QAction* item, qreal points);
  // Asks for the characters per line and re-wraps as one undo step; true when
  // the text changed.
  bool change_line_length(int options = 0);
  void open_search();
  void find_next();
  void find_from_top();
  // The read-me: the fixed-width Japanese font, keeping the size.
  void use_fixed_font();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class SaveAnswer { Unchanged, Saved, Discarded, NotSaved };
  // Asks whether to save a changed text and saves on Yes. NotSaved: Yes was
  // answered but nothing was written, and the caller should not go on.
  SaveAnswer ask_to_save();
  // A new text (opened, new or given): unchanged, with no undo history.
  void set_content(const QString& text);
  void set_not_changed();
  void build_menus();
  qsizetype text_length() const;

  Dialogs& dialogs_;
  EditorDialogs& fileDialogs_;
  TextEditorSession& session_;
  QPlainTextEdit* text_;
  SearchPanel* search_;
  QString fileName_;
  qsizetype searchLimit_ = 0;

  QAction* new_ = nullptr;
  QAction* open_ = nullptr;
  QAction* save_ = nullptr;
  QAction* print_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* font_ = nullptr;
  QAction* large_ = nullptr;
  QAction* medium_ = nullptr;
  QAction* small_ = nullptr;
  QAction* lineLength_ = nullptr;
  QAction* searchMenu_ = nullptr;
  QActionGroup* fontGroup_ = nullptr;
};

}  // namespace vimble
