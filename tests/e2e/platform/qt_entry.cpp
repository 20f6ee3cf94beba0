// A Qt line edit that appends each line to a file when Enter is pressed, so a
// test can compare exactly what a Qt program received from the keys.
// Usage: platform_qt_entry OUTFILE [--no-pong]   (OUTFILE.ready once shown)
// --no-pong: lists _NET_WM_PING like any Qt window but never answers it.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

class SwallowPings final : public QAbstractNativeEventFilter {
 public:
  explicit SwallowPings(xcb_atom_t ping) : ping_(ping) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(ev);
    return cm->format == 32 && cm->data.data32[0] == ping_;
  }

 private:
  xcb_atom_t ping_;
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(r);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) return 2;
  const QString out = args[1];
  std::unique_ptr<SwallowPings> swallow;
  if (args.contains(QStringLiteral("--no-pong"))) {
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return 1;
    swallow = std::make_unique<SwallowPings>(intern(x11->connection(), "_NET_WM_PING"));
    app.installNativeEventFilter(swallow.get());
  }
  QLineEdit edit;
  edit.setMaxLength(1 << 20);
  edit.setWindowTitle(QStringLiteral("vimble-qt-entry"));
  edit.resize(600, 40);
  QObject::connect(&edit, &QLineEdit::returnPressed, [&] {
    QFile f(out);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(edit.text().toUtf8() + '\n');
    edit.clear();
  });
  edit.show();
  QTimer::singleShot(0, [&] {
    QFile ready(out + QStringLiteral(".ready"));
    ready.open(QIODevice::WriteOnly);
  });
  return app.exec();
}
