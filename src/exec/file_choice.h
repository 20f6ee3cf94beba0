#pragma once
// Sending the files chosen in the file choice window one at a time.
#include "core/app_state.h"

#include <QString>

#include <cstdint>

namespace vimble {

// The file choice window as the interpreter sees it.
class FileChoicePort {
 public:
  virtual ~FileChoicePort() = default;
  // Creates the window hidden (pattern "*.*", no selection) unless it exists.
  virtual void ensure_loaded() = 0;
  // Creates the window if needed and shows it, not modal, in the middle of the screen.
  virtual void show_centred() = 0;
  virtual int file_count() const = 0;
  // i counts from 0.
  virtual bool is_selected(int i) const = 0;
  virtual QString file_name(int i) const = 0;
};

// mode 0 opens the window, 1 finds the next selected file, 2 the previous one.
// more is written only when a file is found: 1 when further selected files follow in
// that direction, -1 when it is the last one. name is empty when none was found.
void choose_file(AppState& state, FileChoicePort& port, int16_t mode, int16_t& more, QString& name);

// The full path of a chosen file in chosenFolder.
QString chosen_path(const AppState& state, const QString& name);

// A path typed as itself through the key-string syntax: + ^ % ~ ( ) { } [ ] in braces.
QString escape_key_string(const QString& text);

}  // namespace vimble
