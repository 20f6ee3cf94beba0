#include "core/error_text.h"

#include <cerrno>

namespace vimble {

QString error_reason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT: return QStringLiteral("ファイルまたはフォルダーがありません");
    case EACCES: return QStringLiteral("アクセスが拒否されました");
    case EPERM: return QStringLiteral("この操作は許可されていません");
    case ENOSPC: return QStringLiteral("ディスクの空き容量が足りません");
    case EDQUOT: return QStringLiteral("ディスクの使用量が上限を超えました");
    case EROFS: return QStringLiteral("読み取り専用のディスクです");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます");
    case EIO: return QStringLiteral("ディスクの読み書きでエラーが起きました");
    case EISDIR: return QStringLiteral("フォルダーです");
    case ENOTDIR: return QStringLiteral("パスの途中がフォルダーではありません");
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます");
    case EEXIST: return QStringLiteral("同じ名前のファイルがすでにあります");
    case EBUSY: return QStringLiteral("使用中です");
    case ETXTBSY: return QStringLiteral("実行中のファイルです");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM: return QStringLiteral("メモリーが足りません");
    case ELOOP: return QStringLiteral("シンボリックリンクが循環しています");
    case EXDEV: return QStringLiteral("別のディスクへは移動できません");
    case EINVAL: return QStringLiteral("引数が正しくありません");
    case ENOEXEC: return QStringLiteral("実行できる形式ではありません");
    case ENXIO:
    case ENODEV: return QStringLiteral("デバイスがありません");
    case EAGAIN: return QStringLiteral("一時的に使用できません");
    case EINTR: return QStringLiteral("処理が中断されました");
    default: return QStringLiteral("システムエラー（番号 %1）").arg(errorNumber);
  }
}

}  // namespace vimble
