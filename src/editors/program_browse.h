#pragma once
// The open-file dialog of the editor's browse button.
#include <QString>

class QWidget;

namespace vimble {

// Asks for a program file; "" when cancelled. Filters "すべてのﾌｧｲﾙ (*)" and
// "ﾌﾟﾛｸﾞﾗﾑ" (executable files), the second preselected.
QString choose_program(QWidget* parent);

}  // namespace vimble
