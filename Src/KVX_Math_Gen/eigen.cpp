// Symmetric and Hermitian eigen-decomposition: Householder reduction to
// tridiagonal form, implicit QL iteration and the sort of the eigenvalues.
// Single precision; every zero test is against 1.0e-12.
#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// Two drivers share one pipeline: the matrix is copied into a work array, reduced to a diagonal d
// and off-diagonal e, iterated until e is negligible, then sorted in descending order. With
// eigenvectors wanted, the reduction leaves its orthogonal matrix in the work array, and the QL
// rotations and the sort act on those same columns, so the three steps must run in that order on
// the same array. The Hermitian driver solves a real symmetric problem of twice the order and
// folds the result back into complex vectors. Failures are reported through kvx_base::set_error,
// not by a return value.
constexpr float eig_tiny = 1.0e-12f;
constexpr int max_ql_iterations = 40;

// Householder reduction of the lower triangle of a(1..n,1..n); with
// vectors, a is replaced by the orthogonal matrix of the reduction.
void tred(Mat<float>& a, int n, std::span<float> dd, std::span<float> ee, bool vectors) {
  if (n < 1 || n > a.rows() || n > a.cols() || static_cast<int64_t>(dd.size()) < n ||
      static_cast<int64_t>(ee.size()) < n)
    return;
  // The accessors are 1-based over 0-based storage, so A(1,1) is a(0,0).
  auto A = [&](int i, int j) -> float& { return a(i - 1, j - 1); };
  auto d = [&](int i) -> float& { return dd[static_cast<size_t>(i - 1)]; };
  auto e = [&](int i) -> float& { return ee[static_cast<size_t>(i - 1)]; };
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    if (l > 1) {
      float scale = 0.0f;
      for (int k = 1; k <= l; ++k) scale += std::fabs(A(i, k));
      // A row that is already negligible left of the diagonal needs no reflection; h stays 0, and
      // the accumulation below reads that as "skip this step".
      if (scale <= eig_tiny) {
        e(i) = A(i, l);
      } else {
        for (int k = 1; k <= l; ++k) {
          A(i, k) /= scale;
          h += A(i, k) * A(i, k);
        }
        float f = A(i, l);
        // g takes the sign opposite to f so that f - g cannot cancel. For a row (3, 4), scale is
        // 7, f is 4/7 and h is 25/49, so g is -5/7, e(i) is -5 and h becomes 45/49, half the
        // squared length of the reflection vector left in the row.
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e(i) = scale * g;
        h = h - f * g;
        A(i, l) = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          // The vector divided by h is kept in the unused upper part of column i for the
          // accumulation.
          if (vectors) A(j, i) = A(i, j) / h;
          g = 0.0f;
          // Only the lower triangle is valid, so the product takes row j up to the diagonal and
          // column j below it. e(1..l) is free as scratch here, since its final values are written
          // at smaller i.
          for (int k = 1; k <= j; ++k) g += A(j, k) * A(i, k);
          for (int k = j + 1; k <= l; ++k) g += A(k, j) * A(i, k);
          e(j) = g / h;
          f += e(j) * A(i, j);
        }
        const float hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = A(i, j);
          g = e(j) - hh * f;
          // e(j) must be updated before the inner loop, which reads e(k) up to k = j.
          e(j) = g;
          for (int k = 1; k <= j; ++k) A(j, k) = A(j, k) - f * e(k) - g * A(i, k);
        }
      }
    } else {
      e(i) = A(i, l);
    }
    d(i) = h;
  }
  if (!vectors) {
    e(1) = 0.0f;
    for (int i = 1; i <= n; ++i) d(i) = A(i, i);
    return;
  }
  d(1) = 0.0f;
  e(1) = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    // d(i) still holds h from the reduction, nonzero only where a reflection took place; it is
    // replaced by the diagonal element just after.
    if (std::fabs(d(i)) > eig_tiny) {
      for (int j = 1; j <= l; ++j) {
        float g = 0.0f;
        for (int k = 1; k <= l; ++k) g += A(i, k) * A(k, j);
        for (int k = 1; k <= l; ++k) A(k, j) -= g * A(k, i);
      }
    }
    d(i) = A(i, i);
    // Row and column i become those of the identity, so the leading block is ready for the next,
    // larger reflection.
    A(i, i) = 1.0f;
    for (int j = 1; j <= l; ++j) {
      A(i, j) = 0.0f;
      A(j, i) = 0.0f;
    }
  }
}

