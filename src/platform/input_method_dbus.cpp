// The two input method frameworks of Linux desktops, each through its own
// D-Bus interface: ibus on its own bus, fcitx5 through its controller on the
// session bus (as fcitx5-remote uses it).
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QtDebug>

#include "platform/input_method.h"

namespace vimble {
namespace {

// A dead or hung daemon must not hold the typing up for long.
constexpr int kCallTimeoutMs = 2000;

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& iface,
                  const QString& method, const QVariantList& args = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
  m.setArguments(args);
  return bus.call(m, QDBus::Block, kCallTimeoutMs);
}

const QString kDisconnected = QStringLiteral("org.freedesktop.DBus.Error.Disconnected");

bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// A refusal says why in the log.
bool done(const QDBusMessage& reply, const char* what) {
  if (ok(reply)) return true;
  qWarning().noquote() << QStringLiteral("%1: %2 (%3)").arg(QLatin1String(what), reply.errorMessage(), reply.errorName());
  return false;
}

// ---------------------------------------------------------------- ibus

// ibus keeps its bus address in IBUS_ADDRESS, else in a file under the user's
// config folder named after the machine and the X display.
QString ibus_address() {
  const QByteArray env = qgetenv("IBUS_ADDRESS");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString machine;
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    QFile f(QString::fromLatin1(path));
    if (f.open(QIODevice::ReadOnly)) machine = QString::fromLatin1(f.readAll()).trimmed();
    if (!machine.isEmpty()) break;
  }
  const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
  const qsizetype colon = display.lastIndexOf(u':');
  if (machine.isEmpty() || colon < 0) return {};
  QString host = display.left(colon);
  if (host.isEmpty()) host = QStringLiteral("unix");
  QString number = display.mid(colon + 1);
  number = number.left(number.indexOf(u'.') < 0 ? number.size() : number.indexOf(u'.'));
  QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  QFile f(config + QStringLiteral("/ibus/bus/%1-%2-%3").arg(machine, host, number));
  if (!f.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("IBUS_ADDRESS=")) return QString::fromLocal8Bit(line.mid(13)).trimmed();
  return {};
}

const QString kIbusService = QStringLiteral("org.freedesktop.IBus");
const QString kIbusPath = QStringLiteral("/org/freedesktop/IBus");
const QString kDirectEngine = QStringLiteral("xkb:us::eng");

// An engine description (IBusEngineDesc) as ibus serialises it: a type name,
// attachments, then the name, long name, description, language, licence,
// author, icon and layout among its strings.
struct EngineDesc {
  QString name;
  QString layout;
};

std::optional<EngineDesc> read_engine_desc(const QDBusArgument& arg) {
  EngineDesc d;
  arg.beginStructure();
  QString type;
  arg >> type;
  arg.beginMap();
  while (!arg.atEnd()) {
    QString key;
    QDBusVariant value;
    arg.beginMapEntry();
    arg >> key >> value;
    arg.endMapEntry();
  }
  arg.endMap();
  QString fields[8];
  for (QString& s : fields) arg >> s;
  arg.endStructure();  // later fields (rank, hotkeys, symbol, ...) are not needed
  if (type != QStringLiteral("IBusEngineDesc")) return std::nullopt;
  d.name = fields[0];
  d.layout = fields[7];
  return d;
}

