#include "fuzz_exec_common.h"

#include <QtGlobal>

namespace vimble::fuzz {

QString text_of(const uint8_t* data, size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void silence_warnings() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

}  // namespace vimble::fuzz
