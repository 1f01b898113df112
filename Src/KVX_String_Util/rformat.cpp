// A real written right-adjusted in a field of given width.
// Absent from the editor form of the library.
#include <cmath>

#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

#if !KVX_EDITOR_FORM
namespace kvx_string_utilities {

namespace {
constexpr int rformat_len = 40;

bool all_stars(const std::string& s) { return !s.empty() && s.find_first_not_of('*') == std::string::npos; }
}  // namespace

std::string rformat(float value, int32_t width) {
  std::string r(rformat_len, ' ');
  if (width < 3 || width > rformat_len) return r;
  const size_t w = static_cast<size_t>(width);
  if (std::isnan(value)) {
    r.replace(w - 3, 3, "NaN");
    return r;
  }
  if (std::isinf(value)) {
    r.replace(w - 3, 3, "INF");
    return r;
  }
  const float f = value + 0.001f;
  const bool positive = f > 0.0f;
  float g = std::fabs(f);
  const float h = detail::powi_f(10.0f, positive ? width - 1 : width - 2) - 1.0f;

  std::string field;
  if (g > h) {
    // Exponent form, never without decimals.
    int d = positive ? width - 6 : width - 7;
    if (d < 1) d = 1;
    field = kvx_base::fmt_e(value, width, d);
  } else {
    int t = 0;
    do {
      g = g / 10.0f;
      ++t;
    } while (g > 1.0f);
    int d = width - 2 - t;
    if (d < 0) d = 0;
    // A value whose digits do not fit gives up decimals before asterisks.
    field = kvx_base::fmt_f(value, width, d);
    while (all_stars(field) && d > 0) {
      --d;
      field = kvx_base::fmt_f(value, width, d);
    }
  }
  r.replace(0, w, field);
  return r;
}

}  // namespace kvx_string_utilities
#endif
