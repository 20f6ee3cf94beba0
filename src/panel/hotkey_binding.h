#pragma once
// Keeps the desktop's hotkey grabs in step with the current set's hotkeys.
#include "core/app_state.h"
#include "core/hotkeys.h"
#include "platform/desktop.h"

#include <QString>

#include <functional>
#include <set>

namespace vimble {

class HotkeyBinding {
 public:
  HotkeyBinding(AppState& state, Desktop& desktop, std::function<void(int slot)> pressed);
  ~HotkeyBinding();
  HotkeyBinding(const HotkeyBinding&) = delete;
  HotkeyBinding& operator=(const HotkeyBinding&) = delete;

  // Grabs the hotkeys that changed since the last call and gives back those
  // gone; one that cannot be taken is said once on standard error.
  void update();
  void release();
  // Whether the slot may take the combination: no other slot of the set has
  // it, and the desktop can take it now. The message names it when not.
  bool check(int slot, const QString& combination, QString* message);

 private:
  AppState& state_;
  Desktop& desktop_;
  std::function<void(int)> pressed_;
  SlotHotkeys bound_;     // what update() last asked for
  std::set<int> taken_;   // ... and got
};

}  // namespace vimble
