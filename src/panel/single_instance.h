#pragma once
// One running copy per user and program folder, and the channel through which
// later commands reach it: a second copy hands over its command file and
// ends; `vimble --press`, `--stop` and `--list` ask it and print its answer.
// A Unix socket of this user's, in $XDG_RUNTIME_DIR (else /tmp).
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vimble {

// The socket name for a program folder (per user).
QString instance_key(const QString& programFolder);
// Where that socket lives.
QString instance_socket_path(const QString& key);

struct InstanceAnswer {
  bool reached = false;  // a running copy answered
  int code = 0;          // its exit code for the asking command
  QString text;
};
// Sends one request to the running copy and waits for its answer.
InstanceAnswer ask_running_copy(const QString& key, const QString& request, int timeoutMs = 10000);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first copy (it now listens); false when another copy
  // answered and was asked to come to the front and to load file (an absolute
  // path; empty for none).
  bool acquire(const QString& file = QString());

  // Answers the other requests ("press 2", "stop", "list"); unset: code 2.
  std::function<std::pair<int, QString>(const QString& request)> onRequest;

 signals:
  // Another copy started: bring the panel to the front.
  void activate_requested();
  // Another copy started with a command file: load it.
  void open_requested(const QString& file);

 private:
  struct Connection;
  void accept_connections();
  void read_from(Connection* c);
  void answer(Connection* c, const QByteArray& request);
  void drop(Connection* c);

  QString key_;
  QString path_;
  int listenFd_ = -1;
  std::unique_ptr<QSocketNotifier> listenNotifier_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace vimble
