#pragma once
// The main panel `Vimble`: the floating grid of push buttons made from the
// kind-0 rows of the key table, its File menu, balloons and closing down.
#include "core/app_state.h"
#include "core/dialogs.h"
#include "exec/panel_port.h"
#include "panel/grid.h"
#include "panel/licence_window.h"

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
class LicenceWindow;
class PanelClient;

class PanelWindow : public QMainWindow, public PanelPort {
  Q_OBJECT
 public:
  PanelWindow(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);
  ~PanelWindow() override;

  // Steps 2 to 12 of the start-up sequence. False (after a message box naming
  // the file and line) when key.txt cannot be used; the program then ends.
  bool startUp();

  // What the buttons and menus hand over to the rest of the program.
  std::function<void(int)> onButtonClick;   // click of Command1(n)
  std::function<void()> onCloseTarget;      // close_target()
  std::function<void()> onStopRuns;         // ends the runs in progress, as STOP does
  std::function<bool(const QUrl&)> urlOpener;  // default: the desktop's browser
  // Windows that come with later parts; their menu items stay absent until set.
  void setCommandSettingsHandler(std::function<void()> fn);
  void setOpenFileHandler(std::function<void()> fn);
  void setReadMeHandler(std::function<void()> fn);
  // Shares an outside hide timer (the run timers' Timer2) with the balloon.
  void useExternalBalloonTimer(std::function<void()> enable);

  // Layout, fitting, activation (public for the window system and the menus).
  void layoutGrid();
  void font_fit();
  void activationStep();
  void syncRecentMenu();
  void bringToFront();

  // PanelPort
  int buttonCount() const override { return static_cast<int>(buttons_.size()); }
  int programButton() const override { return programButton_; }
  int stopButton() const override { return stopButton_; }
  QString buttonTag(int n) const override;
  QString buttonCaption(int n) const override;
  void setButtonEnabled(int n, bool enabled) override;
  void focusPanel() override;
  void openCommandSettings() override;

  // Inspection.
  QPushButton* button(int n) const;
  QWidget* client() const;
  Balloon* balloon() const { return balloon_; }
  QMenu* fileMenu() const { return fileMenu_; }
  QLabel* measuringLabel() const { return label1_; }
  std::vector<QRect> markerBarsTw() const { return barsTw_; }
  CellSize cellSize() const { return cell_; }
  LicenceWindow* licenceWindow() const { return licence_; }
  // Client area size in twips.
  double clientWidthTw() const;
  double clientHeightTw() const;
  bool isClosedDown() const { return closedDown_; }

  // Menu handlers.
  void menuStackTop();
  void menuStackNormal();
  void menuFontFit();
  void menuFontNoFit();
  void menuInitialSize();
  void menuVersion();
  void menuSupport();
  void menuRecent(int item);

 signals:
  void closedDown();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class PanelClient;
  void buildMenu();
  void buildGrid();
  void placeButton(int n, CellSize size, bool drawMarker);
  void buttonHover(int n);
  void hideBalloonReset();
  void setChecked(QAction* on, QAction* off);
  QPushButton* makeButton(int n);

  AppState& state_;
  Dialogs& dialogs_;
  PanelClient* client_;
  Balloon* balloon_;
  QLabel* label1_;
  std::vector<QPushButton*> buttons_;
  std::vector<int> tags_;
  int programButton_ = 0;
  int stopButton_ = 0;
  CellSize cell_;
  std::vector<QRect> barsTw_;
  bool shownOnce_ = false;
  bool otherWindowActive_ = false;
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
  QPointer<LicenceWindow> licence_;
};

}  // namespace vimble
