// Text handling: fixed-length texts, words and numbers in a line, keyword look-up in line files, the free-format reader, file-name parts and the text forms of fractions and operator rows.
#pragma once
#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/matrix.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"

namespace kvx_string_utilities {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---- section A (core) ----

// ---- end of section A ----

// ---- section B (extended) ----

// ---- end of section B ----

}  // namespace kvx_string_utilities
