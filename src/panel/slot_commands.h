#pragma once
// Slots reached without the mouse: by number or name from the command line
// (`vimble --press`, `--list`, `--stop` sent to the running panel) and by
// their hotkeys. The answers are worked out here, away from the widgets.
#include "core/app_state.h"
#include "exec/panel_port.h"

#include <QString>

#include <functional>

namespace vimble {

// The slot (0-based) that panel button n runs, or -1.
int button_slot(const AppState& state, const PanelPort& panel, int n);
// The panel button that runs the slot, or -1 when none shows it.
int slot_button(const AppState& state, const PanelPort& panel, int slot);
// The button of "N" (slot number, 1-based) or of the first slot whose name is
// the argument; -1 with why set when there is none.
int find_slot_button(const AppState& state, const PanelPort& panel, const QString& arg, QString* why);
// One line per slot that has a button: number, name and hotkey, tab-separated.
QString slot_list(const AppState& state, const PanelPort& panel);

// What a running panel answers a request: exit code (0 done, 2 no such slot
// or not understood) and the text for standard output (code 0) or error.
struct RemoteAnswer {
  int code = 0;
  QString text;
};
struct RemoteActions {
  // Clicks button n as a user would; false with why when a click cannot be
  // taken now (an open window is waiting for the user).
  std::function<bool(int n, QString* why)> press;
  std::function<void()> stop;
};
// Requests: "press ARG", "stop", "list".
RemoteAnswer answer_request(const QString& request, const AppState& state, const PanelPort& panel,
                            const RemoteActions& actions);

}  // namespace vimble
