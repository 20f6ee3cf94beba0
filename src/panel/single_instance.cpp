#include "panel/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vimble {

namespace {
// A request ends with a NUL byte: "activate", or "open " and the path as UTF-8
// (a path holds no NUL, though it may hold a newline).
const QByteArray kActivate = QByteArrayLiteral("activate");
const QByteArray kOpen = QByteArrayLiteral("open ");
constexpr qint64 kMaxRequest = 64 * 1024;
}  // namespace

QString instance_key(const QString& programFolder) {
  QString folder = QFileInfo(programFolder).canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(QDir(programFolder).absolutePath());
  QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("vimble-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

bool SingleInstance::acquire(const QString& file) {
  {
    QLocalSocket probe;
    probe.connectToServer(key_);
    if (probe.waitForConnected(1000)) {
      const QByteArray request = file.isEmpty() ? kActivate : kOpen + file.toUtf8();
      probe.write(request + '\0');
      probe.waitForBytesWritten(1000);
      probe.disconnectFromServer();
      if (probe.state() != QLocalSocket::UnconnectedState) probe.waitForDisconnected(1000);
      return false;
    }
  }
  server_ = new QLocalServer(this);
  // Only this user may ask the running copy for anything.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(key_)) {
    // A socket left behind by a copy that crashed: nobody answered it above.
    QLocalServer::removeServer(key_);
    server_->listen(key_);
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      auto* buffer = new QByteArray;
      connect(s, &QLocalSocket::readyRead, this, [this, s, buffer] {
        buffer->append(s->readAll());
        const qsizetype end = buffer->indexOf('\0');
        if (end < 0) {
          if (buffer->size() > kMaxRequest) s->abort();
          return;
        }
        const QByteArray request = buffer->left(end);
        buffer->clear();
        s->disconnectFromServer();
        if (request == kActivate) {
          emit activate_requested();
        } else if (request.startsWith(kOpen)) {
          emit activate_requested();
          emit open_requested(QString::fromUtf8(request.mid(kOpen.size())));
        }
      });
      connect(s, &QLocalSocket::disconnected, s, [s, buffer] {
        delete buffer;
        s->deleteLater();
      });
    }
  });
  return true;
}

}  // namespace vimble
