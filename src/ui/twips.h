#pragma once
// Every position and size that the windows name in twips goes through here.
namespace vimble {

// twips = pixels * 1440 / logical DPI of the primary screen (15 per pixel at 96 DPI).
int twips_to_pixels(double twips);
double pixels_to_twips(int pixels);
// The logical DPI used by the two conversions (96 when no screen is known).
double logical_dpi();

}  // namespace vimble
