// The key sequence editor's rules, without widgets.
#include "editors/key_sequence.h"

#include <gtest/gtest.h>

using namespace vimble;

TEST(KeyReference, ShiftsOnlyTheNumberBeforeTheFirstParen) {
  struct Case {
    const char* in;
    int delta;
    const char* out;
  } cases[] = {
      {"(3)A", 1, "(4)A"},
      {"(10)B", -1, "(9)B"},
      {"(0)(x)", 1, "(1)(x)"},           // only the first ")" ends the number
      {"( 7)Tab", -1, "(6)Tab"},         // leading blanks skipped
      {"(12ab)X", 1, "(13)X"},           // digits up to the first other character
      {"(x)Y", 1, "(1)Y"},               // no number reads as 0
      {"(1)ｺﾏﾝﾄﾞ,名前", -1, "(0)ｺﾏﾝﾄﾞ,名前"},
      {"(5", 1, "(6)"},                  // no ")" at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(shift_reference(QString::fromUtf8(c.in), c.delta), QString::fromUtf8(c.out)) << c.in;
}

TEST(KeyReference, StoredAndDisplayFormsRoundTrip) {
  const QStringList shown = display_entries(QStringLiteral("(3)A,(10)B"));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("(4)A"), QStringLiteral("(11)B")}));
  EXPECT_EQ(stored_keys(shown), QStringLiteral("(3)A,(10)B"));
  EXPECT_TRUE(display_entries(QStringLiteral(",,(0)A,,")).size() == 1);
  EXPECT_EQ(stored_keys({}), QString());
}

TEST(KeyList, KindsAndTheZavivRule) {
  std::vector<KeyEntry> table(5);
  table[0] = {1, {}, QStringLiteral("Tab"), {}};
  table[1] = {0, {}, QStringLiteral("hidden"), {}};
  table[2] = {-1, {}, QStringLiteral("negative"), {}};
  table[3] = {9, {}, QStringLiteral("slot"), {}};
  table[4] = {2, {}, QStringLiteral("Enter"), {}};
  auto texts = [&](const QString& program) {
    QStringList out;
    for (const KeyListLine& l : key_list_lines(table, program)) out << l.text;
    return out;
  };
  EXPECT_EQ(texts(QStringLiteral("/usr/bin/xterm")), (QStringList{"(1)Tab", "(5)Enter"}));
  EXPECT_EQ(texts(QStringLiteral("/opt/ZAVIV/run")), (QStringList{"(1)Tab", "(5)Enter"}));
  EXPECT_EQ(texts(QStringLiteral("/opt/zaviv/run")), (QStringList{"(1)Tab", "(4)slot", "(5)Enter"}));
  EXPECT_EQ(key_list_lines(table, QString())[1].index, 4);
}

TEST(Count, ShownWithABlankAndReadByHalvesToEven) {
  EXPECT_EQ(count_text(5), QStringLiteral(" 5"));
  EXPECT_EQ(count_text(0), QStringLiteral(" 0"));
  EXPECT_EQ(count_text(-3), QStringLiteral("-3"));
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {{" 5", 5}, {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"", 0}, {"-3", -3}, {"7x", 7}, {"99999", 32767}};
  for (const Case& c : cases) EXPECT_EQ(count_value(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Sequence, AddInsertsAfterTheSelectionOrAtTheTop) {
  KeySequence s;
  s.add("a");
  s.add("b");
  EXPECT_EQ(s.entries, (QStringList{"a", "b"}));
  EXPECT_EQ(s.selected, 1);
  s.selected = 0;
  s.add("c");
  EXPECT_EQ(s.entries, (QStringList{"a", "c", "b"}));
  EXPECT_EQ(s.selected, 1);
  s.selected = -1;
  s.add("d");
  EXPECT_EQ(s.entries, (QStringList{"d", "a", "c", "b"}));
  EXPECT_EQ(s.selected, 0);
}

TEST(Sequence, DeleteSelectsTheNextOrTheNewLast) {
  KeySequence s{{"a", "b", "c"}, 1};
  s.remove_selected();
  EXPECT_EQ(s.entries, (QStringList{"a", "c"}));
  EXPECT_EQ(s.selected, 1);
  s.remove_selected();
  EXPECT_EQ(s.entries, (QStringList{"a"}));
  EXPECT_EQ(s.selected, 0);
  s.remove_selected();
  EXPECT_TRUE(s.entries.isEmpty());
  EXPECT_EQ(s.selected, -1);
  s.remove_selected();  // nothing selected: nothing happens
  EXPECT_EQ(s.selected, -1);
}

TEST(Sequence, UpAndDownStopAtTheEnds) {
  KeySequence s{{"a", "b", "c"}, 0};
  s.move_up();
  EXPECT_EQ(s.entries, (QStringList{"a", "b", "c"}));
  s.move_down();
  EXPECT_EQ(s.entries, (QStringList{"b", "a", "c"}));
  EXPECT_EQ(s.selected, 1);
  s.move_down();
  s.move_down();
  EXPECT_EQ(s.entries, (QStringList{"b", "c", "a"}));
  EXPECT_EQ(s.selected, 2);
  s.move_up();
  EXPECT_EQ(s.entries, (QStringList{"b", "a", "c"}));
  EXPECT_EQ(s.selected, 1);
  s.selected = -1;
  s.move_up();
  s.move_down();
  EXPECT_EQ(s.entries, (QStringList{"b", "a", "c"}));
  s.clear();
  EXPECT_TRUE(s.entries.isEmpty());
  EXPECT_EQ(s.selected, -1);
}
