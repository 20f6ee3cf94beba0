#pragma once
// One program folder, one settings file and one panel per test, offscreen.
#include "core/app_state.h"
#include "core/command_file.h"
#include "core/sjis.h"
#include "panel/panel_window.h"
#include "scripted_dialogs.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace vimble::test {

struct Fixture {
  QTemporaryDir dir;
  AppState state;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<PanelWindow> panel;

  explicit Fixture(const QStringList& keyLines = {QStringLiteral("1,ﾀﾌﾞ,,{TAB}")}) {
    static int n = 0;
    state.appName = QStringLiteral("panelt%1").arg(++n);
    state.programFolder = dir.path();
    write_sjis_lines(dir.filePath(QStringLiteral("key.txt")), keyLines);
  }
  void setting(const char* key, const QVariant& v) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, state.appName, state.appName);
    s.setValue(QStringLiteral("Window/") + QLatin1String(key), v);
  }
  QSettings stored() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, state.appName, state.appName);
  }
  // A command file of the current grid with the given slot names.
  void command_file(const QString& name, const QStringList& slotNames = {}) {
    AppState s;
    s.programFolder = dir.path();
    new_command_set(s);
    for (int i = 0; i < slotNames.size(); ++i) s.commandSlots[size_t(i)].name = slotNames[i];
    QString n = name;
    file_write(s, n);
  }
  void recent(const QStringList& names) { write_sjis_lines(dir.filePath(state.appName + QStringLiteral(".ini")), names); }
  bool start(bool show = true) {
    panel = std::make_unique<PanelWindow>(state, dialogs);
    if (!panel->start_up()) return false;
    if (show) {
      panel->show();
      if (!QTest::qWaitForWindowExposed(panel.get())) return false;
    }
    return true;
  }
  QAction* action(const char* name) { return panel->findChild<QAction*>(QLatin1String(name)); }
};

}  // namespace vimble::test
