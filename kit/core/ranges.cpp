// The range of an integer or real field: a number outside it is set to the
// nearest bound, as the field shows it, whenever the field's value is
// settled (left, confirmed, read back) or put by the program, so that the
// value read is the value shown.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "KVX_Base/texts.h"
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

// The range of a field as the user reads it: "0 to 500", "0 or more",
// "at most 9"; empty without one.
std::string range_text(const field& f) {
  if (!has_range(f)) return std::string();
  std::string lo, hi;
  bool open_lo = false, open_hi = false;
  if (f.kind == field_kind::integer) {
    const auto [l, h] = integer_bounds(f);
    lo = std::to_string(l);
    hi = std::to_string(h);
    open_lo = l == INT_MIN;
    open_hi = h == INT_MAX;
  } else {
    const auto [l, h] = shown_real_bounds(f);
    lo = real_field_text(f, l, "");
    hi = real_field_text(f, h, "");
    open_lo = f.def->range_min <= -static_cast<double>(INT_MAX);
    open_hi = f.def->range_max >= static_cast<double>(INT_MAX);
  }
  if (open_lo && open_hi) return std::string();
  if (open_hi) return lo + " or more";
  if (open_lo) return "at most " + hi;
  return lo + " to " + hi;
}

}  // namespace

std::string correction_notice(const field& f, const std::string& typed, bool refused) {
  const std::string range = range_text(f);
  if (refused) {
    const std::string form = f.kind == field_kind::integer ? "a whole number" : "a number";
    return "\"" + kvx_base::trimmed(typed) + "\" is not " + form + (range.empty() ? "" : " (" + range + ")") +
           ": set back to " + f.text;
  }
  return kvx_base::trimmed(typed) + " is out of range (" + range + "): set to " + f.text;
}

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
