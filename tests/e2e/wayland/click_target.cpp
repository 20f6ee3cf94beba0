// A native window that appends each button press to a file as
// "BUTTON X Y" (window coordinates; 1 left, 2 middle, 3 right), so a test can
// check where clicks land. Usage: wayland_click_target OUTFILE
// (OUTFILE.ready once shown).
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace {

class ClickTarget : public QWidget {
 public:
  explicit ClickTarget(QString out) : out_(std::move(out)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::MiddleButton ? 2 : 3;
    QFile f(out_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
      f.write(QStringLiteral("%1 %2 %3\n").arg(button).arg(e->position().x()).arg(e->position().y()).toUtf8());
  }

 private:
  QString out_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("vimble-click-target"));
  if (app.arguments().size() < 2) return 2;
  const QString out = app.arguments()[1];
  ClickTarget w(out);
  w.setWindowTitle(QStringLiteral("vimble-click-target"));
  w.show();
  QTimer::singleShot(0, [&] {
    QFile ready(out + QStringLiteral(".ready"));
    ready.open(QIODevice::WriteOnly);
  });
  return app.exec();
}
