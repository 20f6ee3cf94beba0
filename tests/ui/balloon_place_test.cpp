// Where a balloon goes, in twips, apart from any widget.
#include "ui/balloon.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

TEST(BalloonPointTop, BelowUnlessPastClientHeight) {
  struct Case {
    double anchorY, clientH, top;
  } cases[] = {
      {4140, 4500, 4500},   // anchor + 360 == client height: stays below
      {4141, 4500, 3781},   // one twip more: 360 above the anchor
      {0, 4500, 360},
      {100, 200, -260},     // only the top is tested, even if it ends above 0
      {4000, 4500, 4360},   // its bottom may pass the client height
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(balloon_point_top(c.anchorY, c.clientH), c.top) << c.anchorY;
}

TEST(BalloonPointLeft, CentredWithoutBound) {
  EXPECT_DOUBLE_EQ(balloon_point_left(1000, 600), 700);
  EXPECT_DOUBLE_EQ(balloon_point_left(100, 600), -200);  // sticks out on the left
  EXPECT_DOUBLE_EQ(balloon_point_left(5000, 601), 4699.5);
}

TEST(PanelBalloonPos, UnderButtonAboveAtBottomLeftBoundedAtZero) {
  struct Case {
    QRectF button;
    QSizeF balloon;
    double clientH;
    QPointF pos;
  } cases[] = {
      // Centred, 30 below the button.
      {{1110, 0, 1110, 390}, {600, 300}, 4500, {1365, 420}},
      // Bottom edge exactly at the client height stays below.
      {{1110, 3780, 1110, 390}, {600, 300}, 4500, {1365, 4200}},
      // One twip further: 30 above the button.
      {{1110, 3781, 1110, 390}, {600, 300}, 4500, {1365, 3451}},
      // Wider than the button in the first column: left bounded at 0.
      {{0, 0, 1110, 390}, {2000, 300}, 4500, {0, 420}},
  };
  for (const auto& c : cases) {
    QPointF p = panel_balloon_pos(c.button, c.balloon, c.clientH);
    EXPECT_DOUBLE_EQ(p.x(), c.pos.x());
    EXPECT_DOUBLE_EQ(p.y(), c.pos.y());
  }
}

}  // namespace
}  // namespace vimble
