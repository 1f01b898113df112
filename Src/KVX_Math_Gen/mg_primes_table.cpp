// The table of the first 1000 primes, built at compile time by trial division.
#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {
constexpr std::array<int32_t, 1000> first_primes() {
  std::array<int32_t, 1000> p{};
  int count = 0;
  for (int32_t c = 2; count < 1000; ++c) {
    bool prime = true;
    for (int i = 0; i < count && p[i] * p[i] <= c; ++i) {
      if (c % p[i] == 0) {
        prime = false;
        break;
      }
    }
    if (prime) p[count++] = c;
  }
  return p;
}
}  // namespace

constexpr std::array<int32_t, 1000> primes_values = first_primes();
static_assert(primes_values[0] == 2 && primes_values[999] == 7919);

const std::array<int32_t, 1000> primes = primes_values;

}  // namespace kvx_math_general
