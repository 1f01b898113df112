// Checked float -> integer conversions. Every conversion of a real to an
// integer in the library goes through these: NaN and values outside int32
// are reported instead of converted.
#pragma once
#include <cstdint>

namespace kvx_base {

// Nearest integer, halves away from zero. Returns false (out = 0) for NaN,
// infinities and results outside int32.
bool nint_checked(double x, int32_t& out);
// Truncation toward zero, same checks.
bool int_checked(double x, int32_t& out);
// Floor, same checks.
bool floor_checked(double x, int32_t& out);

// Convenience forms: on failure they return 0 and set *ok = false when given.
int32_t nint(double x, bool* ok = nullptr);
int32_t int_trunc(double x, bool* ok = nullptr);
int32_t int_floor(double x, bool* ok = nullptr);

// 32-bit integer arithmetic done in int64 and narrowed modulo 2^32
// (two's complement wrap without undefined behaviour).
inline int32_t wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace kvx_base
