#pragma once
// The toolbar pictures that the panel keeps for the other windows' toolbars,
// under the keys "new", "open", "save", "redo", "close", "del", "copy", "past"
// and "lt" (line length).
#include <QIcon>
#include <QString>
#include <QStringList>

namespace vimble {

// The picture under key; a null icon for a key the list does not hold.
QIcon image_list_icon(const QString& key);

// The keys, in the list's order.
QStringList image_list_keys();

}  // namespace vimble
