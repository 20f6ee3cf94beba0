#pragma once
// One running copy per user and program folder. The second copy asks the first
// to bring its panel to the front (and to load the command file it was given)
// and then ends without reading or writing.
#include <QObject>
#include <QString>

class QLocalServer;

namespace vimble {

// The local socket name for a program folder (per user).
QString instance_key(const QString& programFolder);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first copy (it now listens); false when another copy
  // answered and was asked to come to the front and to load file (an absolute
  // path; empty for none).
  bool acquire(const QString& file = QString());

 signals:
  // Another copy started: bring the panel to the front.
  void activate_requested();
  // Another copy started with a command file: load it.
  void open_requested(const QString& file);

 private:
  QString key_;
  QLocalServer* server_ = nullptr;
};

}  // namespace vimble
