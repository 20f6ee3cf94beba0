// Recorded points and capture texts, checked against the replay's own mapping.
#include "editors/capture_text.h"
#include "platform/input_maps.h"

#include <gtest/gtest.h>

using namespace vimble;

namespace {

TEST(CaptureText, EveryPixelReplaysOnItself) {
  for (const int side : {1280, 1024, 1920, 1080}) {
    for (int p = 0; p < side; ++p) {
      const int v = pixel_to_absolute(p, side);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 65535);
      ASSERT_EQ(absolute_to_pixel(v, side), p) << "side " << side << " pixel " << p << " recorded " << v;
    }
  }
}

TEST(CaptureText, EdgesAndClamping) {
  struct Case {
    QPoint corner;
    QSize screen;
    QPoint want;
  };
  const Case cases[] = {
      {{0, 0}, {1280, 1024}, {0, 0}},
      {{1279, 1023}, {1280, 1024}, {65535, 65535}},
      {{-7, -1}, {1280, 1024}, {0, 0}},          // past the left and top edges
      {{1280, 5000}, {1280, 1024}, {65535, 65535}},  // past the right and bottom edges
      {{-30, 2000}, {1920, 1080}, {0, 65535}},
      {{640, 512}, {1281, 1025}, {32768, 32768}},  // exactly the middle pixel
      {{5, 5}, {1, 0}, {0, 0}},                   // no screen to scale against
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_point(c.corner, c.screen), c.want) << c.corner.x() << "," << c.corner.y();
  }
}

TEST(CaptureText, TwoPicksInOneVisitWithCancelBetween) {
  QString text = QStringLiteral("3:");
  text = append_capture_group(text, capture_action_code(CaptureAction::LeftClick), {6400, 13107});
  // "中止" records nothing: it has no code and the window appends no group for it.
  EXPECT_TRUE(capture_action_code(CaptureAction::Cancel).isEmpty());
  EXPECT_TRUE(capture_action_code(CaptureAction::Finish).isEmpty());
  text = append_capture_group(text, capture_action_code(CaptureAction::RightDoubleClick), {32768, 0});
  EXPECT_EQ(text, QStringLiteral("3::L:6400:13107:RR:32768:0"));
  const auto result = capture_result(text);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->textIndex, 3);
  EXPECT_EQ(result->mouseText, QStringLiteral("Mouse:L:6400:13107:RR:32768:0"));
}

TEST(CaptureText, ListLinesAndCodes) {
  const char16_t* lines[] = {u"左ｸﾘｯｸ", u"左ﾀﾞﾌﾞﾙｸﾘｯｸ", u"右ｸﾘｯｸ", u"右ﾀﾞﾌﾞﾙｸﾘｯｸ", u"中止", u"終了"};
  const char* codes[] = {"L", "LL", "R", "RR", "", ""};
  for (int i = 0; i < kCaptureActionCount; ++i) {
    EXPECT_EQ(capture_action_line(static_cast<CaptureAction>(i)), QString::fromUtf16(lines[i]));
    EXPECT_EQ(capture_action_code(static_cast<CaptureAction>(i)), QString::fromLatin1(codes[i]));
  }
}

TEST(CaptureText, NothingRecordedChangesNoBox) {
  EXPECT_FALSE(capture_result(QString()));
  EXPECT_FALSE(capture_result(QStringLiteral("3:")));
  EXPECT_FALSE(capture_result(QStringLiteral("3")));
  const auto r = capture_result(QStringLiteral(" 7::L:1:2"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->textIndex, 7);
  EXPECT_EQ(r->mouseText, QStringLiteral("Mouse:L:1:2"));
}

TEST(CaptureText, DevicePixelsOfScaledScreens) {
  EXPECT_EQ(to_device_pixels({100, 37}, {0, 0}, 1.0), QPoint(100, 37));
  EXPECT_EQ(to_device_pixels({100, 37}, {0, 0}, 2.0), QPoint(200, 74));
  EXPECT_EQ(to_device_pixels({-3, 0}, {0, 0}, 2.0), QPoint(-6, 0));
  // A second screen keeps its origin; only what lies beyond it is scaled.
  EXPECT_EQ(to_device_pixels({1930, 10}, {1920, 0}, 1.5), QPoint(1935, 15));
}

}  // namespace
