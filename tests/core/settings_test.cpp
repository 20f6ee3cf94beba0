#include "core/settings.h"
#include "core/sjis.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vimble {
namespace {

using test::Folder;

// Each test its own application name, so the stores do not meet.
void use_app(AppState& state, const char* name) { state.appName = QLatin1String(name); }

QString store_path(const AppState& state) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1Char('/') + state.appName + QLatin1Char('/') + state.appName +
         QStringLiteral(".ini");
}

TEST(Settings, FirstStartGivesTheDefaults) {
  Folder f;
  use_app(f.state, "t_first");
  f.state.settings.recentFiles[3] = QStringLiteral("stale");
  setting_read(f.state);
  const PanelSettings& s = f.state.settings;
  EXPECT_EQ(s.rows, 11);
  EXPECT_EQ(s.columns, 2);
  EXPECT_EQ(s.zOrder, 0);  // always on top
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.width, 0);  // designed placement
  EXPECT_EQ(s.height, 0);
  EXPECT_EQ(s.mouseMoveWait, 500);
  EXPECT_EQ(s.mouseClickWait, 500);
  EXPECT_EQ(s.mouseDoubleClickWait, 20);
  EXPECT_EQ(s.fontAutoFit, 1);
  for (const QString& r : s.recentFiles) EXPECT_TRUE(r.isEmpty());
  EXPECT_EQ(s.supportAddress, QStringLiteral("file://") + f.path(QStringLiteral("help.html")));
  EXPECT_EQ(f.state.recentIndex, -1);
}

TEST(Settings, StoreLivesInTheUserConfigFolder) {
  Folder f;
  use_app(f.state, "vimble");
  setting_write(f.state);
  EXPECT_TRUE(store_path(f.state).startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
  EXPECT_TRUE(QFile::exists(store_path(f.state)));
}

TEST(Settings, RoundTripAsDecimalText) {
  Folder f;
  use_app(f.state, "t_round");
  PanelSettings& s = f.state.settings;
  s.rows = 14;
  s.columns = 3;
  s.zOrder = 1;
  s.left = -300;
  s.top = 45;
  s.width = 2400;
  s.height = 7200;
  s.fontAutoFit = 0;
  s.inputMethodOff = 0;
  s.mouseMoveWait = 100;
  s.mouseClickWait = 250;
  s.mouseDoubleClickWait = 0;
  s.recentFiles[0] = QStringLiteral("作業①.vmb");
  s.recentFiles[2] = QStringLiteral("b.vmb");
  setting_write(f.state);

  QSettings raw(store_path(f.state), QSettings::IniFormat);
  EXPECT_EQ(raw.value(QStringLiteral("Window/Hcount")).toString(), QStringLiteral("14"));
  EXPECT_EQ(raw.value(QStringLiteral("Window/left")).toString(), QStringLiteral("-300"));
  EXPECT_EQ(raw.value(QStringLiteral("Window/fontsz")).toString(), QStringLiteral("0"));
  EXPECT_EQ(raw.value(QStringLiteral("Window/InputMethodOff")).toString(), QStringLiteral("0"));
  EXPECT_EQ(raw.value(QStringLiteral("Window/HomeADR")).toString(),
            QStringLiteral("file://") + f.path(QStringLiteral("help.html")));
  EXPECT_EQ(f.read(QStringLiteral("t_round.ini")),
            to_sjis(QStringLiteral("作業①.vmb")) + "\r\n\r\nb.vmb\r\n" + QByteArray("\r\n").repeated(7));

  AppState back;
  back.programFolder = f.state.programFolder;
  use_app(back, "t_round");
  setting_read(back);
  const PanelSettings& b = back.settings;
  EXPECT_EQ(b.rows, 14);
  EXPECT_EQ(b.columns, 3);
  EXPECT_EQ(b.zOrder, 1);
  EXPECT_EQ(b.left, -300);
  EXPECT_EQ(b.top, 45);
  EXPECT_EQ(b.width, 2400);
  EXPECT_EQ(b.height, 7200);
  EXPECT_EQ(b.fontAutoFit, 0);
  EXPECT_EQ(b.inputMethodOff, 0);
  EXPECT_EQ(b.mouseMoveWait, 100);
  EXPECT_EQ(b.mouseClickWait, 250);
  EXPECT_EQ(b.mouseDoubleClickWait, 0);
  EXPECT_EQ(b.recentFiles, s.recentFiles);
}

TEST(Settings, UnreadableValuesKeepTheDefaults) {
  Folder f;
  use_app(f.state, "t_bad");
  {
    QDir().mkpath(QFileInfo(store_path(f.state)).path());
    QSettings raw(store_path(f.state), QSettings::IniFormat);
    raw.setValue(QStringLiteral("Window/Hcount"), QStringLiteral("abc"));       // no number
    raw.setValue(QStringLiteral("Window/Wcount"), QStringLiteral(" 3 columns"));  // leading part
    raw.setValue(QStringLiteral("Window/left"), QStringLiteral("99999999999"));  // beyond 32 bits
    raw.setValue(QStringLiteral("Window/top"), QStringLiteral("-12.5"));         // halves to even
    raw.setValue(QStringLiteral("Window/fontsz"), QStringLiteral("256"));        // beyond 8 bits
    raw.setValue(QStringLiteral("Window/InputMethodOff"), QStringLiteral("off"));  // no number
    raw.setValue(QStringLiteral("Window/Mouse_Int_Move"), QString());
    raw.setValue(QStringLiteral("Window/HomeADR"), QStringLiteral("http://example.invalid/"));
  }
  setting_read(f.state);
  const PanelSettings& s = f.state.settings;
  EXPECT_EQ(s.rows, 11);
  EXPECT_EQ(s.columns, 3);
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.top, -12);
  EXPECT_EQ(s.fontAutoFit, 1);
  EXPECT_EQ(s.inputMethodOff, 1);
  EXPECT_EQ(s.mouseMoveWait, 500);
  EXPECT_TRUE(s.supportAddress.endsWith(QStringLiteral("/help.html")));
}

