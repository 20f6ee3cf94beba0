#include "editors/capture_text.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>

namespace vimble {

namespace {
constexpr long long kAbsoluteMax = 65535;

// num / den rounded to the nearest whole number, halves to the even neighbour
// (den > 0, num >= 0). Integer arithmetic keeps the inverse exact at the edges.
long long divide_round_even(long long num, long long den) {
  const long long q = num / den;
  const long long r2 = 2 * (num % den);
  if (r2 > den || (r2 == den && (q % 2) != 0)) return q + 1;
  return q;
}
}  // namespace

QString capture_action_line(CaptureAction action) {
  switch (action) {
    case CaptureAction::LeftClick: return QStringLiteral("左ｸﾘｯｸ");
    case CaptureAction::LeftDoubleClick: return QStringLiteral("左ﾀﾞﾌﾞﾙｸﾘｯｸ");
    case CaptureAction::RightClick: return QStringLiteral("右ｸﾘｯｸ");
    case CaptureAction::RightDoubleClick: return QStringLiteral("右ﾀﾞﾌﾞﾙｸﾘｯｸ");
    case CaptureAction::Cancel: return QStringLiteral("中止");
    case CaptureAction::Finish: return QStringLiteral("終了");
  }
  return {};
}

QString capture_action_code(CaptureAction action) {
  switch (action) {
    case CaptureAction::LeftClick: return QStringLiteral("L");
    case CaptureAction::LeftDoubleClick: return QStringLiteral("LL");
    case CaptureAction::RightClick: return QStringLiteral("R");
    case CaptureAction::RightDoubleClick: return QStringLiteral("RR");
    case CaptureAction::Cancel:
    case CaptureAction::Finish: return {};
  }
  return {};
}

int pixel_to_absolute(int pixel, int screenPixels) {
  if (pixel <= 0 || screenPixels <= 1) return 0;
  const long long last = screenPixels - 1;
  if (pixel >= last) return static_cast<int>(kAbsoluteMax);
  // Replay maps v to round(v * last / 65535); recording with the reciprocal
  // scale stays within half a pixel of it as long as the screen is narrower
  // than 65536 pixels, so the round trip returns the same pixel.
  return static_cast<int>(std::min(kAbsoluteMax, divide_round_even(pixel * kAbsoluteMax, last)));
}

QPoint record_point(QPoint corner, QSize screenPixels) {
  return {pixel_to_absolute(corner.x(), screenPixels.width()), pixel_to_absolute(corner.y(), screenPixels.height())};
}

QString append_capture_group(const QString& captureText, const QString& code, QPoint absolute) {
  return captureText + u':' + code + u':' + QString::number(absolute.x()) + u':' + QString::number(absolute.y());
}

QPoint to_device_pixels(QPoint logical, QPoint screenOrigin, double ratio) {
  const QPoint offset = logical - screenOrigin;
  return screenOrigin + QPoint(static_cast<int>(std::lround(offset.x() * ratio)),
                               static_cast<int>(std::lround(offset.y() * ratio)));
}

std::optional<CaptureResult> capture_result(const QString& captureText) {
  const qsizetype p = captureText.indexOf(u':');
  if (p < 0 || p == captureText.size() - 1) return std::nullopt;
  return CaptureResult{read_int32(QStringView(captureText).left(p)), QStringLiteral("Mouse") + captureText.mid(p + 1)};
}

}  // namespace vimble
