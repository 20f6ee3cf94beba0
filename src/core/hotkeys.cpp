#include "core/hotkeys.h"

#include "core/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace vimble {

KeyCombination parse_combination(const QString& text) {
  KeyCombination c;
  QString rest = text.trimmed();
  // "Ctrl++" is Ctrl with the plus key.
  QString key;
  if (rest.endsWith(QLatin1String("++")) || rest == QLatin1String("+")) {
    key = QStringLiteral("+");
    rest.chop(rest == QLatin1String("+") ? 1 : 2);
  } else {
    const qsizetype plus = rest.lastIndexOf(QLatin1Char('+'));
    key = rest.mid(plus + 1).trimmed();
    rest = plus < 0 ? QString() : rest.left(plus);
  }
  if (key.isEmpty()) return {};
  if (!rest.isEmpty()) {
    for (const QString& part : rest.split(QLatin1Char('+'))) {
      const QString m = part.trimmed().toLower();
      if (m == QLatin1String("ctrl") || m == QLatin1String("control")) c.ctrl = true;
      else if (m == QLatin1String("alt")) c.alt = true;
      else if (m == QLatin1String("shift")) c.shift = true;
      else if (m == QLatin1String("super") || m == QLatin1String("meta") || m == QLatin1String("win")) c.super = true;
      else return {};
    }
  }
  c.key = key;
  return c;
}

QString combination_text(const KeyCombination& c) {
  if (!c.valid()) return {};
  QStringList parts;
  if (c.ctrl) parts << QStringLiteral("Ctrl");
  if (c.alt) parts << QStringLiteral("Alt");
  if (c.shift) parts << QStringLiteral("Shift");
  if (c.super) parts << QStringLiteral("Super");
  parts << c.key;
  return parts.join(QLatin1Char('+'));
}

QString normal_combination(const QString& text) { return combination_text(parse_combination(text)); }

QString hotkey_file_key(const AppState& state) {
  const int j = state.recentIndex;
  if (j < 0 || j >= int(state.settings.recentFiles.size())) return {};
  const QString listed = state.settings.recentFiles[size_t(j)];
  if (listed.isEmpty()) return {};
  return QDir::cleanPath(QFileInfo(state.program_path(listed)).absoluteFilePath());
}

const SlotHotkeys& current_hotkeys(const AppState& state) {
  static const SlotHotkeys none;
  const auto it = state.hotkeys.find(hotkey_file_key(state));
  return it == state.hotkeys.end() ? none : it->second;
}

QString slot_hotkey(const AppState& state, int slot) {
  const SlotHotkeys& keys = current_hotkeys(state);
  const auto it = keys.find(slot);
  return it == keys.end() ? QString() : it->second;
}

void set_slot_hotkey(AppState& state, int slot, const QString& combination) {
  const QString file = hotkey_file_key(state);
  const QString text = normal_combination(combination);
  if (text.isEmpty()) {
    auto it = state.hotkeys.find(file);
    if (it == state.hotkeys.end()) return;
    it->second.erase(slot);
    if (it->second.empty()) state.hotkeys.erase(it);
    return;
  }
  state.hotkeys[file][slot] = text;
}

int slot_with_hotkey(const AppState& state, const QString& combination, int except) {
  const QString text = normal_combination(combination);
  if (text.isEmpty()) return -1;
  for (const auto& [slot, keys] : current_hotkeys(state))
    if (slot != except && keys == text) return slot;
  return -1;
}

void move_hotkeys(AppState& state, const QString& fromKey, const QString& toKey) {
  if (fromKey == toKey) return;
  auto it = state.hotkeys.find(fromKey);
  if (it == state.hotkeys.end()) return;
  SlotHotkeys keys = std::move(it->second);
  state.hotkeys.erase(it);
  state.hotkeys[toKey] = std::move(keys);
}

void read_hotkeys(QSettings& store, HotkeyStore& hotkeys) {
  hotkeys.clear();
  const int files = store.beginReadArray(QStringLiteral("Hotkeys"));
  for (int i = 0; i < files; ++i) {
    store.setArrayIndex(i);
    const QString file = store.value(QStringLiteral("file")).toString();
    if (file.isEmpty()) continue;
    for (const QString& name : store.childKeys()) {
      if (!name.startsWith(QLatin1String("slot"))) continue;
      bool ok = false;
      const int slot = name.mid(4).toInt(&ok);
      // A comma in the text makes QSettings read a list.
      const QVariant v = store.value(name);
      const QString text = normal_combination(
          v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString());
      if (ok && slot >= 1 && !text.isEmpty()) hotkeys[file][slot - 1] = text;
    }
  }
  store.endArray();
}

void write_hotkeys(QSettings& store, const HotkeyStore& hotkeys) {
  store.remove(QStringLiteral("Hotkeys"));
  store.beginWriteArray(QStringLiteral("Hotkeys"));
  int i = 0;
  for (const auto& [file, keys] : hotkeys) {
    // A set that was never saved has no file to keep its keys for.
    if (file.isEmpty() || keys.empty()) continue;
    store.setArrayIndex(i++);
    store.setValue(QStringLiteral("file"), file);
    for (const auto& [slot, text] : keys) store.setValue(QStringLiteral("slot%1").arg(slot + 1), text);
  }
  store.endArray();
}

}  // namespace vimble
