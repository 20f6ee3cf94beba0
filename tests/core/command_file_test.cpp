#include "core/command_file.h"
#include "core/key_table.h"
#include "test_util.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace vimble {
namespace {

using test::Bytes;
using test::Folder;
using test::RecordingDialogs;

CommandSlot slot(const QString& text, const QString& keys, const QString& name, int repeat,
                 int count) {
  return CommandSlot{text, keys, name, uint8_t(repeat), int16_t(count)};
}

// A current-format file of n slots; slot k is named "s<k>" with count k + 1.
QByteArray current_file(int n, const QString& program = QStringLiteral("/usr/bin/xterm")) {
  Bytes b;
  b.text(QStringLiteral("Vimble Version 1.21")).text(program).i16(n);
  for (int k = 0; k < n; ++k)
    b.text(QStringLiteral("t%1").arg(k)).text(QString()).text(QStringLiteral("s%1").arg(k)).u8(1).i16(k + 1);
  return b.data;
}

void expect_empty(const CommandSlot& s) {
  EXPECT_TRUE(s.text.isEmpty());
  EXPECT_TRUE(s.keys.isEmpty());
  EXPECT_TRUE(s.name.isEmpty());
  EXPECT_EQ(s.repeat, 0);
  EXPECT_EQ(s.count, 0);
}

TEST(NormalizeName, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "abc.vmb"},          {"abc.vmb", "abc.vmb"},     {"abc.txt", "abc.vmb"},
      {"a.b.txt", "a.vmb"},        {"a.b.vmb", "a.b.vmb"},     {"abc.VMB", "abc.vmb"},
      {"", ".vmb"},                {".vmb", ".vmb"},           {"abc.", "abc.vmb"},
      {"作業.vmbx", "作業.vmb"},   {".hidden", ".vmb"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalize_name(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FileWrite, EmptyDefaultSetIsExactly205Bytes) {
  Folder f;
  new_command_set(f.state);
  ASSERT_EQ(f.state.commandSlots.size(), 20u);
  EXPECT_EQ(f.state.fileHeader.slotCount, 20);
  QString name = QStringLiteral("empty");
  EXPECT_EQ(file_write(f.state, name), 0);
  EXPECT_EQ(name, QStringLiteral("empty.vmb"));
  const QByteArray want = Bytes()
                              .i16(19)
                              .raw("Vimble Version 1.21")
                              .i16(0)
                              .i16(20)
                              .raw(QByteArray(20 * 9, '\0'))
                              .data;
  ASSERT_EQ(want.size(), 205);
  EXPECT_EQ(f.read(name).toHex(), want.toHex());
  EXPECT_EQ(f.state.fileHeader.version, QStringLiteral("Vimble Version 1.21"));
}

TEST(FileWrite, SlotRecordLayoutAndRoundTrip) {
  Folder f;
  new_command_set(f.state);
  f.state.fileHeader.program = QStringLiteral("/usr/bin/ｶﾞ");
  f.state.commandSlots[0] = slot(QStringLiteral("～①髙"), QStringLiteral("(0)a,"),
                                 QStringLiteral("名前"), 1, -2);
  QString name = QStringLiteral("x.vmb");
  ASSERT_EQ(file_write(f.state, name), 0);
  const QByteArray bytes = f.read(name);
  const QByteArray head = Bytes()
                              .text(QStringLiteral("Vimble Version 1.21"))
                              .text(QStringLiteral("/usr/bin/ｶﾞ"))
                              .i16(20)
                              .i16(6).raw(QByteArray::fromHex("8160 8740 fbfc"))
                              .i16(5).raw("(0)a,")
                              .i16(4).raw(QByteArray::fromHex("96bc914f"))
                              .u8(1).i16(-2)
                              .data;
  EXPECT_EQ(bytes.left(head.size()).toHex(), head.toHex());
  EXPECT_EQ(bytes.size(), head.size() + 19 * 9);

  Folder g;  // a fresh set, no key table: references drop, the rest stays
  new_command_set(g.state);
  g.write(name, bytes);
  RecordingDialogs d;
  EXPECT_EQ(file_read(g.state, name, d), 0);
  EXPECT_TRUE(d.shown.empty());
  EXPECT_EQ(g.state.fileHeader.program, QStringLiteral("/usr/bin/ｶﾞ"));
  EXPECT_EQ(g.state.commandSlots[0].text, QStringLiteral("～①髙"));
  EXPECT_EQ(g.state.commandSlots[0].name, QStringLiteral("名前"));
  EXPECT_EQ(g.state.commandSlots[0].repeat, 1);
  EXPECT_EQ(g.state.commandSlots[0].count, -2);
}

TEST(FileWrite, SmallerSetOverLargerFileKeepsTheTailAndReloadsRight) {
  Folder f;
  f.write(QStringLiteral("big.vmb"), current_file(25));
  const QByteArray before = f.read(QStringLiteral("big.vmb"));
  new_command_set(f.state);
  f.state.commandSlots[3].name = QStringLiteral("new");
  QString name = QStringLiteral("big");
  ASSERT_EQ(file_write(f.state, name), 0);
  const QByteArray after = f.read(name);
  ASSERT_EQ(after.size(), before.size());
  const qsizetype written = 2 + 19 + 2 + 2 + 19 * 9 + (9 + 3);
  EXPECT_EQ(after.mid(written), before.mid(written));

  RecordingDialogs d;
  ASSERT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(f.state.settings.rows, 11);  // only the 20 new slots are read
  ASSERT_EQ(f.state.commandSlots.size(), 20u);
  EXPECT_EQ(f.state.commandSlots[3].name, QStringLiteral("new"));
  for (int k = 0; k < 20; ++k)
    if (k != 3) expect_empty(f.state.commandSlots[size_t(k)]);
  EXPECT_EQ(f.state.fileHeader.program, QString());
}

TEST(FileWrite, UnwritablePlaceReportsFailure) {
  Folder f;
  new_command_set(f.state);
  f.state.programFolder = f.path(QStringLiteral("missing"));
  QString name = QStringLiteral("a");
  EXPECT_NE(file_write(f.state, name), 0);
}

TEST(FileWrite, OverlongTextIsCutAtAWholeCharacter) {
  Folder f;
  new_command_set(f.state);
  f.state.commandSlots[0].text = QStringLiteral("a") + QString(40000, QChar(0x3042));  // あ
  QString name = QStringLiteral("long");
  ASSERT_EQ(file_write(f.state, name), 0);
  RecordingDialogs d;
  ASSERT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(f.state.commandSlots[0].text, QStringLiteral("a") + QString(32767, QChar(0x3042)));
  EXPECT_EQ(f.state.commandSlots[1].name, QString());
}

TEST(FileRead, CurrentFileWith25SlotsGrowsTheGrid) {
  Folder f;
  new_command_set(f.state);
  f.write(QStringLiteral("g.vmb"), current_file(25));
  RecordingDialogs d;
  QString name = QStringLiteral("g");
  EXPECT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(name, QStringLiteral("g.vmb"));
  EXPECT_EQ(f.state.settings.rows, 14);
  EXPECT_EQ(f.state.fileHeader.slotCount, 26);
  ASSERT_EQ(f.state.commandSlots.size(), 26u);
  EXPECT_EQ(f.state.commandSlots[24].name, QStringLiteral("s24"));
  EXPECT_EQ(f.state.commandSlots[24].count, 25);
  expect_empty(f.state.commandSlots[25]);
  EXPECT_EQ(f.state.fileHeader.program, QStringLiteral("/usr/bin/xterm"));
}

QByteArray legacy_file(const QString& version) {
  Bytes b;
  b.text(version).text(QStringLiteral("C:\\old\\prog.exe"));
  for (int k = 0; k < 20; ++k) b.text(QStringLiteral("text%1").arg(k));
  for (int k = 0; k < 20; ++k) b.text(k == 2 ? QStringLiteral("(7)a,(8)b") : QString());
  for (int k = 0; k < 20; ++k) b.text(QStringLiteral("名%1").arg(k));
  for (int k = 0; k < 20; ++k) b.u8(k % 2);
  for (int k = 0; k < 20; ++k) b.i16(100 + k);
  return b.data;
}

TEST(FileRead, Version110FileFillsSlots0To19) {
  struct Case {
    QString version;
    int columns;
    int rowsAfter;
  } cases[] = {
      {kLegacyVersion, 2, 11},
      {kLegacyVersion, 3, 11},                        // 30 slots: 20 to 29 stay empty
      {QStringLiteral("Vimble Version 1.10"), 2, 11}, // sorts below 1.11: legacy layout
      {kLegacyVersion, 1, 21},                        // 10 slots grow to 20
  };
  for (const Case& c : cases) {
    Folder f;
    f.write_key_txt({QStringLiteral("1,a"), QStringLiteral("1,b")});
    f.state.settings.columns = c.columns;
    ASSERT_FALSE(key_read(f.state).has_value());
    new_command_set(f.state);
    f.write(QStringLiteral("old.vmb"), legacy_file(c.version));
    RecordingDialogs d;
    QString name = QStringLiteral("old.vmb");
    EXPECT_EQ(file_read(f.state, name, d), 0);
    EXPECT_TRUE(d.shown.empty());
    const int capacity = (c.rowsAfter - 1) * c.columns;
    EXPECT_EQ(f.state.settings.rows, c.rowsAfter);
    EXPECT_EQ(f.state.fileHeader.slotCount, capacity);
    EXPECT_EQ(f.state.fileHeader.version, c.version);
    EXPECT_EQ(f.state.fileHeader.program, QStringLiteral("C:\\old\\prog.exe"));
    ASSERT_EQ(f.state.commandSlots.size(), size_t(capacity));
    for (int k = 0; k < 20; ++k) {
      const CommandSlot& s = f.state.commandSlots[size_t(k)];
      EXPECT_EQ(s.text, QStringLiteral("text%1").arg(k));
      EXPECT_EQ(s.name, QStringLiteral("名%1").arg(k));
      EXPECT_EQ(s.repeat, k % 2);
      EXPECT_EQ(s.count, 100 + k);
    }
    EXPECT_EQ(f.state.commandSlots[2].keys, QStringLiteral("(0)a,(1)b"));  // relinked
    for (int k = 20; k < capacity; ++k) expect_empty(f.state.commandSlots[size_t(k)]);
  }
}

TEST(FileRead, VersionTextDecidesTheLayout) {
  struct Case {
    const char* version;
    bool current;
  } cases[] = {
      {"Vimble Version 1.21", true}, {"Vimble Version 1.11", true},
      {"Vimble Version 2.0", true},  {"Vimble Version 1.10", false},
      {"Vimble １．１０", false},     {"Vimble", false},
      {"Vimble１．２０", true},       // full-width digits sort after "V"
  };
  for (const Case& c : cases) {
    Folder f;
    new_command_set(f.state);
    const QString version = QString::fromUtf8(c.version);
    // Written in the current layout with one named slot; read as legacy it
    // would take the slot count as the first text's length.
    Bytes b;
    b.text(version).text(QStringLiteral("p")).i16(1).text(QString()).text(QString()).text(QStringLiteral("n")).u8(1).i16(3);
    f.write(QStringLiteral("v.vmb"), b.data);
    RecordingDialogs d;
    QString name = QStringLiteral("v");
    file_read(f.state, name, d);
    EXPECT_EQ(f.state.commandSlots[0].name == QStringLiteral("n"), c.current) << c.version;
  }
}

TEST(FileRead, NotACommandFileShowsTheMessageAndChangesNothing) {
  Folder f;
  new_command_set(f.state);
  f.write(QStringLiteral("ok.vmb"), current_file(2));
  RecordingDialogs d;
  QString name = QStringLiteral("ok");
  ASSERT_EQ(file_read(f.state, name, d), 0);
  const FileHeader header = f.state.fileHeader;

  f.write(QStringLiteral("bad.vmb"), Bytes().text(QStringLiteral("vimble Version 1.21")).data);
  name = QStringLiteral("bad.txt");
  EXPECT_NE(file_read(f.state, name, d), 0);
  EXPECT_EQ(name, QStringLiteral("bad.vmb"));
  ASSERT_EQ(d.shown.size(), 1u);
  EXPECT_EQ(d.shown[0].text, QStringLiteral("Ｖｉｍｂｌｅファイルではありません。"));
  EXPECT_EQ(d.shown[0].icon, Dialogs::Icon::Exclamation);
  EXPECT_EQ(d.shown[0].title, QStringLiteral("Vimble"));
  EXPECT_EQ(f.state.fileHeader.version, header.version);
  EXPECT_EQ(f.state.fileHeader.program, header.program);
  EXPECT_EQ(f.state.commandSlots[1].name, QStringLiteral("s1"));
}

// A name that does not load (missing, the folder itself, not a command file)
// creates no file, keeps the set and the header, and says so once.
TEST(FileRead, ANameThatDoesNotLoadCreatesNothingAndKeepsTheSet) {
  struct Case {
    const char* name;
    const char* created;  // a file the read must not leave behind
  } cases[] = {{"nothing", "nothing.vmb"}, {"", ".vmb"}, {".vmb", ".vmb"}, {"UP.VMB", "UP.vmb"}};
  for (const Case& c : cases) {
    Folder f;
    new_command_set(f.state);
    f.write(QStringLiteral("ok.vmb"), current_file(3));
    RecordingDialogs d;
    QString name = QStringLiteral("ok");
    ASSERT_EQ(file_read(f.state, name, d), 0);
    name = QString::fromUtf8(c.name);
    EXPECT_NE(file_read(f.state, name, d), 0) << c.name;
    EXPECT_FALSE(QFileInfo::exists(f.path(QString::fromUtf8(c.created)))) << c.name;
    ASSERT_EQ(d.shown.size(), 1u) << c.name;
    EXPECT_EQ(d.shown[0].text, kNotCommandFileMessage);
    EXPECT_EQ(f.state.fileHeader.version, QStringLiteral("Vimble Version 1.21")) << c.name;
    EXPECT_EQ(f.state.fileHeader.program, QStringLiteral("/usr/bin/xterm")) << c.name;
    EXPECT_EQ(f.state.commandSlots[2].name, QStringLiteral("s2")) << c.name;
  }
}

// "UP.VMB" listed in the recent files is that very file, not an empty "UP.vmb".
TEST(FileRead, AFileUnderTheExactNameGivenIsThatFile) {
  Folder f;
  new_command_set(f.state);
  f.write(QStringLiteral("UP.VMB"), current_file(2, QStringLiteral("/bin/up")));
  RecordingDialogs d;
  QString name = QStringLiteral("UP.VMB");
  EXPECT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(name, QStringLiteral("UP.VMB"));
  EXPECT_TRUE(d.shown.empty());
  EXPECT_EQ(f.state.fileHeader.program, QStringLiteral("/bin/up"));
  EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("UP.vmb"))));
}

