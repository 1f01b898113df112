// LU decomposition with implicit row scaling, back substitution, inversion
// and determinants, all in single precision.
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// Factors matrices in place and builds solving, inversion and determinants on the factors.
// lu_decomp leaves the multipliers below the diagonal and U on and above it, with the exchange
// sign in d and the pivot rows in indx; backsub and det_from_factors need exactly that result. The
// inverse and the determinants work on a copy, so their input survives. matinv stands apart: it
// inverts in place by full-pivot elimination and reports a zero pivot through err_mathgen.
constexpr float lu_tiny = 1.0e-20f;

// d * sign * exp(sum of ln|u_ii|) over the diagonal of the factors.
float det_from_factors(const Mat<float>& w, int n, float d) {
  float sum = 0.0f;
  float sigma = 1.0f;
  for (int i = 0; i < n; ++i) {
    const float u = w(i, i);
    if (u < 0.0f) sigma = -sigma;
    // Summing logarithms keeps a partial product from overflowing or underflowing. Diagonal 2, -3
    // with d = -1 gives sigma = -1 and exp(ln 6), so 6.
    sum += std::log(std::fabs(u));
  }
  return d * sigma * std::exp(sum);
}

// Forward and back substitution with the row exchanges undone on the fly;
// b holds n values.
void backsub(const Mat<float>& a, int n, std::span<const int32_t> indx, float* b) {
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int l = indx[static_cast<size_t>(i - 1)];
    if (l < 1 || l > n) return;  // not a pivot record of these factors
    float t = b[l - 1];
    b[l - 1] = b[i - 1];
    if (ii != 0) {
      float s = 0.0f;
      for (int k = ii; k <= i - 1; ++k) s += a(i - 1, k - 1) * b[k - 1];
      t -= s;
    } else if (t != 0.0f) {  // a NaN counts as non-zero
      // ii marks the first non-zero entry, so the leading zeros of a unit vector are skipped; 0
      // means none found yet. L has an implied unit diagonal, hence no division in this pass.
      ii = i;
    }
    b[i - 1] = t;
  }
  for (int i = n; i >= 1; --i) {
    float s = 0.0f;
    for (int k = i + 1; k <= n; ++k) s += a(i - 1, k - 1) * b[k - 1];
    b[i - 1] = (b[i - 1] - s) / a(i - 1, i - 1);
  }
}

}  // namespace

void lu_decomp(Mat<float>& a, float& d, bool& singular, std::span<int32_t> indx) {
  const int n = a.rows();
  singular = false;
  d = 1.0f;
  if (a.cols() < n) {  // not square: nothing can be factored
    singular = true;
    return;
  }
  const int nc = a.cols();
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float big = 0.0f;
    for (int k = 0; k < nc; ++k) {
      const float v = std::fabs(a(i, k));
      if (v > big) big = v;
    }
    s[static_cast<size_t>(i)] = big;
  }
  // A row with no entry above lu_tiny ends the work here, before the reciprocals are formed and
  // before a or indx is changed.
  for (int i = 0; i < n; ++i)
    if (s[static_cast<size_t>(i)] <= lu_tiny) {
      singular = true;
      return;
    }
  for (auto& v : s) v = 1.0f / v;

  // For rows (1, 2) and (3, 4) the scaled first column is 0.5 and 0.75, so the rows are exchanged,
  // d becomes -1, the multiplier is 1/3 and the second pivot 2 - 4/3 = 2/3.
  for (int j = 0; j < n; ++j) {
    // Pivot: the largest scaled magnitude, the uppermost on ties.
    int p = j;
    float big = s[static_cast<size_t>(j)] * std::fabs(a(j, j));
    for (int i = j + 1; i < n; ++i) {
      const float v = s[static_cast<size_t>(i)] * std::fabs(a(i, j));
      if (v > big) {
        big = v;
        p = i;
      }
    }
    if (p != j) {
      for (int k = 0; k < nc; ++k) std::swap(a(p, k), a(j, k));
      d = -d;
      // Only the scale of the displaced row is still needed; row j is not searched again.
      s[static_cast<size_t>(p)] = s[static_cast<size_t>(j)];
    }
    // Pivot rows are recorded from 1, as backsub expects; a shorter or empty indx just drops
    // entries.
    if (static_cast<size_t>(j) < indx.size()) indx[static_cast<size_t>(j)] = p + 1;
    // Stopping here leaves the later columns unfactored and their indx entries unwritten.
    if (std::fabs(a(j, j)) <= lu_tiny) {
      a(j, j) = lu_tiny;
      singular = true;
      return;
    }
    const float piv = a(j, j);
    for (int i = j + 1; i < n; ++i) a(i, j) /= piv;
    for (int k = j + 1; k < n; ++k) {
      const float ajk = a(j, k);
      for (int i = j + 1; i < n; ++i) a(i, k) -= a(i, j) * ajk;
    }
  }
}

void lu_backsub(const Mat<float>& a, std::span<const int32_t> indx, std::span<float> b) {
  const int n = a.rows();
  if (a.cols() < n || static_cast<int64_t>(indx.size()) < n ||
      static_cast<int64_t>(b.size()) < n)
    return;
  backsub(a, n, indx, b.data());
}

