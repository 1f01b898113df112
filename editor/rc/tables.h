// The parts of the resource (used by the resource sources only).
#pragma once
#include <vector>

#include "kit/Resource.h"

namespace vendrag_rc {
std::vector<kit::menu_def> menus();
std::vector<kit::toolbar_def> toolbars();
std::vector<kit::string_def> strings();
std::vector<kit::image_def> images();
std::vector<kit::dialog_def> dialogs();
}  // namespace vendrag_rc
