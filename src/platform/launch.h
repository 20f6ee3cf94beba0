#pragma once
// Starting a target program without a shell, with the error numbers the
// command sets expect (53 not found, 52 bad name, 70 not executable,
// 76 folder missing, 5 anything else).
#include "platform/desktop.h"

#include <QString>
#include <QStringList>

namespace vimble {

struct LaunchPlan {
  QString program;    // the file to execute (absolute or relative with "/")
  QStringList arguments;
  int errorNumber = 0;
  QString errorText;
};

// Works out what launch_program would run, without running anything.
LaunchPlan plan_launch(const QString& path);

// Starts the planned program detached in the current folder.
LaunchResult launch_detached(const QString& path);

QString launch_error_text(int errorNumber);

}  // namespace vimble