TEST(FileRead, EmptyNameWithNothingLoadedShowsTheMessage) {
  Folder f;
  new_command_set(f.state);
  f.state.commandSlots[0].name = QStringLiteral("kept");
  RecordingDialogs d;
  QString name = QStringLiteral(".vmb");
  EXPECT_NE(file_read(f.state, name, d), 0);
  EXPECT_EQ(d.shown.size(), 1u);
  EXPECT_EQ(f.state.commandSlots[0].name, QStringLiteral("kept"));
}

TEST(FileRead, EveryCutOfAFileLoadsWhatIsThere) {
  const QByteArray full = current_file(3);
  for (qsizetype cut = 0; cut <= full.size(); ++cut) {
    Folder f;
    new_command_set(f.state);
    f.write(QStringLiteral("c.vmb"), full.left(cut));
    RecordingDialogs d;
    QString name = QStringLiteral("c");
    file_read(f.state, name, d);
    ASSERT_EQ(f.state.commandSlots.size(), 20u) << cut;
    EXPECT_EQ(f.state.fileHeader.slotCount, 20);
    for (size_t k = 3; k < 20; ++k) expect_empty(f.state.commandSlots[k]);
  }
  // Cut inside the last slot's count: the low byte is there, the high byte reads as 0.
  Folder f;
  new_command_set(f.state);
  f.write(QStringLiteral("c.vmb"), full.left(full.size() - 1));
  RecordingDialogs d;
  QString name = QStringLiteral("c");
  EXPECT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(f.state.commandSlots[2].name, QStringLiteral("s2"));
  EXPECT_EQ(f.state.commandSlots[2].count, 3);
}

