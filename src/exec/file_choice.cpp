#include "exec/file_choice.h"

#include <algorithm>

namespace vimble {

void choose_file(AppState& state, FileChoicePort& port, int16_t mode, int16_t& more, QString& name) {
  name.clear();
  int16_t& pos = state.runState.filePosition;
  if (state.restartFileChoice == 1) {
    pos = 0;
    state.restartFileChoice = 0;
  }
  if (mode == 0) {
    port.show_centred();
    pos = 0;
    return;
  }
  port.ensure_loaded();
  const int c = port.file_count();
  if (mode == 1) {
    int p = int(pos) + 1;
    if (p > 0) {
      for (int i = p; i <= c; ++i) {
        if (!port.is_selected(i - 1)) continue;
        p = i;
        name = port.file_name(i - 1);
        more = -1;
        for (int j = i + 1; j <= c; ++j)
          if (port.is_selected(j - 1)) {
            more = 1;
            break;
          }
        break;
      }
    }
    if (p > c) p = c + 1;
    pos = int16_t(std::clamp(p, -1, 32767));
  } else if (mode == 2) {
    int p = int(pos) - 1;
    if (p <= c) {
      for (int i = p; i >= 1; --i) {
        if (!port.is_selected(i - 1)) continue;
        p = i;
        name = port.file_name(i - 1);
        more = -1;
        for (int j = i - 1; j >= 1; --j)
          if (port.is_selected(j - 1)) {
            more = 1;
            break;
          }
        break;
      }
    }
    if (p < -1) p = -1;
    pos = int16_t(std::clamp(p, -1, 32767));
  }
}

QString chosen_path(const AppState& state, const QString& name) {
  if (state.chosenFolder.endsWith(QLatin1Char('/'))) return state.chosenFolder + name;
  return state.chosenFolder + QLatin1Char('/') + name;
}

QString escape_key_string(const QString& text) {
  static const QString special = QStringLiteral("+^%~(){}[]");
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    if (special.contains(c)) {
      out += QLatin1Char('{');
      out += c;
      out += QLatin1Char('}');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vimble
