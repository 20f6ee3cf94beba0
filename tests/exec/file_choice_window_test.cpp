// The file choice window, offscreen.
#include "exec/file_choice_window.h"
#include "scripted_dialogs.h"
#include "ui/balloon.h"
#include "ui/image_list.h"
#include "ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace vimble;

class SelectFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir tmp_;
  QString startDir_;
  AppState state_;
  test::ScriptedDialogs dialogs_;

  void touch(const QString& rel) {
    QFile f(tmp_.filePath(rel));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  static QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static void move_over(QWidget* w, QPoint at = {3, 3}) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }

 private slots:
  void initTestCase() {
    QVERIFY(tmp_.isValid());
    QVERIFY(QDir(tmp_.path()).mkpath(QStringLiteral("sub/deeper")));
    for (const char* f : {"a.txt", "b.doc", "c", "D.TXT", "sub/x.txt"}) touch(QString::fromLatin1(f));
    startDir_ = QDir::currentPath();
    QDir::setCurrent(tmp_.path());
  }
  void cleanupTestCase() { QDir::setCurrent(startDir_); }
  void init() {
    state_.chosenFolder.clear();
    state_.restartFileChoice = 0;
  }

  void opens_at_the_current_folder() {
    FileChoiceWindow w(state_, dialogs_);
    const QString here = QDir::cleanPath(QDir::currentPath());
    QCOMPARE(w.folder_path(), here);
    QCOMPARE(state_.chosenFolder, here);
    QCOMPARE(w.windowTitle(), QStringLiteral("ファイル選択"));
    QVERIFY(w.windowFlags() & Qt::Tool);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    // 4965 x 4365 twips hold the menu bar and everything below it.
    w.adjustSize();
    QCOMPARE(w.size(), QSize(twips_to_pixels(4965), twips_to_pixels(4365)));
    QCOMPARE(w.pattern_box()->text(), QStringLiteral("*.*"));
    QCOMPARE(w.choice_frame()->title(), QStringLiteral("ファイル名"));
    QCOMPARE(w.close_button()->toolTip(), QStringLiteral("閉じる"));
    QCOMPARE(w.close_button()->objectName(), QStringLiteral("close"));
    QCOMPARE(w.close_action()->text(), QStringLiteral("閉じる(&X)"));
    QCOMPARE(w.select_all_action()->text(), QStringLiteral("すべて選択(&A)"));
    QCOMPARE(w.drive_list()->itemText(0), QStringLiteral("/"));
    QCOMPARE(w.file_list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(texts(w.file_list()), (QStringList{"a.txt", "b.doc", "c", "D.TXT"}));  // "*.*" is every file
  }

  void pattern_changes_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("extension, any case") << "*.txt" << QStringList{"a.txt", "D.TXT"};
    QTest::newRow("two patterns") << "*.doc; *.txt" << QStringList{"a.txt", "b.doc", "D.TXT"};
    QTest::newRow("no match") << "*.xls" << QStringList{};
    QTest::newRow("empty is ignored") << "" << QStringList{"a.txt", "b.doc", "c", "D.TXT"};
    QTest::newRow("a path is ignored") << "sub/*" << QStringList{"a.txt", "b.doc", "c", "D.TXT"};
    QTest::newRow("question mark") << "?" << QStringList{"c"};
  }
  void pattern_changes() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, files);
    FileChoiceWindow w(state_, dialogs_);
    w.pattern_box()->setText(pattern);
    QCOMPARE(texts(w.file_list()), files);
  }

  void folder_changes() {
    FileChoiceWindow w(state_, dialogs_);
    const QString sub = QDir::cleanPath(tmp_.filePath(QStringLiteral("sub")));
    // The subfolder stands in the folder list; activating it opens it.
    QListWidgetItem* item = nullptr;
    for (int i = 0; i < w.folder_list()->count(); ++i)
      if (w.folder_list()->item(i)->text().trimmed() == QLatin1String("sub")) item = w.folder_list()->item(i);
    QVERIFY(item);
    emit w.folder_list()->itemActivated(item);
    QCOMPARE(w.folder_path(), sub);
    QCOMPARE(state_.chosenFolder, sub);
    QCOMPARE(texts(w.file_list()), QStringList{"x.txt"});
    QVERIFY(texts(w.folder_list()).last().trimmed() == QLatin1String("deeper"));
    // The first entry is the root; a folder that does not exist changes nothing.
    QVERIFY(!w.set_folder(tmp_.filePath(QStringLiteral("missing"))));
    QCOMPARE(state_.chosenFolder, sub);
    QVERIFY(w.set_folder(QStringLiteral("/")));
    QCOMPARE(state_.chosenFolder, QStringLiteral("/"));
    QCOMPARE(w.folder_list()->item(0)->text(), QStringLiteral("/"));
  }

  void drive_without_a_folder_keeps_the_lists() {
    FileChoiceWindow w(state_, dialogs_);
    const QString before = w.folder_path();
    const int shown = w.drive_list()->currentIndex();
    w.drive_list()->addItem(QStringLiteral("/no-such-drive"), QStringLiteral("/no-such-drive"));
    const int bad = w.drive_list()->count() - 1;
    w.drive_list()->setCurrentIndex(bad);
    emit w.drive_list()->activated(bad);
    QCOMPARE(dialogs_.messages().last(), QStringLiteral("/no-such-drive Device unavailable"));
    QCOMPARE(w.folder_path(), before);
    QCOMPARE(state_.chosenFolder, before);
    QCOMPARE(w.drive_list()->currentIndex(), shown);
    QCOMPARE(w.file_list()->count(), 4);
    // The root drive works.
    w.drive_list()->setCurrentIndex(0);
    emit w.drive_list()->activated(0);
    QCOMPARE(state_.chosenFolder, QStringLiteral("/"));
  }

  void select_all() {
    FileChoiceWindow w(state_, dialogs_);
    w.select_all_action()->trigger();
    QCOMPARE(w.file_list()->selectedItems().size(), 4);
    QCOMPARE(int(state_.restartFileChoice), 1);
    w.pattern_box()->setText(QStringLiteral("*.none"));
    w.select_all_action()->trigger();
    QCOMPARE(w.file_list()->selectedItems().size(), 0);
  }

  void click_in_the_list_resets_the_choice() {
    FileChoiceWindow w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect second = w.file_list()->visualItemRect(w.file_list()->item(1));
    QTest::mouseClick(w.file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(int(state_.restartFileChoice), 1);
    QCOMPARE(w.file_list()->selectedItems().size(), 1);
    state_.restartFileChoice = 0;
    QTest::mouseClick(w.file_list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      w.file_list()->visualItemRect(w.file_list()->item(3)).center());
    QCOMPARE(int(state_.restartFileChoice), 1);
    QCOMPARE(w.file_list()->selectedItems().size(), 2);
    state_.restartFileChoice = 0;
    QTest::keyClick(w.file_list(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(int(state_.restartFileChoice), 1);
  }

  void balloons() {
    FileChoiceWindow w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Balloon* b = w.balloon();
    QCOMPARE(int(b->item), -1);

    move_over(w.pattern_box());
    QCOMPARE(int(b->item), 3);
    QCOMPARE(b->caption(), QStringLiteral(" ﾌｧｲﾙの種類を設定 "));
    QVERIFY(b->isVisible());

    move_over(w.folder_list()->viewport());
    QCOMPARE(int(b->item), 1);
    QCOMPARE(b->caption(), QStringLiteral(" ディレクトリを変更 "));

    move_over(w.file_list()->viewport());
    QCOMPARE(int(b->item), 2);
    QCOMPARE(b->caption(), QStringLiteral(" ファイルを選択 "));
    // Anchored at the list's middle (inside the frame), 360 twips lower.
    const QRectF g = b->geometry_tw();
    const QListWidget* f = w.file_list();
    QVERIFY(qAbs(g.top() - (pixels_to_twips(f->y()) + pixels_to_twips(f->height()) / 2 + 360)) <= 16);
    QVERIFY(qAbs(g.center().x() - (pixels_to_twips(f->x()) + pixels_to_twips(f->width()) / 2)) <= 16);

    // The balloon itself: hidden, identifier kept, so it does not come back on the same list.
    move_over(b->label());
    QVERIFY(!b->isVisible());
    QCOMPARE(int(b->item), 2);
    move_over(w.file_list()->viewport());
    QVERIFY(!b->isVisible());

    // Crossing the frame forgets the identifier.
    move_over(w.choice_frame());
    QCOMPARE(int(b->item), -1);
    move_over(w.file_list()->viewport());
    QVERIFY(b->isVisible());
    // The hide timer takes it away after a second.
    QTRY_VERIFY_WITH_TIMEOUT(!b->isVisible(), 3000);
  }

  void lists_and_toolbar_are_named() {
    FileChoiceWindow w(state_, dialogs_);
    QCOMPARE(w.folder_list()->accessibleName(), QStringLiteral("ディレクトリを変更"));
    QCOMPARE(w.file_list()->accessibleName(), QStringLiteral("ファイルを選択"));
    QCOMPARE(w.pattern_box()->accessibleName(), QStringLiteral("ﾌｧｲﾙの種類を設定"));
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("toolbar"));
    QVERIFY(toolbar);
    QWidget* button = toolbar->widgetForAction(w.close_button());
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("閉じる"));
    // The panel's "close" picture.
    QCOMPARE(w.close_button()->icon().pixmap(16).toImage(), image_list_icon(QStringLiteral("close")).pixmap(16).toImage());
  }

  void shown_in_the_middle_of_the_screen() {
    FileChoiceHost host(state_, dialogs_);
    host.show_centred();
    FileChoiceWindow* w = host.window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->size(), QSize(twips_to_pixels(4965), twips_to_pixels(4365)));
    const QRect screen = w->screen()->geometry();
    const QRect frame = w->frameGeometry();
    QVERIFY(frame.size() != w->size());  // the platform has a frame: the check means something
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    host.close();
  }

  void host_loads_shows_and_forgets() {
    FileChoiceHost host(state_, dialogs_);
    QCOMPARE(host.file_count(), 0);
    host.ensure_loaded();
    QVERIFY(host.window());
    QVERIFY(!host.window()->isVisible());
    QCOMPARE(host.file_count(), 4);
    host.show_centred();
    QVERIFY(host.window()->isVisible());
    host.window()->file_list()->item(2)->setSelected(true);
    QVERIFY(host.is_selected(2));
    QCOMPARE(host.file_name(2), QStringLiteral("c"));
    QVERIFY(!host.is_selected(99));
    host.window()->pattern_box()->setText(QStringLiteral("*.txt"));
    host.window()->close_button()->trigger();
    // Gone at once, even before the event loop deletes it (a run may be waiting).
    QVERIFY(!host.window());
    QCOMPARE(host.file_count(), 0);
    QVERIFY(!host.is_selected(2));
    host.show_centred();  // anew: every file, nothing selected
    QCOMPARE(host.window()->pattern_box()->text(), QStringLiteral("*.*"));
    QCOMPARE(host.file_count(), 4);
    QVERIFY(!host.is_selected(2));
  }

  void choose_file_through_the_window() {
    FileChoiceHost host(state_, dialogs_);
    int16_t more = 0;
    QString name;
    choose_file(state_, host, 0, more, name);
    host.window()->file_list()->item(1)->setSelected(true);
    host.window()->file_list()->item(3)->setSelected(true);
    choose_file(state_, host, 1, more, name);
    QCOMPARE(name, QStringLiteral("b.doc"));
    QCOMPARE(int(more), 1);
    QCOMPARE(chosen_path(state_, name), QDir::cleanPath(tmp_.path()) + QStringLiteral("/b.doc"));
    choose_file(state_, host, 1, more, name);
    QCOMPARE(name, QStringLiteral("D.TXT"));
    QCOMPARE(int(more), -1);
  }
};

QTEST_MAIN(SelectFileTest)
#include "file_choice_window_test.moc"
