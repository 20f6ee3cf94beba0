// Starting target programs: which file runs, with which arguments, and the error numbers.
#include "platform/launch.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vimble {
namespace {

class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = tmp.path();
    write(dir + "/plain.txt", "hello\n", QFile::ReadOwner | QFile::WriteOwner);
    write(dir + "/run me.sh", "#!/bin/sh\nexit 0\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(dir + "/garbage", "\x01\x02\x03\x04not a program", QFile::ReadOwner | QFile::ExeOwner);
    QDir(dir).mkdir("folder");
  }
  static void write(const QString& path, const QByteArray& data, QFile::Permissions perms) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    f.setPermissions(perms);
  }
  QTemporaryDir tmp;
  QString dir;
};

TEST_F(Launch, ErrorNumbers) {
  const struct {
    QString path;
    int number;
    const char* text;
  } cases[] = {
      {"", 52, "Bad file name or number"},
      {"   ", 52, "Bad file name or number"},
      {QStringLiteral("a") + QChar(0) + "b", 52, "Bad file name or number"},
      {"\"/bin/true", 52, "Bad file name or number"},
      {dir + "/missing", 53, "File not found"},
      {"vimble-no-such-program-xyz", 53, "File not found"},
      {"vimble-no-such-program-xyz --flag", 53, "File not found"},
      {dir + "/no/such/folder/prog", 76, "Path not found"},
      {dir + "/plain.txt", 70, "Permission denied"},
      {dir + "/folder", 70, "Permission denied"},
  };
  for (const auto& c : cases) {
    const LaunchPlan p = plan_launch(c.path);
    EXPECT_EQ(p.errorNumber, c.number) << c.path.toStdString();
    EXPECT_EQ(p.errorText, QLatin1String(c.text)) << c.path.toStdString();
    const LaunchResult r = launch_detached(c.path);
    EXPECT_EQ(r.errorNumber, c.number);
    EXPECT_EQ(r.taskId, 0);
  }
}

TEST_F(Launch, WholeTextNamingAFileRunsItWithoutArguments) {
  const LaunchPlan p = plan_launch(dir + "/run me.sh");
  EXPECT_EQ(p.errorNumber, 0);
  EXPECT_EQ(p.program, dir + "/run me.sh");
  EXPECT_TRUE(p.arguments.isEmpty());
}

TEST_F(Launch, CommandLineIsSplitWithoutAShell) {
  const LaunchPlan p = plan_launch("sh -c \"echo $HOME; rm x\" 'a b'");
  ASSERT_EQ(p.errorNumber, 0);
  EXPECT_EQ(p.program, QStandardPaths::findExecutable("sh"));
  EXPECT_EQ(p.arguments, (QStringList{"-c", "echo $HOME; rm x", "'a", "b'"}));

  const LaunchPlan quoted = plan_launch("\"" + dir + "/run me.sh\" one two");
  ASSERT_EQ(quoted.errorNumber, 0);
  EXPECT_EQ(quoted.program, dir + "/run me.sh");
  EXPECT_EQ(quoted.arguments, (QStringList{"one", "two"}));
}

TEST_F(Launch, StartsDetachedAndReportsExecFailures) {
  const QString marker = dir + "/started";
  const LaunchResult ok = launch_detached("touch \"" + marker + "\"");
  ASSERT_TRUE(ok.ok()) << ok.errorText.toStdString();
  EXPECT_GT(ok.taskId, 0);
  for (int i = 0; i < 200 && !QFile::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(QFile::exists(marker));

  // Executable bit but not a program: the system refuses it, reported as 5 with its reason.
  const LaunchResult bad = launch_detached(dir + "/garbage");
  EXPECT_EQ(bad.errorNumber, 5);
  EXPECT_TRUE(bad.errorText.startsWith("Invalid procedure call or argument")) << bad.errorText.toStdString();
}

}  // namespace
}  // namespace vimble
