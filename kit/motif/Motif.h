// The Motif back end: the kit shown on an X display through Motif, Xt and
// X11. Only the sources in this folder see X headers; the program installs
// the back end this header hands out and never names a widget.
#pragma once
#include <memory>

#include "kit/core/Backend.h"

namespace kit::motif {

// Pixels per dialog unit, one factor per axis, used for every dialog,
// field and page (the main window is dialog 108 at this scale plus the
// menu bar, the tool bar and the status bar).
inline constexpr double scale_x = 1.5;
inline constexpr double scale_y = 1.75;

// Open the display named by DISPLAY (the command line is left as it is);
// null when no display can be opened.
std::unique_ptr<kit::backend> open_display(const char* program_name);

}  // namespace kit::motif