// Implicit QL with shifts; z (optional) accumulates the rotations.
void tqli(std::span<float> dd, std::span<float> ee, int n, Mat<float>* z, const char* mess) {
  init_err_mathgen();
  if (n < 1 || static_cast<int64_t>(dd.size()) < n || static_cast<int64_t>(ee.size()) < n) return;
  if (z && (z->rows() < n || z->cols() < n)) return;
  auto d = [&](int i) -> float& { return dd[static_cast<size_t>(i - 1)]; };
  auto e = [&](int i) -> float& { return ee[static_cast<size_t>(i - 1)]; };
  // After the shift e(i) couples d(i) and d(i + 1).
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  e(n) = 0.0f;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    for (;;) {
      int m = l;
      // Finds the first negligible coupling from l on; if there is none, m ends as n. The sum is
      // formed so that rounding decides: with dd_m = 2 and e(m) = 1e-8 the difference is 0 and the
      // matrix splits there.
      for (; m <= n - 1; ++m) {
        const float dd_m = std::fabs(d(m)) + std::fabs(d(m + 1));
        if (std::fabs((std::fabs(e(m)) + dd_m) - dd_m) <= eig_tiny) break;
      }
      if (m == l) break;
      if (iter == max_ql_iterations) {
        kvx_base::set_error(err_mathgen, err_mathgen_mess, mess);
        break;
      }
      ++iter;
      // The split test failed at l, so e(l) is not zero here. For d = (1, 3) and e(l) = 1, g is 1,
      // r is 1.414 and the implied shift is 1 - 1/2.414 = 0.586, already an eigenvalue of that 2
      // by 2 block.
      float g = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(g * g + 1.0f);
      g = d(m) - d(l) + e(l) / (g + (g < 0.0f ? -r : r));
      float s = 1.0f;
      float c = 1.0f;
      float p = 0.0f;
      bool restart = false;
      for (int i = m - 1; i >= l; --i) {
        float f = s * e(i);
        const float b = c * e(i);
        r = std::sqrt(f * f + g * g);
        e(i + 1) = r;
        // A vanishing r means the matrix has split in mid-sweep: the pending p is taken off, and
        // the search for m starts again without the closing updates below.
        if (std::fabs(r) <= eig_tiny) {
          d(i + 1) -= p;
          e(m) = 0.0f;
          restart = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d(i + 1) - p;
        r = (d(i) - g) * s + 2.0f * c * b;
        p = s * r;
        d(i + 1) = g + p;
        g = c * r - b;
        if (z) {
          Mat<float>& Z = *z;
          for (int k = 0; k < n; ++k) {
            // Columns i and i - 1 here are the 1-based i + 1 and i of the rotation.
            f = Z(k, i);
            Z(k, i) = s * Z(k, i - 1) + c * f;
            Z(k, i - 1) = c * Z(k, i - 1) - s * f;
          }
        }
      }
      if (restart) continue;
      d(l) -= p;
      e(l) = g;
      e(m) = 0.0f;
    }
  }
}

// Descending selection sort; of equal values the last is taken (>=), so
// equal values and their columns change places.
void sort_desc(std::span<float> dd, Mat<float>* v, int n) {
  if (static_cast<int64_t>(dd.size()) < n) return;
  // A matrix that is too small is left alone while the values are still sorted.
  if (v && (v->rows() < n || v->cols() < n)) v = nullptr;
  for (int i = 0; i < n - 1; ++i) {
    int k = i;
    float p = dd[static_cast<size_t>(i)];
    for (int j = i + 1; j < n; ++j)
      if (dd[static_cast<size_t>(j)] >= p) {
        k = j;
        p = dd[static_cast<size_t>(j)];
      }
    if (k != i) {
      dd[static_cast<size_t>(k)] = dd[static_cast<size_t>(i)];
      dd[static_cast<size_t>(i)] = p;
      if (v)
        for (int r = 0; r < n; ++r) std::swap((*v)(r, i), (*v)(r, k));
    }
  }
}

}  // namespace

void tred1(Mat<float>& a, int n, std::span<float> d, std::span<float> e) {
  tred(a, n, d, e, false);
}

void tred2(Mat<float>& a, int n, std::span<float> d, std::span<float> e) {
  tred(a, n, d, e, true);
}

void tqli1(std::span<float> d, std::span<float> e, int n) {
  tqli(d, e, n, nullptr, " Too many iterations in TQLI1");
}

// z must hold the matrix from tred2 on entry to receive eigenvectors of the original matrix; d and
// e are overwritten.
void tqli2(std::span<float> d, std::span<float> e, int n, Mat<float>& z) {
  tqli(d, e, n, &z, " Too many iterations in TQLI2");
}

void eigsrt(std::span<float> d, Mat<float>& v, int n, int io) {
  sort_desc(d, io == 1 ? &v : nullptr, n);
}

void diagonalize_symm(const Mat<float>& a, int n, std::span<float> e_val, Mat<float>* e_vect) {
  // Zeroing comes first, so a rejected call leaves zeros in all of e_val.
  std::fill(e_val.begin(), e_val.end(), 0.0f);
  init_err_mathgen();
  if (n < 1) return;
  if (a.rows() < n || a.cols() < n || static_cast<int64_t>(e_val.size()) < n ||
      (e_vect && (e_vect->rows() < n || e_vect->cols() < n))) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n");
    return;
  }
  Mat<float> w(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) w(i, j) = a(i, j);
  std::vector<float> e(static_cast<size_t>(n));
  // d is a view into e_val, so the results are built in place.
  const std::span<float> d = e_val.first(static_cast<size_t>(n));
  if (e_vect) {
    tred2(w, n, d, e);
    tqli2(d, e, n, w);
    sort_desc(d, &w, n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) (*e_vect)(i, j) = w(i, j);
  } else {
    tred1(w, n, d, e);
    tqli1(d, e, n);
    sort_desc(d, nullptr, n);
  }
}

