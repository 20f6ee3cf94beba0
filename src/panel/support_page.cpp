#include "panel/support_page.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace vimble {

QString support_failure_message(int code) {
  QString name;
  switch (code) {
    case 2: name = QStringLiteral("ERROR_FILE_NOT_FOUND"); break;
    case 3: name = QStringLiteral("ERROR_PATH_NOT_FOUND"); break;
    case 8: name = QStringLiteral("SE_ERR_OOM"); break;
    case 11: name = QStringLiteral("ERROR_BAD_FORMAT"); break;
    case 31: name = QStringLiteral("SE_ERR_NOASSOC"); break;
    default: name = QStringLiteral("error"); break;
  }
  return QStringLiteral("ブラウザを起動できません。\r\rerror no : %1\r%2").arg(code).arg(name);
}

int open_support_address(const QString& address, const std::function<bool(const QUrl&)>& opener) {
  QUrl url(address);
  if (address.isEmpty() || !url.isValid()) return 2;
  // A missing local page would only fail later inside the browser, unseen.
  if (url.isLocalFile()) {
    QFileInfo info(url.toLocalFile());
    if (!info.dir().exists()) return 3;
    if (!info.exists()) return 2;
  }
  bool ok = opener ? opener(url) : QDesktopServices::openUrl(url);
  return ok ? 42 : 31;
}

}  // namespace vimble
