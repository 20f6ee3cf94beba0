#include "panel/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vimble {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
}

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

bool SingleInstance::acquire() {
  {
    QLocalSocket probe;
    probe.connectToServer(key_);
    if (probe.waitForConnected(1000)) {
      probe.write(kActivate);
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
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        if (s->readAll().contains("activate")) emit activate_requested();
      });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
  });
  return true;
}

}  // namespace vimble
