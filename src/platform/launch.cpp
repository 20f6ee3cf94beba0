#include "platform/launch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace vimble {
namespace {

LaunchPlan failed(int number) {
  LaunchPlan p;
  p.errorNumber = number;
  p.errorText = launch_error_text(number);
  return p;
}

// Checks a program path that names a file directly (it holds a "/").
LaunchPlan check_file(const QString& program, const QStringList& args) {
  const QFileInfo fi(program);
  if (!fi.exists()) {
    const QFileInfo dir(fi.absolutePath());
    return failed(dir.isDir() ? 53 : 76);
  }
  if (fi.isDir() || ::access(QFile::encodeName(program).constData(), X_OK) != 0) return failed(70);
  LaunchPlan p;
  p.program = program;
  p.arguments = args;
  return p;
}

}  // namespace

QString launch_error_text(int errorNumber) {
  switch (errorNumber) {
    case 0: return {};
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 70: return QStringLiteral("Permission denied");
    case 76: return QStringLiteral("Path not found");
  }
  return QStringLiteral("Invalid procedure call or argument");
}

LaunchPlan plan_launch(const QString& path) {
  if (path.trimmed().isEmpty() || path.contains(QChar(0))) return failed(52);

  // A whole text that names an existing file runs as it is, blanks and all.
  const QFileInfo whole(path);
  if (whole.exists() && !whole.isDir()) {
    const QString program = path.contains(u'/') ? path : QStringLiteral("./") + path;
    return check_file(program, {});
  }

  if (path.count(u'"') % 2 != 0) return failed(52);
  QStringList parts = QProcess::splitCommand(path);
  if (parts.isEmpty() || parts.front().isEmpty()) return failed(52);
  const QString program = parts.takeFirst();
  if (program.contains(u'/')) return check_file(program, parts);

  // A bare name is looked for on PATH only, as a shell would.
  const QString found = QStandardPaths::findExecutable(program);
  if (!found.isEmpty()) {
    LaunchPlan p;
    p.program = found;
    p.arguments = parts;
    return p;
  }
  // Present on PATH but not executable: say so rather than "not found".
  const QStringList dirs = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
  for (const QString& d : dirs)
    if (QFileInfo(QDir(d).filePath(program)).isFile()) return failed(70);
  return failed(53);
}

LaunchResult launch_detached(const QString& path) {
  const LaunchPlan plan = plan_launch(path);
  LaunchResult r;
  if (plan.errorNumber != 0) {
    r.errorNumber = plan.errorNumber;
    r.errorText = plan.errorText;
    return r;
  }
  QProcess proc;
  proc.setProgram(plan.program);
  proc.setArguments(plan.arguments);
  proc.setWorkingDirectory(QDir::currentPath());
  proc.setStandardInputFile(QProcess::nullDevice());
  qint64 pid = 0;
  if (!proc.startDetached(&pid)) {
    r.errorNumber = 5;
    r.errorText = launch_error_text(5) + QStringLiteral(": ") + proc.errorString();
    return r;
  }
  r.taskId = pid;
  return r;
}

}  // namespace vimble
