#pragma once
// Shared pieces of the fuzz targets: a private program and config folder, and
// message boxes that answer at once.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace vimble::fuzz {

class SilentDialogs : public Dialogs {
 public:
  int shown = 0;
  Answer message(const QString&, Icon, Buttons, const QString&) override {
    ++shown;
    return Answer::Ok;
  }
  QString input(const QString&, const QString&, const QString&) override { return QString(); }
};

// A temporary folder made once per process; XDG_CONFIG_HOME points into it.
const QString& folder();
// Writes the fuzz input into <folder>/<name>.
void put(const QString& name, const uint8_t* data, size_t size);
// A state whose program folder is folder().
AppState fresh_state();

}  // namespace vimble::fuzz
