// Grid arithmetic, placement, font fitting and support-page rules of the panel.
#include "panel/grid.h"
#include "panel/open_file.h"
#include "panel/single_instance.h"
#include "panel/startup.h"
#include "panel/support_page.h"

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace vimble {
namespace {

TEST(GridCells, FillColumnsTopToBottom) {
  const CellSize s{1110, 390};
  EXPECT_EQ(cell_rect(0, 11, s), QRect(0, 1, 1110, 390));
  EXPECT_EQ(cell_rect(10, 11, s), QRect(0, 1 + 10 * 390, 1110, 390));
  EXPECT_EQ(cell_rect(11, 11, s), QRect(1110, 1, 1110, 390));
  EXPECT_EQ(cell_rect(21, 11, s), QRect(1110, 1 + 10 * 390, 1110, 390));
  EXPECT_EQ(marker_rect(cell_rect(21, 11, s)), QRect(1110, 3901, 1110, 18));
}

TEST(GridCells, SizesRoundHalvesToEvenAndLayoutCutsToSix) {
  struct Case {
    double w, h;
    int rows, cols;
    CellSize build, layout;
  } cases[] = {
      {2220, 4620, 11, 2, {1110, 417}, {1110, 414}},
      {2225, 4425, 11, 2, {1112, 400}, {1112, 396}},  // 1112.5 -> 1112 (even)
      {2235, 4425, 11, 2, {1118, 400}, {1118, 396}},  // 1117.5 -> 1118 (even)
      {2220, 90 + 30, 1, 1, {2220, 90}, {2220, 90}},
      {100, 10, 11, 2, {50, -2}, {50, -6}},          // a tiny window: negative height
  };
  for (const auto& c : cases) {
    CellSize b = build_cell_size(c.w, c.h, c.rows, c.cols);
    CellSize l = layout_cell_size(c.w, c.h, c.rows, c.cols);
    EXPECT_EQ(b.width, c.build.width) << c.w;
    EXPECT_EQ(b.height, c.build.height) << c.h;
    EXPECT_EQ(l.width, c.layout.width) << c.w;
    EXPECT_EQ(l.height, c.layout.height) << c.h;
  }
}

TEST(SavedPlacement, OnlyBottomAndRightBroughtOnScreen) {
  const int sw = 15360, sh = 11520;
  struct Case {
    int left, top, width, height;
    std::optional<QRect> expect;
  } cases[] = {
      {0, 0, 0, 4665, std::nullopt},  // width 0: designed placement
      {0, 0, 2220, 0, std::nullopt},
      {100, 200, 2220, 4665, QRect(100, 200, 2220, 4665)},
      {100, 0, 2220, sh + 300, QRect(100, -300, 2220, sh + 300)},        // taller than the screen
      {100, sh - 4665 + 10, 2220, 4665, QRect(100, sh - 4665, 2220, 4665)},  // 10 below: up by 10
      {sw - 2000, 200, 2220, 4665, QRect(sw - 2220, 200, 2220, 4665)},
      {-500, -700, 2220, 4665, QRect(-500, -700, 2220, 4665)},            // negative stays
  };
  for (const auto& c : cases) {
    PanelSettings s;
    s.left = c.left;
    s.top = c.top;
    s.width = c.width;
    s.height = c.height;
    EXPECT_EQ(saved_placement(s, sw, sh), c.expect) << c.left << "," << c.top;
  }
  // The frame (title bar and border) counts: the whole window comes onto the screen.
  PanelSettings s;
  s.left = sw - 2220;
  s.top = sh - 4665;
  s.width = 2220;
  s.height = 4665;
  EXPECT_EQ(saved_placement(s, sw, sh, QSize(120, 450)), QRect(sw - 2340, sh - 5115, 2220, 4665));
  s.left = 100;
  s.top = 200;
  EXPECT_EQ(saved_placement(s, sw, sh, QSize(120, 450)), QRect(100, 200, 2220, 4665));
}

TEST(FontFit, LargestFittingSizeAndSevenWhenTooNarrow) {
  auto linear = [](int perPoint) { return [perPoint](int size) { return size * perPoint; }; };
  EXPECT_EQ(fit_font_size(linear(10), 150), 15);  // 150 fits exactly at 15
  EXPECT_EQ(fit_font_size(linear(10), 155), 15);  // 16 would be 160
  EXPECT_EQ(fit_font_size(linear(10), 60), 6);    // shrinks below 9
  EXPECT_EQ(fit_font_size(linear(10), 49), 7);    // even 5 is too wide: 7
  EXPECT_EQ(fit_font_size(linear(10), 0), 7);
  EXPECT_EQ(fit_font_size([](int) { return 1; }, 1000, 72), 72);  // growth is bounded
}

TEST(ProgramCaption, CutBeforeVmbAnyCase) {
  AppState st;
  EXPECT_EQ(program_caption(st), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ起動"));
  st.settings.recentFiles[2] = QStringLiteral("作業.VMB");
  st.recentIndex = 2;
  EXPECT_EQ(program_caption(st), QStringLiteral("作業"));
  st.settings.recentFiles[2] = QStringLiteral("a.vmb.vmb");
  EXPECT_EQ(program_caption(st), QStringLiteral("a"));
  st.settings.recentFiles[2] = QStringLiteral("plain");
  EXPECT_EQ(program_caption(st), QStringLiteral("plain"));
  // A file opened from outside the program folder shows its name only.
  st.settings.recentFiles[2] = QStringLiteral("/home/u/my.sets/作業.vmb");
  EXPECT_EQ(program_caption(st), QStringLiteral("作業"));
}

TEST(SupportPage, FailureMessageLines) {
  EXPECT_EQ(support_failure_message(31),
            QStringLiteral("ブラウザを起動できません。\r\rerror no : 31\rSE_ERR_NOASSOC"));
  struct Case {
    int code;
    const char* name;
  } cases[] = {{2, "ERROR_FILE_NOT_FOUND"}, {3, "ERROR_PATH_NOT_FOUND"}, {8, "SE_ERR_OOM"},
               {11, "ERROR_BAD_FORMAT"},     {0, "error"},                {26, "error"}};
  for (const auto& c : cases)
    EXPECT_TRUE(support_failure_message(c.code).endsWith(QLatin1Char('\r') + QLatin1String(c.name))) << c.code;
}

TEST(SupportPage, OpenCodes) {
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("help.html"));
  const QString url = QUrl::fromLocalFile(page).toString();
  int calls = 0;
  auto refuse = [&](const QUrl&) { ++calls; return false; };
  auto accept = [&](const QUrl&) { ++calls; return true; };
  EXPECT_EQ(open_support_address(url, accept), 2);  // no page installed
  EXPECT_EQ(open_support_address(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/help.html"))).toString(), accept), 3);
  EXPECT_EQ(calls, 0);
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(open_support_address(url, refuse), 31);
  EXPECT_GT(open_support_address(url, accept), 32);
  EXPECT_GT(open_support_address(QStringLiteral("https://example.org/"), accept), 32);
}

TEST(SingleInstanceKey, PerFolder) {
  QTemporaryDir a, b;
  EXPECT_EQ(instance_key(a.path()), instance_key(a.path() + QStringLiteral("/")));
  EXPECT_NE(instance_key(a.path()), instance_key(b.path()));
  EXPECT_TRUE(instance_key(a.path()).startsWith(QStringLiteral("vimble-")));
}


// A command file from the command line: options, one file, named .vmb, present.
TEST(CommandLineArgs, OptionsAndFiles) {
  QTemporaryDir dir;
  const QString d = dir.path();
  for (const char* f : {"set.vmb", "x.VMB", "-dash.vmb"}) {
    QFile file(d + QLatin1Char('/') + QLatin1String(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QDir().mkpath(d + QStringLiteral("/folder.vmb"));
  using A = CommandLine::Action;
  struct Case {
    QStringList args;
    A action;
    QString file;  // relative to d
    QString error;  // part of the message
  } cases[] = {
      {{}, A::Run, {}, {}},
      {{QStringLiteral("--help")}, A::Help, {}, {}},
      {{QStringLiteral("-h"), QStringLiteral("--bogus")}, A::Help, {}, {}},
      {{QStringLiteral("set.vmb"), QStringLiteral("--version")}, A::Version, {}, {}},
      {{QStringLiteral("set.vmb")}, A::Run, QStringLiteral("set.vmb"), {}},
      {{d + QStringLiteral("/sub/../set.vmb")}, A::Run, QStringLiteral("set.vmb"), {}},
      {{QStringLiteral("--"), QStringLiteral("-dash.vmb")}, A::Run, QStringLiteral("-dash.vmb"), {}},
      {{QStringLiteral("-dash.vmb")}, A::Error, {}, QStringLiteral("unknown option -dash.vmb")},
      {{QStringLiteral("--bogus")}, A::Error, {}, QStringLiteral("unknown option --bogus")},
      {{QStringLiteral("set.vmb"), QStringLiteral("set.vmb")}, A::Error, {}, QStringLiteral("one command file")},
      {{QStringLiteral("x.VMB")}, A::Error, {}, QStringLiteral("ends in .vmb")},
      {{QStringLiteral("gone.vmb")}, A::Error, {}, QStringLiteral("no such file")},
      {{QStringLiteral("folder.vmb")}, A::Error, {}, QStringLiteral("not a readable file")},
      // Commands for the running panel; `file` holds the request here.
      {{QStringLiteral("--press"), QStringLiteral("2")}, A::Remote, QStringLiteral("press 2"), {}},
      {{QStringLiteral("--press"), QStringLiteral("-odd name")}, A::Remote, QStringLiteral("press -odd name"), {}},
      {{QStringLiteral("--press=日本語")}, A::Remote, QStringLiteral("press 日本語"), {}},
      {{QStringLiteral("--stop")}, A::Remote, QStringLiteral("stop"), {}},
      {{QStringLiteral("--list")}, A::Remote, QStringLiteral("list"), {}},
      {{QStringLiteral("--press")}, A::Error, {}, QStringLiteral("needs a slot number or name")},
      {{QStringLiteral("--press=")}, A::Error, {}, QStringLiteral("needs a slot number or name")},
      {{QStringLiteral("--stop"), QStringLiteral("--list")}, A::Error, {}, QStringLiteral("--list goes alone")},
      {{QStringLiteral("--stop"), QStringLiteral("set.vmb")}, A::Error, {}, QStringLiteral("without --press")},
      {{QStringLiteral("set.vmb"), QStringLiteral("--list")}, A::Error, {}, QStringLiteral("--list goes alone")},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parse_command_line(c.args, d);
    const QString what = c.args.join(QLatin1Char(' '));
    EXPECT_EQ(cl.action, c.action) << qPrintable(what);
    if (c.action == A::Remote) {
      EXPECT_EQ(cl.request, c.file) << qPrintable(what);
      continue;
    }
    if (!c.file.isEmpty()) {
      EXPECT_EQ(cl.file, d + QLatin1Char('/') + c.file) << qPrintable(what);
    }
    if (!c.error.isEmpty()) {
      EXPECT_TRUE(cl.error.contains(c.error)) << qPrintable(what) << " " << qPrintable(cl.error);
    }
  }
}

TEST(OpenFile, CommandFileCheckAndRecentName) {
  QTemporaryDir dir;
  const QString d = dir.path();
  auto make = [&d](const char* name, const QByteArray& bytes) {
    QFile f(d + QLatin1Char('/') + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  EXPECT_TRUE(looks_like_command_file(make("ok.vmb", QByteArray("\x13\x00Vimble Version 1.21\x00\x00", 23))));
  EXPECT_TRUE(looks_like_command_file(make("old.vmb", QByteArray("\x0e\x00Vimble \x82\x50\x81\x44\x82\x50\x82\x4f", 16))));
  EXPECT_FALSE(looks_like_command_file(make("short.vmb", QByteArray("\x13\x00Vim", 5))));
  EXPECT_FALSE(looks_like_command_file(make("count.vmb", QByteArray("\x03\x00Vimble", 8))));
  EXPECT_FALSE(looks_like_command_file(make("text.vmb", "hello world, not a command file")));
  EXPECT_FALSE(looks_like_command_file(d + QStringLiteral("/missing.vmb")));

  AppState st;
  st.programFolder = d + QStringLiteral("/home");
  QDir().mkpath(st.programFolder + QStringLiteral("/sub"));
  EXPECT_EQ(recent_name(st, st.programFolder + QStringLiteral("/a.vmb")), QStringLiteral("a.vmb"));
  EXPECT_EQ(recent_name(st, d + QStringLiteral("/home/sub/../b.vmb")), QStringLiteral("b.vmb"));
  EXPECT_EQ(recent_name(st, st.programFolder + QStringLiteral("/sub/c.vmb")), st.programFolder + QStringLiteral("/sub/c.vmb"));
  EXPECT_EQ(recent_name(st, d + QStringLiteral("/d.vmb")), d + QStringLiteral("/d.vmb"));
  // The full path is where loading and saving find the file.
  EXPECT_EQ(st.program_path(d + QStringLiteral("/d.vmb")), d + QStringLiteral("/d.vmb"));
  EXPECT_EQ(st.program_path(QStringLiteral("a.vmb")), st.programFolder + QStringLiteral("/a.vmb"));
}

// A second copy's request reaches the first: bring to front, and the file to
// load, byte for byte (blanks, newlines and Japanese in the path).
// Runs `ask` on a thread of its own, as another process would, while this
// thread's event loop lets the running copy read and answer.
template <typename Ask>
auto asked_from_elsewhere(Ask ask) {
  std::optional<decltype(ask())> result;
  std::atomic<bool> done{false};
  std::thread other([&] {
    result = ask();
    done = true;
  });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done) loop.quit();
  });
  poll.start(1);
  loop.exec();
  other.join();
  return *result;
}

TEST(SingleInstanceChannel, SecondCopyHandsOverItsFile) {
  QTemporaryDir dir;
  const QString key = instance_key(dir.path());
  SingleInstance first(key);
  ASSERT_TRUE(first.acquire());
  QStringList opened;
  int activated = 0;
  QObject::connect(&first, &SingleInstance::activate_requested, [&] { ++activated; });
  QObject::connect(&first, &SingleInstance::open_requested, [&](const QString& f) { opened.append(f); });

  const QString odd = dir.path() + QStringLiteral("/a b\n作業.vmb");
  for (const QString& file : {QString(), odd}) {
    EXPECT_FALSE(asked_from_elsewhere([&] { return SingleInstance(key).acquire(file); }));
  }
  EXPECT_EQ(activated, 2);
  EXPECT_EQ(opened, QStringList{odd});
}

// Commands from the command line get the running copy's answer; without a
// running copy nobody answers.
TEST(SingleInstanceChannel, RequestsGetTheRunningCopysAnswer) {
  QTemporaryDir dir;
  const QString key = instance_key(dir.path());
  EXPECT_FALSE(ask_running_copy(key, QStringLiteral("list"), 1000).reached);
  SingleInstance first(key);
  ASSERT_TRUE(first.acquire());
  QStringList heard;
  first.onRequest = [&](const QString& request) {
    heard << request;
    return request == QLatin1String("list") ? std::make_pair(0, QStringLiteral("1\tHello\t\n2\t日本語\tCtrl+Alt+2\n"))
                                            : std::make_pair(2, QStringLiteral("no slot named \"x\""));
  };
  const InstanceAnswer list = asked_from_elsewhere([&] { return ask_running_copy(key, QStringLiteral("list")); });
  EXPECT_TRUE(list.reached);
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.text, QStringLiteral("1\tHello\t\n2\t日本語\tCtrl+Alt+2\n"));
  const InstanceAnswer press = asked_from_elsewhere([&] { return ask_running_copy(key, QStringLiteral("press x")); });
  EXPECT_EQ(press.code, 2);
  EXPECT_EQ(press.text, QStringLiteral("no slot named \"x\""));
  EXPECT_EQ(heard, (QStringList{QStringLiteral("list"), QStringLiteral("press x")}));
}

}  // namespace
}  // namespace vimble
