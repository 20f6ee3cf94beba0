#pragma once
// What the capture window records, free of widgets: the absolute point of a
// window corner and the text groups it appends.
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace vimble {

// The lines of the capture window's action list, in order.
enum class CaptureAction { LeftClick, LeftDoubleClick, RightClick, RightDoubleClick, Cancel, Finish };
inline constexpr int kCaptureActionCount = 6;

// The list line of an action ("左ｸﾘｯｸ" ... "終了").
QString capture_action_line(CaptureAction action);
// The code recorded for an action ("L", "LL", "R", "RR"); empty for Cancel and Finish.
QString capture_action_code(CaptureAction action);

// Pixel (0 .. screenPixels - 1) to the absolute scale 0..65535, the exact
// inverse of absolute_to_pixel: replaying the value lands on the same pixel.
// Pixels left of (above) the screen give 0, pixels beyond it give 65535.
int pixel_to_absolute(int pixel, int screenPixels);

// The absolute point of a corner at screen pixel `corner` of a screen of
// `screenPixels`, each coordinate clamped to 0..65535.
QPoint record_point(QPoint corner, QSize screenPixels);

// captureText + ":" + code + ":" + x + ":" + y.
QString append_capture_group(const QString& captureText, const QString& code, QPoint absolute);

// A position in device-independent pixels on a screen whose top-left is
// `screenOrigin` and whose pixel ratio is `ratio`, in the screen's real pixels
// (Qt keeps a screen's origin and scales what lies beyond it).
QPoint to_device_pixels(QPoint logical, QPoint screenOrigin, double ratio);

// The text box and mouse text a capture hands back: captureText "3::L:1:2"
// gives box 3 and "Mouse:L:1:2". Nothing when no action was recorded.
struct CaptureResult {
  int textIndex = 0;
  QString mouseText;
};
std::optional<CaptureResult> capture_result(const QString& captureText);

}  // namespace vimble