TEST(FileRead, HugeTextCountReadsWhatIsLeft) {
  Folder f;
  new_command_set(f.state);
  Bytes b;
  b.text(QStringLiteral("Vimble Version 1.21")).text(QString()).i16(2);
  b.i16(0xFFFF).raw("only this");
  f.write(QStringLiteral("h.vmb"), b.data);
  RecordingDialogs d;
  QString name = QStringLiteral("h");
  EXPECT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(f.state.commandSlots[0].text, QStringLiteral("only this"));
  expect_empty(f.state.commandSlots[1]);
  EXPECT_EQ(f.state.settings.rows, 11);
}

TEST(FileRead, NegativeOrHugeSlotCount) {
  struct Case {
    int count;
    int rows;
  } cases[] = {{-1, 11}, {-32768, 11}, {40, 21},
               {32767, 8192}};  // as far as the key table can reach: 8191 x 2 + 8192 x 2 rows
  for (const Case& c : cases) {
    Folder f;
    new_command_set(f.state);
    f.write(QStringLiteral("n.vmb"),
            Bytes().text(QStringLiteral("Vimble Version 1.21")).text(QString()).i16(c.count).text(QStringLiteral("x")).data);
    RecordingDialogs d;
    QString name = QStringLiteral("n");
    EXPECT_EQ(file_read(f.state, name, d), 0);
    EXPECT_EQ(f.state.settings.rows, c.rows) << c.count;
    EXPECT_EQ(size_t(f.state.fileHeader.slotCount), f.state.commandSlots.size());
    EXPECT_EQ(f.state.commandSlots[0].text, c.count > 0 ? QStringLiteral("x") : QString());
  }
}

