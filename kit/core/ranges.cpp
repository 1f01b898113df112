// The range of an integer or real field: a number outside it is set to the
// nearest bound, as the field shows it, whenever the field's value is
// settled (left, confirmed, read back) or put by the program, so that the
// value read is the value shown.
#include <algorithm>
#include <climits>
#include <cmath>

#include "kit/core/internal.h"

namespace kit::core {
namespace {

bool has_range(const field& f) { return f.def && (f.def->flags & f_range); }

// A bound times 10^d, without the trace binary arithmetic leaves on a
// decimal bound (99.99 * 100 is 9998.999...).
double scaled(double bound, double p) {
  const double s = bound * p;
  const double r = std::round(s);
  return std::fabs(s - r) < 1e-6 * std::max(1.0, std::fabs(s)) ? r : s;
}

// The bounds of a real field's range as the field can show them: rounded
// inwards to the decimals of its format (0 to 99.99 shown with one decimal
// is 0.0 to 99.9).
std::pair<float, float> shown_real_bounds(const field& f) {
  const double p = std::pow(10.0, real_decimals(f.def->format));
  return {static_cast<float>(std::ceil(scaled(f.def->range_min, p)) / p),
          static_cast<float>(std::floor(scaled(f.def->range_max, p)) / p)};
}

}  // namespace

std::pair<long long, long long> integer_bounds(const field& f) {
  if (!has_range(f)) return {INT_MIN, INT_MAX};
  return {std::max<long long>(INT_MIN, static_cast<long long>(std::ceil(f.def->range_min))),
          std::min<long long>(INT_MAX, static_cast<long long>(std::floor(f.def->range_max)))};
}

bool keep_in_range(field& f) {
  if (!has_range(f)) return false;
  if (f.kind == field_kind::integer) {
    const auto [lo, hi] = integer_bounds(f);
    if (f.int_value >= lo && f.int_value <= hi) return false;
    f.int_value = static_cast<int>(std::clamp<long long>(f.int_value, lo, hi));
    f.text = integer_text(f.int_value);
    return true;
  }
  if (f.kind == field_kind::real) {
    const double v = f.real_value;
    if (v >= f.def->range_min && v <= f.def->range_max) return false;
    const auto [lo, hi] = shown_real_bounds(f);
    const float bound = v < f.def->range_min ? lo : hi;
    f.text = real_field_text(f, bound, "");
    if (!parse_real(f.text, f.real_value)) f.real_value = bound;
    return true;
  }
  return false;
}

}  // namespace kit::core
