// Sorting and searching: index quicksorts, text sorts, counting sort and
// bisection look-ups.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// Index quicksort with median-of-three pivots and straight insertion for
// short segments. The order of equal keys is exactly what these steps give
// (the space-group listings depend on it), so the steps are kept as they are.
// less(a, b) must be a strict weak order on the keys.
template <class T, class Less>
void index_sort(std::span<const T> arr, int n, std::span<int32_t> indx, Less less) {
  init_err_mathgen();
  n = std::min<int64_t>({static_cast<int64_t>(n), static_cast<int64_t>(arr.size()),
                         static_cast<int64_t>(indx.size())});
  if (n <= 0) return;
  auto ix = [&](int j) -> int32_t& { return indx[static_cast<size_t>(j - 1)]; };
  auto key = [&](int32_t t) -> T { return arr[static_cast<size_t>(t - 1)]; };
  auto gt = [&](T x, T y) { return less(y, x); };

  for (int j = 1; j <= n; ++j) ix(j) = j;
  constexpr int nstack = 50;
  int32_t istack[nstack] = {};
  int s = 0;
  int l = 1;
  int r = n;
  for (;;) {
    if (r - l < 7) {
      // Straight insertion; nothing before l has a greater key, so the walk
      // bounded by the start of the array stops at l-1 at the latest.
      for (int j = l + 1; j <= r; ++j) {
        const int32_t t = ix(j);
        const T a = key(t);
        int i = j - 1;
        while (i >= 1 && gt(key(ix(i)), a)) {
          ix(i + 1) = ix(i);
          --i;
        }
        ix(i + 1) = t;
      }
      if (s == 0) return;
      r = istack[s - 1];
      l = istack[s - 2];
      s -= 2;
      continue;
    }
    const int k = (l + r) / 2;
    std::swap(ix(k), ix(l + 1));
    if (gt(key(ix(l + 1)), key(ix(r)))) std::swap(ix(l + 1), ix(r));
    if (gt(key(ix(l)), key(ix(r)))) std::swap(ix(l), ix(r));
    if (gt(key(ix(l + 1)), key(ix(l)))) std::swap(ix(l + 1), ix(l));
    const int32_t t = ix(l);
    const T a = key(t);
    int i = l + 1;
    int j = r;
    for (;;) {
      do ++i; while (less(key(ix(i)), a));
      do --j; while (gt(key(ix(j)), a));
      if (j < i) break;
      std::swap(ix(i), ix(j));
    }
    ix(l) = ix(j);
    ix(j) = t;
    s += 2;
    if (s > nstack) {
      kvx_base::set_error(err_mathgen, err_mathgen_mess, " NSTACK too small in SORT");
      return;
    }
    // Push the larger part, go on with the smaller.
    if (r - i + 1 >= j - l) {
      istack[s - 1] = r;
      istack[s - 2] = i;
      r = j - 1;
    } else {
      istack[s - 1] = j - 1;
      istack[s - 2] = l;
      l = i;
    }
  }
}

// Key order of sort_r: numbers as usual (-0 equal to +0), NaN after every
// number and equal to another NaN.
bool real_less(float x, float y) {
  if (std::isnan(x)) return false;
  if (std::isnan(y)) return true;
  return x < y;
}

bool text_less(const std::string& x, const std::string& y) {
  return kvx_base::compare_text(x, y) < 0;
}

template <class T>
int32_t locate_in(std::span<const T> xx, int n, T x) {
  if (n > static_cast<int64_t>(xx.size())) n = static_cast<int>(xx.size());
  if (n < 1) return 0;
  auto at = [&](int j) { return xx[static_cast<size_t>(j - 1)]; };
  if (x <= at(1)) return 1;
  if (x >= at(n)) return n;
  int jl = 0;
  int ju = n + 1;
  while (ju - jl > 1) {
    const int jm = (jl + ju) / 2;
    if (x > at(jm))
      jl = jm;
    else
      ju = jm;
  }
  // Only a NaN (as x or as xx(1)) fails every comparison and leaves jl at 0;
  // such a value has no place in the table, and 1 keeps the result an index
  // of it.
  return jl < 1 ? 1 : jl;
}

}  // namespace