// ibus wraps its objects in variants, sometimes twice.
QVariant unwrap(QVariant v) {
  while (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}

std::optional<EngineDesc> engine_desc_of(const QVariant& v) {
  const QVariant inner = unwrap(v);
  if (inner.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
  return read_engine_desc(inner.value<QDBusArgument>());
}

class IbusBus : public InputMethodBus {
 public:
  explicit IbusBus(std::function<QString()> systemLayout) : systemLayout_(std::move(systemLayout)) {}
  QString name() const override { return QStringLiteral("ibus"); }

  std::optional<InputMethodState> read() override {
    const QDBusMessage r = ask(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                               {kIbusService, QStringLiteral("GlobalEngine")});
    if (!ok(r) || r.arguments().isEmpty()) return std::nullopt;
    const std::optional<EngineDesc> d = engine_desc_of(r.arguments().first());
    if (!d) return std::nullopt;
    layout_ = d->layout;
    return InputMethodState{d->name, true};
  }

  // The plain keyboard engines (xkb:...) pass every key through.
  bool converts(const InputMethodState& s) const override {
    return !s.engine.isEmpty() && !s.engine.startsWith(QStringLiteral("xkb:"));
  }

  bool pass_through(const InputMethodState&) override {
    return done(ask(kIbusService, QStringLiteral("SetGlobalEngine"), {direct_engine()}), "ibus SetGlobalEngine");
  }

  // The engine keeps its own input mode (hiragana, katakana, ...) across the
  // switch: the engine process stays and its mode with it.
  bool restore(const InputMethodState& saved) override {
    return done(ask(kIbusService, QStringLiteral("SetGlobalEngine"), {saved.engine}), "ibus SetGlobalEngine");
  }

 private:
  // A connection found closed is opened again, once per call.
  QDBusMessage ask(const QString& iface, const QString& method, const QVariantList& args = {}) {
    for (const bool fresh : {false, true}) {
      if (!connect_bus(fresh)) break;
      QDBusMessage r = call(*bus_, kIbusService, kIbusPath, iface, method, args);
      if (r.errorName() != kDisconnected) return r;
      qWarning().noquote() << QStringLiteral("ibus: the connection to its bus was closed; opened again");
    }
    return QDBusMessage::createError(kDisconnected, QStringLiteral("no connection to the ibus bus"));
  }

  bool connect_bus(bool fresh) {
    const QString address = ibus_address();
    if (address.isEmpty()) return false;
    if (!fresh && bus_ && bus_->isConnected() && address == address_) return true;
    if (bus_) QDBusConnection::disconnectFromBus(bus_->name());
    bus_.reset();
    address_ = address;
    const QString name = QStringLiteral("vimble-ibus-%1").arg(++connections_);
    QDBusConnection c = QDBusConnection::connectToBus(address, name);
    if (!c.isConnected()) {
      QDBusConnection::disconnectFromBus(name);
      return false;
    }
    bus_.emplace(c);
    return true;
  }

  // A plain keyboard engine with the layout the keyboard has now (the input
  // method's own, or the system's for "default"), so that ibus's panel leaves
  // the keyboard map as it is while Vimble types; the US one when none matches.
  QString direct_engine() {
    QString layout = layout_;
    if ((layout.isEmpty() || layout == QStringLiteral("default")) && systemLayout_) layout = systemLayout_();
    layout = layout.section(u',', 0, 0).section(u'(', 0, 0).trimmed();
    if (layout.isEmpty() || layout == QStringLiteral("default")) return kDirectEngine;
    const QString prefix = QStringLiteral("xkb:%1::").arg(layout);
    const QDBusMessage r = ask(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                               {kIbusService, QStringLiteral("Engines")});
    if (!ok(r) || r.arguments().isEmpty()) return kDirectEngine;
    const QVariant v = unwrap(r.arguments().first());
    if (v.userType() != qMetaTypeId<QDBusArgument>()) return kDirectEngine;
    const QDBusArgument list = v.value<QDBusArgument>();
    list.beginArray();
    QString found;
    while (!list.atEnd()) {
      QDBusVariant item;
      list >> item;
      const std::optional<EngineDesc> d = engine_desc_of(QVariant::fromValue(item));
      if (found.isEmpty() && d && d->name.startsWith(prefix)) found = d->name;
    }
    list.endArray();
    return found.isEmpty() ? kDirectEngine : found;
  }

  std::function<QString()> systemLayout_;
  std::optional<QDBusConnection> bus_;
  int connections_ = 0;
  QString address_;
  QString layout_;
};

// ---------------------------------------------------------------- fcitx5

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

class FcitxBus : public InputMethodBus {
 public:
  QString name() const override { return QStringLiteral("fcitx5"); }

  std::optional<InputMethodState> read() override {
    const QDBusConnection bus = session(false);
    if (!bus.isConnected()) return std::nullopt;
    // Asking a service that is not there would start it through D-Bus activation.
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kFcitxService)) return std::nullopt;
    const QDBusMessage state = ask(QStringLiteral("State"));
    const QDBusMessage im = ask(QStringLiteral("CurrentInputMethod"));
    if (!ok(state) || !ok(im) || state.arguments().isEmpty() || im.arguments().isEmpty()) return std::nullopt;
    // 0 closed, 1 inactive, 2 active.
    return InputMethodState{im.arguments().first().toString(), state.arguments().first().toInt() == 2};
  }

  bool converts(const InputMethodState& s) const override { return s.active; }

  bool pass_through(const InputMethodState&) override {
    return done(ask(QStringLiteral("Deactivate")),
                "fcitx5 Deactivate");
  }

  bool restore(const InputMethodState& saved) override {
    if (saved.active && !done(ask(QStringLiteral("Activate")), "fcitx5 Activate")) return false;
    const std::optional<InputMethodState> now = read();
    if (now && !saved.engine.isEmpty() && now->engine != saved.engine)
      return done(ask(QStringLiteral("SetCurrentIM"), {saved.engine}), "fcitx5 SetCurrentIM");
    return true;
  }

 private:
  // A connection of our own, opened again when it has been lost: the
  // application's shared one is also used by the toolkit's own input method
  // module, and may be closed under us.
  QDBusConnection session(bool fresh) {
    // Without a session bus, D-Bus would start one (autolaunch): not for this.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFile::exists(runtime + QStringLiteral("/bus"))))
      return QDBusConnection(QStringLiteral("vimble-no-session-bus"));
    const QString name = QStringLiteral("vimble-fcitx5-%1").arg(connections_);
    QDBusConnection c(name);
    if (!fresh && c.isConnected()) return c;
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("vimble-fcitx5-%1").arg(++connections_));
  }

  QDBusMessage ask(const QString& method, const QVariantList& args = {}) {
    QDBusMessage r;
    for (const bool fresh : {false, true}) {
      r = call(session(fresh), kFcitxService, kFcitxPath, kFcitxInterface, method, args);
      if (r.errorName() != kDisconnected) break;
      qWarning().noquote() << QStringLiteral("fcitx5: the session bus connection was closed (%1); opened again")
                                  .arg(session(false).lastError().message());
    }
    return r;
  }

  int connections_ = 0;
};

}  // namespace

std::vector<std::unique_ptr<InputMethodBus>> make_input_method_buses(std::function<QString()> systemLayout) {
  std::vector<std::unique_ptr<InputMethodBus>> out;
  out.push_back(std::make_unique<IbusBus>(std::move(systemLayout)));
  out.push_back(std::make_unique<FcitxBus>());
  return out;
}

}  // namespace vimble
