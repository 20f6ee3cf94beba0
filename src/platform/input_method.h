#pragma once
// The target's input method (ibus, fcitx5) while Vimble types: an input method
// reads every key a program gets, synthetic ones too, and would turn romaji
// into kana and drop keysyms it does not know. For the typing it is switched
// to passing keys through, and afterwards put back exactly as it was. This
// part decides; each framework's own interface does the switching.
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vimble {

// What typing cares about in one framework's state.
struct InputMethodState {
  QString engine;       // ibus: the global engine; fcitx5: the current input method
  bool active = false;  // fcitx5: the input context is active (fcitx5-remote -o)
  bool operator==(const InputMethodState&) const = default;
};

// One input method framework, through its own interface.
class InputMethodBus {
 public:
  virtual ~InputMethodBus() = default;
  // "ibus", "fcitx5": names the framework in what is recorded.
  virtual QString name() const = 0;
  // Nothing when the framework does not run here.
  virtual std::optional<InputMethodState> read() = 0;
  // Whether keys typed in this state reach the program converted.
  virtual bool converts(const InputMethodState& state) const = 0;
  // Switches to direct input; false when the framework refused.
  virtual bool pass_through(const InputMethodState& now) = 0;
  // Puts the saved state back.
  virtual bool restore(const InputMethodState& saved) = 0;
};

// One saved state as a line of the record a crashed Vimble leaves behind.
std::string format_input_method_note(const QString& bus, const InputMethodState& saved);
struct InputMethodNote {
  QString bus;
  InputMethodState saved;
  bool operator==(const InputMethodNote&) const = default;
};
std::optional<InputMethodNote> parse_input_method_note(const std::string& line);

class InputMethodSwitch {
 public:
  // keepNotes(lines) is told, before each switch and after each restore, what
  // must be restored should this process end without doing it. settle() runs
  // before the states are read when some framework runs: the focused program
  // must have told its input method that it has the focus (fcitx5 keeps a
  // state per program).
  InputMethodSwitch(std::vector<std::unique_ptr<InputMethodBus>> buses,
                    std::function<void(const std::vector<std::string>&)> keepNotes,
                    std::function<void()> settle = nullptr);

  // Before keys are typed: every framework that would convert them passes
  // them through until restore(). Once until then: later calls cost nothing.
  void pass_through();
  // Everything pass_through() switched goes back as it was.
  void restore();
  // What a Vimble that ended without restoring left: put back where the
  // framework still passes keys through (the user has not changed it since).
  void restore_left(const std::vector<std::string>& notes);

  bool switched() const { return switched_; }
  // Something was switched and is still to be restored.
  bool holds() const { return !saved_.empty(); }

 private:
  struct Saved {
    InputMethodBus* bus;
    InputMethodState state;
  };
  void keep();

  std::vector<std::unique_ptr<InputMethodBus>> buses_;
  std::function<void(const std::vector<std::string>&)> keepNotes_;
  std::function<void()> settle_;
  std::vector<Saved> saved_;
  bool switched_ = false;
};

// The frameworks this desktop offers, each through its D-Bus interface.
// systemLayout() names the keyboard layout in use ("us", "jp"), for picking
// a direct input that keeps it.
std::vector<std::unique_ptr<InputMethodBus>> make_input_method_buses(std::function<QString()> systemLayout);

}  // namespace vimble