void sort_i(std::span<const int32_t> arr, int n, std::span<int32_t> indx) {
  index_sort<int32_t>(arr, n, indx, [](int32_t x, int32_t y) { return x < y; });
}

void sort_r(std::span<const float> arr, int n, std::span<int32_t> indx) {
  index_sort<float>(arr, n, indx, real_less);
}

void sort_strings(std::span<std::string> str) {
  // Equal texts are indistinguishable, so any correct sort gives the same
  // array as the recursive partition sort, without its deep recursion.
  std::sort(str.begin(), str.end(), text_less);
}

void partition(std::span<std::string> str, int& split) {
  const int size = static_cast<int>(str.size());
  if (size < 1) {
    split = 1;
    return;
  }
  auto at = [&](int k) -> std::string& { return str[static_cast<size_t>(k - 1)]; };
  const std::string pivot = at(1);
  int i = 0;
  int j = size + 1;
  for (;;) {
    do --j; while (kvx_base::compare_text(at(j), pivot) > 0);
    do ++i; while (kvx_base::compare_text(at(i), pivot) < 0);
    if (i < j) {
      std::swap(at(i), at(j));
      continue;
    }
    split = (i == j) ? i + 1 : i;
    return;
  }
}

void in_sort(std::span<const int32_t> id, int n, std::span<const int32_t> p,
             std::span<int32_t> q) {
  n = std::min<int64_t>({static_cast<int64_t>(n), static_cast<int64_t>(p.size()),
                         static_cast<int64_t>(q.size())});
  if (n <= 0 || id.empty()) return;
  for (int i = 0; i < n; ++i) {  // every p(i) must index id
    const int32_t t = p[static_cast<size_t>(i)];
    if (t < 1 || static_cast<size_t>(t) > id.size()) return;
  }
  const auto [mn, mx] = std::minmax_element(id.begin(), id.end());
  const int64_t kmin = *mn;
  const int64_t kmax = *mx;
  const int64_t range = kmax - kmin + 1;
  // Counting sort suits keys of a small range; beyond this bound the same
  // (stable) order is obtained by a comparison sort.
  const int64_t max_range = (int64_t{1} << 20) + 4 * static_cast<int64_t>(n);
  if (range > max_range) {
    std::vector<int32_t> w(p.begin(), p.begin() + n);
    std::stable_sort(w.begin(), w.end(), [&](int32_t a, int32_t b) {
      return id[static_cast<size_t>(a - 1)] < id[static_cast<size_t>(b - 1)];
    });
    std::copy(w.begin(), w.end(), q.begin());
    return;
  }
  std::vector<int32_t> c(static_cast<size_t>(range), 0);
  auto cnt = [&](int32_t t) -> int32_t& {
    return c[static_cast<size_t>(id[static_cast<size_t>(t - 1)] - kmin)];
  };
  for (int i = 0; i < n; ++i) ++cnt(p[static_cast<size_t>(i)]);
  int32_t run = 0;
  for (auto& v : c) {
    const int32_t here = v;
    v = run;
    run += here;
  }
  for (int i = 0; i < n; ++i) {
    const int32_t t = p[static_cast<size_t>(i)];
    const int32_t pos = ++cnt(t);
    q[static_cast<size_t>(pos - 1)] = t;
  }
}

int32_t locate_i(std::span<const int32_t> xx, int n, int32_t x) { return locate_in(xx, n, x); }
int32_t locate_ib(std::span<const int32_t> xx, int32_t x) {
  return locate_in(xx, static_cast<int>(xx.size()), x);
}
int32_t locate_r(std::span<const float> xx, int n, float x) { return locate_in(xx, n, x); }
int32_t locate_rb(std::span<const float> xx, float x) {
  return locate_in(xx, static_cast<int>(xx.size()), x);
}

}  // namespace kvx_math_general
