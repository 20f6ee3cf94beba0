#pragma once
// Opening the support page in the user's browser and the message on failure.
#include <QString>
#include <QUrl>

#include <functional>

namespace vimble {

// Text of the failure message for a shell-open code (32 or less).
QString support_failure_message(int code);

// Opens the address: codes as the shell's open operation gives them, greater
// than 32 on success; 2 for a local page that does not exist, 31 when no
// browser took the address. opener defaults to QDesktopServices::openUrl.
int open_support_address(const QString& address, const std::function<bool(const QUrl&)>& opener = {});

}  // namespace vimble
