// The key-string syntax: what each text turns into, and where malformed texts fail.
#include "platform/key_string.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vimble {
namespace {

struct Good {
  const char* text;  // UTF-8
  const char* events;
};

// Test names show the text, with control characters escaped.
void print_text(const char* text, std::ostream* os) {
  *os << '"';
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20) {
      *os << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    } else {
      *os << *p;
    }
  }
  *os << '"';
}
void PrintTo(const Good& g, std::ostream* os) { print_text(g.text, os); }

class KeyStringGood : public ::testing::TestWithParam<Good> {};

TEST_P(KeyStringGood, ReadsAsExpected) {
  const QString text = QString::fromUtf8(GetParam().text);
  const KeyStringResult r = parse_key_string(text);
  ASSERT_TRUE(r.ok()) << r.error->message.toStdString() << " at " << r.error->position;
  EXPECT_EQ(describe_key_events(r.events).toStdString(), std::string(GetParam().events)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, KeyStringGood,
    ::testing::Values(
        Good{"", ""}, Good{"abc", "a b c"}, Good{"A1 z", "A 1   z"}, Good{"~", "{ENTER}"},
        Good{"a~b", "a {ENTER} b"},
        // modifiers for one key, for groups, combined and nested
        Good{"+a", "+S a -S"}, Good{"^c", "+C c -C"}, Good{"%f", "+A f -A"},
        Good{"+(abc)", "+S a b c -S"}, Good{"+(abc)d", "+S a b c -S d"},
        Good{"^+a", "+C +S a -S -C"}, Good{"+^%x", "+S +C +A x -A -C -S"},
        Good{"+(a^(b)c)", "+S a +C b -C c -S"}, Good{"+(a+b)", "+S a b -S"},
        Good{"(ab)", "a b"}, Good{"((a)b)", "a b"}, Good{"+()", "+S -S"},
        Good{"%{F4}", "+A {F4} -A"}, Good{"+{TAB}", "+S {TAB} -S"}, Good{"+~", "+S {ENTER} -S"},
        Good{"{HOME}+{END}", "{HOME} +S {END} -S"},
        // named keys, case-insensitive, with counts
        Good{"{TAB}", "{TAB}"}, Good{"{tab}", "{TAB}"}, Good{"{Bs}{BKSP}{BACKSPACE}", "{BACKSPACE} {BACKSPACE} {BACKSPACE}"},
        Good{"{DEL}{delete}{INS}{insert}", "{DELETE} {DELETE} {INSERT} {INSERT}"},
        Good{"{PGUP}{PGDN}{PRTSC}{BREAK}{HELP}", "{PGUP} {PGDN} {PRTSC} {BREAK} {HELP}"},
        Good{"{CAPSLOCK}{NUMLOCK}{SCROLLLOCK}{ESC}", "{CAPSLOCK} {NUMLOCK} {SCROLLLOCK} {ESC}"},
        Good{"{UP}{DOWN}{LEFT}{RIGHT}{HOME}{END}{ENTER}", "{UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {ENTER}"},
        Good{"{F1}{f9}{F10}{F16}", "{F1} {F9} {F10} {F16}"},
        Good{"{ADD}{SUBTRACT}{MULTIPLY}{DIVIDE}", "{ADD} {SUBTRACT} {MULTIPLY} {DIVIDE}"},
        Good{"{LEFT 3}", "{LEFT} {LEFT} {LEFT}"}, Good{"{LEFT 0}x", "x"}, Good{"{h 10}", "h h h h h h h h h h"},
        Good{"+{LEFT 2}", "+S {LEFT} {LEFT} -S"}, Good{"{+ 2}", "+ +"}, Good{"{} 2}", "} }"},
        // special characters in braces are themselves
        Good{"{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}", "+ ^ % ~ ( ) { } [ ]"},
        Good{"[x]", "[ x ]"}, Good{"{ }", " "},
        // line ends and tabs are keys; non-ASCII stays one character each
        Good{"a\r\nb\nc\rd\te", "a {ENTER} b {ENTER} c {ENTER} d {TAB} e"},
        Good{"日本ｱ", "日 本 ｱ"}, Good{"{あ 2}", "あ あ"}, Good{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}));

struct Bad {
  const char* text;
  int position;
  const char* message;
};

void PrintTo(const Bad& b, std::ostream* os) { print_text(b.text, os); }

class KeyStringBad : public ::testing::TestWithParam<Bad> {};

TEST_P(KeyStringBad, SendsNothingAndNamesTheFault) {
  const KeyStringResult r = parse_key_string(QString::fromUtf8(GetParam().text));
  ASSERT_FALSE(r.ok()) << GetParam().text;
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(r.error->position, GetParam().position) << GetParam().text;
  EXPECT_TRUE(r.error->message.startsWith(QLatin1String(GetParam().message)))
      << GetParam().text << ": " << r.error->message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, KeyStringBad,
    ::testing::Values(Bad{"{", 0, "unbalanced brace"}, Bad{"abc{TAB", 3, "unbalanced brace"},
                      Bad{"{}", 0, "unbalanced brace"}, Bad{"}", 0, "unbalanced brace"},
                      Bad{"ab}c", 2, "unbalanced brace"}, Bad{"{F1 2", 0, "unbalanced brace"},
                      Bad{"(", 0, "unclosed parenthesis"}, Bad{"x+(ab", 2, "unclosed parenthesis"},
                      Bad{"(a(b)", 0, "unclosed parenthesis"}, Bad{")", 0, "unbalanced parenthesis"},
                      Bad{"a)b", 1, "unbalanced parenthesis"}, Bad{"{FOO}", 1, "unknown key name"},
                      Bad{"ab{F0}", 3, "unknown key name"}, Bad{"{F17}", 1, "unknown key name"},
                      Bad{"{TABS}", 1, "unknown key name"}, Bad{"{LEFT x}", 6, "bad count"},
                      Bad{"{LEFT -1}", 6, "bad count"}, Bad{"{LEFT 1.5}", 6, "bad count"},
                      Bad{"{LEFT 10001}", 6, "bad count"}, Bad{"{h 99999999999}", 3, "bad count"},
                      Bad{"{h 88888888888888888888}", 3, "bad count"},
                      Bad{"+", 0, "modifier without a key"}, Bad{"ab^", 2, "modifier without a key"},
                      Bad{"(+)", 1, "modifier without a key"}, Bad{"a%+", 1, "modifier without a key"}));

TEST(KeyString, GroupDepthIsBounded) {
  const QString deep = QString(kMaxGroupDepth, u'(') + u'a' + QString(kMaxGroupDepth, u')');
  EXPECT_TRUE(parse_key_string(deep).ok());
  const QString tooDeep = QString(kMaxGroupDepth + 1, u'(') + u'a' + QString(kMaxGroupDepth + 1, u')');
  const KeyStringResult r = parse_key_string(tooDeep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->position, kMaxGroupDepth);
}

TEST(KeyString, LargestCountIsAccepted) {
  const KeyStringResult r = parse_key_string(QStringLiteral("{x %1}").arg(kMaxKeyRepeat));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.events.size(), static_cast<size_t>(kMaxKeyRepeat));
}