void diagonalize_herm(const Mat<std::complex<float>>& a, int n, std::span<float> e_val,
                      Mat<std::complex<float>>* e_vect) {
  std::fill(e_val.begin(), e_val.end(), 0.0f);
  init_err_mathgen();
  if (n < 1) return;
  if (a.rows() < n || a.cols() < n || static_cast<int64_t>(e_val.size()) < n ||
      (e_vect && (e_vect->rows() < n || e_vect->cols() < n))) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n");
    return;
  }
  const int n2 = 2 * n;
  Mat<float> h(n2, n2);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // With a = X + iY this builds the blocks X, -Y over Y, X. An eigenvector (x, y) of it stands
      // for x + iy, and (-y, x), which is i times the same vector, belongs to the same eigenvalue.
      const std::complex<float> z = a(i, j);
      h(i, j) = z.real();
      h(n + i, n + j) = z.real();
      h(n + i, j) = z.imag();
      h(i, n + j) = -z.imag();
    }
  std::vector<float> w(static_cast<size_t>(n2)), e(static_cast<size_t>(n2));
  if (!e_vect) {
    tred1(h, n2, w, e);
    tqli1(w, e, n2);
    sort_desc(w, nullptr, n2);
    // Sorting puts equal pairs side by side: 5, 5, 1, 1 yields 5, 1.
    for (int l = 0; l < n; ++l) e_val[static_cast<size_t>(l)] = w[static_cast<size_t>(2 * l)];
    return;
  }
  tred2(h, n2, w, e);
  tqli2(w, e, n2, h);
  sort_desc(w, &h, n2);
  for (int l = 0; l < n; ++l) e_val[static_cast<size_t>(l)] = w[static_cast<size_t>(2 * l)];

  // Each eigenvalue appears twice in the real problem; for a single
  // eigenvalue the first column of its pair gives the complex vector. A
  // repeated eigenvalue (values within 1.0e-5 of the largest magnitude of one
  // another) of multiplicity k takes its k vectors from the 2k columns of its
  // group by complex Gram-Schmidt, always continuing with the candidate of
  // largest remaining norm, so that they are orthonormal.
  using cd = std::complex<double>;
  float vmax = 0.0f;
  for (int l = 0; l < n; ++l) vmax = std::max(vmax, std::fabs(e_val[static_cast<size_t>(l)]));
  const float gtol = 1.0e-5f * vmax;
  int l0 = 0;
  while (l0 < n) {
    int l1 = l0;
    // Neighbours are compared, so a group can span more than gtol from end to end.
    while (l1 + 1 < n &&
           std::fabs(e_val[static_cast<size_t>(l1)] - e_val[static_cast<size_t>(l1 + 1)]) <= gtol)
      ++l1;
    const int k = l1 - l0 + 1;
    if (k == 1) {
      for (int r = 0; r < n; ++r)
        (*e_vect)(r, l0) = std::complex<float>(h(r, 2 * l0), h(n + r, 2 * l0));
    } else {
      std::vector<std::vector<cd>> cand;
      // Values l0 to l1 own columns 2*l0 to 2*l1 + 1; for 1 to 2 these are columns 2 to 5.
      for (int c = 2 * l0; c < 2 * (l1 + 1); ++c) {
        std::vector<cd> u(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) u[static_cast<size_t>(r)] = cd(h(r, c), h(n + r, c));
        cand.push_back(std::move(u));
      }
      std::vector<bool> used(cand.size(), false);
      for (int t = 0; t < k; ++t) {
        size_t best = 0;
        double bestn = -1.0;
        for (size_t c = 0; c < cand.size(); ++c) {
          if (used[c]) continue;
          double s = 0.0;
          for (const cd& x : cand[c]) s += std::norm(x);
          if (s > bestn) {
            bestn = s;
            best = c;
          }
        }
        used[best] = true;
        std::vector<cd> q = cand[best];
        // bestn is a squared norm.
        const double qn = std::sqrt(bestn);
        for (cd& x : q) x /= qn;
        for (int r = 0; r < n; ++r)
          (*e_vect)(r, l0 + t) = std::complex<float>(static_cast<float>(q[r].real()),
                                                     static_cast<float>(q[r].imag()));
        for (size_t c = 0; c < cand.size(); ++c) {
          if (used[c]) continue;
          cd proj = 0.0;
          // The conjugate belongs on q. For q = (1, 0) and candidate (i, 0), proj is i and nothing
          // remains, which is how the twin of a chosen vector drops out.
          for (int r = 0; r < n; ++r) proj += std::conj(q[r]) * cand[c][r];
          for (int r = 0; r < n; ++r) cand[c][r] -= proj * q[r];
        }
      }
    }
    l0 = l1 + 1;
  }
}

}  // namespace kvx_math_general
