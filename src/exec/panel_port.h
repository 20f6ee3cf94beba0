#pragma once
// The panel as the interpreter sees it: its buttons and the few windows a run
// may open. The panel window implements it; tests use a recording fake.
#include <QString>

namespace vimble {

class PanelPort {
 public:
  virtual ~PanelPort() = default;

  virtual int buttonCount() const = 0;
  virtual int programButton() const = 0;
  virtual int stopButton() const = 0;
  // Tag of Command1(n): the decimal text of its key-table index.
  virtual QString buttonTag(int n) const = 0;
  virtual QString buttonCaption(int n) const = 0;
  virtual void setButtonEnabled(int n, bool enabled) = 0;
  // Dialog steps first give the keyboard focus to the panel window.
  virtual void focusPanel() = 0;
  // A launch error 52 or 53 opens the command set editor so the path can be fixed.
  virtual void openCommandSettings() = 0;
};

}  // namespace vimble
