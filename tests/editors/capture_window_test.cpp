// The capture window offscreen: dragging, the action list, picks, closing keys
// and the persistent picture. Run once unscaled and once with QT_SCALE_FACTOR=2.
#include "editors/capture_window.h"
#include "platform/input_maps.h"
#include "ui/twips.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <cmath>

using namespace vimble;

namespace {
constexpr QSize kScreen(1280, 1024);

double ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// The group a corner at this device-independent position records.
QString group(const char* code, QPoint logical) {
  const QPoint device(static_cast<int>(std::lround(logical.x() * ratio())),
                      static_cast<int>(std::lround(logical.y() * ratio())));
  return QStringLiteral(":%1:%2:%3").arg(QLatin1String(code)).arg(pixel_to_absolute(device.x(), kScreen.width()))
      .arg(pixel_to_absolute(device.y(), kScreen.height()));
}

void press_list_line(CaptureWindow& w, int row) {
  QListWidget* list = w.action_list();
  const QRect r = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void drag(CaptureWindow& w, Qt::MouseButton button, QPoint grab, QPoint delta) {
  QTest::mousePress(&w, button, {}, grab);
  const QPoint global = w.mapToGlobal(grab) + delta;
  QMouseEvent move(QEvent::MouseMove, QPointF(grab + delta), QPointF(global), Qt::NoButton, button, {});
  QApplication::sendEvent(&w, &move);
  QTest::mouseRelease(&w, button, {}, grab + delta);
}
}  // namespace

class CaptureWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void square_look_and_flags();
  void drag_keeps_grabbed_point_under_pointer();
  void two_picks_with_cancel_between();
  void right_press_pauses_dragging();
  void list_at_the_edge_comes_up_whole_and_records_the_corner();
  void finish_and_character_keys_close();
  void drawing_persists_across_repaints();
};

void CaptureWindowTest::square_look_and_flags() {
  QString text = QStringLiteral("3:");
  CaptureWindow w(text, kScreen);
  QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
  QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);  // not in the taskbar
  QCOMPARE(w.size(), QSize(twips_to_pixels(360), twips_to_pixels(360)));
  QCOMPARE(w.action_list()->count(), 6);
  QCOMPARE(w.action_list()->item(5)->text(), QStringLiteral("終了"));
  QVERIFY(!w.list_shown());
  // The scaled run must really scale, or it proves nothing.
  QCOMPARE(ratio(), qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
}

void CaptureWindowTest::drag_keeps_grabbed_point_under_pointer() {
  QString text = QStringLiteral("0:");
  CaptureWindow w(text, kScreen);
  w.move(300, 200);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
    drag(w, b, {5, 7}, {40, -30});
  }
  QCOMPARE(w.pos(), QPoint(380, 140));
  // Past the left and top edges: the corner records 0.
  drag(w, Qt::LeftButton, {5, 5}, {-500, -500});
  QVERIFY(w.pos().x() < 0 && w.pos().y() < 0);
  w.record_point(QStringLiteral("L"));
  QCOMPARE(text, QStringLiteral("0::L:0:0"));
}

void CaptureWindowTest::two_picks_with_cancel_between() {
  QString text = QStringLiteral("3:");
  CaptureWindow w(text, kScreen);
  w.move(100, 60);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  QTest::mousePress(&w, Qt::RightButton, {}, {10, 10});
  QVERIFY(w.list_shown());
  QVERIFY(w.action_list()->isVisible());
  QCOMPARE(w.size(), QSize(twips_to_pixels(1095), twips_to_pixels(1140)));
  QCOMPARE(w.pos(), QPoint(100, 60));  // the corner stays
  QTest::mouseRelease(&w, Qt::RightButton, {}, {10, 10});
  press_list_line(w, 0);  // "左ｸﾘｯｸ"
  QVERIFY(!w.list_shown());
  QCOMPARE(w.size(), QSize(twips_to_pixels(360), twips_to_pixels(360)));

  // "中止" records nothing, and the square can be dragged again.
  QTest::mousePress(&w, Qt::RightButton, {}, {3, 3});
  QTest::mouseRelease(&w, Qt::RightButton, {}, {3, 3});
  press_list_line(w, 4);
  QVERIFY(!w.list_shown());
  drag(w, Qt::LeftButton, {4, 4}, {500, 300});
  QCOMPARE(w.pos(), QPoint(600, 360));

  QTest::mousePress(&w, Qt::RightButton, {}, {12, 12});
  QTest::mouseRelease(&w, Qt::RightButton, {}, {12, 12});
  press_list_line(w, 3);  // "右ﾀﾞﾌﾞﾙｸﾘｯｸ"
  QVERIFY(w.isVisible());
  QCOMPARE(text, QStringLiteral("3:") + group("L", {100, 60}) + group("RR", {600, 360}));
}

