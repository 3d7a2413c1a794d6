#pragma once

// The small pictures of the description windows: one per picture type (big,
// small, enlarged), as the picture list and its tool bar show them.

#include <QIcon>

namespace catalog::descriptions {

// type 0 big, 1 small, 2 enlarged; `adding` draws a plus in the corner.
QIcon pictureTypeIcon(int type, bool adding = false);

} // namespace catalog::descriptions
