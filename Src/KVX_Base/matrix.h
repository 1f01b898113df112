// Vector and matrix shapes shared by the library.
#pragma once
#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx_base {

template <class T>
using vec3 = std::array<T, 3>;
// Row-major 3x3: M(i,j) = m[i-1][j-1].
template <class T>
using mat3 = std::array<std::array<T, 3>, 3>;

// A matrix of any shape carrying its extents; contiguous column-major storage
// (the order of the files and of the design). operator()(r, c) is 0-based.
template <class T>
class Mat {
 public:
  Mat() = default;
  // A negative extent counts as 0, so rows() * cols() is always the number
  // of stored elements.
  Mat(int rows, int cols, T fill = T{})
      : rows_(rows > 0 ? rows : 0), cols_(cols > 0 ? cols : 0),
        data_(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), fill) {}
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int size() const { return rows_ * cols_; }
  T& operator()(int r, int c) { return data_[static_cast<size_t>(c) * rows_ + r]; }
  const T& operator()(int r, int c) const { return data_[static_cast<size_t>(c) * rows_ + r]; }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  bool operator==(const Mat&) const = default;

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<T> data_;
};

template <class T>
Mat<T> to_mat(const mat3<T>& m) {
  Mat<T> r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = m[i][j];
  return r;
}

template <class T>
mat3<T> to_mat3(const Mat<T>& m) {
  mat3<T> r{};
  for (int i = 0; i < 3 && i < m.rows(); ++i)
    for (int j = 0; j < 3 && j < m.cols(); ++j) r[i][j] = m(i, j);
  return r;
}

}  // namespace kvx_base
