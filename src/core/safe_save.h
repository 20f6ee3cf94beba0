#pragma once
// Saving a file so that a crash, a kill or a full disk mid-save never leaves a
// shorter or mixed file behind: the old file stays until the new one is whole.
#include <QByteArray>
#include <QString>

namespace vimble {

enum class OldTail { Drop, Keep };

// Writes data to a temporary file in path's folder, flushes it to disk and
// renames it over path. With OldTail::Keep, the old file's bytes beyond
// data.size() follow the new content, as an in-place overwrite would leave
// them. On failure path is untouched, no temporary is left, and false is
// returned. A symbolic link stays and its target is replaced.
bool save_file_safely(const QString& path, const QByteArray& data, OldTail tail = OldTail::Drop);

}  // namespace vimble
