#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <QRegularExpression>

#include <limits>
#include <string>

namespace vimble {
namespace {

bool is_blank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.unicode() == 0x3000;
}
bool is_ascii_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The leading numeric part as ASCII ("-12.5"), empty when there is none.
std::string numeric_part(QStringView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && is_blank(text[i])) ++i;
  std::string out;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    if (text[i] == QLatin1Char('-')) out.push_back('-');
    ++i;
  }
  bool digits = false;
  while (i < n && is_ascii_digit(text[i])) {
    out.push_back(char(text[i].unicode()));
    digits = true;
    ++i;
  }
  if (i < n && text[i] == QLatin1Char('.')) {
    std::string frac;
    ++i;
    while (i < n && is_ascii_digit(text[i])) {
      frac.push_back(char(text[i].unicode()));
      ++i;
    }
    if (!frac.empty()) {
      out += '.';
      out += frac;
      digits = true;
    }
  }
  if (!digits) return {};
  return out;
}

QString typed_form(QStringView text) { return text.toString().normalized(QString::NormalizationForm_KC); }

template <typename T>
T to_whole(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);  // default rounding: halves to even
  if (r >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (r <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return static_cast<T>(r);
}

}  // namespace

double leading_number(QStringView text) {
  const std::string part = numeric_part(text);
  if (part.empty()) return 0.0;
  double value = 0.0;
  const auto res = std::from_chars(part.data(), part.data() + part.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond a double: huge when a non-zero digit stands before the point,
    // otherwise a tiny fraction.
    const std::size_t point = part.find('.');
    const std::string whole = part.substr(0, point);
    if (whole.find_first_of("123456789") == std::string::npos) return 0.0;
    return part[0] == '-' ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
  }
  if (res.ec != std::errc()) return 0.0;
  return value;
}

bool has_leading_number(QStringView text) { return !numeric_part(text).empty(); }

int32_t to_int32(double value) { return to_whole<int32_t>(value); }
int16_t to_int16(double value) { return to_whole<int16_t>(value); }

int32_t read_int32(QStringView text) { return to_int32(leading_number(text)); }
int16_t read_int16(QStringView text) { return to_int16(leading_number(text)); }

int16_t read_typed_int16(QStringView text) { return read_int16(typed_form(text)); }

std::optional<int32_t> typed_whole_number(QStringView text) {
  const QString t = typed_form(text).trimmed();
  static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,10}$"));
  if (!digits.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  if (!ok || v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return std::nullopt;
  return int32_t(v);
}

}  // namespace vimble
