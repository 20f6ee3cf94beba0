// The peer of the start-up benchmark: a bare Qt window with the panel's menu
// bar entries and its 22 buttons (11 rows, 2 columns, filled column by
// column, the program and STOP buttons last), and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("Bare panel"));

  QMenu* file = window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  file->addAction(QStringLiteral("ｺﾏﾝﾄﾞの設定(&I)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  file->addSeparator();
  QMenu* display = file->addMenu(QStringLiteral("表示(&V)"));
  for (const char* text : {"ｳｲﾝﾄﾞｳを常に手前に表示(&T)", "標準(&N)", "", "ﾌｫﾝﾄｻｲｽﾞを自動変更", "しない", "",
                           "初期のｻｲｽﾞに戻す(&S)"}) {
    if (*text)
      display->addAction(QString::fromUtf8(text))->setCheckable(true);
    else
      display->addSeparator();
  }
  file->addSeparator();
  file->addAction(QStringLiteral("ReadMe.txt"));
  file->addAction(QStringLiteral("バージョン情報(&A)"));
  file->addAction(QStringLiteral("サポートページ"));
  file->addSeparator();
  file->addAction(QStringLiteral("ｺﾏﾝﾄﾞﾌｧｲﾙを開く(&O)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  for (int k = 0; k <= 10; ++k) {
    QAction* recent = file->addAction(k == 0 ? QStringLiteral("-") : QString());
    recent->setCheckable(true);
    recent->setVisible(false);
  }
  file->addSeparator();
  file->addAction(QStringLiteral("Vimbleの終了(&X)"));

  // The panel's designed size (2220 x 4665 twips at 96 dpi).
  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  window.resize(148, 311);
  const int rows = 11, columns = 2;
  const int marker = 2;  // the program and STOP buttons stand below a bar
  const int height = window.height() - window.menuBar()->sizeHint().height();
  const int w = window.width() / columns, h = (height - marker) / rows;
  for (int n = 0; n < rows * columns; ++n) {
    const int row = n % rows, column = n / rows;
    const bool last = row == rows - 1;
    auto* b = new QPushButton(last ? QString::fromUtf8(column == 0 ? "ﾌﾟﾛｸﾞﾗﾑ" : "STOP") : QString(), client);
    b->setGeometry(column * w, row * h + (last ? marker : 0), w, h);
  }
  window.show();
  return app.exec();
}
