// The foundation services used by the symmetry module, in one place.
#include <array>
#include <cstdint>
#include <cstring>

#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

// The text depends only on the value and the tolerance, and operator texts
// repeat a few values (0, 1/2, 1/4, ...) endlessly: the last text written for
// each of 256 slots of values is kept and given again. The slot is taken
// from the high bits of a multiplicative hash of the value's bits: the common
// values (0, 1, -1, 1/2, -1/2, 3/4, ...) differ in their sign and exponent
// bits and in few mantissa bits, and all of them fall in different slots.
// The text is kept also without its blanks, as operator texts take it.
// Kept for speed: writing the 300 operator texts of the benchmark takes 7 us
// with it and 40 us without (5.7x; the peer 18 us), and F m -3 m built by
// symbol 57 vs 96 us. The slots are per thread, so threads never share one.
namespace {

struct fraction_memo {
  bool filled = false;
  uint32_t bits = 0;
  float eps = 0.0f;
  std::string text;
  std::string packed;  // the first 25 characters without their blanks
};

const fraction_memo& fraction_entry(float v) {
  thread_local std::array<fraction_memo, 256> memos;
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  fraction_memo& m = memos[(bits * 0x9E3779B1u) >> 24];
  const float eps = kvx_math_general::epss;
  if (m.filled && m.bits == bits && m.eps == eps) return m;
  std::string t(25, ' ');
  kvx_string_utilities::get_fraction_2dig(v, t);
  m.filled = true;
  m.bits = bits;
  m.eps = eps;
  m.text = kvx_base::trimmed(t);
  m.packed = packed(std::string_view(m.text).substr(0, 25));
  return m;
}

}  // namespace

const std::string& fraction_2dig_packed(float v) { return fraction_entry(v).packed; }

std::string fraction_2dig(float v) { return fraction_entry(v).text; }

std::string frac_trans_2dig(const f3& v) {
  std::string t(40, ' ');
  kvx_string_utilities::frac_trans_2dig(v, t);
  return kvx_base::trimmed(t);
}

float determ_r(const mat3<float>& a) { return kvx_math_3d::determ_a_r(a); }

void resolv_sist(const i3& w, const f3& t, f3& ts, f3& x, vec3<int32_t>& ix) {
  kvx_math_3d::resolv_sist_3x3(w, t, ts, x, ix);
}

namespace {

// getnum_count of a text as the number reader gives it.
int count_numbers(std::string_view text, int32_t& first_int) {
  // A symbol has at most 20 characters, so at most 10 words.
  std::array<float, 24> v{};
  std::array<int32_t, 24> iv{};
  int32_t n = 0;
  kvx_string_utilities::getnum(text, v, iv, n);
  first_int = iv[0];
  return n;
}

}  // namespace

int getnum_count(std::string_view text, int32_t& first_int) { return count_numbers(text, first_int); }

void num_string(std::string_view text, f3& coeffs) {
  kvx_string_utilities::get_num_string(text, coeffs, {'x', 'y', 'z'});
}

bool invert_r(const mat3<float>& a, mat3<float>& b) {
  int32_t ifail = 0;
  kvx_math_3d::matrix_inverse(a, b, ifail);
  return ifail == 0;
}

bool equal_sets(const std::vector<std::string>& a, int na, const std::vector<std::string>& b,
                int nb) {
  kvx_base::text_array la(static_cast<int>(a.size()), 50), lb(static_cast<int>(b.size()), 50);
  for (size_t i = 0; i < a.size(); ++i) la.set1(static_cast<int>(i) + 1, a[i]);
  for (size_t i = 0; i < b.size(); ++i) lb.set1(static_cast<int>(i) + 1, b[i]);
  return kvx_string_utilities::equal_sets_text(la, na, lb, nb);
}

}  // namespace kvx_crystallographic_symmetry::detail
