#include "core/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vimble {
namespace {

TEST(ErrorText, JapaneseReasonPerErrorNumber) {
  struct Case {
    int number;
    const char* reason;
  } cases[] = {
      {ENOENT, "ファイルまたはフォルダーがありません"},
      {EACCES, "アクセスが拒否されました"},
      {EPERM, "この操作は許可されていません"},
      {ENOSPC, "ディスクの空き容量が足りません"},
      {EDQUOT, "ディスクの使用量が上限を超えました"},
      {EROFS, "読み取り専用のディスクです"},
      {EFBIG, "ファイルが大きすぎます"},
      {EIO, "ディスクの読み書きでエラーが起きました"},
      {EISDIR, "フォルダーです"},
      {ENOTDIR, "パスの途中がフォルダーではありません"},
      {ENAMETOOLONG, "ファイル名が長すぎます"},
      {EEXIST, "同じ名前のファイルがすでにあります"},
      {EBUSY, "使用中です"},
      {EMFILE, "開いているファイルが多すぎます"},
      {ENFILE, "開いているファイルが多すぎます"},
      {ENOEXEC, "実行できる形式ではありません"},
      {0, "システムエラー（番号 0）"},
      {9999, "システムエラー（番号 9999）"},
      {-4, "システムエラー（番号 -4）"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_reason(c.number), QString::fromUtf8(c.reason)) << c.number;
}

TEST(ErrorText, EveryNumberGivesJapanese) {
  // Whatever the locale: no English word in any reason.
  for (int n = 1; n < 134; ++n) {
    const QString reason = error_reason(n);
    EXPECT_FALSE(reason.isEmpty()) << n;
    for (QChar c : reason) EXPECT_FALSE(c.isLetter() && c.unicode() < 0x80) << n << " " << reason.toStdString();
  }
}

}  // namespace
}  // namespace vimble
