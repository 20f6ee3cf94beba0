#include "panel/single_instance.h"

#include "core/socket_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <tuple>

namespace vimble {

namespace {
// A request ends with a NUL byte: "activate", "open " and the path as UTF-8 (a
// path holds no NUL, though it may hold a newline), "press ARG", "stop",
// "list". The answer is the exit code, a space, the text, a NUL.
const QByteArray kActivate = QByteArrayLiteral("activate");
const QByteArray kOpen = QByteArrayLiteral("open ");
constexpr qsizetype kMaxMessage = 1024 * 1024;

bool fill_address(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  if (name.size() >= qsizetype(sizeof(address.sun_path))) return false;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  return true;
}

// Only this user's processes may ask the running copy, or answer as it.
bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Reads up to a NUL byte, waiting at most until the deadline.
bool read_message(int fd, QByteArray& out, std::chrono::steady_clock::time_point deadline) {
  char chunk[4096];
  for (;;) {
    const qsizetype end = out.indexOf('\0');
    if (end >= 0) {
      out.truncate(end);
      return true;
    }
    if (out.size() > kMaxMessage) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    out.append(chunk, n);
  }
}

}  // namespace

QString instance_key(const QString& programFolder) {
  QString folder = QFileInfo(programFolder).canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(QDir(programFolder).absolutePath());
  QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("vimble-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString instance_socket_path(const QString& key) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QStringLiteral("/tmp");
  return folder + QLatin1Char('/') + key;
}

InstanceAnswer ask_running_copy(const QString& key, const QString& request, int timeoutMs) {
  InstanceAnswer answer;
  sockaddr_un address;
  if (!fill_address(instance_socket_path(key), address)) return answer;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  QByteArray reply;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && same_user(fd) &&
                  send_all(fd, request.toUtf8() + '\0') && read_message(fd, reply, deadline);
  ::close(fd);
  if (!ok) return answer;
  const qsizetype space = reply.indexOf(' ');
  answer.reached = true;
  answer.code = space > 0 ? reply.left(space).toInt() : 2;
  answer.text = space > 0 ? QString::fromUtf8(reply.mid(space + 1)) : QString();
  return answer;
}

struct SingleInstance::Connection {
  int fd = -1;
  QByteArray buffer;
  std::unique_ptr<QSocketNotifier> notifier;
};

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key), path_(instance_socket_path(key)) {}

SingleInstance::~SingleInstance() {
  connections_.clear();
  listenNotifier_.reset();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(QFile::encodeName(path_).constData());
  }
}

bool SingleInstance::acquire(const QString& file) {
  const QString request = file.isEmpty() ? QString::fromLatin1(kActivate) : QString::fromLatin1(kOpen) + file;
  if (ask_running_copy(key_, request, 2000).reached) return false;
  sockaddr_un address;
  // Without a channel the panel still works; it is only not reachable.
  if (!fill_address(path_, address)) return true;
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) return true;
  // A socket left behind by a copy that crashed: nobody answered it above.
  ::unlink(QFile::encodeName(path_).constData());
  const mode_t before = ::umask(077);
  const bool bound = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(before);
  if (!bound || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return true;
  }
  listenNotifier_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
  connect(listenNotifier_.get(), &QSocketNotifier::activated, this, [this] { accept_connections(); });
  return true;
}

void SingleInstance::accept_connections() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (!same_user(fd)) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Connection* raw = c.get();
    connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { read_from(raw); });
    connections_.push_back(std::move(c));
  }
}

void SingleInstance::read_from(Connection* c) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(c->fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) return drop(c);
    c->buffer.append(chunk, n);
  }
  const qsizetype end = c->buffer.indexOf('\0');
  if (end < 0) {
    if (c->buffer.size() > kMaxMessage) drop(c);
    return;
  }
  answer(c, c->buffer.left(end));
}

void SingleInstance::answer(Connection* c, const QByteArray& request) {
  c->notifier->setEnabled(false);
  // The asking copy hears back before the panel acts on it: loading a file
  // may ask the user first, and it must not wait for that.
  const bool handOver = request == kActivate || request.startsWith(kOpen);
  int code = handOver ? 0 : 2;
  QString text;
  if (!handOver && onRequest) std::tie(code, text) = onRequest(QString::fromUtf8(request));
  send_all(c->fd, QByteArray::number(code) + ' ' + text.toUtf8() + '\0');
  drop(c);
  if (!handOver) return;
  emit activate_requested();
  if (request.startsWith(kOpen)) emit open_requested(QString::fromUtf8(request.mid(kOpen.size())));
}

void SingleInstance::drop(Connection* c) {
  auto it = std::find_if(connections_.begin(), connections_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == connections_.end()) return;
  c->notifier->setEnabled(false);
  ::close(c->fd);
  // Deleted later: this may run inside the notifier's own signal.
  std::unique_ptr<Connection> gone = std::move(*it);
  connections_.erase(it);
  QSocketNotifier* n = gone->notifier.release();
  n->deleteLater();
}

}  // namespace vimble
