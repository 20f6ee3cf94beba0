// Re-wrapping to a line length counted in code page 932 bytes.
#include "texteditor/reflow.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace vimble;

namespace {

QString rep(const QString& s, int n) { return s.repeated(n); }
QString u(const char* s) { return QString::fromUtf8(s); }

struct Case {
  const char* name;
  QString in;
  int count;
  int options;
  QString out;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// "25 letters at 10 give 20 and 5" becomes "25_letters_at_10_give_20_and_5".
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string out;
  for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

class Reflow : public ::testing::TestWithParam<Case> {};

TEST_P(Reflow, Table) {
  const Case& c = GetParam();
  EXPECT_EQ(reflow_lines(c.in, c.count, c.options).toStdString(), c.out.toStdString()) << c.name;
}

const QString kKanji = u("漢");
const QString kCrLf = QStringLiteral("\r\n");

INSTANTIATE_TEST_SUITE_P(
    Examples, Reflow,
    ::testing::Values(
        Case{"25 letters at 10 give 20 and 5", rep("a", 25), 10, 0, rep("a", 20) + kCrLf + rep("a", 5)},
        Case{"15 kanji at 10 give 10 and 5", rep(kKanji, 15), 10, 0, rep(kKanji, 10) + kCrLf + rep(kKanji, 5)},
        Case{"a kanji ending at byte 21 opens the next line", "a" + rep(kKanji, 10), 10, 0,
             "a" + rep(kKanji, 9) + kCrLf + kKanji},
        Case{"half-width katakana count one", rep(u("ｱ"), 25), 10, 0, rep(u("ｱ"), 20) + kCrLf + rep(u("ｱ"), 5)},
        Case{"lines of a paragraph are joined", u("あいう\r\nえおか"), 10, 0, u("あいうえおか")},
        Case{"joined, then broken again at the width", rep("a", 19) + kCrLf + "bcdef", 10, 0,
             rep("a", 19) + "b" + kCrLf + "cdef"},
        Case{"a full line before a break: joined and broken at the same place", rep("a", 20) + kCrLf + "bcd", 10,
             0, rep("a", 20) + kCrLf + "bcd"},
        Case{"break after a full stop stays", u("あい。\r\nうえお"), 10, 0, u("あい。\r\nうえお")},
        Case{"break after a half-width full stop stays", u("ｱｲ｡\r\nｳｴｵ"), 10, 0, u("ｱｲ｡\r\nｳｴｵ")},
        Case{"break after a closing bracket stays", u("「あ」\r\nいうえ"), 10, 0, u("「あ」\r\nいうえ")},
        Case{"the final break stays", u("あいう\r\nえお\r\n"), 10, 0, u("あいうえお\r\n")},
        Case{"a break followed by one character stays", u("abc\r\nd"), 10, 0, u("abc\r\nd")},
        Case{"a break followed by two characters goes", u("abc\r\nde"), 10, 0, u("abcde")},
        Case{"a break at the start stays", u("\r\nabc def"), 10, 0, u("\r\nabc def")},
        Case{"of an empty line the second break stays", u("ab\r\n\r\ncd ef"), 10, 0, u("ab\r\ncd ef")},
        Case{"blanks stay without options", u("a b\t c　d"), 10, 0, u("a b\t c　d")},
        Case{"the empty text", QString(), 10, 0, QString()},
        Case{"a count below 2 changes nothing", u("ab\r\ncd ef"), 1, 0, u("ab\r\ncd ef")},
        Case{"a lone CR is joined on its own", u("abc\rdefg"), 10, 0, u("abcdefg")},
        Case{"a lone LF is a break that stays", u("abc\ndefg"), 10, 0, u("abc\ndefg")},
        Case{"a character beyond code page 932 counts one and is never split",
             rep("a", 19) + u("😀😀"), 10, 0, rep("a", 19) + u("😀") + kCrLf + u("😀")},
        Case{"exactly full at the end: no break after the last character", rep(kKanji, 10), 10, 0,
             rep(kKanji, 10)}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Options, Reflow,
    ::testing::Values(
        Case{"bit 1 removes tabs only", u("a\tb c\td"), 10, kReflowRemoveTabs, u("ab cd")},
        Case{"bit 2 removes blanks and full-width blanks only", u("a b\tc　d"), 10, kReflowRemoveBlanks,
             u("ab\tcd")},
        Case{"both bits", u("a \t　b"), 10, kReflowRemoveTabs | kReflowRemoveBlanks, u("ab")},
        Case{"the last character is never removed", u("ab  "), 10, kReflowRemoveBlanks, u("ab ")},
        Case{"blanks starting a joined line go too", u("abc\r\n  def"), 10, kReflowRemoveBlanks, u("abcdef")},
        Case{"removed blanks take no width", rep("a", 20) + "    b", 10, kReflowRemoveBlanks,
             rep("a", 20) + kCrLf + "b"}),
    case_name);

}  // namespace
