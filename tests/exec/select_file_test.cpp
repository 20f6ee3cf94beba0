// The file choice window, offscreen.
#include "exec/select_file.h"
#include "scripted_dialogs.h"
#include "ui/balloon.h"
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
  static void moveOver(QWidget* w, QPoint at = {3, 3}) {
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
    state_.chosenDir.clear();
    state_.fileReset = 0;
  }

  void opensAtTheCurrentFolder() {
    SelectFile w(state_, dialogs_);
    const QString here = QDir::cleanPath(QDir::currentPath());
    QCOMPARE(w.dirPath(), here);
    QCOMPARE(state_.chosenDir, here);
    QCOMPARE(w.windowTitle(), QStringLiteral("ファイル選択"));
    QVERIFY(w.windowFlags() & Qt::Tool);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.client()->size(), QSize(twipsToPixels(4965), twipsToPixels(4365)));
    QCOMPARE(w.text2()->text(), QStringLiteral("*.*"));
    QCOMPARE(w.frame3()->title(), QStringLiteral("ファイル名"));
    QCOMPARE(w.closeButton()->toolTip(), QStringLiteral("閉じる"));
    QCOMPARE(w.closeButton()->objectName(), QStringLiteral("close"));
    QCOMPARE(w.menuClose()->text(), QStringLiteral("閉じる(&X)"));
    QCOMPARE(w.menuSelectAll()->text(), QStringLiteral("すべて選択(&A)"));
    QCOMPARE(w.drive1()->itemText(0), QStringLiteral("/"));
    QCOMPARE(w.file1()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(texts(w.file1()), (QStringList{"a.txt", "b.doc", "c", "D.TXT"}));  // "*.*" is every file
  }

  void patternChanges_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("extension, any case") << "*.txt" << QStringList{"a.txt", "D.TXT"};
    QTest::newRow("two patterns") << "*.doc; *.txt" << QStringList{"a.txt", "b.doc", "D.TXT"};
    QTest::newRow("no match") << "*.xls" << QStringList{};
    QTest::newRow("empty is ignored") << "" << QStringList{"a.txt", "b.doc", "c", "D.TXT"};
    QTest::newRow("a path is ignored") << "sub/*" << QStringList{"a.txt", "b.doc", "c", "D.TXT"};
    QTest::newRow("question mark") << "?" << QStringList{"c"};
  }
  void patternChanges() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, files);
    SelectFile w(state_, dialogs_);
    w.text2()->setText(pattern);
    QCOMPARE(texts(w.file1()), files);
  }

  void folderChanges() {
    SelectFile w(state_, dialogs_);
    const QString sub = QDir::cleanPath(tmp_.filePath(QStringLiteral("sub")));
    // The subfolder stands in the folder list; activating it opens it.
    QListWidgetItem* item = nullptr;
    for (int i = 0; i < w.dir1()->count(); ++i)
      if (w.dir1()->item(i)->text().trimmed() == QLatin1String("sub")) item = w.dir1()->item(i);
    QVERIFY(item);
    emit w.dir1()->itemActivated(item);
    QCOMPARE(w.dirPath(), sub);
    QCOMPARE(state_.chosenDir, sub);
    QCOMPARE(texts(w.file1()), QStringList{"x.txt"});
    QVERIFY(texts(w.dir1()).last().trimmed() == QLatin1String("deeper"));
    // The first entry is the root; a folder that does not exist changes nothing.
    QVERIFY(!w.setDir(tmp_.filePath(QStringLiteral("missing"))));
    QCOMPARE(state_.chosenDir, sub);
    QVERIFY(w.setDir(QStringLiteral("/")));
    QCOMPARE(state_.chosenDir, QStringLiteral("/"));
    QCOMPARE(w.dir1()->item(0)->text(), QStringLiteral("/"));
  }

  void driveWithoutAFolderKeepsTheLists() {
    SelectFile w(state_, dialogs_);
    const QString before = w.dirPath();
    const int shown = w.drive1()->currentIndex();
    w.drive1()->addItem(QStringLiteral("/no-such-drive"), QStringLiteral("/no-such-drive"));
    const int bad = w.drive1()->count() - 1;
    w.drive1()->setCurrentIndex(bad);
    emit w.drive1()->activated(bad);
    QCOMPARE(dialogs_.messages().last(), QStringLiteral("/no-such-drive Device unavailable"));
    QCOMPARE(w.dirPath(), before);
    QCOMPARE(state_.chosenDir, before);
    QCOMPARE(w.drive1()->currentIndex(), shown);
    QCOMPARE(w.file1()->count(), 4);
    // The root drive works.
    w.drive1()->setCurrentIndex(0);
    emit w.drive1()->activated(0);
    QCOMPARE(state_.chosenDir, QStringLiteral("/"));
  }

  void selectAll() {
    SelectFile w(state_, dialogs_);
    w.menuSelectAll()->trigger();
    QCOMPARE(w.file1()->selectedItems().size(), 4);
    QCOMPARE(int(state_.fileReset), 1);
    w.text2()->setText(QStringLiteral("*.none"));
    w.menuSelectAll()->trigger();
    QCOMPARE(w.file1()->selectedItems().size(), 0);
  }

  void clickInTheListResetsTheChoice() {
    SelectFile w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect second = w.file1()->visualItemRect(w.file1()->item(1));
    QTest::mouseClick(w.file1()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(int(state_.fileReset), 1);
    QCOMPARE(w.file1()->selectedItems().size(), 1);
    state_.fileReset = 0;
    QTest::mouseClick(w.file1()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      w.file1()->visualItemRect(w.file1()->item(3)).center());
    QCOMPARE(int(state_.fileReset), 1);
    QCOMPARE(w.file1()->selectedItems().size(), 2);
    state_.fileReset = 0;
    QTest::keyClick(w.file1(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(int(state_.fileReset), 1);
  }

  void balloons() {
    SelectFile w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Balloon* b = w.balloon();
    QCOMPARE(int(b->item), -1);

    moveOver(w.text2());
    QCOMPARE(int(b->item), 3);
    QCOMPARE(b->caption(), QStringLiteral(" ﾌｧｲﾙの種類を設定 "));
    QVERIFY(b->isVisible());

    moveOver(w.dir1()->viewport());
    QCOMPARE(int(b->item), 1);
    QCOMPARE(b->caption(), QStringLiteral(" ディレクトリを変更 "));

    moveOver(w.file1()->viewport());
    QCOMPARE(int(b->item), 2);
    QCOMPARE(b->caption(), QStringLiteral(" ファイルを選択 "));
    // Anchored at the list's middle (inside the frame), 360 twips lower.
    const QRectF g = b->geometryTw();
    const QListWidget* f = w.file1();
    QVERIFY(qAbs(g.top() - (pixelsToTwips(f->y()) + pixelsToTwips(f->height()) / 2 + 360)) <= 16);
    QVERIFY(qAbs(g.center().x() - (pixelsToTwips(f->x()) + pixelsToTwips(f->width()) / 2)) <= 16);

    // The balloon itself: hidden, identifier kept, so it does not come back on the same list.
    moveOver(b->label());
    QVERIFY(!b->isVisible());
    QCOMPARE(int(b->item), 2);
    moveOver(w.file1()->viewport());
    QVERIFY(!b->isVisible());

    // Crossing the frame forgets the identifier.
    moveOver(w.frame3());
    QCOMPARE(int(b->item), -1);
    moveOver(w.file1()->viewport());
    QVERIFY(b->isVisible());
    // The hide timer takes it away after a second.
    QTRY_VERIFY_WITH_TIMEOUT(!b->isVisible(), 3000);
  }

  void hostLoadsShowsAndForgets() {
    SelectFileHost host(state_, dialogs_);
    QCOMPARE(host.fileCount(), 0);
    host.ensureLoaded();
    QVERIFY(host.window());
    QVERIFY(!host.window()->isVisible());
    QCOMPARE(host.fileCount(), 4);
    host.showCentred();
    QVERIFY(host.window()->isVisible());
    host.window()->file1()->item(2)->setSelected(true);
    QVERIFY(host.isSelected(2));
    QCOMPARE(host.fileName(2), QStringLiteral("c"));
    QVERIFY(!host.isSelected(99));
    host.window()->text2()->setText(QStringLiteral("*.txt"));
    host.window()->closeButton()->trigger();
    // Gone at once, even before the event loop deletes it (a run may be waiting).
    QVERIFY(!host.window());
    QCOMPARE(host.fileCount(), 0);
    QVERIFY(!host.isSelected(2));
    host.showCentred();  // anew: every file, nothing selected
    QCOMPARE(host.window()->text2()->text(), QStringLiteral("*.*"));
    QCOMPARE(host.fileCount(), 4);
    QVERIFY(!host.isSelected(2));
  }

  void chooseFileThroughTheWindow() {
    SelectFileHost host(state_, dialogs_);
    int16_t more = 0;
    QString name;
    choose_file(state_, host, 0, more, name);
    host.window()->file1()->item(1)->setSelected(true);
    host.window()->file1()->item(3)->setSelected(true);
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
#include "select_file_test.moc"
