// The editor's interface resource: its menu, tool bar, strings, images and
// dialogs, handed to the window kit at start-up (kit::install).
#pragma once
#include "kit/Resource.h"

// The tables, built once.
const kit::resource& vendrag_resource();
