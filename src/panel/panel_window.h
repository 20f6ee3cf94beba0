#pragma once
// The main panel `Vimble`: the floating grid of push buttons made from the
// kind-0 rows of the key table, its File menu, balloons and closing down.
#include "core/app_state.h"
#include "core/dialogs.h"
#include "exec/panel_port.h"
#include "panel/grid.h"
#include "panel/version_window.h"

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace vimble {

class Balloon;
class VersionWindow;
class PanelClient;

class PanelWindow : public QMainWindow, public PanelPort {
  Q_OBJECT
 public:
  PanelWindow(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);
  ~PanelWindow() override;

  // Steps 2 to 12 of the start-up sequence. False (after a message box naming
  // the file and line) when key.txt cannot be used; the program then ends.
  bool start_up();

  // What the buttons and menus hand over to the rest of the program.
  std::function<void(int)> onButtonClick;   // click of panel button n
  // The X server time of the last press or release on a panel button (Qt's
  // event time is the server's under X11): the click a run answers.
  quint32 last_button_input_time() const { return buttonInputTime_; }
  std::function<void()> onCloseTarget;      // close_target()
  std::function<void()> onStopRuns;         // ends the runs in progress, as STOP does
  std::function<void(int)> onDisabledButtonPress;  // left press on disabled button n
  std::function<void()> onButtonsUpdated;   // the buttons show the current set (activation step)
  std::function<bool(const QUrl&)> urlOpener;  // default: the desktop's browser
  // Windows that come with later parts; their menu items stay absent until set.
  void set_command_settings_handler(std::function<void()> fn);
  void set_open_file_handler(std::function<void()> fn);
  void set_read_me_handler(std::function<void()> fn);
  // Shares an outside hide timer (the run timers' PointerTimer) with the balloon.
  void use_external_balloon_timer(std::function<void()> enable);

  // Layout, fitting, activation (public for the window system and the menus).
  void layout_grid();
  void font_fit();
  void activation_step();
  void sync_recent_menu();
  void bring_to_front();
  // STOP as a click on its button does, and only when a click could (the STOP
  // key, vimble --stop).
  void press_stop();

  // PanelPort
  int button_count() const override { return static_cast<int>(buttons_.size()); }
  int program_button() const override { return programButton_; }
  int stop_button() const override { return stopButton_; }
  QString button_tag(int n) const override;
  QString button_caption(int n) const override;
  void set_button_enabled(int n, bool enabled) override;
  void focus_panel() override;
  void open_command_settings() override;

  // Inspection.
  QPushButton* button(int n) const;
  QWidget* client() const;
  Balloon* balloon() const { return balloon_; }
  QMenu* file_menu() const { return fileMenu_; }
  QLabel* measuring_label() const { return measuringLabel_; }
  std::vector<QRect> marker_bars_tw() const { return barsTw_; }
  CellSize cell_size() const { return cell_; }
  VersionWindow* version_window() const { return versionWindow_; }
  // Client area size in twips.
  double client_width_tw() const;
  double client_height_tw() const;
  bool is_closed_down() const { return closedDown_; }
  // Stores the placement and the settings as closing does, once; for endings
  // that do not go through closing (a signal).
  void save_at_end();

  // Menu handlers.
  void stack_on_top();
  void stack_normal();
  void fit_font();
  void keep_font();
  void restore_initial_size();
  void show_version();
  void open_support_page();
  void open_recent(int item);

  // A command file named on the command line or by a second copy (absolute
  // path): it becomes the current file at the top of the recent list, as a file
  // opened in the chooser does. open_when_free waits for an open modal window.
  void open_command_file(const QString& path);
  // A set kept by an ending signal: offered once at start (recovery.h).
  void offer_recovered_set();
  void open_when_free(const QString& path);

 signals:
  void closed_down();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class PanelClient;
  void build_menu();
  void build_grid();
  void place_button(int n, CellSize size, bool drawMarker);
  void apply_saved_placement();
  void button_hover(int n);
  void hide_balloon_reset();
  void check_one(QAction* on, QAction* off);
  QPushButton* make_button(int n);

  AppState& state_;
  Dialogs& dialogs_;
  PanelClient* client_;
  Balloon* balloon_;
  QLabel* measuringLabel_;
  std::vector<QPushButton*> buttons_;
  std::vector<int> tags_;
  int programButton_ = 0;
  int stopButton_ = -1;  // -1: the key table holds no STOP row
  // One column: STOP shares the program button's cell.
  bool stopBesideProgram_ = false;
  // The saved placement waits for the window frame's size to be known.
  bool placementPending_ = false;
  QPoint placedAt_;
  bool placing_ = false;
  CellSize cell_;
  std::vector<QRect> barsTw_;
  bool shownOnce_ = false;
  bool otherWindowActive_ = false;
  quint32 buttonInputTime_ = 0;
  QPointer<QObject> mousePressed_;  // the button the left mouse button went down on, until it is let go
  bool closedDown_ = false;

  QMenu* fileMenu_ = nullptr;
  QAction* actSettings_ = nullptr;
  QAction* actSettingsLine_ = nullptr;
  QAction* actTop_ = nullptr;
  QAction* actNormal_ = nullptr;
  QAction* actFontFit_ = nullptr;
  QAction* actFontNoFit_ = nullptr;
  QAction* actResize_ = nullptr;
  QAction* actReadMe_ = nullptr;
  QAction* actVersion_ = nullptr;
  QAction* actSupport_ = nullptr;
  QAction* actOpen_ = nullptr;
  std::array<QAction*, 11> actRecent_{};
  QAction* actEnd_ = nullptr;
  std::function<void()> commandSettings_;
  std::function<void()> openFile_;
  std::function<void()> readMe_;
  QPointer<VersionWindow> versionWindow_;
  QStringList pendingOpen_;
};

}  // namespace vimble
