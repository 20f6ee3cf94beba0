// The panel window on the offscreen platform: start-up, grid, fonts, menus,
// balloons, version window and closing down.
#include "core/command_file.h"
#include "core/sjis.h"
#include "panel/version_window.h"
#include "panel/panel_window.h"
#include "panel/single_instance.h"
#include "panel_fixture.h"
#include "scripted_dialogs.h"
#include "ui/balloon.h"
#include "core/hotkeys.h"
#include "ui/placement.h"
#include "ui/stacking.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <QtTest>

#include <memory>

using namespace vimble;
using vimble::test::Fixture;

namespace {

QRect px(const QRect& tw) {
  int l = twips_to_pixels(tw.left()), t = twips_to_pixels(tw.top());
  return QRect(l, t, twips_to_pixels(tw.left() + tw.width()) - l, twips_to_pixels(tw.top() + tw.height()) - t);
}

void hover(QWidget* w, QPoint at) {
  QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

class PanelWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void default_grid();
  void empty_key_line_shifts_grid();
  void three_columns_extra_stops();
  void one_column_keeps_program_and_stop();
  void tab_order_program_then_stop();
  void slot_buttons_describe_themselves();
  void click_hands_over_its_time();
  void click_survives_focus_bounce();
  void font_fit_largest_and_seven();
  void saved_placement_data();
  void saved_placement();
  void key_file_error_stops_start_up();
  void recent_files_show_names_and_check();
  void file_items_show_captions_shortcuts_checks();
  void stacking_from_settings();
  void balloons_on_buttons();
  void activation_after_other_window();
  void version_window_once_and_closes();
  void support_page_failure();
  void close_writes_settings_and_closes_others();
  void close_refused_by_other_window();
  void single_instance_hands_over();
  void open_command_file_from_outside();

 private:
  QTemporaryDir config_;
};

void PanelWindowTest::initTestCase() {
  QVERIFY(config_.isValid());
  qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  QCOMPARE(logical_dpi(), 96.0);
}

void PanelWindowTest::default_grid() {
  Fixture f;
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QCOMPARE(p.windowTitle(), QStringLiteral("Vimble"));
  QCOMPARE(p.button_count(), 22);
  QCOMPARE(p.program_button(), 10);
  QCOMPARE(p.stop_button(), 21);
  // Tags: the key.txt row comes first, then 20 hidden slot rows, then the grid.
  QCOMPARE(p.button_tag(0), QStringLiteral("21"));
  QCOMPARE(p.button_tag(10), QStringLiteral("31"));
  QCOMPARE(p.button_tag(21), QStringLiteral("42"));

  const CellSize size = p.cell_size();
  QCOMPARE(size.height % 6, 0);
  QVERIFY(size.height > 0);
  const QRect progCell = cell_rect(10, 11, size), stopCell = cell_rect(21, 11, size);
  QCOMPARE(progCell.left(), 0);
  QCOMPARE(stopCell.left(), size.width);
  QCOMPARE(p.button(10)->geometry(), px(progCell.translated(0, 30)));
  QCOMPARE(p.button(21)->geometry(), px(stopCell.translated(0, 30)));
  QCOMPARE(p.button(9)->geometry(), px(cell_rect(9, 11, size)));  // slot buttons stay in their cells

  auto bars = p.marker_bars_tw();
  QCOMPARE(int(bars.size()), 2);
  QVERIFY(std::find(bars.begin(), bars.end(), marker_rect(progCell)) != bars.end());
  QVERIFY(std::find(bars.begin(), bars.end(), marker_rect(stopCell)) != bars.end());
  // The bars are drawn in blue on the client area above each button.
  const QImage img = p.client()->grab().toImage();
  for (const QRect& cell : {progCell, stopCell}) {
    QPoint at(twips_to_pixels(cell.left() + cell.width() / 2), twips_to_pixels(cell.top()));
    QCOMPARE(img.pixelColor(at), QColor(0, 0, 255));
  }

  // Activation step: captions.
  QCOMPARE(p.button_caption(10), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ起動"));
  QCOMPARE(p.button_caption(21), QStringLiteral("STOP"));
  QCOMPARE(p.button_caption(0), QString());
  QVERIFY(!p.button(21)->isEnabled());
  QVERIFY(p.button(10)->isEnabled());
  QCOMPARE(p.button(21)->palette().color(QPalette::Active, QPalette::ButtonText), QColor(255, 0, 0));
  QCOMPARE(p.button(10)->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 255));
  // Empty command set, special keys.
  QCOMPARE(int(f.state.commandSlots.size()), 20);
  QCOMPARE(f.state.recentIndex, int16_t(-1));
  QCOMPARE(f.state.specialKeys[1], QStringLiteral("{TAB}"));
  QCOMPARE(f.state.specialKeys[6], QStringLiteral("{WINDOWS}"));
  QCOMPARE(f.state.specialKeys[7], QString());

  // Every resize lays the grid out again.
  p.resize(p.width() + 60, p.height() + 90);
  QTRY_COMPARE(p.button(21)->geometry(), px(cell_rect(21, 11, p.cell_size()).translated(0, 30)));
  QVERIFY(p.cell_size().width > size.width);
  // A client area too small for any button: the buttons are skipped, not broken.
  const QRect kept = p.button(3)->geometry();
  p.client()->resize(10, 1);
  QVERIFY(p.cell_size().height < 0);
  QCOMPARE(p.button(3)->geometry(), kept);
  QCOMPARE(p.button_count(), 22);
}

void PanelWindowTest::empty_key_line_shifts_grid() {
  Fixture f({QString(), QStringLiteral("1,ﾀﾌﾞ,,{TAB}")});
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QCOMPARE(p.button_count(), 23);
  QCOMPARE(p.button_tag(0), QStringLiteral("0"));
  QCOMPARE(p.button_caption(0), QString());
  QCOMPARE(p.program_button(), 11);  // one cell on: top of the second column
  QCOMPARE(p.stop_button(), 22);
  const CellSize size = p.cell_size();
  QCOMPARE(p.button(11)->geometry(), px(cell_rect(11, 11, size).translated(0, 30)));
  QCOMPARE(p.button(11)->geometry().left(), twips_to_pixels(size.width));
  QCOMPARE(p.button(22)->geometry().left(), twips_to_pixels(2 * size.width));
}

void PanelWindowTest::three_columns_extra_stops() {
  Fixture f;
  f.setting("Wcount", 3);
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QCOMPARE(p.button_count(), 33);
  QCOMPARE(p.stop_button(), 32);
  QCOMPARE(p.button_caption(32), QStringLiteral("STOP"));
  QCOMPARE(p.button_caption(21), QStringLiteral(" ｺﾏﾝﾄﾞﾎﾞﾀﾝ中断"));
  QVERIFY(!p.button(21)->isEnabled());
  QCOMPARE(int(p.marker_bars_tw().size()), 2);
  QCOMPARE(p.button(21)->geometry(), px(cell_rect(21, 11, p.cell_size())));  // no offset
  QCOMPARE(int(f.state.commandSlots.size()), 30);
}

void PanelWindowTest::one_column_keeps_program_and_stop() {
  Fixture f;
  f.setting("Wcount", 1);
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QCOMPARE(int(f.state.commandSlots.size()), 10);
  QCOMPARE(p.button_count(), 12);
  const int program = p.program_button(), stop = p.stop_button();
  QCOMPARE(program, 10);
  QCOMPARE(stop, 11);
  QCOMPARE(f.state.keyTable[size_t(p.button_tag(stop).toInt())].codes[0], QStringLiteral("sToP"));
  for (int n = 0; n < p.button_count(); ++n)
    if (n != stop) QVERIFY2(p.button_caption(n) != QStringLiteral("STOP"), qPrintable(QString::number(n)));
  QCOMPARE(p.button_caption(stop), QStringLiteral("STOP"));
  QVERIFY(!p.button(stop)->isEnabled());
  QVERIFY(p.button(program)->isEnabled());
  QCOMPARE(p.button(stop)->palette().color(QPalette::Active, QPalette::ButtonText), QColor(255, 0, 0));
  // Both share the bottom cell, side by side under their bars, inside the window.
  const CellSize size = p.cell_size();
  const QRect cell = cell_rect(10, 11, size);
  const QRect pg = p.button(program)->geometry(), sg = p.button(stop)->geometry();
  QCOMPARE(pg.top(), twips_to_pixels(cell.top() + 30));
  QCOMPARE(sg.top(), pg.top());
  QCOMPARE(pg.left(), 0);
  QCOMPARE(sg.left(), pg.right() + 1);
  QVERIFY(p.client()->rect().contains(sg));
  QVERIFY(qAbs(pg.width() - sg.width()) <= 1);
  QCOMPARE(int(p.marker_bars_tw().size()), 2);
  // A slot button keeps its cell.
  QCOMPARE(p.button(0)->geometry(), px(cell_rect(0, 11, size)));
}

void PanelWindowTest::tab_order_program_then_stop() {
  Fixture f;
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QList<QWidget*> order;
  QWidget* w = p.client();
  for (int guard = 0; guard < 200 && order.size() < 4; ++guard) {
    w = w->nextInFocusChain();
    if (w == p.client()) break;
    if (qobject_cast<QPushButton*>(w) && (w->focusPolicy() & Qt::TabFocus)) order << w;
  }
  QCOMPARE(order.size(), 4);
  QCOMPARE(order[0], p.button(p.program_button()));
  QCOMPARE(order[1], p.button(p.stop_button()));
  QCOMPARE(order[2], p.button(0));
  QCOMPARE(order[3], p.button(1));
  // The panel starts with the focus on the program button: Space starts the program.
  p.activateWindow();
  QTRY_COMPARE(QApplication::focusWidget(), p.button(p.program_button()));
}

void PanelWindowTest::slot_buttons_describe_themselves() {
  Fixture f;
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QCOMPARE(p.button_caption(0), QString());
  QCOMPARE(p.button(0)->accessibleDescription(), QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ1"));
  QCOMPARE(p.button(9)->accessibleDescription(), QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ10"));
  QCOMPARE(p.button(11)->accessibleDescription(), QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ11"));
  QCOMPARE(p.button(p.program_button())->accessibleDescription(), QString());
}

// The run of a click answers that click: its event time (the X server's under
// X11) is what the target's activation carries.
void PanelWindowTest::click_hands_over_its_time() {
  Fixture f;
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  quint32 seen = 0;
  int clicked = -1;
  p.onButtonClick = [&](int n) {
    clicked = n;
    seen = p.last_button_input_time();
  };
  QPushButton* b = p.button(3);
  const QPoint at = b->rect().center();
  for (const auto& [type, time] : {std::pair{QEvent::MouseButtonPress, 7000}, {QEvent::MouseButtonRelease, 7040}}) {
    QMouseEvent e(type, at, b->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    e.setTimestamp(ulong(time));
    QApplication::sendEvent(b, &e);
  }
  QCOMPARE(clicked, 3);
  QCOMPARE(seen, 7040u);
}

// The window manager takes the focus away and gives it back while the mouse
// button is down on STOP: the release still clicks it. Losing the focus to
// another window in the usual way (Tab, a popup) keeps its meaning.
void PanelWindowTest::click_survives_focus_bounce() {
  Fixture f;
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  int clicked = -1;
  p.onButtonClick = [&](int n) { clicked = n; };
  QPushButton* b = p.button(p.stop_button());
  b->setEnabled(true);
  const QPoint at = b->rect().center();
  const auto mouse = [&](QEvent::Type type) {
    QMouseEvent e(type, at, b->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &e);
  };
  const auto focus = [&](QEvent::Type type) {
    QFocusEvent e(type, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(b, &e);
  };
  mouse(QEvent::MouseButtonPress);
  focus(QEvent::FocusOut);
  focus(QEvent::FocusIn);
  QVERIFY(b->isDown());
  mouse(QEvent::MouseButtonRelease);
  QCOMPARE(clicked, p.stop_button());

  // Without a mouse press held, the window's focus going away still lets a
  // button that is down (its key held) come up.
  clicked = -1;
  b->setDown(true);
  focus(QEvent::FocusOut);
  QVERIFY(!b->isDown());
  QCOMPARE(clicked, -1);
}

void PanelWindowTest::font_fit_largest_and_seven() {
  Fixture f;
  f.setting("fontsz", 0);
  f.command_file(QStringLiteral("a.vmb"), {QStringLiteral("WWWWWW"), QStringLiteral("i")});
  f.recent({QStringLiteral("a.vmb")});
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  QVERIFY(f.action("font_fit_action")->isChecked());
  QVERIFY(!f.action("font_no_fit_action")->isChecked());
  QCOMPARE(p.button_caption(0), QStringLiteral("WWWWWW"));
  auto width_at = [&](int points) {
    QLabel l;
    QFont font = p.measuring_label()->font();
    font.setPointSize(points);
    l.setFont(font);
    l.setText(QStringLiteral("WWWWWW"));
    l.adjustSize();
    return l.width();
  };
  const int size = p.button(0)->font().pointSize();
  const int limit = p.button(0)->width();
  QVERIFY(size >= 5);
  QVERIFY(width_at(size) <= limit);
  QVERIFY(width_at(size + 1) > limit);
  for (int n = 0; n < p.button_count(); ++n) QCOMPARE(p.button(n)->font().pointSize(), size);

  // So narrow that even 5 points is too wide: 7 for every button.
  p.resize(40, p.height());
  QTRY_COMPARE(p.button(0)->font().pointSize(), 7);
  QVERIFY(width_at(5) > p.button(0)->width());
  QCOMPARE(p.button(21)->font().pointSize(), 7);

  // "しない": the buttons keep what they have.
  p.keep_font();
  QCOMPARE(f.state.settings.fontAutoFit, uint8_t(1));
  p.resize(400, p.height());
  QTest::qWait(20);
  QCOMPARE(p.button(0)->font().pointSize(), 7);
  p.fit_font();
  QVERIFY(p.button(0)->font().pointSize() > 7);
}

void PanelWindowTest::saved_placement_data() {
  QTest::addColumn<int>("dTop");  // saved top relative to screen height - height
  QTest::addColumn<int>("expectDTop");
  QTest::newRow("fits") << -600 << -600;
  QTest::newRow("10 twips below") << 10 << 0;
}

void PanelWindowTest::saved_placement() {
  QFETCH(int, dTop);
  QFETCH(int, expectDTop);
  const QSize screen = screen_size_tw();
  Fixture f;
  f.setting("width", 2400);
  f.setting("height", 4500);
  f.setting("left", 300);
  f.setting("top", screen.height() - 4500 + dTop);
  QVERIFY(f.start());
  // Width and height are kept without the frame; the whole window, frame and
  // all, is what must stay on the screen.
  const int frameExtra = f.panel->frameGeometry().height() - f.panel->height();
  QVERIFY(frameExtra > 0);  // the platform has a frame: the check means something
  const int screenPx = f.panel->screen()->geometry().height();
  QCOMPARE(f.panel->size(), QSize(twips_to_pixels(2400), twips_to_pixels(4500)));
  QCOMPARE(f.panel->pos().x(), twips_to_pixels(300));
  if (expectDTop < 0) {
    QCOMPARE(f.panel->pos().y(), twips_to_pixels(screen.height() - 4500 + expectDTop));
  } else {
    QCOMPARE(f.panel->frameGeometry().bottom() + 1, screenPx);
  }

  // Taller than the screen by 300: a negative top.
  Fixture g;
  g.setting("width", 2400);
  g.setting("height", screen.height() + 300);
  g.setting("top", 0);
  QVERIFY(g.start(false));
  QCOMPARE(g.panel->pos().y(), twips_to_pixels(-300));

  // No saved size: the designed placement.
  Fixture d;
  QVERIFY(d.start(false));
  QCOMPARE(d.panel->pos(), QPoint(twips_to_pixels(9675), twips_to_pixels(1635)));
  QCOMPARE(d.panel->size(), QSize(twips_to_pixels(2220), twips_to_pixels(4665)));
}

void PanelWindowTest::key_file_error_stops_start_up() {
  Fixture f({QStringLiteral("1,a,,{TAB}"), QStringLiteral("x,b,,{TAB}")});
  QVERIFY(!f.start(false));
  const QStringList shown = f.dialogs.messages();
  QCOMPARE(shown.size(), 1);
  QVERIFY(shown[0].contains(QStringLiteral("key.txt")));
  QVERIFY(shown[0].contains(QStringLiteral("2")));
  QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Critical);
}

void PanelWindowTest::recent_files_show_names_and_check() {
  Fixture f;
  QStringList names;
  for (int i = 0; i < 10; ++i) {
    names << QStringLiteral("f%1.vmb").arg(i + 1);
    f.command_file(names.back(), {QStringLiteral("slot of %1").arg(i + 1)});
  }
  f.recent(names);
  int closes = 0;
  QVERIFY(f.start(false));
  f.panel->onCloseTarget = [&] { ++closes; };
  f.panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
  QCOMPARE(f.action("recent_file_1")->text(), QStringLiteral("&1 f1.vmb"));
  QCOMPARE(f.action("recent_file_9")->text(), QStringLiteral("&9 f9.vmb"));
  QCOMPARE(f.action("recent_file_10")->text(), QStringLiteral("&0 f10.vmb"));
  QVERIFY(!f.action("recent_file_0")->isVisible());
  for (int k = 1; k <= 10; ++k) {
    QAction* a = f.action(QStringLiteral("recent_file_%1").arg(k).toLatin1().constData());
    QVERIFY(a->isVisible());
    QCOMPARE(a->isChecked(), k == 1);
  }
  QCOMPARE(f.panel->button_caption(10), QStringLiteral("f1"));
  QCOMPARE(f.panel->button_caption(0), QStringLiteral("slot of 1"));

  f.action("recent_file_3")->trigger();
  QCOMPARE(f.state.recentIndex, int16_t(2));
  QVERIFY(f.action("recent_file_3")->isChecked());
  QVERIFY(!f.action("recent_file_1")->isChecked());
  QCOMPARE(f.panel->button_caption(10), QStringLiteral("f3"));
  QCOMPARE(f.panel->button_caption(0), QStringLiteral("slot of 3"));
  QCOMPARE(closes, 1);
  QVERIFY(f.panel->button(10)->isEnabled());
  // The list keeps its order; the current entry moves up only at close.
  QCOMPARE(f.state.settings.recentFiles[0], QStringLiteral("f1.vmb"));
}

void PanelWindowTest::file_items_show_captions_shortcuts_checks() {
  Fixture f;
  QVERIFY(f.start(false));
  PanelWindow& p = *f.panel;
  QCOMPARE(p.file_menu()->title(), QStringLiteral("ﾌｧｲﾙ(&F)"));
  QStringList visible;
  for (QAction* a : p.file_menu()->actions())
    if (a->isVisible()) visible << (a->isSeparator() ? QStringLiteral("-") : a->text());
  QCOMPARE(visible, (QStringList{QStringLiteral("-"), QStringLiteral("表示(&V)"), QStringLiteral("-"),
                                 QStringLiteral("バージョン情報(&A)"), QStringLiteral("サポートページ"),
                                 QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Vimbleの終了(&X)")}));
  auto* dsp = p.findChild<QMenu*>(QStringLiteral("display_menu"));
  QStringList sub;
  for (QAction* a : dsp->actions()) sub << (a->isSeparator() ? QStringLiteral("-") : a->text());
  QCOMPARE(sub, (QStringList{QStringLiteral("ｳｲﾝﾄﾞｳを常に手前に表示(&T)"), QStringLiteral("標準(&N)"),
                             QStringLiteral("-"), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞを自動変更"), QStringLiteral("しない"),
                             QStringLiteral("-"), QStringLiteral("初期のｻｲｽﾞに戻す(&S)")}));
  QVERIFY(f.action("stack_top_action")->isChecked());
  QVERIFY(!f.action("stack_normal_action")->isChecked());
  QVERIFY(f.action("font_no_fit_action")->isChecked());
  QVERIFY(!f.action("font_fit_action")->isChecked());

  // Later windows bring their items, with their shortcuts.
  QVERIFY(!f.action("command_settings_action")->isVisible());
  QVERIFY(!f.action("open_file_action")->isVisible());
  QVERIFY(!f.action("readme_action")->isVisible());
  int opened = 0;
  p.set_command_settings_handler([&] { ++opened; });
  p.set_open_file_handler([&] { ++opened; });
  QVERIFY(f.action("command_settings_action")->isVisible());
  QCOMPARE(f.action("command_settings_action")->text(), QStringLiteral("ｺﾏﾝﾄﾞの設定(&I)"));
  QCOMPARE(f.action("command_settings_action")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
  QCOMPARE(f.action("open_file_action")->text(), QStringLiteral("ｺﾏﾝﾄﾞﾌｧｲﾙを開く(&O)"));
  QCOMPARE(f.action("open_file_action")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  f.action("open_file_action")->trigger();
  // A right-button press on a panel button opens the command settings.
  p.show();
  QVERIFY(QTest::qWaitForWindowExposed(&p));
  QTest::mousePress(p.button(3), Qt::RightButton);
  QCOMPARE(opened, 2);

  // Stacking and font pairs: exactly one of each carries the mark.
  f.action("stack_normal_action")->trigger();
  QVERIFY(f.action("stack_normal_action")->isChecked());
  QVERIFY(!f.action("stack_top_action")->isChecked());
  QCOMPARE(f.state.settings.zOrder, 1);
  QVERIFY(!is_topmost(&p));
  f.action("stack_top_action")->trigger();
  QVERIFY(f.action("stack_top_action")->isChecked());
  QVERIFY(!f.action("stack_normal_action")->isChecked());
  QCOMPARE(f.state.settings.zOrder, 0);
  QVERIFY(is_topmost(&p));
  f.action("font_fit_action")->trigger();
  QVERIFY(f.action("font_fit_action")->isChecked());
  QVERIFY(!f.action("font_no_fit_action")->isChecked());
  QCOMPARE(f.state.settings.fontAutoFit, uint8_t(0));

  const QPoint at = p.pos();
  f.action("initial_size_action")->trigger();
  QCOMPARE(p.size(), QSize(twips_to_pixels(1584), twips_to_pixels(4632)));
  QCOMPARE(p.pos(), at);
}

void PanelWindowTest::stacking_from_settings() {
  Fixture f;
  f.setting("z", 1);
  QVERIFY(f.start());
  QVERIFY(!is_topmost(f.panel.get()));
  QVERIFY(f.action("stack_normal_action")->isChecked());
  Fixture g;
  g.setting("z", 5);  // anything but 1: always on top
  QVERIFY(g.start());
  QVERIFY(is_topmost(g.panel.get()));
  QVERIFY(g.panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void PanelWindowTest::balloons_on_buttons() {
  Fixture f;
  f.command_file(QStringLiteral("b.vmb"), {QStringLiteral("とても長い名前のボタンです"), QString(), QStringLiteral("三")});
  f.recent({QStringLiteral("b.vmb")});
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  Balloon* b = p.balloon();
  QWidget* client = p.client();

  hover(p.button(0), QPoint(5, 5));
  QVERIFY(b->isVisibleTo(&p));
  QCOMPARE(b->caption(), QStringLiteral(" とても長い名前のボタンです "));
  QCOMPARE(b->item, int16_t(0));
  QCOMPARE(b->x(), 0);  // wider than its button in the first column: bounded at 0
  QCOMPARE(b->y(), twips_to_pixels(pixels_to_twips(p.button(0)->geometry().bottom() + 1) + 30));

  // Moving again over the same button does not move it.
  b->move(3, 3);
  hover(p.button(0), QPoint(5, 20));
  QCOMPARE(b->pos(), QPoint(3, 3));

  // The background hides it and forgets the button.
  hover(client, QPoint(client->width() - 1, client->height() - 1));
  QVERIFY(!b->isVisibleTo(&p));
  QCOMPARE(b->item, int16_t(-1));

  // A slot's hotkey follows its name.
  set_slot_hotkey(f.state, 2, QStringLiteral("Ctrl+Alt+3"));
  hover(p.button(2), QPoint(5, 5));
  QCOMPARE(b->caption(), QStringLiteral(" 三  [Ctrl+Alt+3] "));

  // A slot without a name: hidden, but the button is recorded.
  hover(p.button(1), QPoint(5, 5));
  QVERIFY(!b->isVisibleTo(&p));
  QCOMPARE(b->item, int16_t(1));

  // The bottom row: the balloon goes above the button.
  hover(p.button(10), QPoint(5, 5));
  QVERIFY(b->isVisibleTo(&p));
  QCOMPARE(b->caption(), QStringLiteral(" ﾌﾟﾛｸﾞﾗﾑ起動 "));
  QVERIFY(b->geometry().bottom() < p.button(10)->geometry().top());

  // A disabled button (STOP outside a run) is background: no balloon.
  hover(p.button(21), QPoint(5, 5));
  QVERIFY(!b->isVisibleTo(&p));
  QCOMPARE(b->item, int16_t(-1));
  hover(p.button(10), QPoint(5, 5));

  // Pointer over the balloon itself hides it; so does opening the File menu.
  hover(b, QPoint(1, 1));
  QVERIFY(!b->isVisibleTo(&p));
  hover(p.button(2), QPoint(5, 5));
  QVERIFY(b->isVisibleTo(&p));
  emit p.file_menu()->aboutToShow();
  QVERIFY(!b->isVisibleTo(&p));
  QCOMPARE(b->item, int16_t(-1));

  // Shared hide timer: the tick hides it.
  int enabled = 0;
  p.use_external_balloon_timer([&] { ++enabled; });
  hover(p.button(2), QPoint(5, 5));
  QCOMPARE(enabled, 1);
  b->timer_tick();
  QVERIFY(!b->isVisibleTo(&p));
}

void PanelWindowTest::activation_after_other_window() {
  Fixture f;
  QVERIFY(f.start());
  PanelWindow& p = *f.panel;
  p.activateWindow();
  QTRY_VERIFY(p.isActiveWindow());
  // The command set changes behind the panel's back (an editor window did it).
  f.state.commandSlots[0].name = QStringLiteral("新しい名前");
  QCOMPARE(p.button_caption(0), QString());
  QWidget editor;
  editor.show();
  editor.activateWindow();
  QTRY_VERIFY(editor.isActiveWindow());
  p.balloon()->item = 3;
  editor.close();
  p.activateWindow();
  QTRY_COMPARE(p.button_caption(0), QStringLiteral("新しい名前"));
  QCOMPARE(p.balloon()->item, int16_t(-1));
  QCOMPARE(f.state.keyTable[size_t(p.button_tag(0).toInt())].name, QStringLiteral("新しい名前"));

  // Coming back from a message box (in the middle of a run) is no activation.
  f.state.commandSlots[0].name = QStringLiteral("later");
  p.balloon()->item = 3;
  QMessageBox box(&p);
  box.show();
  box.activateWindow();
  QTRY_VERIFY(box.isActiveWindow());
  box.close();
  p.activateWindow();
  QTRY_VERIFY(p.isActiveWindow());
  QTest::qWait(50);
  QCOMPARE(p.button_caption(0), QStringLiteral("新しい名前"));
  QCOMPARE(p.balloon()->item, int16_t(3));
}

void PanelWindowTest::version_window_once_and_closes() {
  Fixture f;
  QVERIFY(f.start());
  f.action("version_action")->trigger();
  QPointer<VersionWindow> w = f.panel->version_window();
  QVERIFY(w);
  QVERIFY(w->isVisible());
  QVERIFY(is_topmost(w));
  QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  QCOMPARE(w->height(), twips_to_pixels(2415));
  auto* version = w->findChild<QLabel*>(QStringLiteral("version_label"));
  QCOMPARE(version->text(), QStringLiteral("Version 1.21"));
  QTRY_VERIFY_WITH_TIMEOUT(w->frame() == 4, 1500);
  QTRY_VERIFY_WITH_TIMEOUT(w->frame() == 1, 500);
  f.action("version_action")->trigger();
  QCOMPARE(f.panel->version_window(), w.data());
  int windows = 0;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (qobject_cast<VersionWindow*>(t)) ++windows;
  QCOMPARE(windows, 1);
  QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 2500);
  QVERIFY(f.panel->isVisible());
  // The four frames differ from each other.
  QVERIFY(VersionWindow::frame_pixmap(1, 32).toImage() != VersionWindow::frame_pixmap(2, 32).toImage());
  QVERIFY(VersionWindow::frame_pixmap(2, 32).toImage() != VersionWindow::frame_pixmap(3, 32).toImage());
}

void PanelWindowTest::support_page_failure() {
  Fixture f;
  QVERIFY(f.start(false));
  QUrl asked;
  f.panel->urlOpener = [&](const QUrl& u) {
    asked = u;
    return false;
  };
  // No help.html in the test folder.
  f.action("support_action")->trigger();
  QCOMPARE(f.dialogs.messages().value(0), QStringLiteral("ブラウザを起動できません。\r\rerror no : 2\rERROR_FILE_NOT_FOUND"));
  QFile page(f.dir.filePath(QStringLiteral("help.html")));
  QVERIFY(page.open(QIODevice::WriteOnly));
  page.close();
  f.action("support_action")->trigger();
  QCOMPARE(asked, QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("help.html"))));
  QCOMPARE(f.dialogs.messages().value(1), QStringLiteral("ブラウザを起動できません。\r\rerror no : 31\rSE_ERR_NOASSOC"));
  QCOMPARE(f.dialogs.shown[1].icon, Dialogs::Icon::None);
  QCOMPARE(f.dialogs.shown[1].title, QStringLiteral("Vimble"));
  f.panel->urlOpener = [](const QUrl&) { return true; };
  f.action("support_action")->trigger();
  QCOMPARE(f.dialogs.messages().size(), 2);
}

void PanelWindowTest::close_writes_settings_and_closes_others() {
  Fixture f;
  QStringList names{QStringLiteral("a.vmb"), QStringLiteral("b.vmb"), QStringLiteral("c.vmb")};
  for (const QString& n : names) f.command_file(n);
  f.recent(names);
  QVERIFY(f.start());
  QStringList order;
  f.panel->onCloseTarget = [&] { order << QStringLiteral("target"); };
  f.panel->onStopRuns = [&] { order << QStringLiteral("stop"); };
  f.action("recent_file_3")->trigger();  // c.vmb current
  order.clear();
  QWidget other;
  other.show();
  f.panel->show_version();
  QPointer<VersionWindow> versionWindow = f.panel->version_window();
  QSignalSpy closed(f.panel.get(), &PanelWindow::closed_down);
  f.panel->move(150, 90);
  f.panel->resize(160, 320);
  f.action("quit_action")->trigger();
  QCOMPARE(closed.count(), 1);
  QVERIFY(!other.isVisible());
  QVERIFY(!versionWindow || !versionWindow->isVisible());
  QTRY_VERIFY(versionWindow.isNull());
  QCOMPARE(order, (QStringList{QStringLiteral("stop"), QStringLiteral("target")}));

  QSettings s = f.stored();
  QCOMPARE(s.value(QStringLiteral("Window/left")).toInt(), 150 * 15);
  QCOMPARE(s.value(QStringLiteral("Window/top")).toInt(), 90 * 15);
  QCOMPARE(s.value(QStringLiteral("Window/width")).toInt(), 160 * 15);
  QCOMPARE(s.value(QStringLiteral("Window/height")).toInt(), 320 * 15);
  QCOMPARE(s.value(QStringLiteral("Window/Hcount")).toInt(), 11);
  QStringList lines;
  QVERIFY(read_sjis_lines(f.dir.filePath(f.state.appName + QStringLiteral(".ini")), lines));
  QCOMPARE(lines.mid(0, 3), (QStringList{QStringLiteral("c.vmb"), QStringLiteral("a.vmb"), QStringLiteral("b.vmb")}));
  QCOMPARE(lines.size(), 10);
}

void PanelWindowTest::close_refused_by_other_window() {
  // A window whose own closing rule says no keeps the panel open, unsaved.
  class Stubborn : public QWidget {
   protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
  };
  Fixture f;
  QVERIFY(f.start());
  Stubborn other;
  other.show();
  int targets = 0;
  f.panel->onCloseTarget = [&] { ++targets; };
  QVERIFY(!f.panel->close());
  QVERIFY(f.panel->isVisible());
  QCOMPARE(targets, 0);
  QVERIFY(!f.stored().contains(QStringLiteral("Window/Hcount")));
  other.hide();
  QVERIFY(f.panel->close());
  QCOMPARE(targets, 1);
  QVERIFY(f.stored().contains(QStringLiteral("Window/Hcount")));
}

void PanelWindowTest::single_instance_hands_over() {
  QTemporaryDir dir;
  const QString key = instance_key(dir.path()) + QStringLiteral("-t");
  SingleInstance first(key);
  QVERIFY(first.acquire());
  QSignalSpy asked(&first, &SingleInstance::activate_requested);
  // The second copy is another process: it waits for the answer while this
  // one's event loop reads its request.
  std::atomic<int> acquired{-1};
  std::thread secondCopy([&] {
    SingleInstance second(key);
    acquired = second.acquire() ? 1 : 0;
  });
  QTRY_VERIFY(acquired != -1);
  secondCopy.join();
  QCOMPARE(acquired.load(), 0);
  QTRY_COMPARE(asked.count(), 1);
  // Another folder is another program.
  SingleInstance other(instance_key(QDir::tempPath()) + QStringLiteral("-t"));
  QVERIFY(other.acquire());
}

// A file handed over from outside (command line, second copy) becomes the
// current file at the top of the list; one that is not a command file changes
// nothing; under a modal window it waits until the panel is active again.
void PanelWindowTest::open_command_file_from_outside() {
  Fixture f;
  f.command_file(QStringLiteral("f1.vmb"), {QStringLiteral("one")});
  f.recent({QStringLiteral("f1.vmb")});
  QTemporaryDir elsewhere;
  {
    AppState s;
    s.programFolder = elsewhere.path();
    new_command_set(s);
    s.commandSlots[1].name = QStringLiteral("two");
    QString n = QStringLiteral("other.vmb");
    file_write(s, n);
  }
  const QString other = elsewhere.filePath(QStringLiteral("other.vmb"));
  QVERIFY(f.start(false));
  int closes = 0;
  f.panel->onCloseTarget = [&] { ++closes; };
  f.panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
  PanelWindow& p = *f.panel;
  QCOMPARE(p.button_caption(0), QStringLiteral("one"));

  p.open_command_file(other);
  QCOMPARE(f.state.settings.recentFiles[0], other);
  QCOMPARE(f.state.settings.recentFiles[1], QStringLiteral("f1.vmb"));
  QCOMPARE(f.state.recentIndex, int16_t(0));
  QVERIFY(f.action("recent_file_1")->isChecked());
  QCOMPARE(f.action("recent_file_1")->text(), QStringLiteral("&1 ") + other);
  QCOMPARE(p.button_caption(0), QString());
  QCOMPARE(p.button_caption(1), QStringLiteral("two"));
  QCOMPARE(p.button_caption(p.program_button()), QStringLiteral("other"));
  QCOMPARE(closes, 1);
  QVERIFY(p.button(p.program_button())->isEnabled());

  // A file in the program folder goes by its name, and moves to the top.
  p.open_command_file(f.dir.filePath(QStringLiteral("f1.vmb")));
  QCOMPARE(f.state.settings.recentFiles[0], QStringLiteral("f1.vmb"));
  QCOMPARE(f.state.settings.recentFiles[1], other);
  QCOMPARE(f.state.settings.recentFiles[2], QString());
  QCOMPARE(p.button_caption(0), QStringLiteral("one"));

  // Not a command file: the message, and nothing else changes.
  QFile text(elsewhere.filePath(QStringLiteral("notes.vmb")));
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write("just text\r\n");
  text.close();
  p.open_command_file(text.fileName());
  QCOMPARE(f.dialogs.messages(), QStringList{kNotCommandFileMessage});
  QCOMPARE(f.state.settings.recentFiles[0], QStringLiteral("f1.vmb"));
  QCOMPARE(p.button_caption(0), QStringLiteral("one"));
  QCOMPARE(closes, 2);

  // Under a modal window (the command set editor) the file waits for the panel.
  QDialog modal(&p);
  modal.setModal(true);
  modal.show();
  QTRY_VERIFY(QApplication::activeModalWidget() == &modal);
  p.open_when_free(other);
  QCOMPARE(p.button_caption(1), QString());
  QCOMPARE(f.state.settings.recentFiles[0], QStringLiteral("f1.vmb"));
  modal.close();
  p.activateWindow();
  QTRY_COMPARE(p.button_caption(1), QStringLiteral("two"));
  QCOMPARE(f.state.settings.recentFiles[0], other);
}

QTEST_MAIN(PanelWindowTest)
#include "panel_window_test.moc"
