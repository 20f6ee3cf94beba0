// Grid arithmetic, placement, font fitting and support-page rules of the panel.
#include "panel/grid.h"
#include "panel/single_instance.h"
#include "panel/support_page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace vimble