void invert_matrix(const Mat<float>& a, Mat<float>& b, bool& singular, std::span<int32_t> perm) {
  const int n = a.rows();
  if (a.cols() < n) {
    singular = true;
    b = a;
    return;
  }
  // a is not read after this copy, so b may be the same matrix.
  Mat<float> w(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) w(i, j) = a(i, j);
  std::vector<int32_t> q(static_cast<size_t>(n), 0);
  float d;
  lu_decomp(w, d, singular, q);
  for (size_t i = 0; i < perm.size() && i < q.size(); ++i) perm[i] = q[i];
  if (singular) {
    b = w;
    return;
  }
  const float det = det_from_factors(w, n, d);
  // A completed factorisation can still be refused here; b then holds the factors, not an inverse.
  if (std::fabs(det) <= invert_matrix_det_tol) {
    singular = true;
    b = w;
    return;
  }
  b = Mat<float>(n, n, 0.0f);
  std::vector<float> col(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    for (int i = 0; i < n; ++i) col[static_cast<size_t>(i)] = (i == c) ? 1.0f : 0.0f;
    backsub(w, n, q, col.data());
    for (int i = 0; i < n; ++i) b(i, c) = col[static_cast<size_t>(i)];
  }
}

void matinv(Mat<float>& a, int n) {
  init_err_mathgen();
  if (n < 1 || n > a.rows() || n > a.cols()) return;
  std::vector<int> r(static_cast<size_t>(n + 1)), c(static_cast<size_t>(n + 1));
  auto A = [&](int i, int j) -> float& { return a(i - 1, j - 1); };
  for (int k = 1; k <= n; ++k) {
    // Full pivot: among equal magnitudes the last visited wins.
    float amax = 0.0f;
    r[k] = k;
    c[k] = k;
    for (int i = k; i <= n; ++i)
      for (int j = k; j <= n; ++j)
        if (std::fabs(amax) - std::fabs(A(i, j)) <= 0.0f) {
          amax = A(i, j);
          r[k] = i;
          c[k] = j;
        }
    // Only an exact zero stops the reduction; a is then left partly reduced, with earlier
    // exchanges not undone.
    if (amax == 0.0f) {
      kvx_base::set_error(err_mathgen, err_mathgen_mess, " MATINV: singular matrix (zero pivot)");
      return;
    }
    if (r[k] > k) {
      const int i = r[k];
      for (int j = 1; j <= n; ++j) {
        const float t = A(k, j);
        A(k, j) = A(i, j);
        A(i, j) = -t;
      }
    }
    if (c[k] > k) {
      const int j = c[k];
      for (int i = 1; i <= n; ++i) {
        const float t = A(i, k);
        A(i, k) = A(i, j);
        A(i, j) = -t;
      }
    }
    for (int i = 1; i <= n; ++i)
      if (i != k) A(i, k) = A(i, k) / (-amax);
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      for (int j = 1; j <= n; ++j)
        if (j != k) A(i, j) = A(i, j) + A(i, k) * A(k, j);
    }
    // Row k is divided only after the update above, which needs it undivided because column k
    // already carries the factor -1/amax.
    for (int j = 1; j <= n; ++j)
      if (j != k) A(k, j) = A(k, j) / amax;
    A(k, k) = 1.0f / amax;
  }
  // Exchanges are undone last to first, a row exchange of a coming back as a column exchange of
  // its inverse. Rows (0, 2) and (4, 0) reduce to diag(0.25, -0.5), which this loop turns into (0,
  // 0.25) and (0.5, 0).
  for (int k = n; k >= 1; --k) {
    if (r[k] > k) {
      const int j = r[k];
      for (int i = 1; i <= n; ++i) {
        const float t = A(i, k);
        A(i, k) = -A(i, j);
        A(i, j) = t;
      }
    }
    if (c[k] > k) {
      const int i = c[k];
      for (int j = 1; j <= n; ++j) {
        const float t = A(k, j);
        A(k, j) = -A(i, j);
        A(i, j) = t;
      }
    }
  }
}

void determinant_r(const Mat<float>& a, int n, float& determ) {
  if (n <= 0) {
    determ = 1.0f;
    return;
  }
  if (n > a.rows() || n > a.cols()) {  // the block does not exist
    determ = 0.0f;
    return;
  }
  Mat<float> w(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) w(i, j) = a(i, j);
  float d;
  bool singular;
  lu_decomp(w, d, singular);
  determ = singular ? 0.0f : det_from_factors(w, n, d);
}

void determinant_c(const Mat<std::complex<float>>& a, int n, float& determ) {
  if (n <= 0) {
    determ = 1.0f;
    return;
  }
  if (n > a.rows() || n > a.cols()) {
    determ = 0.0f;
    return;
  }
  // The determinant of this real block matrix is |det a|^2, and that is what determ receives: for
  // n = 1 and z = 3 + 4i it is 9 + 16 = 25.
  Mat<float> w(2 * n, 2 * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::complex<float> z = a(i, j);
      w(i, j) = z.real();
      w(n + i, n + j) = z.real();
      w(n + i, j) = z.imag();
      w(i, n + j) = -z.imag();
    }
  float d;
  bool singular;
  lu_decomp(w, d, singular);
  determ = singular ? 0.0f : det_from_factors(w, 2 * n, d);
}

}  // namespace kvx_math_general
