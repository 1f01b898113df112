// Cells of new axes, and the plane lattice of a zone.
#include <cmath>
#include <cstdlib>

#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

namespace {

// New axes whose determinant is at most this fraction of the product of
// their lengths (the largest determinant axes of those lengths can have,
// reached when they are mutually perpendicular) span no cell. Integer and
// centring matrices lie far above it (1 for the centring matrices, 0.87 for
// the rhombohedral one, 0.007 for c' = 100a + 100b + c), while the
// determinant of dependent axes, rounded in single precision, stays below
// 1e-6 of the bound.
constexpr double singular_ratio = 1.0e-4;

// Whether the new axes (the columns of s) are dependent or nearly so.
bool singular_axes(const mat3<float>& s) {
  double d = 0.0, bound = 1.0;
  for (int j = 0; j < 3; ++j) {
    const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    d += static_cast<double>(s[0][j]) *
         (static_cast<double>(s[1][j1]) * s[2][j2] - static_cast<double>(s[1][j2]) * s[2][j1]);
    double len2 = 0.0;
    for (int i = 0; i < 3; ++i) len2 += static_cast<double>(s[i][j]) * s[i][j];
    bound *= std::sqrt(len2);
  }
  return bound == 0.0 || std::fabs(d) <= singular_ratio * bound;
}

bool all_finite(const vec3<float>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool all_finite(const mat3<float>& m) {
  return all_finite(m[0]) && all_finite(m[1]) && all_finite(m[2]);
}

}  // namespace

void change_setting_cell(const crystal_cell_record& cell, const mat3<float>& mat,
                         crystal_cell_record& celln, std::optional<std::string_view> kind) {
  // By default the rows of mat hold the new axes; "it"/"IT" means columns.
  bool columns = false;
  if (kind && kind->size() >= 2) {
    const std::string_view k = kind->substr(0, 2);
    columns = (k == "it" || k == "IT");
  }
  // Every refusal leaves celln as it was.
  if (!all_finite(mat)) {
    init_err_crys();
    kvx_base::set_error(err_crys, err_crys_mess,
                        " Transformation matrix with an entry that is not a finite number");
    return;
  }
  if (!all_finite(cell.cell) || !all_finite(cell.ang) || !all_finite(cell.GD)) {
    init_err_crys();
    kvx_base::set_error(err_crys, err_crys_mess, " Cell parameters that are not finite numbers");
    return;
  }
  const mat3<float> s = columns ? mat : transpose(mat);
  // Dependent axes give no cell: refused, celln left as it was. A negative
  // determinant (a left-handed set of axes) still gives its cell.
  if (singular_axes(s)) {
    init_err_crys();
    kvx_base::set_error(err_crys, err_crys_mess, " Singular transformation matrix");
    return;
  }
  const mat3<float> gn = mat_mul(mat_mul(transpose(s), cell.GD), s);
  // Finite axes whose metric overflows single precision span no cell that
  // can be held: an entry of 4e18 on an edge of 5 A gives a squared length
  // of 4e38, above the 3.4e38 that single precision reaches.
  if (!all_finite(gn)) {
    init_err_crys();
    kvx_base::set_error(err_crys, err_crys_mess, " New cell beyond single precision");
    return;
  }
  vec3<float> len{}, ang{};
  for (int i = 0; i < 3; ++i) len[i] = std::sqrt(gn[i][i]);
  // An angle at a zero-length axis is taken as 0 (stored as 90), so that
  // the degenerate cell is refused by set_crystal_cell, not built from NaN.
  auto angle = [](float g, float den) { return den > 0.0f ? acosd(g / den) : 0.0f; };
  ang[0] = angle(gn[1][2], len[1] * len[2]);
  ang[1] = angle(gn[0][2], len[0] * len[2]);
  ang[2] = angle(gn[0][1], len[0] * len[1]);
  set_crystal_cell(len, ang, celln);
}

namespace {

// Sign rule of the written vectors: reversed when two or more components
// are negative, or one is negative and the others are zero.
vec3<int32_t> signed_basis(const vec3<int32_t>& v) {
  int neg = 0, zero = 0;
  for (int32_t x : v) {
    if (x < 0) ++neg;
    if (x == 0) ++zero;
  }
  if (neg >= 2 || (neg == 1 && zero == 2)) return {-v[0], -v[1], -v[2]};
  return v;
}

}  // namespace

void get_basis_from_uvw(float dmin, const vec3<int32_t>& u, const crystal_cell_record& cell,
                        zone_basis_record& zone_axis, bool& ok, bool direct) {
  ok = false;
  zone_axis.axis = u;
  vec3<int32_t> b1 = {71, 121, 113};
  vec3<int32_t> b2 = {117, 91, -111};

  // Largest component (first on ties) and the two others, in order.
  // (64-bit, so that no component overflows when negated)
  int e = 0;
  for (int i = 1; i < 3; ++i)
    if (std::llabs(u[i]) > std::llabs(u[e])) e = i;
  int64_t g = u[e];
  std::array<int64_t, 3> m = {u[0], u[1], u[2]};
  if (g < 0) {
    m = {-m[0], -m[1], -m[2]};
    g = -g;
  }
  const int l = (e == 0) ? 1 : 0;
  const int h = (e == 2) ? 1 : 2;
  const float f = 3.0f * static_cast<float>(g);

  if (g != 0 && std::isfinite(dmin) && dmin > 0.0f) {
    const mat3<float>& mt = direct ? cell.GD : cell.GR;
    const float tlim = direct ? dmin * dmin : 1.0f / (dmin * dmin);
    const float xi = direct ? dmin / cell.cell[l] + 1.0f : cell.cell[l] / dmin + 1.0f;
    const float xj = direct ? dmin / cell.cell[h] + 1.0f : cell.cell[h] / dmin + 1.0f;
    // The bound f is applied before rounding: nothing out of range is converted.
    const int32_t bi = kvx_base::nint(std::fmin(xi, f));
    const int32_t bj = kvx_base::nint(std::fmin(xj, f));
    float best1 = 1.0e5f, best2 = 1.0e5f;
    int count1 = 0, count2 = 0;
    for (int32_t i = bi; i >= -bi; --i) {
      for (int32_t j = bj; j >= -bj; --j) {
        if (i == 0 && j == 0) continue;
        const int64_t v = -(i * m[l] + j * m[h]);
        if (v % g != 0) continue;
        vec3<int32_t> hv{};
        hv[e] = static_cast<int32_t>(v / g);
        hv[l] = i;
        hv[h] = j;
        const vec3<float> hf = {static_cast<float>(hv[0]), static_cast<float>(hv[1]),
                                static_cast<float>(hv[2])};
        const float z = dot(hf, mat_vec(mt, hf));
        if (z > tlim || z < 1.0e-20f) continue;
        if (z < best1) {
          if (!co_linear(hv, b1)) {
            b2 = b1;
            best2 = best1;
            if (count1 > 0) ++count2;
          }
          b1 = hv;
          best1 = z;
          ++count1;
        } else if (z < best2 && !co_linear(hv, b1)) {
          b2 = hv;
          best2 = z;
          ++count2;
        }
      }
    }
    ok = count1 > 0 && count2 > 0;
  }
  zone_axis.basis_1 = signed_basis(b1);
  zone_axis.basis_2 = signed_basis(b2);
}

}  // namespace kvx_crystal_metrics
