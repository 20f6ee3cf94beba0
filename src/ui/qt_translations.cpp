#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace vimble {

void use_qt_own_dialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

bool install_japanese_qt_texts(QCoreApplication& app) {
  // Dates, sizes and the like in Qt's dialogs follow the default locale.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
    delete translator;
    std::fprintf(stderr, "vimble: Qt's Japanese texts (qtbase_ja.qm in %s) are missing; Qt's buttons and dialogs stay English\n",
                 qPrintable(folder));
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace vimble