// The STOP key as a user writes it in the file: absent gives Pause, empty
// turns it off, blanks around a name go, and a name is kept as written (the
// desktop says whether it is a key when it grabs it).
TEST(Settings, StopKeyAsWrittenInTheFile) {
  struct Case {
    const char* line;  // nullptr: no StopKey line
    const char* want;
  };
  const Case cases[] = {
      {nullptr, "Pause"},         {"StopKey=", ""},      {"StopKey=F12", "F12"},
      {"StopKey= Scroll_Lock ", "Scroll_Lock"},          {"StopKey=NoSuchKey", "NoSuchKey"},
      {"StopKey=a,b", "a,b"},     {"StopKey=\"\"", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(no line)");
    Folder f;
    use_app(f.state, qPrintable(QStringLiteral("t_stopkey%1").arg(n++)));
    QDir().mkpath(QFileInfo(store_path(f.state)).path());
    QFile file(store_path(f.state));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[Window]\nHcount=5\n") + (c.line ? QByteArray(c.line) + '\n' : QByteArray()));
    file.close();
    setting_read(f.state);
    EXPECT_EQ(f.state.settings.stopKey, QLatin1String(c.want));
    EXPECT_EQ(f.state.settings.rows, 5);

    // Written back as read, so a user finds the key and an empty one stays off.
    setting_write(f.state);
    AppState back;
    back.programFolder = f.state.programFolder;
    back.appName = f.state.appName;
    setting_read(back);
    EXPECT_EQ(back.settings.stopKey, QLatin1String(c.want));
    QSettings raw(store_path(f.state), QSettings::IniFormat);
    EXPECT_TRUE(raw.contains(QStringLiteral("Window/StopKey")));
  }
}

TEST(Settings, RecentFileLinesAreReadWhole) {
  Folder f;
  use_app(f.state, "t_lines");
  // LF line ends, blanks kept, an invalid byte, more than ten lines.
  f.write(QStringLiteral("t_lines.ini"), " a.vmb \n\nc\x81.vmb\n4\n5\n6\n7\n8\n9\n10\n11\n");
  setting_read(f.state);
  const auto& r = f.state.settings.recentFiles;
  EXPECT_EQ(r[0], QStringLiteral(" a.vmb "));
  EXPECT_EQ(r[1], QString());
  EXPECT_EQ(r[2], QStringLiteral("c\uFFFD.vmb"));
  EXPECT_EQ(r[9], QStringLiteral("10"));
}

TEST(Settings, UnwritableRecentFileFailsSilently) {
  Folder f;
  use_app(f.state, "t_nowrite");
  f.state.programFolder = f.path(QStringLiteral("missing/folder"));
  setting_write(f.state);  // must not crash or throw
  SUCCEED();
}

TEST(ClosePanel, CurrentEntryMovesToTheTop) {
  Folder f;
  use_app(f.state, "t_close");
  auto& r = f.state.settings.recentFiles;
  r[0] = QStringLiteral("a.vmb");
  r[1] = QStringLiteral("b.vmb");
  r[2] = QStringLiteral("c.vmb");
  r[3] = QStringLiteral("d.vmb");
  f.state.recentIndex = 2;
  close_panel_state(f.state, 150, -30, 3000, 6000);
  EXPECT_EQ(f.read(QStringLiteral("t_close.ini")),
            QByteArray("c.vmb\r\na.vmb\r\nb.vmb\r\nd.vmb\r\n") + QByteArray("\r\n").repeated(6));
  EXPECT_EQ(f.state.recentIndex, 0);

  AppState back;
  back.programFolder = f.state.programFolder;
  use_app(back, "t_close");
  setting_read(back);
  EXPECT_EQ(back.settings.left, 150);
  EXPECT_EQ(back.settings.top, -30);
  EXPECT_EQ(back.settings.width, 3000);
  EXPECT_EQ(back.settings.height, 6000);
}

TEST(ClosePanel, NoCurrentOrFirstEntryKeepsTheOrder) {
  for (int index : {-1, 0}) {
    Folder f;
    use_app(f.state, "t_close2");
    f.state.settings.recentFiles[0] = QStringLiteral("a.vmb");
    f.state.settings.recentFiles[1] = QStringLiteral("b.vmb");
    f.state.recentIndex = int16_t(index);
    close_panel_state(f.state, 0, 0, 0, 0);
    EXPECT_TRUE(f.read(QStringLiteral("t_close2.ini")).startsWith("a.vmb\r\nb.vmb\r\n"));
  }
}

class ProgramFolder : public ::testing::Test {
 protected:
  QTemporaryDir root;
  void SetUp() override {
    qunsetenv("VIMBLE_HOME");
    qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("VIMBLE_HOME");
    qunsetenv("XDG_DATA_HOME");
  }
  QString make(const QString& rel, const QByteArray& bytes) {
    const QString p = root.path() + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(p).path());
    QFile file(p);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return p;
  }
  QByteArray read(const QString& p) {
    QFile file(p);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
};

TEST_F(ProgramFolder, VimbleHomeWins) {
  make(QStringLiteral("bin/key.txt"), "1,a");
  qputenv("VIMBLE_HOME", (root.path() + QStringLiteral("/home/")).toLocal8Bit());
  EXPECT_EQ(find_program_folder(root.path() + QStringLiteral("/bin")),
            root.path() + QStringLiteral("/home"));
}

TEST_F(ProgramFolder, ExecutableFolderWithKeyTxt) {
  make(QStringLiteral("bin/key.txt"), "1,a");
  EXPECT_EQ(find_program_folder(root.path() + QStringLiteral("/bin")),
            root.path() + QStringLiteral("/bin"));
  EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/data/vimble")));
}

TEST_F(ProgramFolder, DataFolderSeededFromTheInstalledShareFolder) {
  make(QStringLiteral("usr/share/vimble/key.txt"), "1,shared");
  make(QStringLiteral("usr/share/vimble/ReadMe.txt"), "readme");
  make(QStringLiteral("usr/share/vimble/help.html"), "<html>");
  make(QStringLiteral("usr/bin/vimble"), "");
  const QString folder = find_program_folder(root.path() + QStringLiteral("/usr/bin"));
  EXPECT_EQ(folder, root.path() + QStringLiteral("/data/vimble"));
  EXPECT_EQ(read(folder + QStringLiteral("/key.txt")), QByteArray("1,shared"));
  EXPECT_EQ(read(folder + QStringLiteral("/ReadMe.txt")), QByteArray("readme"));
  EXPECT_EQ(read(folder + QStringLiteral("/help.html")), QByteArray("<html>"));
}

TEST_F(ProgramFolder, SeedingNeverOverwritesTheUsersFiles) {
  make(QStringLiteral("usr/share/vimble/key.txt"), "1,shared");
  make(QStringLiteral("usr/share/vimble/ReadMe.txt"), "readme");
  make(QStringLiteral("data/vimble/key.txt"), "1,mine");
  const QString folder = find_program_folder(root.path() + QStringLiteral("/usr/bin"));
  EXPECT_EQ(read(folder + QStringLiteral("/key.txt")), QByteArray("1,mine"));
  EXPECT_EQ(read(folder + QStringLiteral("/ReadMe.txt")), QByteArray("readme"));
}

// The first start comes up with the sample loaded; later starts never bring
// it back or touch the recent list.
TEST_F(ProgramFolder, FirstStartSeedsTheSampleAsTheRecentFile) {
  make(QStringLiteral("usr/share/vimble/key.txt"), "1,shared");
  make(QStringLiteral("usr/share/vimble/sample.vmb"), "sample");
  const QString exe = root.path() + QStringLiteral("/usr/bin");
  const QString folder = find_program_folder(exe, QStringLiteral("vimble"));
  EXPECT_EQ(read(folder + QStringLiteral("/sample.vmb")), QByteArray("sample"));
  EXPECT_EQ(read(folder + QStringLiteral("/vimble.ini")), QByteArray("sample.vmb\r\n"));

  QFile::remove(folder + QStringLiteral("/sample.vmb"));
  make(QStringLiteral("data/vimble/vimble.ini"), "mine.vmb\r\n");
  find_program_folder(exe, QStringLiteral("vimble"));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/sample.vmb")));
  EXPECT_EQ(read(folder + QStringLiteral("/vimble.ini")), QByteArray("mine.vmb\r\n"));
}

// A build tree (key.txt beside the executable) comes up with its sample while
// its recent list names no file; a list that names one is the user's.
TEST_F(ProgramFolder, BuildTreeLoadsTheSampleUntilTheListNamesAFile) {
  struct Case {
    const char* name;
    const char* recentBefore;  // nullptr: no recent-file file
    bool sample;
    const char* recentAfter;   // nullptr: still no recent-file file
  };
  const Case cases[] = {
      {"first start", nullptr, true, "sample.vmb\r\n"},
      {"a list of blank lines", "\r\n\r\n\r\n", true, "sample.vmb\r\n"},
      {"the user's file", "mine.vmb\r\n\r\n", true, "mine.vmb\r\n\r\n"},
      {"the user's file lower down", "\r\nmine.vmb\r\n", true, "\r\nmine.vmb\r\n"},
      {"no sample built", nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tree;
    const QString bin = tree.path();
    QFile key(bin + QStringLiteral("/key.txt"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("1,a");
    key.close();
    if (c.sample) {
      QFile sample(bin + QStringLiteral("/sample.vmb"));
      ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
      sample.write("sample");
    }
    const QString recent = bin + QStringLiteral("/vimble.ini");
    if (c.recentBefore) {
      QFile file(recent);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.recentBefore);
    }
    EXPECT_EQ(find_program_folder(bin, QStringLiteral("vimble")), QDir::cleanPath(bin));
    if (c.recentAfter) {
      EXPECT_EQ(read(recent), QByteArray(c.recentAfter));
    } else {
      EXPECT_FALSE(QFileInfo::exists(recent));
    }
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/data/vimble")));
  }
}

TEST_F(ProgramFolder, FirstStartWithoutAnInstalledSampleWritesNoList) {
  make(QStringLiteral("usr/share/vimble/key.txt"), "1,shared");
  const QString folder = find_program_folder(root.path() + QStringLiteral("/usr/bin"), QStringLiteral("vimble"));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/key.txt")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/vimble.ini")));
}

TEST_F(ProgramFolder, DefaultDataHomeUnderHome) {
  qunsetenv("XDG_DATA_HOME");
  const QString folder = find_program_folder(root.path() + QStringLiteral("/nowhere"));
  EXPECT_EQ(folder, QDir::homePath() + QStringLiteral("/.local/share/vimble"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace
}  // namespace vimble
