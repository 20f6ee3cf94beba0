// Balloon widget, stacking helper and the on-screen message/input boxes.
#include "ui/balloon.h"
#include "ui/image_list.h"
#include "ui/placement.h"
#include "ui/qt_dialogs.h"
#include "ui/stacking.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vimble;

namespace {
// Runs fn on the next modal dialog (other than `except`) once it is up.
void when_modal(std::function<void(QWidget*)> fn, QWidget* except = nullptr) {
  auto* t = new QTimer;
  t->setInterval(10);
  QObject::connect(t, &QTimer::timeout, [t, fn, except] {
    if (QWidget* w = QApplication::activeModalWidget(); w && w != except) {
      t->stop();
      t->deleteLater();
      fn(w);
    }
  });
  t->start();
}
}  // namespace

class UiWidgetsTest : public QObject {
  Q_OBJECT
 private slots:
  void balloon_point_placement_below_and_above();
  void balloon_empty_caption_hides_and_leaves_timer();
  void balloon_tick_hides_once();
  void balloon_external_timer();
  void balloon_keeps_moves_from_background();
  void stacking_keeps_geometry();
  void message_box_title_lines_and_answers();
  void input_box_ok_and_cancel();
  void boxes_open_over_the_modal_window_that_asks();
  void centring();
  void image_list_pictures();
};

void UiWidgetsTest::balloon_point_placement_below_and_above() {
  QWidget window;
  window.resize(200, 300);  // 4500 twips high at 96 DPI
  Balloon b(&window);
  b.set_caption(QStringLiteral(" 名前 "));
  const double clientH = pixels_to_twips(300);
  b.place_near(1500, clientH - 360);
  QVERIFY(b.isVisibleTo(&window));
  QCOMPARE(b.y(), twips_to_pixels(clientH));
  b.place_near(1500, clientH - 359);
  QCOMPARE(b.y(), twips_to_pixels(clientH - 359 - 360));
  // Sized to its label, centred on the anchor, no bound at the left edge.
  QCOMPARE(b.size(), b.label()->size());
  b.place_near(0, 0);
  QVERIFY(b.x() < 0);
  QVERIFY(b.own_timer()->isActive());
}

void UiWidgetsTest::balloon_empty_caption_hides_and_leaves_timer() {
  QWidget window;
  window.resize(200, 300);
  Balloon b(&window);
  b.set_caption(QStringLiteral(" a "));
  b.place_near(100, 100);
  QVERIFY(b.isVisibleTo(&window));
  QVERIFY(b.own_timer()->isActive());
  b.set_caption(QString());
  b.place_near(100, 100);
  QVERIFY(!b.isVisibleTo(&window));
  QVERIFY(b.own_timer()->isActive());  // the timer is not touched
}

void UiWidgetsTest::balloon_tick_hides_once() {
  QWidget window;
  window.resize(200, 300);
  Balloon b(&window, 50);
  b.set_caption(QStringLiteral(" a "));
  b.place_near(100, 100);
  QTRY_VERIFY_WITH_TIMEOUT(!b.isVisibleTo(&window), 2000);
  QVERIFY(!b.own_timer()->isActive());
}

void UiWidgetsTest::balloon_external_timer() {
  QWidget window;
  window.resize(200, 300);
  Balloon b(&window);
  int enabled = 0;
  b.use_external_timer([&] { ++enabled; });
  b.set_caption(QStringLiteral(" a "));
  b.place_near(100, 100);
  QCOMPARE(enabled, 1);
  QVERIFY(!b.own_timer()->isActive());
  b.timer_tick();
  QVERIFY(!b.isVisibleTo(&window));
}

