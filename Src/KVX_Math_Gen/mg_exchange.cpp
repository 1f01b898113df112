// Exchange of values: plain and masked.
#include <algorithm>
#include <vector>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// The whole of a is copied first, so the same array given twice comes back
// unchanged.
template <class T>
void exchange(std::span<T> a, std::span<T> b) {
  const size_t n = std::min(a.size(), b.size());
  std::vector<T> work(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < n; ++i) a[i] = b[i];
  for (size_t i = 0; i < n; ++i) b[i] = work[i];
}

template <class T>
void exchange_mat(Mat<T>& a, Mat<T>& b) {
  if (a.rows() == b.rows() && a.cols() == b.cols()) {
    exchange(std::span<T>(a.data(), static_cast<size_t>(std::max(0, a.size()))),
             std::span<T>(b.data(), static_cast<size_t>(std::max(0, b.size()))));
    return;
  }
  // Different shapes: the common leading block.
  const int nr = std::max(0, std::min(a.rows(), b.rows()));
  const int nc = std::max(0, std::min(a.cols(), b.cols()));
  std::vector<T> work;
  work.reserve(static_cast<size_t>(nr) * static_cast<size_t>(nc));
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nr; ++i) work.push_back(a(i, j));
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nr; ++i) a(i, j) = b(i, j);
  size_t k = 0;
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nr; ++i) b(i, j) = work[k++];
}

// The mask is copied first; then the selected elements of a are saved, set
// from b, and b receives the saved values.
void masked_exchange(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
  const size_t n = std::min({a.size(), b.size(), mask.size()});
  const std::vector<bool> sel(mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<float> work(n, 0.0f);
  for (size_t i = 0; i < n; ++i)
    if (sel[i]) work[i] = a[i];
  for (size_t i = 0; i < n; ++i)
    if (sel[i]) a[i] = b[i];
  for (size_t i = 0; i < n; ++i)
    if (sel[i]) b[i] = work[i];
}

}  // namespace

void swap_c(std::complex<float>& a, std::complex<float>& b) {
  const std::complex<float> t = a;
  a = b;
  b = t;
}
void swap_cv(std::span<std::complex<float>> a, std::span<std::complex<float>> b) { exchange(a, b); }
void swap_cm(Mat<std::complex<float>>& a, Mat<std::complex<float>>& b) { exchange_mat(a, b); }
void swap_i(int32_t& a, int32_t& b) {
  const int32_t t = a;
  a = b;
  b = t;
}
void swap_iv(std::span<int32_t> a, std::span<int32_t> b) { exchange(a, b); }
void swap_im(Mat<int32_t>& a, Mat<int32_t>& b) { exchange_mat(a, b); }
void swap_r(float& a, float& b) {
  const float t = a;
  a = b;
  b = t;
}
void swap_rv(std::span<float> a, std::span<float> b) { exchange(a, b); }
void swap_rm(Mat<float>& a, Mat<float>& b) { exchange_mat(a, b); }

void masked_swap_r(float& a, float& b, bool mask) {
  if (mask) swap_r(a, b);
}
void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
  masked_exchange(a, b, mask);
}
void masked_swap_rm(Mat<float>& a, Mat<float>& b, std::span<const bool> mask) {
  // The mask lists the logicals column by column, the storage order of a and b.
  if (a.rows() != b.rows() || a.cols() != b.cols()) {
    // Different shapes: walk the common leading block, mask indexed like a.
    const int nr = std::max(0, std::min(a.rows(), b.rows()));
    const int nc = std::max(0, std::min(a.cols(), b.cols()));
    const std::vector<bool> sel(mask.begin(), mask.end());
    for (int j = 0; j < nc; ++j)
      for (int i = 0; i < nr; ++i) {
        const size_t k = static_cast<size_t>(j) * static_cast<size_t>(a.rows()) + static_cast<size_t>(i);
        if (k < sel.size() && sel[k]) swap_r(a(i, j), b(i, j));
      }
    return;
  }
  masked_exchange(std::span<float>(a.data(), static_cast<size_t>(std::max(0, a.size()))),
                  std::span<float>(b.data(), static_cast<size_t>(std::max(0, b.size()))), mask);
}

}  // namespace kvx_math_general
