#pragma once
// The one object that owns what lives from start-up to the end of the program.
// Windows and the interpreter receive it by reference; there are no globals.
#include "core/hotkeys.h"
#include "core/types.h"

#include <array>
#include <vector>

namespace vimble {

inline const QString kVersionText = QStringLiteral("Version 1.21");

struct AppState {
  // Where key.txt, the command files, the recent-file file and ReadMe.txt live.
  QString programFolder;
  // The executable's name: settings application and recent-file file ("vimble.ini").
  QString appName = QStringLiteral("vimble");

  std::vector<KeyEntry> keyTable;  // key_count == keyTable.size()
  int keyFileRows = 0;             // rows of keyTable that came from key.txt

  FileHeader fileHeader;
  std::vector<CommandSlot> commandSlots;
  // The set as its file holds it (as last loaded or saved); what differs from
  // it is unsaved.
  StoredSet storedSet;

  PanelSettings settings;
  // The slots' hotkeys of every command file (the settings store keeps them).
  HotkeyStore hotkeys;
  int16_t recentIndex = -1;
  uint8_t markedRecentItem = 0;
  std::array<RecentMenuItem, 11> recentItems;

  // Run state.
  int32_t targetTaskId = 0;
  uint8_t stopRequested = 0;
  int16_t currentSlot = 0;
  int16_t lastButton = 0;
  int16_t targetActivated = 0;
  uint8_t timerMinutes = 0;
  RunState runState;
  uint8_t restartFileChoice = 0;
  QString chosenFolder;
  std::array<QString, 11> specialKeys;  // 1 to 10 used

  QString versionText = kVersionText;
  QString captureText;
  SlotClipboard slotClipboard;  // the key sequence editor's copy buffer

  int16_t key_count() const { return static_cast<int16_t>(keyTable.size()); }
  // Slot buttons of the grid: (rows - 1) x columns.
  int slot_capacity() const { return (settings.rows - 1) * settings.columns; }
  // Path of a file in the program folder; an absolute name stays as it is.
  QString program_path(const QString& name) const;
};

}  // namespace vimble
