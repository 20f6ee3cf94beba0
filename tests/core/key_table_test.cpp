#include "core/key_table.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

using test::Folder;

// Compact picture of a row for table comparisons.
QString row(const KeyEntry& e) {
  QStringList parts{QString::number(e.kind), e.name, e.caption};
  for (const QString& c : e.codes) parts << c;
  while (parts.size() > 3 && parts.last().isEmpty()) parts.removeLast();
  return parts.join(QLatin1Char('|'));
}

QString slot_row(int kind, int n) {
  return QStringLiteral("%1| ｺﾏﾝﾄﾞﾎﾞﾀﾝ%2||pRoFiLe|%3").arg(kind).arg(n).arg(n - 1);
}
const QString kProgramRow = QStringLiteral("0|ﾌﾟﾛｸﾞﾗﾑ起動|ﾌﾟﾛｸﾞﾗﾑ|pRoJeCt");
const QString kStopRow = QStringLiteral("0|STOP| ｺﾏﾝﾄﾞﾎﾞﾀﾝ中断|sToP");

TEST(KeyRead, DefaultGridFollowsTheWorkedLayout) {
  Folder f;
  f.write_key_txt({QStringLiteral("1,ﾀﾌﾞ,,{TAB}"), QStringLiteral("1,ｴﾝﾀｰ,,{ENTER}"),
                 QStringLiteral("-1,隠し,,x")});
  ASSERT_FALSE(key_read(f.state).has_value());
  const auto& t = f.state.keyTable;
  const int L = 3;
  ASSERT_EQ(t.size(), size_t(L + 20 + 22));
  EXPECT_EQ(f.state.key_count(), L + 42);
  EXPECT_EQ(row(t[0]), QStringLiteral("1|ﾀﾌﾞ||{TAB}"));
  EXPECT_EQ(row(t[2]), QStringLiteral("-1|隠し||x"));
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(row(t[size_t(L + n - 1)]), slot_row(2, n));
  for (int s = 1; s <= 10; ++s) EXPECT_EQ(row(t[size_t(L + 19 + s)]), slot_row(0, s));
  EXPECT_EQ(row(t[L + 30]), kProgramRow);
  for (int s = 11; s <= 20; ++s) EXPECT_EQ(row(t[size_t(L + 20 + s)]), slot_row(0, s));
  EXPECT_EQ(row(t[L + 41]), kStopRow);
}

TEST(KeyRead, GridShapes) {
  struct Case {
    int rows, columns;
    QStringList grid;  // rows after the hidden slot entries, for an empty key.txt
  };
  const Case cases[] = {
      // One column has no STOP cell: its STOP row follows the grid.
      {1, 1, {kProgramRow, kStopRow}},
      {1, 3, {kProgramRow, kStopRow, kStopRow}},
      {2, 1, {slot_row(0, 1), kProgramRow, kStopRow}},
      {3, 3,
       {slot_row(0, 1), slot_row(0, 2), kProgramRow, slot_row(0, 3), slot_row(0, 4), kStopRow,
        slot_row(0, 5), slot_row(0, 6), kStopRow}},
      {0, -4, {kProgramRow, kStopRow}},  // below 1 counts as 1
  };
  for (const Case& c : cases) {
    Folder f;
    f.write(QStringLiteral("key.txt"), QByteArray());
    f.state.settings.rows = c.rows;
    f.state.settings.columns = c.columns;
    ASSERT_FALSE(key_read(f.state).has_value());
    const int hidden = (f.state.settings.rows - 1) * f.state.settings.columns;
    QStringList got;
    for (size_t i = size_t(hidden); i < f.state.keyTable.size(); ++i)
      got << row(f.state.keyTable[i]);
    EXPECT_EQ(got, c.grid) << c.rows << "x" << c.columns;
    for (int n = 1; n <= hidden; ++n)
      EXPECT_EQ(row(f.state.keyTable[size_t(n - 1)]), slot_row(2, n));
  }
}

