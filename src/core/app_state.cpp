#include "core/app_state.h"

namespace vimble {

QString AppState::program_path(const QString& name) const {
  if (programFolder.endsWith(QLatin1Char('/'))) return programFolder + name;
  return programFolder + QLatin1Char('/') + name;
}

}  // namespace vimble
