#include "core/command_file.h"
#include "core/safe_save.h"
#include "core/settings.h"
#include "test_util.h"

#include <QDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vimble {
namespace {

using test::Folder;
using test::RecordingDialogs;

// Runs save in a child process whose files may not grow past limit bytes (a
// full disk, as far as the writer can tell); returns the child's exit code:
// 0 when save reported success.
int save_under_size_limit(rlim_t limit, const std::function<bool()>& save) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing
    const rlimit r{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(3);
    _exit(save() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

QStringList folder_entries(const Folder& f) {
  return QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(SafeSave, CommandFileSaveOverTheSizeLimitFailsAndTheOldFileLoadsAsBefore) {
  Folder f;
  new_command_set(f.state);
  f.state.commandSlots[0].text = QStringLiteral("old text");
  f.state.commandSlots[5].name = QStringLiteral("名前");
  QString name = QStringLiteral("keep");
  ASSERT_EQ(file_write(f.state, name), 0);
  const QByteArray before = f.read(name);
  const QStringList entries = folder_entries(f);

  // The new content is far larger than the limit; the old file is smaller.
  f.state.commandSlots[0].text = QString(30000, QChar(0x3042));
  f.state.commandSlots[5].name = QStringLiteral("changed");
  ASSERT_LT(before.size(), 4096);
  EXPECT_EQ(save_under_size_limit(4096, [&] { return file_write(f.state, name) == 0; }), 1);

  EXPECT_EQ(f.read(name), before);
  EXPECT_EQ(folder_entries(f), entries);  // no temporary file left behind
  RecordingDialogs d;
  ASSERT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(f.state.commandSlots[0].text, QStringLiteral("old text"));
  EXPECT_EQ(f.state.commandSlots[5].name, QStringLiteral("名前"));
  EXPECT_TRUE(d.shown.empty());
}

TEST(SafeSave, RecentListSaveOverTheSizeLimitLeavesTheOldList) {
  Folder f;
  f.state.settings.recentFiles[0] = QStringLiteral("a.vmb");
  f.state.settings.recentFiles[1] = QStringLiteral("b.vmb");
  setting_write(f.state);
  const QString path = recent_file_path(f.state);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  for (auto& entry : f.state.settings.recentFiles) entry = QString(300, QLatin1Char('x'));
  EXPECT_EQ(save_under_size_limit(1024, [&] { setting_write(f.state); return true; }), 0);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST(SafeSave, KeptTailFollowsTheNewContent) {
  Folder f;
  const QString path = f.path(QStringLiteral("t.bin"));
  struct Case {
    QByteArray old;
    QByteArray data;
    OldTail tail;
    QByteArray expected;
  };
  const Case cases[] = {
      {"0123456789", "abc", OldTail::Keep, "abc3456789"},
      {"0123456789", "abc", OldTail::Drop, "abc"},
      {"01", "abcdef", OldTail::Keep, "abcdef"},
      {QByteArray(), "abc", OldTail::Keep, "abc"},
  };
  for (const Case& c : cases) {
    QFile::remove(path);
    if (!c.old.isNull()) f.write(QStringLiteral("t.bin"), c.old);
    ASSERT_TRUE(save_file_safely(path, c.data, c.tail));
    EXPECT_EQ(f.read(QStringLiteral("t.bin")), c.expected) << c.old.toStdString();
  }
}

TEST(SafeSave, MissingFolderFailsWithoutCreatingIt) {
  Folder f;
  const QString path = f.path(QStringLiteral("missing/t.bin"));
  EXPECT_FALSE(save_file_safely(path, "abc", OldTail::Keep));
  EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("missing"))));
}

TEST(SafeSave, KeepsTheOldFilesPermissions) {
  Folder f;
  const QString path = f.path(QStringLiteral("p.bin"));
  f.write(QStringLiteral("p.bin"), "old");
  const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, perms));
  ASSERT_TRUE(save_file_safely(path, "new"));
  EXPECT_EQ(QFile::permissions(path) & 0xF0FF, perms);  // owner, group, other
}

}  // namespace
}  // namespace vimble