TEST(KeyRead, ThreeColumnsNumberSlotsDownTheColumnsWithAStopPerColumn) {
  Folder f;
  f.write(QStringLiteral("key.txt"), QByteArray());
  f.state.settings.columns = 3;
  ASSERT_FALSE(key_read(f.state).has_value());
  const auto& t = f.state.keyTable;
  ASSERT_EQ(t.size(), size_t(30 + 33));
  EXPECT_EQ(row(t[30 + 10]), kProgramRow);
  EXPECT_EQ(row(t[30 + 21]), kStopRow);
  EXPECT_EQ(row(t[30 + 32]), kStopRow);
  EXPECT_EQ(row(t[30 + 11]), slot_row(0, 11));
  EXPECT_EQ(row(t[30 + 31]), slot_row(0, 30));
}

TEST(KeyRead, LineForms) {
  struct Case {
    QString line;
    QString row;
  } cases[] = {
      {QString(), QStringLiteral("0||")},
      {QStringLiteral("5,name,cap,{TAB}"), QStringLiteral("5|name|cap|{TAB}")},
      {QStringLiteral("5,name,cap,{TAB},"), QStringLiteral("5|name|cap|{TAB}")},
      {QStringLiteral("1,a,b,c1,c2,c3,c4,c5,c6"), QStringLiteral("1|a|b|c1|c2|c3|c4|c5|c6")},
      {QStringLiteral("1,a,b,c1,c2,c3,c4,c5,c6,"), QStringLiteral("1|a|b|c1|c2|c3|c4|c5|c6")},
      {QStringLiteral(" 7 , x ,"), QStringLiteral("7| x |")},  // fields taken exactly
      {QStringLiteral("-32768,n"), QStringLiteral("-32768|n|")},
      {QStringLiteral("+32767"), QStringLiteral("32767||")},
      {QStringLiteral(",n"), QStringLiteral("0|n|")},
      {QStringLiteral("3,,,,,{F4}"), QStringLiteral("3|||||{F4}")},
      {QStringLiteral("1,a,,,"), QStringLiteral("1|a|")},
  };
  for (const Case& c : cases) {
    Folder f;
    f.write_key_txt({c.line});
    ASSERT_FALSE(key_read(f.state).has_value()) << c.line.toStdString();
    EXPECT_EQ(row(f.state.keyTable[0]), c.row) << c.line.toStdString();
  }
}

TEST(KeyRead, EveryLineIsARowIncludingEmptyOnes) {
  Folder f;
  f.write(QStringLiteral("key.txt"), "1,a\r\n\r\n1,b\n1,c\r");
  ASSERT_FALSE(key_read(f.state).has_value());
  EXPECT_EQ(f.state.keyTable.size(), size_t(4 + 42));
  EXPECT_EQ(f.state.keyTable[1].kind, 0);
  EXPECT_EQ(f.state.keyTable[3].name, QStringLiteral("c"));
}

TEST(KeyRead, MalformedLinesAreErrorsNamingTheLine) {
  struct Case {
    QString line;
  } cases[] = {
      {QStringLiteral("x,abc")},
      {QStringLiteral("1.5,abc")},
      {QStringLiteral("32768,abc")},
      {QStringLiteral("-32769,abc")},
      {QStringLiteral("99999999999999999999,abc")},
      {QStringLiteral("  ,abc")},
      {QStringLiteral("1 2,abc")},
      {QStringLiteral("-,abc")},
      {QStringLiteral("1,a,b,1,2,3,4,5,6,7")},  // ten fields
      {QStringLiteral("1,a,b,1,2,3,4,5,6,,")},   // ten fields, then the ignored comma
  };
  for (const Case& c : cases) {
    Folder f;
    f.write_key_txt({QStringLiteral("1,ok"), c.line, QStringLiteral("1,ok")});
    f.state.keyTable.resize(3);
    const auto err = key_read(f.state);
    ASSERT_TRUE(err.has_value()) << c.line.toStdString();
    EXPECT_EQ(err->line, 2);
    EXPECT_EQ(err->file, f.path(QStringLiteral("key.txt")));
    EXPECT_TRUE(err->message().contains(f.path(QStringLiteral("key.txt"))));
    EXPECT_TRUE(err->message().contains(QStringLiteral(" 2 ")));
    EXPECT_FALSE(err->reason.isEmpty());
    EXPECT_TRUE(f.state.keyTable.empty());
  }
}

