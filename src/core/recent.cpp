#include "core/recent.h"

#include "core/command_file.h"

#include <QFileInfo>

namespace vimble {
namespace {

constexpr int kRecentCount = 10;

void set_item(AppState& state, int item, const QString& entry) {
  RecentMenuItem& m = state.recentItems[size_t(item)];
  m.caption = entry.isEmpty() ? QString() : recent_caption(item, entry);
  m.visible = !entry.isEmpty();
}

int find_entry(const AppState& state, const QString& name) {
  for (int k = 0; k < kRecentCount; ++k)
    if (state.settings.recentFiles[size_t(k)] == name) return k;
  return -1;
}

}  // namespace

QString recent_caption(int item, const QString& entry) {
  return QLatin1Char('&') + QString::number(item % 10) + QLatin1Char(' ') + entry;
}

void recent_check(AppState& state) {
  auto& files = state.settings.recentFiles;
  int w = 0;
  for (int k = 0; k < kRecentCount; ++k) {
    QString name = files[size_t(k)];
    files[size_t(k)].clear();
    if (name.isEmpty()) continue;
    if (name.contains(QChar(0))) continue;  // no file can have that name
    // A file under the very name listed ("a.VMB" opened in the chooser) is that file.
    name = listed_file_name(state, name);
    const QFileInfo info(state.program_path(name));
    if (info.exists() && !info.isDir()) files[size_t(w++)] = name;
  }
  state.recentItems[0] = RecentMenuItem{QStringLiteral("-"), false, false};
  for (int k = 0; k < kRecentCount; ++k) {
    set_item(state, k + 1, files[size_t(k)]);
    state.recentItems[size_t(k + 1)].checked = false;
  }
}

void recent_mark(AppState& state, int16_t item) {
  state.recentIndex = int16_t(item - 1);
  if (state.markedRecentItem != 0 && state.markedRecentItem <= kRecentCount)
    state.recentItems[state.markedRecentItem].checked = false;
  if (item > 0 && item <= kRecentCount) state.recentItems[size_t(item)].checked = true;
  state.markedRecentItem = (item > 0 && item <= kRecentCount) ? uint8_t(item) : 0;
}

void recent_add(AppState& state, const QString& name) {
  auto& files = state.settings.recentFiles;
  int n = find_entry(state, name);
  if (n < 0) n = find_entry(state, QString());
  if (n < 0) n = kRecentCount - 1;  // the last entry drops out
  for (int k = n; k >= 1; --k) {
    files[size_t(k)] = files[size_t(k - 1)];
    set_item(state, k + 1, files[size_t(k)]);
  }
  files[0] = name;
  set_item(state, 1, name);
  for (int k = 1; k <= kRecentCount; ++k) state.recentItems[size_t(k)].checked = false;
  recent_mark(state, 1);
}

QString current_recent_name(const AppState& state) {
  const int16_t r = state.recentIndex;
  if (r < 0 || size_t(r) >= state.settings.recentFiles.size()) return {};
  return state.settings.recentFiles[size_t(r)];
}

void recent_remove(AppState& state, const QString& name) {
  auto& files = state.settings.recentFiles;
  const int j = find_entry(state, name);
  if (j < 0 || name.isEmpty()) {
    recent_mark(state, int16_t(state.recentIndex + 1));
    return;
  }
  state.recentItems[size_t(j + 1)].checked = false;
  for (int k = j; k < kRecentCount - 1; ++k) {
    files[size_t(k)] = files[size_t(k + 1)];
    set_item(state, k + 1, files[size_t(k)]);
  }
  files[kRecentCount - 1].clear();
  set_item(state, kRecentCount, QString());
  if (j == state.recentIndex)
    state.recentIndex = -1;
  else if (j < state.recentIndex)
    state.recentIndex = int16_t(state.recentIndex - 1);
  recent_mark(state, int16_t(state.recentIndex + 1));
}

}  // namespace vimble
