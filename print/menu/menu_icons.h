#pragma once

#include <QIcon>
#include <QKeySequence>

namespace planora::print::menu {

// The picture of a command button: the desktop theme's icon for it, else one drawn here.
QIcon commandIcon(int command);
// The key that presses the button (Alt and the command's letter).
QKeySequence commandShortcut(int command);
// What the button does and its key, for its tooltip.
QString commandToolTip(int command);

}  // namespace planora::print::menu
