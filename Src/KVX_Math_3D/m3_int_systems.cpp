// General solution of small linear systems with integer coefficients and a
// real right-hand side. A regular 3x3 system is solved by Cramer's rule; a
// singular one is reduced through its zero rows, zero columns and rows that
// are integer multiples of each other, until every variable is fixed or
// expressed through a free parameter.
#include <cmath>
#include <cstdlib>

#include "KVX_Math_3D.h"

namespace kvx_math_3d {

namespace {

using arr2f = std::array<float, 2>;
using arr2i = std::array<int32_t, 2>;

inline float r(int32_t v) { return static_cast<float>(v); }

inline uint64_t w64(int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }
inline int32_t n32(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

template <size_t N>
void start(std::array<float, N>& ts, std::array<float, N>& x, std::array<int32_t, N>& ix) {
  ts.fill(0.0f);
  x.fill(1.0f);
  ix.fill(0);
  kvx_base::clear_error(err_math3d, err_math3d_mess);
}

void fail(const char* mess) { kvx_base::set_error(err_math3d, err_math3d_mess, mess); }

// Copies the answer of a two-variable sub-system back to the positions
// r1 < r2 (0-based) of a three-variable answer.
void map_back(const std::array<int, 2>& pos, const arr2f& ts1, const arr2f& x1, const arr2i& ix1,
              vec3<float>& ts, vec3<float>& x, vec3<int32_t>& ix) {
  for (int j = 0; j < 2; ++j) {
    ts[pos[j]] = ts1[j];
    x[pos[j]] = x1[j];
    ix[pos[j]] = ix1[j] > 0 ? pos[ix1[j] - 1] + 1 : 0;
  }
}

}  // namespace

void resolv_sist_1x2(const std::array<int32_t, 2>& w, float t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int32_t, 2>& ix) {
  start(ts, x, ix);
  const int32_t a = w[0], b = w[1];
  if (a == 0 && b == 0) {
    if (std::fabs(t) < eps) {
      ix = {1, 2};
    } else {
      fail("Inconsistent solution (1x2)");
    }
    return;
  }
  if (a != 0 && b != 0) {
    // x1 free, x2 = t/b - (a/b) u(1).
    ix = {1, 1};
    ts[1] = t / r(b);
    x[1] = -(r(a) / r(b));
    return;
  }
  if (a == 0) {
    ix = {1, 0};
    ts[1] = t / r(b);
    x[1] = 0.0f;
    return;
  }
  ts[0] = t / r(a);
  x[0] = 0.0f;
  ix = {0, 2};
}

void resolv_sist_1x3(const vec3<int32_t>& w, float t, vec3<float>& ts, vec3<float>& x,
                     vec3<int32_t>& ix) {
  start(ts, x, ix);
  int zeros = 0;
  for (int32_t c : w)
    if (c == 0) ++zeros;
  switch (zeros) {
    case 3:
      if (std::fabs(t) < eps) {
        ix = {1, 2, 3};
      } else {
        fail("Inconsistent solution (1 x 3)");
      }
      return;
    case 2:
      for (int i = 0; i < 3; ++i) {
        if (w[i] != 0) {
          ts[i] = t / r(w[i]);
          x[i] = 0.0f;
        } else {
          ix[i] = i + 1;
        }
      }
      return;
    case 1: {
      int o = 0;
      while (w[o] != 0) ++o;
      ix[o] = o + 1;
      std::array<int, 2> pos{};
      int k = 0;
      for (int i = 0; i < 3; ++i)
        if (i != o) pos[k++] = i;
      const arr2i w1{w[pos[0]], w[pos[1]]};
      arr2f ts1, x1;
      arr2i ix1;
      resolv_sist_1x2(w1, t, ts1, x1, ix1);
      map_back(pos, ts1, x1, ix1, ts, x, ix);
      return;
    }
    default:
      fail("Inconsistent case ax+by+cz=t (1x3)");
      return;
  }
}

void resolv_sist_2x2(const std::array<std::array<int32_t, 2>, 2>& w,
                     const std::array<float, 2>& t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int32_t, 2>& ix) {
  start(ts, x, ix);
  const int32_t det = n32(w64(w[0][0]) * w64(w[1][1]) - w64(w[0][1]) * w64(w[1][0]));
  if (det != 0) {
    const float d = r(det);
    ts[0] = (r(w[1][1]) * t[0] - r(w[0][1]) * t[1]) / d;
    ts[1] = (r(w[0][0]) * t[1] - r(w[1][0]) * t[0]) / d;
    x = {0.0f, 0.0f};
    ix = {0, 0};
    return;
  }
  const bool zero_row[2] = {w[0][0] == 0 && w[0][1] == 0, w[1][0] == 0 && w[1][1] == 0};
  if (zero_row[0] && zero_row[1]) {
    if (std::fabs(t[0]) <= eps && std::fabs(t[1]) <= eps) {
      ix = {1, 2};
    } else {
      fail("Inconsistent solution (2x2)");
    }
    return;
  }
  if (zero_row[0] || zero_row[1]) {
    // The right-hand side of the zero row is not examined.
    const int k = zero_row[0] ? 1 : 0;
    resolv_sist_1x2({w[k][0], w[k][1]}, t[k], ts, x, ix);
    return;
  }
  const bool zero_col[2] = {w[0][0] == 0 && w[1][0] == 0, w[0][1] == 0 && w[1][1] == 0};
  if (zero_col[0] || zero_col[1]) {
    const int j = zero_col[0] ? 1 : 0;
    ts[j] = w[0][j] != 0 ? t[0] / r(w[0][j]) : t[1] / r(w[1][j]);
    x[j] = 0.0f;
    ix = j == 0 ? arr2i{0, 2} : arr2i{1, 0};
    return;
  }
  // Proportional rows: the first one is solved, the second not used.
  resolv_sist_1x2({w[0][0], w[0][1]}, t[0], ts, x, ix);
}

namespace {

using row3i = std::array<int32_t, 3>;
using rows2x3 = std::array<row3i, 2>;

// The 2x3 system with ncol (at least one) zero columns flagged in colum.
void solve_2x3_zero_columns(const rows2x3& w, const std::array<float, 2>& t, const bool colum[3],
                            int ncol, vec3<float>& ts, vec3<float>& x, vec3<int32_t>& ix) {
  if (ncol == 3) {
    if (std::fabs(t[0]) <= eps && std::fabs(t[1]) <= eps) {
      ix = {1, 2, 3};
    } else {
      fail("Inconsistent solution in (2x3)");
    }
    return;
  }
  if (ncol == 2) {
    int j = 0;
    while (colum[j]) ++j;
    ts[j] = w[0][j] != 0 ? t[0] / r(w[0][j]) : t[1] / r(w[1][j]);
    x[j] = 0.0f;
    for (int i = 0; i < 3; ++i)
      if (i != j) ix[i] = i + 1;
    return;
  }
  // ncol == 1
  int o = 0;
  while (!colum[o]) ++o;
  ix[o] = o + 1;
  std::array<int, 2> pos{};
  int k = 0;
  for (int i = 0; i < 3; ++i)
    if (i != o) pos[k++] = i;
  const std::array<std::array<int32_t, 2>, 2> w1{
      {{w[0][pos[0]], w[0][pos[1]]}, {w[1][pos[0]], w[1][pos[1]]}}};
  arr2f ts1, x1;
  arr2i ix1;
  resolv_sist_2x2(w1, t, ts1, x1, ix1);
  if (err_math3d) return;
  map_back(pos, ts1, x1, ix1, ts, x, ix);
}

// Rows a (ordered) with one zero each: in column s of the first row and
// column wz of the second (1-based); variable 1 is the free parameter.
void solve_2x3_one_zero_each(const rows2x3& a, float t1, float t2, int s, int wz,
                             vec3<float>& ts, vec3<float>& x) {
  auto c = [&](int i, int j) { return r(a[i - 1][j - 1]); };
  if (s == 1 && wz == 2) {
    ts[2] = t2 / c(2, 3);
    x[2] = -(c(2, 1) / c(2, 3));
    ts[1] = (t1 - c(1, 3) * ts[2]) / c(1, 2);
    x[1] = -(c(1, 3) * x[2]) / c(1, 2);
  } else if (s == 1 && wz == 3) {
    ts[1] = t2 / c(2, 2);
    x[1] = -(c(2, 1) / c(2, 2));
    ts[2] = (t1 - c(1, 2) * ts[1]) / c(1, 3);
    x[2] = -(c(1, 2) * x[1]) / c(1, 3);
  } else if (s == 2 && wz == 1) {
    ts[2] = t1 / c(1, 3);
    x[2] = -(c(1, 1) / c(1, 3));
    ts[1] = (t2 - c(2, 3) * ts[2]) / c(2, 2);
    x[1] = -(c(2, 3) * x[2]) / c(2, 2);
  } else if (s == 2 && wz == 3) {
    ts[2] = t1 / c(1, 3);
    x[2] = -(c(1, 1) / c(1, 3));
    ts[1] = t2 / c(2, 2);
    x[1] = -(c(2, 1) / c(2, 2));
  } else if (s == 3 && wz == 1) {
    ts[1] = t1 / c(1, 2);
    x[1] = -(c(1, 1) / c(1, 2));
    ts[2] = (t2 - c(2, 2) * ts[1]) / c(2, 3);
    x[2] = -(c(2, 2) * x[1]) / c(2, 3);
  } else {  // s == 3, wz == 2
    ts[1] = t1 / c(1, 2);
    x[1] = -(c(1, 1) / c(1, 2));
    ts[2] = t2 / c(2, 3);
    x[2] = -(c(2, 1) / c(2, 3));
  }
}

// Rows a (ordered): one zero in column s of the first row (1-based), the
// second row without zeros; variable 1 is the free parameter unless the
// reduced equation fixes it.
void solve_2x3_second_row_full(const rows2x3& a, float t1, float t2, int s, vec3<float>& ts,
                               vec3<float>& x, vec3<int32_t>& ix) {
  auto c = [&](int i, int j) { return r(a[i - 1][j - 1]); };
  if (s == 2) {
    ts[2] = t1 / c(1, 3);
    x[2] = -(c(1, 1) / c(1, 3));
    ts[1] = (t2 - c(2, 3) * t1 / c(1, 3)) / c(2, 2);
    x[1] = (c(1, 1) * c(2, 3) / c(1, 3) - c(2, 1)) / c(2, 2);
  } else if (s == 3) {
    ts[1] = t1 / c(1, 2);
    x[1] = -(c(1, 1) / c(1, 2));
    ts[2] = (t2 - c(2, 2) * t1 / c(1, 2)) / c(2, 3);
    x[2] = (c(1, 1) * c(2, 2) / c(1, 2) - c(2, 1)) / c(2, 3);
  } else {
    // s == 1: the first row is a12 x2 + a13 x3 = t1.
    if (static_cast<int64_t>(a[1][1]) * a[0][2] == static_cast<int64_t>(a[0][1]) * a[1][2]) {
      // The reduced equation a21 x1 + 0 x2 = t2 - a23 t1/a13 fixes x1 and
      // leaves x2 free; x3 follows from the first row.
      ts[0] = (t2 - c(2, 3) * t1 / c(1, 3)) / c(2, 1);
      x[0] = 0.0f;
      ix[0] = 0;
      ts[1] = 0.0f;
      x[1] = 1.0f;
      ix[1] = 2;
      ts[2] = t1 / c(1, 3);
      x[2] = -(c(1, 2) / c(1, 3));
      ix[2] = 2;
    } else {
      const float cc = c(2, 2) - c(1, 2) * c(2, 3) / c(1, 3);
      ts[1] = (t2 - c(2, 3) * t1 / c(1, 3)) / cc;
      x[1] = -(c(2, 1) / cc);
      const float q = c(1, 2) / c(1, 3);
      ts[2] = t1 / c(1, 3) - q * ts[1];
      x[2] = -(q * x[1]);
    }
  }
}

}  // namespace

void resolv_sist_2x3(const std::array<std::array<int32_t, 3>, 2>& w,
                     const std::array<float, 2>& t, vec3<float>& ts, vec3<float>& x,
                     vec3<int32_t>& ix) {
  start(ts, x, ix);
  bool colum[3];
  int ncol = 0;
  for (int j = 0; j < 3; ++j) {
    colum[j] = w[0][j] == 0 && w[1][j] == 0;
    if (colum[j]) ++ncol;
  }
  if (ncol >= 1) {
    solve_2x3_zero_columns(w, t, colum, ncol, ts, x, ix);
    return;
  }

  // No zero column.
  const bool fila0 = w[0][0] == 0 && w[0][1] == 0 && w[0][2] == 0;
  const bool fila1 = w[1][0] == 0 && w[1][1] == 0 && w[1][2] == 0;
  if (fila0 || fila1) {
    // The right-hand side of the zero row is not examined.
    const int k = fila0 ? 1 : 0;
    resolv_sist_1x3(w[k], t[k], ts, x, ix);
    return;
  }
  // Order the rows so that the first has at least as many zeros as the
  // second (a tie keeps the order).
  std::array<std::array<int32_t, 3>, 2> a = w;
  std::array<float, 2> tm = t;
  int z[2] = {0, 0};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      if (a[i][j] == 0) ++z[i];
  if (z[0] < z[1]) {
    std::swap(a[0], a[1]);
    std::swap(tm[0], tm[1]);
    std::swap(z[0], z[1]);
  }
  const float t1 = tm[0], t2 = tm[1];

  if (z[0] == 2) {
    // The first row fixes one variable; the second row, over the two other
    // columns, relates them.
    int k = 0;
    while (a[0][k] == 0) ++k;
    ts[k] = t1 / r(a[0][k]);
    x[k] = 0.0f;
    ix[k] = 0;
    std::array<int, 2> pos{};
    int m = 0;
    for (int i = 0; i < 3; ++i)
      if (i != k) pos[m++] = i;
    arr2f ts1, x1;
    arr2i ix1;
    resolv_sist_1x2({a[1][pos[0]], a[1][pos[1]]}, t2 - r(a[1][k]) * ts[k], ts1, x1, ix1);
    if (err_math3d) return;
    map_back(pos, ts1, x1, ix1, ts, x, ix);
    return;
  }

  if (z[0] == 1) {
    // Variable 1 is the free parameter u.
    int s = 1;
    while (a[0][s - 1] != 0) ++s;
    ts[0] = 0.0f;
    x[0] = 1.0f;
    ix = {1, 1, 1};
    if (z[1] == 1) {
      int wz = 1;
      while (a[1][wz - 1] != 0) ++wz;
      solve_2x3_one_zero_each(a, t1, t2, s, wz, ts, x);
      return;
    }
    // Second row without zeros.
    solve_2x3_second_row_full(a, t1, t2, s, ts, x, ix);
    return;
  }

  // Both rows without zeros: such an equation is not solved.
  resolv_sist_1x3(a[0], t1, ts, x, ix);
}

namespace {

// Replaces a row that is an integer multiple of another by that other row,
// pair by pair; later pairs see earlier replacements.
void replace_multiple_rows(mat3<int32_t>& w1, vec3<float>& t1) {
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pr : pairs) {
    const int ra = pr[0], rb = pr[1];
    for (int j = 0; j < 3; ++j) {
      const int64_t p = w1[ra][j], q = w1[rb][j];
      // mult: the row that may be a multiple; base: the other one.
      int mult = -1, base = -1;
      int64_t m = 0;
      if (std::llabs(p) > std::llabs(q) && q != 0) {
        m = p / q;
        mult = ra;
        base = rb;
      } else if (std::llabs(p) <= std::llabs(q) && p != 0) {
        m = q / p;
        mult = rb;
        base = ra;
      } else {
        continue;
      }
      bool multiple = true;
      for (int k = 0; k < 3; ++k)
        if (static_cast<int64_t>(w1[mult][k]) != m * static_cast<int64_t>(w1[base][k])) multiple = false;
      if (multiple) {
        w1[mult] = w1[base];
        t1[mult] = t1[base];
        break;
      }
    }
  }
}

}  // namespace

void resolv_sist_3x3(const mat3<int32_t>& w, const vec3<float>& t, vec3<float>& ts,
                     vec3<float>& x, vec3<int32_t>& ix) {
  start(ts, x, ix);
  auto a = [&](int i, int j) { return w64(w[i - 1][j - 1]); };
  const int32_t det = n32(a(1, 1) * (a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) +
                          a(2, 1) * (a(3, 2) * a(1, 3) - a(1, 2) * a(3, 3)) +
                          a(3, 1) * (a(1, 2) * a(2, 3) - a(2, 2) * a(1, 3)));
  if (det != 0) {
    // Cramer's rule.
    for (int i = 0; i < 3; ++i) {
      mat3<float> rw{};
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rw[k][j] = j == i ? t[k] : r(w[k][j]);
      ts[i] = determ_a_r(rw) / r(det);
    }
    x = {0.0f, 0.0f, 0.0f};
    ix = {0, 0, 0};
    return;
  }

  bool fila[3];
  int nzero = 0;
  for (int i = 0; i < 3; ++i) {
    fila[i] = w[i][0] == 0 && w[i][1] == 0 && w[i][2] == 0;
    if (fila[i]) ++nzero;
  }
  if (nzero == 3) {
    if (std::fabs(t[0]) < eps && std::fabs(t[1]) < eps && std::fabs(t[2]) < eps) {
      ix = {1, 2, 3};
    } else {
      fail("Inconsistent system (3 x 3)");
    }
    return;
  }
  if (nzero == 2) {
    // The right-hand sides of the zero rows are not examined.
    int k = 0;
    while (fila[k]) ++k;
    resolv_sist_1x3(w[k], t[k], ts, x, ix);
    return;
  }
  if (nzero == 1) {
    std::array<std::array<int32_t, 3>, 2> wm{};
    std::array<float, 2> tm{};
    int m = 0;
    for (int i = 0; i < 3; ++i)
      if (!fila[i]) {
        wm[m] = w[i];
        tm[m] = t[i];
        ++m;
      }
    resolv_sist_2x3(wm, tm, ts, x, ix);
    return;
  }

  // No zero row: a row that is an integer multiple of another is replaced
  // by that other row.
  mat3<int32_t> w1 = w;
  vec3<float> t1 = t;
  replace_multiple_rows(w1, t1);

  const bool eq12 = w1[0] == w1[1];
  const bool eq23 = w1[1] == w1[2];
  std::array<std::array<int32_t, 3>, 2> wm{};
  std::array<float, 2> tm{};
  if (eq12 && eq23) {
    resolv_sist_1x3(w1[0], t1[0], ts, x, ix);
    return;
  }
  if (eq12) {
    wm = {w1[1], w1[2]};
    tm = {t1[1], t1[2]};
  } else {
    wm = {w1[0], w1[1]};
    tm = {t1[0], t1[1]};
  }
  resolv_sist_2x3(wm, tm, ts, x, ix);
}

}  // namespace kvx_math_3d
