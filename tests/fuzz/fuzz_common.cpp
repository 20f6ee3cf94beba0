#include "fuzz_common.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace vimble::fuzz {

const QString& folder() {
  static QTemporaryDir* dir = [] {
    auto* d = new QTemporaryDir;  // lives to the end of the process
    if (!d->isValid()) std::abort();
    qputenv("XDG_CONFIG_HOME", (d->path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (d->path() + QStringLiteral("/data")).toLocal8Bit());
    std::atexit([] { QDir(folder()).removeRecursively(); });
    return d;
  }();
  static const QString path = dir->path();
  return path;
}

void put(const QString& name, const uint8_t* data, size_t size) {
  QFile file(folder() + QLatin1Char('/') + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
}

AppState fresh_state() {
  AppState state;
  state.programFolder = folder();
  state.appName = QStringLiteral("fuzz");
  return state;
}

}  // namespace vimble::fuzz
