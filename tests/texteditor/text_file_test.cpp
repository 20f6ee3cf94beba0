// Whole text files in code page 932, and what code page 932 cannot hold.
#include "core/sjis.h"
#include "texteditor/sjis_measure.h"
#include "texteditor/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimble;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray bytes_of(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// ～ ① 髙 (extensions of code page 932) and ｶﾞ (half-width), with every kind of line end.
const QByteArray kMixed = QByteArray("\x81\x60\x87\x40\xFB\xFC\xB6\xDE\r\na\nb\rc", 15);

TEST(TextFile, ReadsEveryLineEndAndWritesCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mixed.txt");
  put(path, kMixed);
  QString text;
  ASSERT_TRUE(read_text_file(path, text));
  EXPECT_EQ(text, u("～①髙ｶﾞ\na\nb\nc"));
  ASSERT_TRUE(write_text_file(dir.filePath("out.txt"), text));
  EXPECT_EQ(bytes_of(dir.filePath("out.txt")), QByteArray("\x81\x60\x87\x40\xFB\xFC\xB6\xDE\r\na\r\nb\r\nc", 17));
}

TEST(TextFile, EmptyFileGivesEmptyText) {
  QTemporaryDir dir;
  put(dir.filePath("e.txt"), QByteArray());
  QString text = QStringLiteral("old");
  ASSERT_TRUE(read_text_file(dir.filePath("e.txt"), text));
  EXPECT_TRUE(text.isEmpty());
}

TEST(TextFile, WritingReplacesALongerFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.txt");
  put(path, QByteArray(100, 'x'));
  ASSERT_TRUE(write_text_file(path, u("あ\r\n")));
  EXPECT_EQ(bytes_of(path), QByteArray("\x82\xA0\r\n"));
}

TEST(TextFile, FailuresAreReported) {
  QTemporaryDir dir;
  QString text = QStringLiteral("kept"), error;
  EXPECT_FALSE(read_text_file(dir.filePath("missing.txt"), text, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(text, QStringLiteral("kept"));
  EXPECT_FALSE(read_text_file(dir.path(), text, &error)) << "a folder is not a text file";
  error.clear();
  EXPECT_FALSE(write_text_file(dir.filePath("no/such/folder/x.txt"), text, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(TextFile, LineEndConversions) {
  EXPECT_EQ(to_screen_lines(u("a\r\nb\rc\nd\r")), u("a\nb\nc\nd\n"));
  EXPECT_EQ(to_crlf_lines(u("a\nb\r\nc\r")), u("a\r\nb\r\nc\r\n"));
}

TEST(SjisMeasure, WidthsFollowTheStoredBytes) {
  const QString text = u("aｱ漢～😀ä");
  const std::vector<uint8_t> expected{1, 1, 2, 2, 1, 0, 1};
  EXPECT_EQ(sjis_widths(text), expected);
}

TEST(SjisMeasure, UnstorableCharactersAreListedOnce) {
  EXPECT_EQ(unstorable_characters(u("a?～①髙ｶﾞ")), QString());
  EXPECT_EQ(unstorable_characters(u("aä😀?äé")), u("ä😀é"));
  EXPECT_EQ(unstorable_characters(u("äéíóú"), 2), u("äé"));
}

}  // namespace
