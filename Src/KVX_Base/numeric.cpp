/*
 * Each conversion first rounds in double, by nearest, truncation or floor, then goes through one
 * shared range check that narrows to int32 or gives 0 and false. The range is tested after
 * rounding, so 2147483647.4 still converts to nearest. The pointer forms wrap the checked ones.
 */
#include "KVX_Base/numeric.h"

#include <cmath>

namespace kvx_base {

namespace {
// Largest and smallest doubles that convert to int32 after rounding/truncation.
constexpr double int32_hi = 2147483647.0;
constexpr double int32_lo = -2147483648.0;

// The test must come before the cast, since casting an out-of-range double to int32 is undefined
// behaviour.
bool store(double r, int32_t& out) {
  if (!std::isfinite(r) || r > int32_hi || r < int32_lo) {
    out = 0;
    return false;
  }
  out = static_cast<int32_t>(r);
  return true;
}
}  // namespace

bool nint_checked(double x, int32_t& out) {
  if (std::isnan(x)) {
    out = 0;
    return false;
  }
  return store(std::round(x), out);  // std::round: halves away from zero
}

bool int_checked(double x, int32_t& out) {
  if (std::isnan(x)) {
    out = 0;
    return false;
  }
  return store(std::trunc(x), out);
}

bool floor_checked(double x, int32_t& out) {
  if (std::isnan(x)) {
    out = 0;
    return false;
  }
  return store(std::floor(x), out);
}

int32_t nint(double x, bool* ok) {
  int32_t v = 0;
  const bool good = nint_checked(x, v);
  if (ok) *ok = good;
  return v;
}

int32_t int_trunc(double x, bool* ok) {
  int32_t v = 0;
  const bool good = int_checked(x, v);
  if (ok) *ok = good;
  return v;
}

int32_t int_floor(double x, bool* ok) {
  int32_t v = 0;
  const bool good = floor_checked(x, v);
  if (ok) *ok = good;
  return v;
}

}  // namespace kvx_base
