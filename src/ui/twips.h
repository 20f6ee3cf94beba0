#pragma once
// Every position and size that the windows name in twips goes through here.
namespace vimble {

// twips = pixels * 1440 / logical DPI of the primary screen (15 per pixel at 96 DPI).
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);
// The logical DPI used by the two conversions (96 when no screen is known).
double logicalDpi();

}  // namespace vimble
