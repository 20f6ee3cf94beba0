// Writes the sample command set, sample.vmb, with the program's own command
// file writer, so the shipped file always has the current layout.
// Usage: make_sample KEY_FOLDER OUT_FILE
// KEY_FOLDER holds the key.txt whose key names the sample's sequences use.
#include "core/app_state.h"
#include "core/command_file.h"
#include "core/key_table.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <iterator>

using namespace vimble;

namespace {

struct SampleSlot {
  const char* name;
  QStringList keys;  // key names from key.txt
  int repeatCount;   // 0: no repeat
};

// Texts of slots 1 to 7, typed by the keys "ﾃｷｽﾄ1送信" to "ﾃｷｽﾄ7送信".
const char* const kTexts[] = {
    "echo Hello from Vimble", "echo こんにちは、Vimble です", "echo 1 3", "2 ", "date", "echo again", "clear",
};

QString text_key(int n) { return QStringLiteral("ﾃｷｽﾄ%1送信").arg(n); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_sample KEY_FOLDER OUT_FILE\n");
    return 2;
  }
  AppState state;
  state.programFolder = QString::fromLocal8Bit(argv[1]);
  if (auto err = key_read(state)) {
    std::fprintf(stderr, "make_sample: %s\n", qPrintable(err->message()));
    return 1;
  }
  new_command_set(state);
  // xterm with a scalable font, so the Japanese line shows its characters.
  state.fileHeader.program = QStringLiteral("xterm -fa Monospace -fs 13 -geometry 70x20");

  const QString enter = QStringLiteral("ｴﾝﾀｰ");
  const SampleSlot sampleSlots[] = {
      {"Hello", {text_key(1), enter}, 0},
      {"日本語", {text_key(2), enter}, 0},
      // "echo 1 3", one step left, "2 ": the line runs as "echo 1 2 3".
      {"Keys", {text_key(3), QStringLiteral("←"), text_key(4), enter}, 0},
      {"Wait 3s", {text_key(5), enter, QStringLiteral("3秒待つ"), text_key(5), enter}, 0},
      {"Repeat 3", {text_key(6), enter, QStringLiteral("1秒待つ")}, 3},
      {"Clear", {text_key(7), enter}, 0},
  };
  int references = 0;
  for (size_t s = 0; s < std::size(sampleSlots); ++s) {
    CommandSlot& slot = state.commandSlots[s];
    slot.name = QString::fromUtf8(sampleSlots[s].name);
    QStringList stored;
    for (const QString& key : sampleSlots[s].keys) stored.append(QStringLiteral("(0)") + key);
    references += int(stored.size());
    slot.keys = stored.join(QLatin1Char(','));
    slot.repeat = sampleSlots[s].repeatCount > 0 ? 1 : 0;
    slot.count = int16_t(sampleSlots[s].repeatCount);
  }
  for (size_t t = 0; t < std::size(kTexts); ++t) state.commandSlots[t].text = QString::fromUtf8(kTexts[t]);
  // The real indexes come from the names; a name key.txt lacks would drop out.
  key_relink(state);
  int linked = 0;
  for (const CommandSlot& slot : state.commandSlots)
    if (!slot.keys.isEmpty()) linked += int(slot.keys.count(QLatin1Char(',')) + 1);
  if (linked != references) {
    std::fprintf(stderr, "make_sample: key.txt lacks a key the sample uses\n");
    return 1;
  }

  const QFileInfo out(QString::fromLocal8Bit(argv[2]));
  state.programFolder = out.absolutePath();
  QString name = out.fileName();
  if (file_write(state, name) != 0) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
