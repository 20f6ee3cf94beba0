#include "editors/program_browse.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace vimble {
namespace {

const QString kAllFiles = QStringLiteral("すべてのﾌｧｲﾙ (*)");
const QString kPrograms = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ");

// Linux programs carry no extension: "programs" are the executable files.
class ExecutableFilter : public QSortFilterProxyModel {
 public:
  bool executablesOnly = true;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!executablesOnly) return true;
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!model) return true;
    const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }
};

}  // namespace

QString choose_program(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  auto* filter = new ExecutableFilter;
  dialog.setProxyModel(filter);
  dialog.setNameFilters({kAllFiles, kPrograms});
  // The caption "ﾌﾟﾛｸﾞﾗﾑ" names no pattern: it shows every name and the
  // proxy keeps the executable ones.
  auto apply = [&dialog, filter](const QString& chosen) {
    filter->executablesOnly = chosen == kPrograms;
    if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setNameFilters({});
    filter->invalidate();
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
  dialog.selectNameFilter(kPrograms);
  apply(kPrograms);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace vimble