TEST(KeyRead, MissingFileIsAnError) {
  Folder f;
  const auto err = key_read(f.state);
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->line, 0);
  EXPECT_TRUE(err->message().contains(QStringLiteral("key.txt")));
}

TEST(KeyRead, GridBeyondTheTableIsMadeSmaller) {
  struct Case {
    int rows, columns;
    int rowsAfter, columnsAfter;
  } cases[] = {
      {100, 100, 100, 100},                  // 1 + 9900 + 10000 rows fit
      {128, 128, 128, 128},                  // 1 + 16256 + 16384 = 32641 fit
      {200, 128, 128, 128},                  // 1 + 127 x 128 + 128 x 128 <= 32767 < 129 rows
      {2000000000, 2, 8192, 2},              // 1 + 8191 x 2 + 8192 x 2 = 32767
      {2000000000, 2000000000, 1, 32766},    // only one row of 32766 columns fits
  };
  for (const Case& c : cases) {
    Folder f;
    f.write(QStringLiteral("key.txt"), "1,a\r\n");
    f.state.settings.rows = c.rows;
    f.state.settings.columns = c.columns;
    ASSERT_FALSE(key_read(f.state).has_value());
    EXPECT_EQ(f.state.settings.rows, c.rowsAfter) << c.rows << "x" << c.columns;
    EXPECT_EQ(f.state.settings.columns, c.columnsAfter);
    EXPECT_LE(f.state.keyTable.size(), 32767u);
    EXPECT_EQ(f.state.keyFileRows, 1);
  }
}

TEST(KeyRead, MoreLinesThanTheTableHoldsIsAnError) {
  Folder f;
  f.write(QStringLiteral("key.txt"), QByteArray(32767, '\n'));
  const auto err = key_read(f.state);
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->line, 0);
}

TEST(KeyFind, FirstRowOfTheNameCaseSensitive) {
  Folder f;
  f.write_key_txt({QStringLiteral("1,A"), QStringLiteral("1,a"), QStringLiteral("2,a"),
                 QStringLiteral("1,STOP")});
  ASSERT_FALSE(key_read(f.state).has_value());
  EXPECT_EQ(key_find(f.state, QStringLiteral("a")), 1);
  EXPECT_EQ(key_find(f.state, QStringLiteral("A")), 0);
  EXPECT_EQ(key_find(f.state, QStringLiteral("b")), -1);
  EXPECT_EQ(key_find(f.state, QStringLiteral("STOP")), 3);  // the file row wins
  EXPECT_EQ(key_find(f.state, QStringLiteral(" ｺﾏﾝﾄﾞﾎﾞﾀﾝ1")), 4);
}

TEST(KeyList, KindsAboveZeroAndZavivRule) {
  Folder f;
  f.write_key_txt({QStringLiteral("0,panel"), QStringLiteral("1,one"), QStringLiteral("9,nine"),
                 QStringLiteral("-1,hidden"), QStringLiteral("8,eight")});
  ASSERT_FALSE(key_read(f.state).has_value());
  std::vector<int> withoutNine{1, 4};
  std::vector<int> withNine{1, 2, 4};
  for (int n = 0; n < 20; ++n) {
    withoutNine.push_back(5 + n);  // hidden slot entries, kind 2
    withNine.push_back(5 + n);
  }
  struct Case {
    QString program;
    const std::vector<int>& list;
  } cases[] = {
      {QString(), withoutNine},
      {QStringLiteral("/opt/zaviv/run"), withNine},
      {QStringLiteral("/opt/Zaviv/run"), withoutNine},
      {QStringLiteral("zavi"), withoutNine},
  };
  for (const Case& c : cases) {
    f.state.fileHeader.program = c.program;
    EXPECT_EQ(key_list(f.state), c.list) << c.program.toStdString();
  }
}

}  // namespace
}  // namespace vimble
