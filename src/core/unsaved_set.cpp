#include "core/unsaved_set.h"

#include "core/hotkeys.h"

#include "core/command_file.h"
#include "core/recent.h"
#include "core/sjis.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vimble {
namespace {

bool slot_is_blank(const CommandSlot& s) {
  return s.text.isEmpty() && s.keys.isEmpty() && s.name.isEmpty() && s.count == 0;
}

bool same_slot(const CommandSlot& a, const CommandSlot& b) {
  return a.text == b.text && a.keys == b.keys && a.name == b.name && a.repeat == b.repeat &&
         a.count == b.count;
}

// The slots the file gets: slotCount of them, missing ones empty.
size_t stored_slot_count(const AppState& state) {
  return size_t(std::max<int>(state.fileHeader.slotCount, 0));
}

// Everything the file will hold as text, to find what code page 932 cannot.
QString all_texts(const AppState& state) {
  QString all = state.fileHeader.program;
  const size_t n = std::min(stored_slot_count(state), state.commandSlots.size());
  for (size_t k = 0; k < n; ++k) {
    const CommandSlot& s = state.commandSlots[k];
    all += s.text + s.keys + s.name;
  }
  return all;
}

// A name the load finds again: something before ".vmb", and no folder part
// unless it is the current file's own listed path.
bool loadable_name(const AppState& state, const QString& name) {
  const QString stem = name.chopped(4);
  if (stem.isEmpty() || stem.endsWith(QLatin1Char('/'))) return false;
  if (name.contains(QLatin1Char('/')) && name != current_recent_name(state)) return false;
  return !name.contains(QChar(0));
}

bool write_under(AppState& state, Dialogs& dialogs, QString name) {
  QString error;
  if (file_write(state, name, &error) != 0) {
    // A failed save must not look like a success: say why, keep the editor and the list.
    if (!QFileInfo(state.program_path(name)).dir().exists()) error = QStringLiteral("フォルダがありません。");
    if (error.isEmpty()) error = QStringLiteral("書き込みに失敗しました。");
    dialogs.message(QStringLiteral("ファイルを保存できません。\r") + name + u'\r' + error, Dialogs::Icon::Critical);
    return false;
  }
  recent_add(state, name);
  return true;
}

}  // namespace

StoredSet current_set(const AppState& state) {
  StoredSet set;
  set.program = state.fileHeader.program;
  const size_t n = std::min(stored_slot_count(state), state.commandSlots.size());
  set.commandSlots.assign(state.commandSlots.begin(), state.commandSlots.begin() + qsizetype(n));
  return set;
}

void restore_set(AppState& state, const StoredSet& set) {
  state.fileHeader.program = set.program;
  const size_t keep = std::max(state.commandSlots.size(), set.commandSlots.size());
  state.commandSlots.assign(keep, CommandSlot{});
  std::copy(set.commandSlots.begin(), set.commandSlots.end(), state.commandSlots.begin());
}

void mark_set_stored(AppState& state) { state.storedSet = current_set(state); }

bool set_is_blank(const AppState& state) {
  if (!state.fileHeader.program.isEmpty()) return false;
  return std::all_of(state.commandSlots.begin(), state.commandSlots.end(), slot_is_blank);
}

bool has_unsaved_changes(const AppState& state) {
  if (state.recentIndex < 0) return !set_is_blank(state);
  const StoredSet now = current_set(state);
  if (now.program != state.storedSet.program) return true;
  const CommandSlot empty;
  const size_t n = std::max(now.commandSlots.size(), state.storedSet.commandSlots.size());
  for (size_t k = 0; k < n; ++k) {
    const CommandSlot& a = k < now.commandSlots.size() ? now.commandSlots[k] : empty;
    const CommandSlot& b = k < state.storedSet.commandSlots.size() ? state.storedSet.commandSlots[k] : empty;
    if (!same_slot(a, b)) return true;
  }
  return false;
}

bool save_command_set(AppState& state, Dialogs& dialogs) {
  const QString answer =
      dialogs.input(QStringLiteral("設定をファイルに登録します。ファイル名を設定してください。"),
                    QStringLiteral("コマンドファイルの登録"), current_recent_name(state));
  if (answer.isEmpty()) return false;
  const QString name = normalize_name(answer);
  if (!loadable_name(state, name)) {
    dialogs.message(QStringLiteral("このファイル名では登録できません。\r") + answer, Dialogs::Icon::Exclamation);
    return false;
  }
  const QString lost = unstorable_characters(all_texts(state));
  if (!lost.isEmpty()) {
    const Dialogs::Answer a = dialogs.message(
        QStringLiteral("設定は保存できない文字「%1」を含みます。\rその文字は「?」になります。保存しますか？").arg(lost),
        Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo);
    if (a != Dialogs::Answer::Yes) return false;
  }
  const QString hotkeysOf = hotkey_file_key(state);
  if (!write_under(state, dialogs, name)) return false;
  // The set keeps its hotkeys under its new name; a set that had no file yet
  // hands them over.
  const QString file = hotkey_file_key(state);
  if (hotkeysOf.isEmpty()) {
    move_hotkeys(state, hotkeysOf, file);
  } else if (file != hotkeysOf && !state.hotkeys.count(file)) {
    const auto it = state.hotkeys.find(hotkeysOf);
    if (it != state.hotkeys.end()) state.hotkeys[file] = it->second;
  }
  return true;
}

bool may_drop_unsaved_set(AppState& state, Dialogs& dialogs) {
  if (!has_unsaved_changes(state)) return true;
  switch (dialogs.message(kUnsavedQuestion, Dialogs::Icon::None, Dialogs::Buttons::YesNoCancel)) {
    case Dialogs::Answer::Yes: return save_command_set(state, dialogs);
    case Dialogs::Answer::No: return true;
    default: return false;
  }
}

}  // namespace vimble
