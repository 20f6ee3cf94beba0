#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace vimble {
namespace {

TEST(Numbers, LeadingNumericPart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},         {"abc", 0},        {"12abc", 12},      {"  -3.5x", -3.5},
      {"+7", 7},       {".5", 0.5},       {"-.5", -0.5},      {"1.2.3", 1.2},
      {"\t 42", 42},   {"　5", 5},        {"- 5", 0},         {"1e3", 1},
      {"5.", 5},       {"-", 0},          {".", 0},           {"007", 7},
      {"１２", 0},     {"2147483648", 2147483648.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(leading_number(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, ManyDigitsDoNotBreakTheReader) {
  EXPECT_TRUE(std::isinf(leading_number(QString(400, QLatin1Char('9')))));
  EXPECT_EQ(read_int32(QString(400, QLatin1Char('9'))), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(read_int16(QStringLiteral("-") + QString(400, QLatin1Char('9'))), -32768);
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral("0.") + QString(400, QLatin1Char('0')) +
                                  QStringLiteral("1")),
                   0.0);
}

TEST(Numbers, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-7.6, -8}};
  for (const Case& c : cases) {
    EXPECT_EQ(to_int32(c.in), c.out) << c.in;
    EXPECT_EQ(to_int16(c.in), c.out) << c.in;
  }
}

TEST(Numbers, ConversionsClampToTheTypeRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(to_int32(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(to_int32(-1e12), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(to_int32(2147483647.5), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(to_int32(inf), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(to_int32(-inf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(to_int32(nan), 0);
  EXPECT_EQ(to_int16(40000), 32767);
  EXPECT_EQ(to_int16(-40000), -32768);
  EXPECT_EQ(to_int16(32767.5), 32767);
  EXPECT_EQ(to_int16(nan), 0);
  EXPECT_EQ(read_int16(QStringLiteral(" 99999 ")), 32767);
  EXPECT_EQ(read_int32(QStringLiteral("12.5ms")), 12);
  EXPECT_EQ(read_int32(QStringLiteral("13.5")), 14);
}

TEST(Numbers, HasLeadingNumber) {
  EXPECT_TRUE(has_leading_number(QStringLiteral(" -1x")));
  EXPECT_TRUE(has_leading_number(QStringLiteral(".5")));
  EXPECT_FALSE(has_leading_number(QStringLiteral("")));
  EXPECT_FALSE(has_leading_number(QStringLiteral("x1")));
  EXPECT_FALSE(has_leading_number(QStringLiteral("-.")));
}

TEST(Numbers, TypedNumbersReadInEitherWidth) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"１０", 10},     {"　２０", 20},  {"－３", -3},  {"＋７", 7},     {"２．５", 2},  {"３.５", 4},
      {"１２ab", 12},   {"1０", 10},     {" 5", 5},     {"abc", 0},      {"", 0},        {"９９９９９", 32767},
      {"－９９９９９", -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(read_typed_int16(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, TypedWholeNumbersAreNothingElse) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"12", 12},           {"１２", 12},          {" -3 ", -3},         {"　－３　", -3},
      {"+7", 7},            {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", {}},   {"12345678901", {}},   {"", {}},             {"2.5", {}},
      {"12x", {}},          {"- 5", {}},           {"abc", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(typed_whole_number(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace vimble