TEST(FileRead, InvalidBytesInTextsReadAsReplacementCharacters) {
  Folder f;
  new_command_set(f.state);
  Bytes b;
  b.text(QStringLiteral("Vimble Version 1.21")).i16(3).raw("\x81\xff" "a").i16(0);
  f.write(QStringLiteral("i.vmb"), b.data);
  RecordingDialogs d;
  QString name = QStringLiteral("i");
  EXPECT_EQ(file_read(f.state, name, d), 0);
  EXPECT_EQ(f.state.fileHeader.program, QStringLiteral("\uFFFD\uFFFDa"));
}

class Relink : public ::testing::Test {
 protected:
  Folder f;
  void SetUp() override {
    // Rows: 0 "x", 1 "TAB", 2 "a)b", 3 "Enter", 4 "TAB" (duplicate).
    f.write_key_txt({QStringLiteral("1,x"), QStringLiteral("1,TAB"), QStringLiteral("1,a)b"),
                   QStringLiteral("1,Enter"), QStringLiteral("1,TAB")});
    ASSERT_FALSE(key_read(f.state).has_value());
    new_command_set(f.state);
  }
};

TEST_F(Relink, DropsAndReindexesReferences) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", ""},
      {"(5)TAB", "(1)TAB"},
      {"(5)TAB,(9)Enter", "(1)TAB,(3)Enter"},
      {"(5)TAB,(9)Enter,", "(1)TAB,(3)Enter,"},
      {"(5)TAB,(9)gone", "(1)TAB,"},             // last entry dropped: ends in ","
      {"(5)gone,(9)Enter", "(3)Enter"},
      {"(1)tab", ""},                            // names are case-sensitive
      {"(1),(2)Enter", "(3)Enter"},              // empty name dropped
      {"(0)a)b", "(2)a)b"},                      // name runs to the comma
      {"junk,(7)Enter", "(3)Enter"},             // text before the ")" is not read
      {"no parenthesis", ""},
      {"(3)x,(3)x,(3)x", "(0)x,(0)x,(0)x"},
      {"(1) ｺﾏﾝﾄﾞﾎﾞﾀﾝ3", "(7) ｺﾏﾝﾄﾞﾎﾞﾀﾝ3"},   // generated rows are found too
  };
  for (const Case& c : cases) {
    f.state.commandSlots[5].keys = QString::fromUtf8(c.before);
    key_relink(f.state);
    EXPECT_EQ(f.state.commandSlots[5].keys, QString::fromUtf8(c.after)) << c.before;
  }
}

