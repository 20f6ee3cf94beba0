#pragma once
// The panel as the interpreter sees it: its buttons and the few windows a run
// may open. The panel window implements it; tests use a recording fake.
#include <QString>

namespace vimble {

class PanelPort {
 public:
  virtual ~PanelPort() = default;

  virtual int button_count() const = 0;
  virtual int program_button() const = 0;
  virtual int stop_button() const = 0;
  // Tag of panel button n: the decimal text of its key-table index.
  virtual QString button_tag(int n) const = 0;
  virtual QString button_caption(int n) const = 0;
  virtual void set_button_enabled(int n, bool enabled) = 0;
  // Dialog steps first give the keyboard focus to the panel window.
  virtual void focus_panel() = 0;
  // A launch error 52 or 53 opens the command set editor so the path can be fixed.
  virtual void open_command_settings() = 0;
};

}  // namespace vimble
