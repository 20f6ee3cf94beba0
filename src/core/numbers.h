#pragma once
// Numbers typed or stored as text are read by their leading numeric part, and
// conversions to whole numbers round halves to the even neighbour.
#include <QString>
#include <QStringView>

#include <cstdint>

namespace vimble {

// Leading blanks (space, tab, full-width space) skipped, an optional sign, digits
// with an optional decimal point. No number gives 0. "12abc" is 12, "-.5" is -0.5.
double leading_number(QStringView text);

// Nearest whole number, halves to even, clamped to the type's range; NaN gives 0.
int32_t to_int32(double value);
int16_t to_int16(double value);

// to_intN(leading_number(text)).
int32_t read_int32(QStringView text);
int16_t read_int16(QStringView text);

// True when text holds a leading number at all (used where "no number" must keep
// a default rather than read as 0).
bool has_leading_number(QStringView text);

}  // namespace vimble
