// General mathematics: degree trigonometry, tolerance predicates, norms, dense linear algebra, eigen-solvers, sorting, splines and exchange of values.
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

namespace kvx_math_general {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---- section A (core) ----

// ---- end of section A ----

// ---- section B (extended) ----

// ---- end of section B ----

}  // namespace kvx_math_general
