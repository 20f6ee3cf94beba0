#include "core/settings.h"

#include "core/hotkeys.h"
#include "core/numbers.h"
#include "core/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <limits>

namespace vimble {
namespace {

constexpr int kRecentCount = 10;

// A stored value is used when it holds a number within the field's range;
// anything else (missing, "abc", 1e12 for a 32-bit field) keeps the default.
template <typename T>
void read_value(QSettings& store, const char* key, T& field) {
  const QVariant v = store.value(QLatin1String(key));
  if (!v.isValid()) return;
  const QString text = v.toString();
  if (!has_leading_number(text)) return;
  const double value = std::nearbyint(leading_number(text));
  if (value < double(std::numeric_limits<T>::min()) ||
      value > double(std::numeric_limits<T>::max()))
    return;
  field = static_cast<T>(value);
}

QString data_home() {
  const QString env = qEnvironmentVariable("XDG_DATA_HOME");
  if (!env.isEmpty() && QDir::isAbsolutePath(env)) return env;
  return QDir::homePath() + QStringLiteral("/.local/share");
}

}  // namespace

QString builtin_support_address(const AppState& state) {
  return QUrl::fromLocalFile(state.program_path(QStringLiteral("help.html"))).toString();
}

QString recent_file_path(const AppState& state) {
  return state.program_path(state.appName + QStringLiteral(".ini"));
}

void setting_read(AppState& state) {
  PanelSettings& s = state.settings;
  {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, state.appName, state.appName);
    store.beginGroup(QStringLiteral("Window"));
    s.supportAddress = store.value(QStringLiteral("HomeADR"), s.supportAddress).toString();
    read_value(store, "Hcount", s.rows);
    read_value(store, "Wcount", s.columns);
    read_value(store, "z", s.zOrder);
    read_value(store, "left", s.left);
    read_value(store, "top", s.top);
    read_value(store, "width", s.width);
    read_value(store, "height", s.height);
    read_value(store, "Mouse_Int_Move", s.mouseMoveWait);
    read_value(store, "Mouse_Int_Click", s.mouseClickWait);
    read_value(store, "Mouse_Int_DClick", s.mouseDoubleClickWait);
    read_value(store, "fontsz", s.fontAutoFit);
    read_value(store, "InputMethodOff", s.inputMethodOff);
    // Present but empty turns the STOP key off; a name is checked when it is grabbed.
    const QVariant stopKey = store.value(QStringLiteral("StopKey"));
    if (stopKey.isValid()) {
      // An unquoted comma makes QSettings read a list; keep the text as written.
      s.stopKey = (stopKey.typeId() == QMetaType::QStringList ? stopKey.toStringList().join(QLatin1Char(','))
                                                              : stopKey.toString())
                      .trimmed();
    }
    store.endGroup();
    read_hotkeys(store, state.hotkeys);
  }
  // The stored address has no effect: the built-in page always wins.
  s.supportAddress = builtin_support_address(state);

  QStringList lines;
  read_sjis_lines(recent_file_path(state), lines);
  for (int k = 0; k < kRecentCount; ++k)
    s.recentFiles[size_t(k)] = k < lines.size() ? lines[k] : QString();
}

void setting_write(const AppState& state) {
  const PanelSettings& s = state.settings;
  {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, state.appName, state.appName);
    store.beginGroup(QStringLiteral("Window"));
    store.setValue(QStringLiteral("HomeADR"), builtin_support_address(state));
    auto put = [&store](const char* key, int64_t v) {
      store.setValue(QLatin1String(key), QString::number(v));
    };
    put("Hcount", s.rows);
    put("Wcount", s.columns);
    put("z", s.zOrder);
    put("left", s.left);
    put("top", s.top);
    put("width", s.width);
    put("height", s.height);
    put("Mouse_Int_Move", s.mouseMoveWait);
    put("Mouse_Int_Click", s.mouseClickWait);
    put("Mouse_Int_DClick", s.mouseDoubleClickWait);
    put("fontsz", s.fontAutoFit);
    put("InputMethodOff", s.inputMethodOff);
    store.setValue(QStringLiteral("StopKey"), s.stopKey);
    store.endGroup();
    write_hotkeys(store, state.hotkeys);
    store.sync();
  }
  QStringList lines;
  for (const QString& name : s.recentFiles) lines.append(name);
  write_sjis_lines(recent_file_path(state), lines);
}

void close_panel_state(AppState& state, int leftTw, int topTw, int widthTw, int heightTw) {
  PanelSettings& s = state.settings;
  s.left = leftTw;
  s.top = topTw;
  s.width = widthTw;
  s.height = heightTw;
  const int j = state.recentIndex;
  if (j > 0 && j < kRecentCount) {
    const QString current = s.recentFiles[size_t(j)];
    for (int k = j; k > 0; --k) s.recentFiles[size_t(k)] = s.recentFiles[size_t(k - 1)];
    s.recentFiles[0] = current;
    state.recentIndex = 0;
  }
  setting_write(state);
}

QString locate_program_folder(const QString& exeDir) {
  const QString home = qEnvironmentVariable("VIMBLE_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(home);
  if (QFileInfo::exists(exeDir + QStringLiteral("/key.txt"))) return QDir::cleanPath(exeDir);
  return data_home() + QStringLiteral("/vimble");
}

QString find_program_folder(const QString& exeDir, const QString& appName) {
  const QString folder = locate_program_folder(exeDir);
  if (!qEnvironmentVariableIsEmpty("VIMBLE_HOME")) return folder;
  if (folder == QDir::cleanPath(exeDir)) {
    // A build tree's first start loads the sample beside the executable, as an
    // installed first start does, so the first panel a newcomer sees has
    // something to try. Once a list names a file, it stays the user's.
    const QString recent = folder + QLatin1Char('/') + appName + QStringLiteral(".ini");
    QStringList listed;
    read_sjis_lines(recent, listed);
    listed.removeAll(QString());
    if (listed.isEmpty() && QFileInfo(folder + QStringLiteral("/sample.vmb")).isFile())
      write_sjis_lines(recent, {QStringLiteral("sample.vmb")});
    return folder;
  }

  const bool firstStart = !QFileInfo::exists(folder);
  QDir().mkpath(folder);
  const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/vimble"));
  auto seed = [&](const QString& name) {
    const QString target = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(target)) return true;  // never overwrite the user's own copy
    for (const QString& from : {exeDir, shared}) {
      const QString source = from + QLatin1Char('/') + name;
      if (QFileInfo(source).isFile() && QFile::copy(source, target)) {
        // Installed copies may be read-only; the user edits key.txt.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        return true;
      }
    }
    return false;
  };
  for (const char* f : {"key.txt", "ReadMe.txt", "help.html"}) seed(QLatin1String(f));
  // The first start comes up with the sample loaded, so the panel has something
  // to try; a user who deletes it later does not get it back.
  const QString sample = QStringLiteral("sample.vmb");
  const QString recent = folder + QLatin1Char('/') + appName + QStringLiteral(".ini");
  if (firstStart && seed(sample) && !QFileInfo::exists(recent)) write_sjis_lines(recent, {sample});
  return folder;
}

}  // namespace vimble