void UiWidgetsTest::balloon_keeps_moves_from_background() {
  // Moves over the balloon are the balloon's: the window behind sees none.
  class Background : public QWidget {
   public:
    int moves = 0;
   protected:
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
  } window;
  window.resize(200, 300);
  Balloon b(&window);
  QList<bool> seen;
  connect(&b, &Balloon::pointer_moved, [&](bool onLabel) { seen << onLabel; });
  b.set_caption(QStringLiteral(" a "));
  b.place_near(1500, 100);
  for (QWidget* w : {static_cast<QWidget*>(b.label()), static_cast<QWidget*>(&b)}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QCOMPARE(seen, (QList<bool>{true, false}));
  QCOMPARE(window.moves, 0);
}

void UiWidgetsTest::stacking_keeps_geometry() {
  set_zorder(nullptr, 2);  // no window: nothing happens
  QWidget w;
  w.setGeometry(40, 50, 120, 90);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QRect before = w.geometry();
  set_zorder(&w, 2);
  QVERIFY(is_topmost(&w));
  QVERIFY(w.isVisible());
  QVERIFY(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  set_zorder(&w, 2);  // already topmost: stays so
  QVERIFY(is_topmost(&w));
  QCOMPARE(w.geometry(), before);
  set_zorder(&w, 3);
  QVERIFY(!is_topmost(&w));
  QVERIFY(!w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  QVERIFY(w.isVisible());
  QCOMPARE(w.geometry(), before);
}

void UiWidgetsTest::message_box_title_lines_and_answers() {
  QtDialogs d;
  QString seenText, seenTitle;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    seenText = box->text();
    seenTitle = box->windowTitle();
    seenIcon = box->icon();
    box->button(QMessageBox::No)->click();
  });
  auto a = d.message(QStringLiteral("一行目\r\r三行目"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
                     QString());
  QCOMPARE(a, Dialogs::Answer::No);
  QCOMPARE(seenText, QStringLiteral("一行目\n\n三行目"));
  QCOMPARE(seenTitle, QStringLiteral("Vimble"));
  QCOMPARE(seenIcon, QMessageBox::Question);

  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    seenTitle = box->windowTitle();
    seenIcon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  QCOMPARE(d.message(QStringLiteral("x"), Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok, QStringLiteral("T")),
           Dialogs::Answer::Ok);
  QCOMPARE(seenTitle, QStringLiteral("T"));
  QCOMPARE(seenIcon, QMessageBox::Warning);

  when_modal([&](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click(); });
  QCOMPARE(d.message(QStringLiteral("x"), Dialogs::Icon::None, Dialogs::Buttons::YesNoCancel, QString()),
           Dialogs::Answer::Cancel);
}

void UiWidgetsTest::input_box_ok_and_cancel() {
  QtDialogs d;
  QString prompt, title, initial;
  when_modal([&](QWidget* w) {
    prompt = w->findChild<QLabel*>(QStringLiteral("prompt"))->text();
    title = w->windowTitle();
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("text"));
    initial = edit->text();
    edit->setText(QStringLiteral("新しい値"));
    qobject_cast<QDialog*>(w)->accept();
  });
  QCOMPARE(d.input(QStringLiteral("上\r下"), QString(), QStringLiteral("old")), QStringLiteral("新しい値"));
  QCOMPARE(prompt, QStringLiteral("上\n下"));
  QCOMPARE(title, QStringLiteral("Vimble"));
  QCOMPARE(initial, QStringLiteral("old"));

  when_modal([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  QCOMPARE(d.input(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("old")), QString());
}

void UiWidgetsTest::boxes_open_over_the_modal_window_that_asks() {
  QWidget panel;
  panel.show();
  QtDialogs d(&panel);
  QWidget* parentSeen = nullptr;
  // No modal window: the owner.
  when_modal([&](QWidget* w) {
    parentSeen = w->parentWidget();
    qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  d.message(QStringLiteral("x"), Dialogs::Icon::None, Dialogs::Buttons::Ok, QString());
  QCOMPARE(parentSeen, &panel);

  // An editor open modal over the panel asks: the boxes open over the editor.
  QDialog editor(&panel);
  editor.setModal(true);
  editor.show();
  QCOMPARE(QApplication::activeModalWidget(), &editor);
  parentSeen = nullptr;
  when_modal(
      [&](QWidget* w) {
        parentSeen = w->parentWidget();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
      },
      &editor);
  QCOMPARE(d.message(QStringLiteral("x"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo, QString()),
           Dialogs::Answer::Yes);
  QCOMPARE(parentSeen, &editor);
  parentSeen = nullptr;
  when_modal(
      [&](QWidget* w) {
        parentSeen = w->parentWidget();
        qobject_cast<QDialog*>(w)->reject();
      },
      &editor);
  d.input(QStringLiteral("p"), QString(), QString());
  QCOMPARE(parentSeen, &editor);
}

void UiWidgetsTest::centring() {
  QCOMPARE(centred_pos_tw(QSize(7110, 2415), QSize(15360, 11520)), QPoint(4125, 4552));
  QCOMPARE(centred_pos_tw(QSize(20000, 2000), QSize(15360, 11520)), QPoint(-2320, 4760));
  QWidget w;
  w.resize(2000, 100);  // wider than any test screen
  centre_on_screen(&w, true);
  QCOMPARE(w.pos().x(), 0);
}

void UiWidgetsTest::image_list_pictures() {
  QList<QImage> seen;
  for (const QString& key : image_list_keys()) {
    QIcon icon = image_list_icon(key);
    QVERIFY2(!icon.isNull(), qPrintable(key));
    QImage img = icon.pixmap(16, 16).toImage();
    QVERIFY2(!seen.contains(img), qPrintable(key));  // every key has its own picture
    seen << img;
  }
  QCOMPARE(seen.size(), 9);
  QVERIFY(image_list_icon(QStringLiteral("nothing")).isNull());
}

QTEST_MAIN(UiWidgetsTest)
#include "ui_widgets_test.moc"
