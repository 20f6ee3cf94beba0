#include "core/app_state.h"

namespace vimble {

QString AppState::program_path(const QString& name) const {
  // A command file opened from outside the program folder is listed by its full path.
  if (name.startsWith(QLatin1Char('/'))) return name;
  if (programFolder.endsWith(QLatin1Char('/'))) return programFolder + name;
  return programFolder + QLatin1Char('/') + name;
}

}  // namespace vimble
