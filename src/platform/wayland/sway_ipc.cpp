#include "platform/wayland/sway_ipc.h"

#include "core/socket_io.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <cstring>

namespace vimble {

namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr uint32_t kRunCommand = 0;
constexpr uint32_t kGetTree = 4;

// One message and its reply: "i3-ipc", the payload's length and the type
// (both in the machine's order), then the payload.
bool exchange(uint32_t type, const QByteArray& payload, QByteArray* reply, QString* why) {
  const QByteArray path = qgetenv("SWAYSOCK");
  sockaddr_un addr{};
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof addr.sun_path) {
    if (why) *why = QStringLiteral("SWAYSOCK names no socket");
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  // A compositor that stopped answering must not hold the panel: a bounded wait.
  timeval limit{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  QByteArray message(kMagic, 6);
  const uint32_t header[2] = {static_cast<uint32_t>(payload.size()), type};
  message.append(reinterpret_cast<const char*>(header), sizeof header);
  message.append(payload);
  char answer[14];
  ok = ok && send_all(fd, message) && receive_exactly(fd, answer, sizeof answer) && std::memcmp(answer, kMagic, 6) == 0;
  if (ok) {
    uint32_t length = 0;
    std::memcpy(&length, answer + 6, sizeof length);
    // A tree larger than 16 MiB is no sway's answer.
    ok = length < (1u << 24);
    if (ok) reply->resize(static_cast<qsizetype>(length));
    ok = ok && receive_exactly(fd, reply->data(), reply->size());
  }
  if (!ok && why) *why = QStringLiteral("sway did not answer on %1").arg(QString::fromLocal8Bit(path));
  ::close(fd);
  return ok;
}

}  // namespace

bool sway_ipc_available() { return !qEnvironmentVariableIsEmpty("SWAYSOCK"); }

bool sway_command(const QString& command, QString* why) {
  QByteArray reply;
  if (!exchange(kRunCommand, command.toUtf8(), &reply, why)) return false;
  // One result per command: [{"success": true}, …].
  for (const QJsonValue& result : QJsonDocument::fromJson(reply).array()) {
    const QJsonObject o = result.toObject();
    if (!o.value(QStringLiteral("success")).toBool()) {
      if (why) *why = o.value(QStringLiteral("error")).toString(QStringLiteral("sway refused \"%1\"").arg(command));
      return false;
    }
  }
  return true;
}

bool sway_place_x11_window(unsigned long xid, QPoint topLeft, QString* why) {
  QByteArray reply;
  if (!exchange(kGetTree, {}, &reply, why)) return false;
  // The window's content: the container's rect and the window's within it.
  std::function<std::optional<QPoint>(const QJsonObject&)> find = [&](const QJsonObject& node) -> std::optional<QPoint> {
    if (static_cast<unsigned long>(node.value(QStringLiteral("window")).toDouble()) == xid) {
      const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
      const QJsonObject w = node.value(QStringLiteral("window_rect")).toObject();
      return QPoint(r.value(QStringLiteral("x")).toInt() + w.value(QStringLiteral("x")).toInt(),
                    r.value(QStringLiteral("y")).toInt() + w.value(QStringLiteral("y")).toInt());
    }
    for (const char* key : {"nodes", "floating_nodes"})
      for (const QJsonValue child : node.value(QLatin1String(key)).toArray())
        if (auto found = find(child.toObject())) return found;
    return std::nullopt;
  };
  const std::optional<QPoint> now = find(QJsonDocument::fromJson(reply).object());
  if (!now) {
    if (why) *why = QStringLiteral("sway does not list the window");
    return false;
  }
  const QPoint off = topLeft - *now;
  if (off.isNull()) return true;
  QStringList moves;
  if (off.x()) moves << QStringLiteral("move %1 %2 px").arg(off.x() > 0 ? "right" : "left").arg(std::abs(off.x()));
  if (off.y()) moves << QStringLiteral("move %1 %2 px").arg(off.y() > 0 ? "down" : "up").arg(std::abs(off.y()));
  return sway_command(QStringLiteral("[id=%1] %2").arg(xid).arg(moves.join(QStringLiteral(", "))), why);
}

}  // namespace vimble
