#include "core/sjis.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

namespace vimble {
namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

struct RoundTrip {
  const char* utf8;
  const char* cp932;
};

class SjisRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SjisRoundTrip, EncodesToExactBytesAndBack) {
  const QString text = QString::fromUtf8(GetParam().utf8);
  const QByteArray bytes = hex(GetParam().cp932);
  EXPECT_EQ(to_sjis(text).toHex(), bytes.toHex());
  EXPECT_EQ(from_sjis(bytes), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SjisRoundTrip,
    ::testing::Values(RoundTrip{"", ""}, RoundTrip{"Vimble", "56696d626c65"},
                      RoundTrip{"～", "8160"},          // FULLWIDTH TILDE, not WAVE DASH
                      RoundTrip{"①", "8740"},           // NEC special row
                      RoundTrip{"髙", "fbfc"},           // IBM extension
                      RoundTrip{"ｶﾞ", "b6de"},           // half-width katakana
                      RoundTrip{"ⅰ", "fa40"},            // IBM form preferred over NEC-selected
                      RoundTrip{"∵", "81e6"},            // JIS form preferred over IBM
                      RoundTrip{"－", "817c"},           // FULLWIDTH HYPHEN-MINUS
                      RoundTrip{"ﾌﾟﾛｸﾞﾗﾑ起動", "cc dfdb b8de d7d1 8b4e 93ae"},
                      RoundTrip{"\\~", "5c7e"},
                      RoundTrip{"a\r\nb", "610d0a62"}));

TEST(Sjis, UnrepresentableCharactersBecomeOneQuestionMarkEach) {
  EXPECT_EQ(to_sjis(QString::fromUtf8("a€b")), QByteArray("a?b"));
  EXPECT_EQ(to_sjis(QString::fromUtf8("😀")), QByteArray("?"));  // a surrogate pair is one character
  EXPECT_EQ(to_sjis(QString::fromUtf8("é한")), QByteArray("??"));
  QString lone;
  lone.append(QChar(0xD800));
  lone.append(QLatin1Char('x'));
  EXPECT_EQ(to_sjis(lone), QByteArray("?x"));
}

// What Linux input methods and keyboards produce for these symbols is stored
// as the character code page 932 holds for them, and reads back as that one.
TEST(Sjis, LookAlikesAreStoredAsTheCharacterCodePage932Holds) {
  struct Case {
    char16_t typed;
    char16_t stored;
    const char* bytes;
  } cases[] = {
      {0x301C, 0xFF5E, "8160"}, {0x2212, 0xFF0D, "817c"}, {0x2016, 0x2225, "8161"},
      {0x2014, 0x2015, "815c"}, {0x00A2, 0xFFE0, "8191"}, {0x00A3, 0xFFE1, "8192"},
      {0x00AC, 0xFFE2, "81ca"}, {0x00A6, 0xFFE4, "fa55"}, {0x00A5, 0xFFE5, "818f"},
      {0x203E, 0xFFE3, "8150"},
  };
  for (const Case& c : cases) {
    const QString typed(QChar(c.typed));
    EXPECT_EQ(to_sjis(typed).toHex(), QByteArray(c.bytes)) << std::hex << unsigned(c.typed);
    EXPECT_EQ(from_sjis(to_sjis(typed)), QString(QChar(c.stored))) << std::hex << unsigned(c.typed);
    EXPECT_TRUE(unstorable_characters(typed).isEmpty()) << std::hex << unsigned(c.typed);
  }
}

TEST(Sjis, UnstorableCharactersAreNamedOnceInOrder) {
  EXPECT_EQ(unstorable_characters(QString::fromUtf8("/opt/café/é€〜😀x😀")), QString::fromUtf8("é€😀"));
  EXPECT_EQ(unstorable_characters(QString::fromUtf8("abcdefg"), 5), QString());
  EXPECT_EQ(unstorable_characters(QString::fromUtf8("àáâãäå"), 2), QString::fromUtf8("àá"));
}

TEST(Sjis, InvalidBytesReadAsReplacementCharacter) {
  const QChar r(0xFFFD);
  struct Case {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {hex("8120"), QString(r) + QLatin1Char(' ')},      // lead byte, bad trail: trail kept
      {hex("ff41"), QString(r) + QLatin1Char('A')},      // never a valid byte
      {hex("a0"), QString(r)},
      {hex("4182"), QStringLiteral("A") + r},           // lead byte cut off at the end
      {hex("8540"), QString(r)},                         // unassigned pair: one character
      {hex("810d0a"), QString(r) + QStringLiteral("\r\n")},
  };
  for (const Case& c : cases) EXPECT_EQ(from_sjis(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(Sjis, EveryByteSequenceDecodesWithoutLosingFollowingText) {
  // Each possible lead byte followed by "Z": the Z must always survive.
  for (int b = 0; b < 256; ++b) {
    QByteArray bytes;
    bytes.append(char(b));
    bytes.append(char(0x0A));
    bytes.append('Z');
    const QString text = from_sjis(bytes);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nZ"))) << b;
  }
}

// The tables are built a row of byte pairs at a time, as files need them:
// each pair still reads as the toolkit's converter reads it alone.
TEST(Sjis, EveryBytePairDecodesAsTheConverterReadsIt) {
  QStringDecoder converter("windows-31j", QStringConverter::Flag::Stateless);
  ASSERT_TRUE(converter.isValid());
  int assigned = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead < 0xE0) continue;  // single bytes
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      QByteArray bytes;
      bytes.append(char(lead));
      bytes.append(char(trail));
      const QString alone = converter.decode(bytes);
      const bool mapped = alone.size() == 1 && alone.at(0) != QChar(0xFFFD) && alone.at(0) != QChar(0x1A) &&
                          !alone.at(0).isSurrogate();
      assigned += mapped;
      EXPECT_EQ(from_sjis(bytes), mapped ? alone : QString(QChar(0xFFFD))) << std::hex << lead << ' ' << trail;
    }
  }
  EXPECT_GT(assigned, 7800);
}

TEST(Sjis, EveryMappedCharacterEncodesToBytesThatDecodeBack) {
  int encodable = 0;
  int lookalikes = 0;
  for (int c = 0; c < 0x10000; ++c) {
    if (QChar::isSurrogate(char16_t(c))) continue;
    const QString s{QChar(char16_t(c))};
    const QByteArray b = to_sjis(s);
    if (b == "?" && c != '?') continue;
    ++encodable;
    ASSERT_LE(b.size(), 2) << c;
    // A look-alike reads back as the character stored for it, which itself round-trips.
    const QString back = from_sjis(b);
    if (back == s) continue;
    ++lookalikes;
    EXPECT_EQ(to_sjis(back), b) << std::hex << c;
  }
  EXPECT_EQ(lookalikes, 10);
  // ASCII, 63 half-width katakana and about 7,900 double-byte characters.
  EXPECT_GT(encodable, 9000);
}

TEST(SjisLines, AcceptsCrLfLfAndCrAndKeepsEmptyLines) {
  test::Folder f;
  struct Case {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    f.write(QStringLiteral("t.txt"), c.bytes);
    QStringList lines{QStringLiteral("stale")};
    ASSERT_TRUE(read_sjis_lines(f.path(QStringLiteral("t.txt")), lines));
    EXPECT_EQ(lines, c.lines) << c.bytes.toHex().constData();
  }
}

TEST(SjisLines, MissingFileFailsWithNoLines) {
  test::Folder f;
  QStringList lines{QStringLiteral("stale")};
  EXPECT_FALSE(read_sjis_lines(f.path(QStringLiteral("none.txt")), lines));
  EXPECT_TRUE(lines.isEmpty());
}

TEST(SjisLines, WritesCrLfAfterEveryLineAndReplacesAnOldFile) {
  test::Folder f;
  const QString p = f.path(QStringLiteral("t.txt"));
  f.write(QStringLiteral("t.txt"), QByteArray(100, 'x'));
  ASSERT_TRUE(write_sjis_lines(p, {QStringLiteral("ｶﾞ"), QString(), QStringLiteral("①")}));
  EXPECT_EQ(f.read(QStringLiteral("t.txt")).toHex(), hex("b6de0d0a0d0a87400d0a").toHex());
  QStringList back;
  ASSERT_TRUE(read_sjis_lines(p, back));
  EXPECT_EQ(back, (QStringList{QStringLiteral("ｶﾞ"), QString(), QStringLiteral("①")}));
}

TEST(SjisLines, WritingIntoAMissingFolderFails) {
  test::Folder f;
  EXPECT_FALSE(write_sjis_lines(f.path(QStringLiteral("no/such/t.txt")), {QStringLiteral("a")}));
}

}  // namespace
}  // namespace vimble
