// The fraction writers take a multiple of 1/24 straight to its lowest terms;
// every other value goes through the search over numerators and
// denominators. Both against the plain search alone, written out here, for
// every multiple of 1/24 up to 25 in magnitude, every fraction p/q with q up
// to 30 up to 2, their neighbours at and around the tolerance, random
// values, and three tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"

namespace {

struct layout {
  int max_numerator, max_denominator, int_width_pos, int_width_neg, dec_width_pos, dec_decimals_pos,
      dec_width_neg, dec_decimals_neg;
  bool two_digit_terms;
};
constexpr layout one_digit{9, 9, 2, 3, 7, 3, 8, 4, false};
constexpr layout two_digit{24, 24, 3, 4, 9, 4, 10, 4, true};

std::string no_blanks(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

// The written text of v in a text of n characters, by the plain search.
std::string plain(float v, const layout& lay, int n) {
  using kvx_base::fmt_f;
  using kvx_base::fmt_i;
  std::string form;
  bool fraction = false;
  if (kvx_math_general::zbelongn(v)) {
    const int32_t k = kvx_base::nint(v);
    form = v > 0.0f ? "+" + fmt_i(k, lay.int_width_pos) : fmt_i(k, lay.int_width_neg);
  } else {
    const float a = std::fabs(v);
    for (int j = 1; j <= lay.max_numerator && !fraction; ++j)
      for (int k = 2; k <= lay.max_denominator && !fraction; ++k) {
        const float q = static_cast<float>(j) / static_cast<float>(k);
        if (kvx_math_general::negligibler(q - a)) {
          auto term = [&](int t) { return fmt_i(t, lay.two_digit_terms && t >= 10 ? 2 : 1); };
          form = std::string(v > 0.0f ? "+" : "-") + term(j) + "/" + term(k);
          fraction = true;
        }
      }
    if (!fraction)
      form = v > 0.0f ? "+" + fmt_f(v, lay.dec_width_pos, lay.dec_decimals_pos)
                      : fmt_f(v, lay.dec_width_neg, lay.dec_decimals_neg);
  }
  if (!fraction) form = no_blanks(form);
  form.resize(static_cast<size_t>(n), ' ');
  return form;
}

}  // namespace

TEST(FractionSearch, DirectFormsEqualThePlainSearch) {
  std::vector<float> values;
  for (int q = 1; q <= 30; ++q)
    for (int p = -25 * q; p <= 25 * q; ++p) {
      if (24 % q != 0 && std::abs(p) > 2 * q) continue;
      const float v = static_cast<float>(p) / static_cast<float>(q);
      values.push_back(v);
      values.push_back(std::nextafter(v, 100.0f));
      values.push_back(std::nextafter(v, -100.0f));
      for (float d : {0.5e-5f, 0.99e-5f, 1.01e-5f, 2e-5f, 0.99e-4f, 1e-3f}) {
        values.push_back(v + d);
        values.push_back(v - d);
      }
    }
  std::mt19937 rng(24);
  std::uniform_real_distribution<float> any(-40.0f, 40.0f);
  for (int i = 0; i < 5000; ++i) values.push_back(any(rng));
  values.push_back(NAN);
  values.push_back(INFINITY);
  values.push_back(-0.0f);

  for (float eps : {1.0e-5f, 1.0e-6f, 2.0e-3f}) {
    kvx_math_general::epsg_guard guard(eps);
    for (float v : values) {
      std::string a(25, ' '), b(7, ' ');
      kvx_string_utilities::get_fraction_2dig(v, a);
      ASSERT_EQ(a, plain(v, two_digit, 25)) << v << " eps " << eps;
      kvx_string_utilities::get_fraction_2dig(v, b);
      ASSERT_EQ(b, plain(v, two_digit, 7)) << v << " eps " << eps;
      std::string c(25, ' ');
      kvx_string_utilities::get_fraction_1dig(v, c);
      ASSERT_EQ(c, plain(v, one_digit, 25)) << v << " eps " << eps;
    }
  }
}