TEST(KeyString, CanonicalPrintReadsBackToTheSameEvents) {
  struct Case {
    const char* text;       // UTF-8
    const char* canonical;  // what print_key_events gives for it
  };
  const Case cases[] = {
      {"+(ab)c", "+(ab)c"},
      {"+^a", "+(^(a))"},
      {"+(+(a)b)", "+(ab)"},
      {"{+}{^}{%}{~}{(}{)}{{}{}}", "{+}{^}{%}{~}{(}{)}{{}{}}"},
      {"~\r\n\t{enter 2}", "{ENTER}{ENTER}{TAB}{ENTER}{ENTER}"},
      {"%{F4}{bs}x", "%({F4}){BACKSPACE}x"},
      {"漢字𠀋 ", "漢字𠀋 "},
      {"+()", "+()"},
      {"(ab)", "ab"},
  };
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.text);
    text.replace(QStringLiteral("\\r"), QStringLiteral("\r")).replace(QStringLiteral("\\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    const KeyStringResult r = parse_key_string(text);
    ASSERT_TRUE(r.ok()) << c.text;
    const QString printed = print_key_events(r.events);
    EXPECT_EQ(printed.toStdString(), c.canonical) << c.text;
    const KeyStringResult again = parse_key_string(printed);
    ASSERT_TRUE(again.ok()) << c.text;
    EXPECT_EQ(again.events, r.events) << c.text;
  }
  // Two separate halves of a surrogate pair stay two characters.
  const char16_t halves[] = {u'{', 0xD840, u'}', u'{', 0xDC0B, u'}'};
  const KeyStringResult r = parse_key_string(QStringView(halves, 6));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(parse_key_string(print_key_events(r.events)).events, r.events);
}

}  // namespace
}  // namespace vimble