void CaptureWindowTest::right_press_pauses_dragging() {
  QString text = QStringLiteral("1:");
  CaptureWindow w(text, kScreen);
  w.move(200, 200);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  drag(w, Qt::RightButton, {6, 6}, {3, 2});
  QVERIFY(w.list_shown());
  QCOMPARE(w.pos(), QPoint(200, 200));
  // The recorded point is the corner, not where the pointer was at the pick.
  press_list_line(w, 2);
  QCOMPARE(text, QStringLiteral("1:") + group("R", {200, 200}));
}

void CaptureWindowTest::list_at_the_edge_comes_up_whole_and_records_the_corner() {
  QString text = QStringLiteral("2:");
  CaptureWindow w(text, kScreen);
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  w.move(area.right() - 5, area.bottom() - 5);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  drag(w, Qt::LeftButton, {1, 1}, {2, 2});
  const QPoint corner(area.right() - 3, area.bottom() - 3);
  QCOMPARE(w.pos(), corner);
  QTest::mousePress(&w, Qt::RightButton, {}, {1, 1});
  QVERIFY(w.list_shown());
  QVERIFY(area.contains(w.geometry()));
  QTest::mouseRelease(&w, Qt::RightButton, {}, {1, 1});
  press_list_line(w, 0);
  // The point is where the drag left the square, and the square goes back there.
  QCOMPARE(text, QStringLiteral("2:") + group("L", corner));
  QCOMPARE(w.pos(), corner);
}

void CaptureWindowTest::finish_and_character_keys_close() {
  struct Case {
    const char* name;
    std::function<void(CaptureWindow&)> act;
  };
  const Case cases[] = {
      {"終了", [](CaptureWindow& w) {
         QTest::mousePress(&w, Qt::RightButton, {}, {3, 3});
         QTest::mouseRelease(&w, Qt::RightButton, {}, {3, 3});
         press_list_line(w, 5);
       }},
      {"key on the square", [](CaptureWindow& w) { QTest::keyClick(&w, Qt::Key_Q, {}); }},
      {"key while the list is shown", [](CaptureWindow& w) {
         QTest::mousePress(&w, Qt::RightButton, {}, {3, 3});
         QTest::mouseRelease(&w, Qt::RightButton, {}, {3, 3});
         QTest::keyClick(w.action_list(), Qt::Key_5, {});
       }},
  };
  for (const Case& c : cases) {
    QString text = QStringLiteral("2:");
    CaptureWindow w(text, kScreen);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    c.act(w);
    QVERIFY2(!w.isVisible(), c.name);
    QCOMPARE(text, QStringLiteral("2:"));
  }
  // Keys that type nothing (arrows, Shift) leave it open.
  QString text = QStringLiteral("2:");
  CaptureWindow w(text, kScreen);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QTest::keyClick(&w, Qt::Key_Left, {});
  QTest::keyClick(&w, Qt::Key_Shift, {});
  QVERIFY(w.isVisible());
}

void CaptureWindowTest::drawing_persists_across_repaints() {
  QString text = QStringLiteral("0:");
  CaptureWindow w(text, kScreen);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QImage first = w.grab().toImage().scaled(w.size());
  const int frame = twips_to_pixels(345);
  QCOMPARE(QColor(first.pixel(frame, frame / 2)), QColor(0, 0, 255));  // blue frame
  QCOMPARE(QColor(first.pixel(0, frame / 2)), QColor(0, 0, 255));
  const QImage hand = capture_hand_image();
  QCOMPARE(hand.size(), QSize(24, 24));
  QCOMPARE(QColor(first.pixel(15, 15)), QColor(hand.pixel(15, 15)));
  // Red, green and cyan ground around the hand.
  QCOMPARE(QColor(hand.pixel(2, 8)), QColor(255, 0, 0));
  QCOMPARE(QColor(hand.pixel(22, 2)), QColor(0, 255, 0));
  QCOMPARE(QColor(hand.pixel(23, 22)), QColor(0, 255, 255));
  // The list comes and goes; the square paints the same picture again.
  QTest::mousePress(&w, Qt::RightButton, {}, {3, 3});
  QTest::mouseRelease(&w, Qt::RightButton, {}, {3, 3});
  press_list_line(w, 4);
  w.repaint();
  QCOMPARE(w.grab().toImage().scaled(w.size()), first);
}

QTEST_MAIN(CaptureWindowTest)
#include "capture_window_test.moc"
