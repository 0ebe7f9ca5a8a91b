#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int kWaitMs = 1000;
const QByteArray kRaise = "raise\n";
}  // namespace

QString SingleInstance::KeyFor(const QString& home) {
  const QString canonical = QDir(home).canonicalPath().isEmpty() ? home : QDir(home).canonicalPath();
  return "pelicart-" + QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

SingleInstance::SingleInstance(const QString& home, QObject* parent) : QObject(parent), key_(KeyFor(home)) {}

bool SingleInstance::Claim() {
  server_ = new QLocalServer(this);
  // No socket options: with them Qt binds elsewhere and renames the socket into place, which would
  // silently replace the socket of a running instance instead of failing.
  if (!server_->listen(key_)) {
    // Somebody holds the name: a running instance, or a socket file left by one that is gone.
    QLocalSocket probe;
    probe.connectToServer(key_);
    if (probe.waitForConnected(kWaitMs)) {
      probe.write(kRaise);
      probe.waitForBytesWritten(kWaitMs);
      probe.disconnectFromServer();
      return false;
    }
    QLocalServer::removeServer(key_);
    if (!server_->listen(key_)) return true;  // cannot listen: run anyway, just not guarded
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains("raise")) emit raiseRequested();
      });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  return true;
}
