// Points every per-user folder at a temporary one before anything reads it, so
// the tests never touch the real settings, data or program folder.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  const QByteArray base = home.path().toLocal8Bit();
  qputenv("HOME", base);
  qputenv("XDG_CONFIG_HOME", base + "/config");
  qputenv("XDG_DATA_HOME", base + "/data");
  qunsetenv("VIMBLE_HOME");
  QDir().mkpath(home.path() + QStringLiteral("/config"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
