#include "exec/text_compare.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

struct EqualCase {
  const char16_t* a;
  const char16_t* b;
  bool equal;
};

void PrintTo(const EqualCase& c, std::ostream* os) {
  *os << QString::fromUtf16(c.a).toStdString() << (c.equal ? " == " : " != ") << QString::fromUtf16(c.b).toStdString();
}

class TextEqual : public ::testing::TestWithParam<EqualCase> {};

TEST_P(TextEqual, FoldsCaseWidthAndKana) {
  const auto& c = GetParam();
  EXPECT_EQ(text_equal(QStringView(c.a), QStringView(c.b)), c.equal) << QString::fromUtf16(c.a).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextEqual,
                         ::testing::Values(EqualCase{u"sToP", u"STOP", true}, EqualCase{u"stop", u"sToP", true},
                                           EqualCase{u"ｓｔｏｐ", u"sToP", true},  // full-width letters
                                           EqualCase{u"ｺﾏﾝﾄﾞ", u"コマンド", true},  // half-width kana with sound mark
                                           EqualCase{u"こまんど", u"ｺﾏﾝﾄﾞ", true},  // hiragana
                                           EqualCase{u"ｶﾞ", u"ガ", true}, EqualCase{u"ｶﾞ", u"カ", false},
                                           EqualCase{u"ﾊﾟ", u"パ", true}, EqualCase{u"ﾊﾟ", u"バ", false},
                                           EqualCase{u"＝", u"=", true}, EqualCase{u"pRoFiLe", u"pRoFiLeX", false},
                                           EqualCase{u"", u"", true}, EqualCase{u"Mouse", u"ＭＯＵＳＥ", true}));

TEST(TextFind, ReportsPositionAndLengthInTheOriginal) {
  int len = -1;
  EXPECT_EQ(text_find(u"abc{tab}def", u"{TAB}", 0, &len), 3);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(text_find(u"xｶﾞy", u"ガ", 0, &len), 1);
  EXPECT_EQ(len, 2);  // the half-width form takes two characters
  EXPECT_EQ(text_find(u"ｶﾞ", u"ｶ"), -1);  // never half of a voiced kana
  EXPECT_EQ(text_find(u"5＝10", u"=", 0, &len), 1);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(text_find(u"a{TAB}b{TAB}", u"{tab}", 2), 7);
  EXPECT_EQ(text_find(u"abc", u"x"), -1);
  EXPECT_EQ(text_find(u"abc", u"a", 9), -1);
}

}  // namespace
}  // namespace vimble
