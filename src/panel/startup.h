#pragma once
#include <QString>
#include <QStringList>

namespace vimble {

// What the command line asks for. Read before anything needs a display, so
// --help and --version work anywhere.
struct CommandLine {
  enum class Action { Run, Help, Version, Error, Remote };
  Action action = Action::Run;
  QString file;   // absolute path of the command file to load; empty for none
  QString request;  // for Action::Remote: "press ARG", "stop" or "list" for the running panel
  QString error;  // the reason, for Action::Error
};

// args without the program name; a relative file is taken from workingDir.
CommandLine parse_command_line(const QStringList& args, const QString& workingDir);

QString help_text();
QString version_line();

// A Wayland session (the panel then runs on XWayland).
bool is_wayland_session();
// The notice shown once per user in a Wayland session whose compositor cannot
// be driven natively; why says what is missing.
QString xwayland_notice(const QString& why = QString());

// Runs the program: start-up, the panel, the event loop. Returns the exit code.
int run_vimble(int argc, char** argv);

}  // namespace vimble
