#include "panel/hotkey_binding.h"

#include <cstdio>

namespace vimble {
namespace {
// The grab a check tries and gives back at once; no slot has this number.
constexpr int kCheckId = 1 << 30;
}  // namespace

HotkeyBinding::HotkeyBinding(AppState& state, Desktop& desktop, std::function<void(int)> pressed)
    : state_(state), desktop_(desktop), pressed_(std::move(pressed)) {}

HotkeyBinding::~HotkeyBinding() { release(); }

void HotkeyBinding::release() {
  for (const auto& [slot, text] : bound_) desktop_.grab_hotkey(slot, QString(), nullptr, nullptr);
  bound_.clear();
  taken_.clear();
}

void HotkeyBinding::update() {
  SlotHotkeys wanted;
  for (const auto& [slot, text] : current_hotkeys(state_))
    if (slot >= 0 && slot < int(state_.commandSlots.size())) wanted[slot] = text;
  for (const auto& [slot, text] : bound_) {
    const auto it = wanted.find(slot);
    if (it != wanted.end() && it->second == text) continue;
    desktop_.grab_hotkey(slot, QString(), nullptr, nullptr);
    taken_.erase(slot);
  }
  for (const auto& [slot, text] : wanted) {
    const auto it = bound_.find(slot);
    if (it != bound_.end() && it->second == text) continue;
    QString why;
    if (desktop_.grab_hotkey(slot, text, [this, slot = slot] { pressed_(slot); }, &why))
      taken_.insert(slot);
    else
      std::fprintf(stderr, "vimble: the hotkey of slot %d does nothing: %s\n", slot + 1, qPrintable(why));
  }
  bound_ = std::move(wanted);
}

bool HotkeyBinding::check(int slot, const QString& combination, QString* message) {
  const QString text = normal_combination(combination);
  auto refuse = [&](const QString& why) {
    if (message) *message = why;
    return false;
  };
  if (text.isEmpty()) return refuse(QStringLiteral("「%1」はキーの組み合わせではありません。").arg(combination));
  const int other = slot_with_hotkey(state_, text, slot);
  if (other >= 0)
    return refuse(QStringLiteral("ホットキー「%1」はすでに「%2」（%3番）に設定されています。")
                      .arg(text, state_.commandSlots.size() > size_t(other) ? state_.commandSlots[size_t(other)].name : QString())
                      .arg(other + 1));
  const auto mine = bound_.find(slot);
  if (mine != bound_.end() && mine->second == text && taken_.count(slot)) return true;
  QString why;
  if (!desktop_.grab_hotkey(kCheckId, text, nullptr, &why))
    return refuse(QStringLiteral("ホットキー「%1」は使えません。\r%2").arg(text, why));
  desktop_.grab_hotkey(kCheckId, QString(), nullptr, nullptr);
  return true;
}

}  // namespace vimble
