#pragma once
// Numbers typed or stored as text are read by their leading numeric part, and
// conversions to whole numbers round halves to the even neighbour.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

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

// Numbers typed into input boxes, where an input method may give compatibility
// forms: full-width digits, signs, point and blanks read as their ASCII forms.
// read_int16 of such a text: "１０" is 10, "２．５" is 2, "１２ab" is 12.
int16_t read_typed_int16(QStringView text);
// A typed whole number and nothing else: blanks around it, an optional sign and
// at most ten digits, within 32 bits; nullopt for anything else ("2.5", "12x").
std::optional<int32_t> typed_whole_number(QStringView text);

}  // namespace vimble
