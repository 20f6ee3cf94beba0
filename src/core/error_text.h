#pragma once
// Short Japanese reasons for system errors, appended to the messages that say
// why a file could not be read, written or started.
#include <QString>

namespace vimble {

// The reason for an errno value, such as "ファイルまたはフォルダーがありません"
// for ENOENT; an unknown number gives a generic text that names it.
QString error_reason(int errorNumber);

}  // namespace vimble
