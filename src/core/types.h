#pragma once
// Records shared by every part of the program.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace vimble {

// One row of the key table.
struct KeyEntry {
  int16_t kind = 0;
  QString caption;
  QString name;
  std::array<QString, 6> codes;
};

struct FileHeader {
  QString version;
  QString program;
  int16_t slotCount = 0;
};

struct CommandSlot {
  QString text;
  QString keys;  // stored key references: "(index)name,(index)name"
  QString name;
  uint8_t repeat = 0;  // 1 = repeat on
  int16_t count = 0;
};

// What a command set holds apart from its version: the part a user composes.
struct StoredSet {
  QString program;
  std::vector<CommandSlot> commandSlots;
};

struct PanelSettings {
  int32_t rows = 11;
  int32_t columns = 2;
  int32_t zOrder = 0;  // 1: normal stacking, anything else: always on top
  int32_t top = 0;     // twips
  int32_t left = 0;
  int32_t width = 0;   // 0 keeps the designed placement
  int32_t height = 0;
  std::array<QString, 10> recentFiles;
  uint8_t fontAutoFit = 1;  // 0: fit the button font, 1: do not
  int32_t mouseMoveWait = 500;
  int32_t mouseClickWait = 500;
  int32_t mouseDoubleClickWait = 20;
  QString supportAddress;
  // X key name of the STOP key that works in every program; empty: none.
  QString stopKey = QStringLiteral("Pause");
  // 1: the target's input method passes the typed keys through unconverted
  // while a run types; 0: it converts them as it would the user's.
  uint8_t inputMethodOff = 1;
};

// One recent-file item of the panel's File menu; item 0 is the hidden template.
struct RecentMenuItem {
  QString caption;
  bool visible = false;
  bool checked = false;
};

// A slot's settings copied in the key sequence editor, for pasting into
// another slot; it outlives the editor.
struct SlotClipboard {
  QString name;
  uint8_t repeat = 0;
  QString count;           // the count box's text as it stood
  QStringList entries;     // sequence entries in display form
  bool filled() const { return !name.isEmpty() || !entries.isEmpty(); }
};

struct RunState {
  int16_t continuous = 0;
  QString continuousKeys;
  int32_t fileNumber = 0;
  QString fileNamePrefix;
  int16_t filePosition = 0;
};

}  // namespace vimble
