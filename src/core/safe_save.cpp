#include "core/safe_save.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimble {
namespace {

bool write_all(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a short write is a full disk or a size limit
    p += n;
    left -= n;
  }
  return true;
}

// The old file's bytes beyond `from`; false when it exists but cannot be read whole.
bool read_tail(const QString& path, qsizetype from, QByteArray& tail) {
  QFile old(path);
  if (!old.exists()) return true;
  if (!old.open(QIODevice::ReadOnly)) return false;
  if (old.size() <= from) return true;
  if (!old.seek(from)) return false;
  tail = old.readAll();
  return old.error() == QFileDevice::NoError && tail.size() == old.size() - from;
}

}  // namespace

bool save_file_safely(const QString& path, const QByteArray& data, OldTail tail) {
  // A link stays a link: the file it points at is the one replaced.
  QString target = path;
  const QFileInfo info(path);
  if (info.isSymLink() && info.exists()) target = info.canonicalFilePath();

  QByteArray content = data;
  if (tail == OldTail::Keep) {
    QByteArray rest;
    if (!read_tail(target, data.size(), rest)) return false;
    content.append(rest);
  }

  struct stat old {};
  const bool hadOld = ::stat(QFile::encodeName(target).constData(), &old) == 0;

  // The temporary lives in the same folder, so the rename cannot cross file
  // systems and is atomic: readers see the old file or the new one, never a mix.
  QByteArray tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = QFile::encodeName(target) + ".tmp" +
          QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = write_all(fd, content) && ::fsync(fd) == 0;
  if (ok && hadOld) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.constData(), QFile::encodeName(target).constData()) == 0;
  if (!ok) {
    ::unlink(tmp.constData());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace vimble
