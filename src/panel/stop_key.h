#pragma once
// The STOP key: a key taken from the whole desktop whose press does what a
// click on the panel's STOP button does, whichever program has the focus.
#include "panel/panel_window.h"
#include "platform/desktop.h"

#include <QString>

namespace vimble {

// Grabs keyName (the settings' StopKey; empty: none). While a run goes on, a
// press clicks STOP; while STOP is disabled it does nothing. A name that is no
// key, or a key another program holds, is said once on standard error and the
// panel works without it. True when the key is grabbed.
bool start_stop_key(Desktop& desktop, PanelWindow& panel, const QString& keyName);

}  // namespace vimble
