#include "core/command_file.h"
#include "core/key_table.h"
#include "core/sjis.h"
#include "test_util.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vimble {
namespace {

QByteArray source(const char* name) {
  QFile file(QStringLiteral(VIMBLE_SOURCE_DIR "/data/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DataFiles, DefaultKeyTxtLoadsAndOffersEveryRow) {
  test::Folder f;
  const QByteArray bytes = source("key.txt");
  ASSERT_FALSE(bytes.isEmpty());
  f.write(QStringLiteral("key.txt"), bytes);
  const auto err = key_read(f.state);
  ASSERT_FALSE(err.has_value()) << err->message().toStdString();
  ASSERT_GT(f.state.keyFileRows, 0);
  QStringList names;
  for (int i = 0; i < f.state.keyFileRows; ++i) {
    const KeyEntry& e = f.state.keyTable[size_t(i)];
    EXPECT_GE(e.kind, 1) << "line " << i + 1;
    EXPECT_FALSE(e.name.isEmpty()) << "line " << i + 1;
    EXPECT_FALSE(e.codes[0].isEmpty()) << "line " << i + 1;
    EXPECT_FALSE(names.contains(e.name)) << "duplicate name on line " << i + 1;
    names << e.name;
  }
  // The default grid is unchanged: 42 generated rows after the file's.
  EXPECT_EQ(f.state.keyTable.size(), size_t(f.state.keyFileRows + 42));
}

TEST(DataFiles, TextFilesAreCodePage932WithCrLf) {
  for (const char* name : {"key.txt", "ReadMe.txt"}) {
    const QByteArray bytes = source(name);
    ASSERT_FALSE(bytes.isEmpty()) << name;
    EXPECT_FALSE(from_sjis(bytes).contains(QChar(0xFFFD))) << name;
    EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << name;
    EXPECT_EQ(bytes.count("\r"), bytes.count("\r\n")) << name;
    EXPECT_EQ(to_sjis(from_sjis(bytes)), bytes) << name;
  }
}

TEST(DataFiles, KeyTxtCarriesTheCodeWordsANewUserNeeds) {
  QStringList codes;
  QStringList lines;
  test::Folder f;
  f.write(QStringLiteral("key.txt"), source("key.txt"));
  ASSERT_FALSE(key_read(f.state).has_value());
  for (int i = 0; i < f.state.keyFileRows; ++i)
    for (const QString& c : f.state.keyTable[size_t(i)].codes) codes << c;
  for (const char* c : {"{TAB}", "{ENTER}", "{ESC}", "{UP}", "{DOWN}", "{LEFT}", "{RIGHT}",
                        "{HOME}", "{END}", "{PGUP}", "{PGDN}", "{DELETE}", "{F1}", "{F12}", "^c",
                        "^v", "^x", "^z", "^a", "^s", "%{F4}", "kAnMa", "{TIMER 1}",
                        "{TIMER 3}", "{TIMER 5}", "{TIMER 10}", "rEnZoKuS", "rEnZoKuE",
                        "fIleSeLeCt", "fIleSeLeCtNeXt", "fIleSeLeCtPrEv", "FiLeNaMeS",
                        "FiLeNuMS", "FiLeNaMe", "ReNzOkUkAiSu", "tExT", "tExTSET"})
    EXPECT_TRUE(codes.contains(QLatin1String(c))) << c;
  for (int slot = 0; slot < 10; ++slot) {
    bool text = false, set = false;
    for (int i = 0; i < f.state.keyFileRows; ++i) {
      const KeyEntry& e = f.state.keyTable[size_t(i)];
      if (e.codes[1] != QString::number(slot)) continue;
      text |= e.codes[0] == QStringLiteral("tExT");
      set |= e.codes[0] == QStringLiteral("tExTSET");
    }
    EXPECT_TRUE(text && set) << "slot " << slot;
  }
}

// The sample a new user starts with: an xterm as target, six named slots
// whose keys all exist in the shipped key.txt, and texts for them to type.
TEST(DataFiles, SampleCommandSetLoadsWithTheShippedKeys) {
  test::Folder f;
  f.write(QStringLiteral("key.txt"), source("key.txt"));
  QFile built(QStringLiteral(VIMBLE_BINARY_DIR "/sample.vmb"));
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  f.write(QStringLiteral("sample.vmb"), built.readAll());
  ASSERT_FALSE(key_read(f.state).has_value());
  new_command_set(f.state);
  test::RecordingDialogs dialogs;
  QString name = QStringLiteral("sample");
  EXPECT_EQ(file_read(f.state, name, dialogs), 0);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(f.state.fileHeader.version, QStringLiteral("Vimble Version 1.21"));
  EXPECT_TRUE(f.state.fileHeader.program.startsWith(QStringLiteral("xterm "))) << qPrintable(f.state.fileHeader.program);
  ASSERT_EQ(f.state.commandSlots.size(), size_t(20));
  const struct {
    const char* name;
    int keys;
    int count;
  } want[] = {{"Hello", 2, 0}, {"日本語", 2, 0}, {"Keys", 4, 0}, {"Wait 3s", 5, 0}, {"Repeat 3", 3, 3}, {"Clear", 2, 0}};
  for (size_t s = 0; s < f.state.commandSlots.size(); ++s) {
    const CommandSlot& slot = f.state.commandSlots[s];
    if (s >= std::size(want)) {
      EXPECT_TRUE(slot.name.isEmpty() && slot.keys.isEmpty()) << "slot " << s + 1;
      continue;
    }
    EXPECT_EQ(slot.name, QString::fromUtf8(want[s].name));
    // Every reference survived re-linking against key.txt: none dropped.
    EXPECT_EQ(slot.keys.split(QLatin1Char(',')).size(), want[s].keys) << qPrintable(slot.keys);
    EXPECT_FALSE(slot.keys.endsWith(QLatin1Char(','))) << qPrintable(slot.keys);
    EXPECT_EQ(slot.repeat, want[s].count > 0 ? 1 : 0);
    EXPECT_EQ(slot.count, want[s].count);
  }
  EXPECT_EQ(f.state.commandSlots[1].text, QStringLiteral("echo こんにちは、Vimble です"));
  EXPECT_TRUE(f.state.commandSlots[3].keys.contains(QStringLiteral("3秒待つ")));
}

}  // namespace
}  // namespace vimble