TEST_F(Relink, OnlySlotsUpToSlotCountAndNoOverrun) {
  f.state.commandSlots[19].keys = QStringLiteral("(0)gone");
  f.state.fileHeader.slotCount = 19;
  key_relink(f.state);
  EXPECT_EQ(f.state.commandSlots[19].keys, QStringLiteral("(0)gone"));
  f.state.fileHeader.slotCount = 30;  // more than the array holds
  key_relink(f.state);
  EXPECT_EQ(f.state.commandSlots[19].keys, QString());
}

TEST(NewCommandSet, EmptySlotsForTheGrid) {
  Folder f;
  f.state.settings.rows = 4;
  f.state.settings.columns = 3;
  f.state.fileHeader.program = QStringLiteral("p");
  f.state.commandSlots.assign(50, slot(QStringLiteral("t"), QString(), QString(), 1, 1));
  new_command_set(f.state);
  ASSERT_EQ(f.state.commandSlots.size(), 9u);
  EXPECT_EQ(f.state.fileHeader.slotCount, 9);
  for (const CommandSlot& s : f.state.commandSlots) expect_empty(s);
  EXPECT_EQ(f.state.fileHeader.program, QStringLiteral("p"));
}

}  // namespace
}  // namespace vimble

namespace vimble {
namespace {

TEST(FileRead, GrowthStopsWhereTheKeyTableEnds) {
  // With 32760 key.txt rows a grid of 2 columns can have only one row of slots.
  struct Case {
    QByteArray file;
  } cases[] = {{current_file(25)}, {legacy_file(kLegacyVersion)}};
  for (const Case& c : cases) {
    Folder f;
    f.state.keyFileRows = 32760;
    f.state.settings.rows = 2;
    new_command_set(f.state);
    f.write(QStringLiteral("g.vmb"), c.file);
    RecordingDialogs d;
    QString name = QStringLiteral("g");
    EXPECT_EQ(file_read(f.state, name, d), 0);
    EXPECT_EQ(f.state.settings.rows, 2);
    ASSERT_EQ(f.state.commandSlots.size(), 2u);
    EXPECT_EQ(f.state.fileHeader.slotCount, 2);
    EXPECT_EQ(f.state.commandSlots[1].count, c.file == current_file(25) ? 2 : 101);
  }
}

}  // namespace
}  // namespace vimble
