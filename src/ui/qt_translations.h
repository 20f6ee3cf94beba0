#pragma once
// Qt's own texts (standard buttons, file, font and print dialogs, the text
// boxes' context menus) in Japanese whatever the locale.
class QCoreApplication;

namespace vimble {

// Before the application object: Qt's own dialogs, never a platform theme's
// native ones, which would follow the locale instead.
void use_qt_own_dialogs();

// Loads Qt's Japanese translations (qtbase_ja.qm from Qt's translations
// folder) into app. False, with one line on standard error, when they are
// missing: Qt's texts then stay English.
bool install_japanese_qt_texts(QCoreApplication& app);

}  // namespace vimble
