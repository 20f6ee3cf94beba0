#include "platform/input_method_desktop.h"

#include <QCoreApplication>

namespace vimble {

InputMethodDesktop::InputMethodDesktop(Desktop& inner, std::vector<std::unique_ptr<InputMethodBus>> buses,
                                       std::function<bool()> wanted)
    : inner_(inner),
      switch_(
          std::move(buses), [this](const std::vector<std::string>& lines) { inner_.keep_input_method_notes(lines); },
          [this] { inner_.wait_keys_handled(); }),
      wanted_(std::move(wanted)) {}

InputMethodDesktop::~InputMethodDesktop() {
  // D-Bus needs the application still there.
  if (QCoreApplication::instance()) restore();
}

void InputMethodDesktop::finish_start_up() {
  inner_.finish_start_up();
  if (std::exchange(startedUp_, true)) return;
  switch_.restore_left(inner_.take_left_input_method_notes());
}

void InputMethodDesktop::before_keys() {
  finish_start_up();
  if (!switch_.switched() && wanted_ && !wanted_()) return;
  switch_.pass_through();
}

bool InputMethodDesktop::send_keys(const QString& text, bool wait) {
  before_keys();
  ++typing_;
  const bool sent = inner_.send_keys(text, wait);
  --typing_;
  if (typing_ == 0 && std::exchange(restorePending_, false)) restore();
  return sent;
}

void InputMethodDesktop::press_key(PressKey key, KeyDirection direction) {
  before_keys();
  inner_.press_key(key, direction);
}

void InputMethodDesktop::release_all() {
  inner_.release_all();
  // From the events a long text lets run (an ending signal): the text ends at
  // its next character, and the input method comes back after it.
  if (typing_ > 0) {
    restorePending_ = true;
    return;
  }
  restore();
}

void InputMethodDesktop::restore() {
  // Keys still on their way through the target would be converted once the
  // input method is back.
  if (switch_.holds()) inner_.wait_keys_handled();
  switch_.restore();
}

}  // namespace vimble
