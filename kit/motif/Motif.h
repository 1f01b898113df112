// The Motif back end: the kit shown on an X display through Motif, Xt and
// X11. Only the sources in this folder see X headers; the program installs
// the back end this header hands out and never names a widget.
#pragma once
#include <memory>

#include "kit/core/Backend.h"

namespace kit::motif {

// Pixels per dialog unit, one factor per axis, used for every dialog,
// field and page (the main window is dialog 108 at this scale plus the
// menu bar, the tool bar and the status bar). With the font below every
// caption fits the width its field is given.
inline constexpr double scale_x = 2.0;
inline constexpr double scale_y = 1.75;

// The font of every widget: a scalable font drawn through Xft, at a size in
// pixels, so that the layout does not depend on the display's resolution.
inline constexpr const char* font_family = "Nimbus Sans";
inline constexpr double font_pixels = 12.0;

// The grid and its heading (the label just above it) are drawn in the
// family's monospaced member, at one size, so that the columns of every row
// line up and a heading written in the rows' layout stands over them: the
// part of the heading after a tab lines up character for character with
// the cells' text, the part before it stands over the row labels.
inline constexpr const char* fixed_font_family = "Nimbus Mono PS";
inline constexpr double grid_font_pixels = 12.0;

// Open the display named by DISPLAY (the command line is left as it is);
// null when no display can be opened.
std::unique_ptr<kit::backend> open_display(const char* program_name);

}  // namespace kit::motif
