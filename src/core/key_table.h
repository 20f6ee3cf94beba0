#pragma once
// The key table: the rows of key.txt followed by the rows generated from the
// grid shape (hidden slot entries, then the grid entries).
#include "core/app_state.h"

#include <QString>

#include <optional>
#include <vector>

namespace vimble {

struct KeyReadError {
  QString file;   // full path of key.txt
  int line = 0;   // 1-based line of the fault, 0 when it is not about one line
  QString reason;
  // One text for the message box: file, line and reason.
  QString message() const;
};

// Builds state.keyTable from <programFolder>/key.txt and the grid shape.
// Rows or columns below 1 are set to 1 first; a grid too large for the table's
// 32767 rows is made smaller (rows first, then columns), see max_grid_rows.
// Errors: missing or unreadable file, a kind that is not a whole number in
// -32768..32767, more than nine fields, or more than 32766 lines. On error the
// table is left empty.
std::optional<KeyReadError> key_read(AppState& state);

// The most rows a grid of `columns` columns may have so that keyFileRows file
// rows, its hidden slot entries and its grid entries fit in 32767 table rows;
// 0 when not even one row fits.
int max_grid_rows(int keyFileRows, int columns);

// First row whose name equals name exactly; -1 when there is none.
int key_find(const AppState& state, const QString& name);

// Rows offered in the key sequence editor: kind > 0, and kind 9 only while
// fileHeader.program contains "zaviv". Index order.
std::vector<int> key_list(const AppState& state);

// The generated slot name " ｺﾏﾝﾄﾞﾎﾞﾀﾝ" + n.
QString slot_entry_name(int n);

}  // namespace vimble
