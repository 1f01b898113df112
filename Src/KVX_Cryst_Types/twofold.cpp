// Twofold axes of a lattice: a direct vector [uvw] with a parallel
// reciprocal vector (hkl) and |uh + vk + wl| of 1 or 2.
#include <cmath>
#include <cstdlib>

#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

// Searches small integer directions [uvw] for those nearly parallel to a reciprocal vector (hkl),
// and returns up to 12 of them ordered through a sort on their length. Candidates are gathered in
// local arrays in order of discovery, then copied to the record through the sorted index. The
// Cartesian axes stored in the record at the start are the ones used to build both sets of
// vectors.
void get_twofold_axes(const crystal_cell_record& cell, float tol, twofold_axes_record& twofold) {
  twofold = twofold_axes_record{};
  twofold.a = column(cell.Cr_Orth_cel, 0);
  twofold.b = column(cell.Cr_Orth_cel, 1);
  twofold.c = column(cell.Cr_Orth_cel, 2);
  const vec3<float>& a = twofold.a;
  const vec3<float>& b = twofold.b;
  const vec3<float>& c = twofold.c;
  // Reciprocal axes without a factor of 2 pi, so that the product of d and r is exactly the
  // integer uh + vk + wl.
  vec3<float> as = cross(b, c), bs = cross(c, a), cs = cross(a, b);
  for (int i = 0; i < 3; ++i) {
    as[i] = as[i] / cell.cell_vol;
    bs[i] = bs[i] / cell.cell_vol;
    cs[i] = cs[i] / cell.cell_vol;
  }

  // Found axes, in order of discovery.
  int n = 0;
  std::array<vec3<float>, 12> caxes{};
  std::array<vec3<int32_t>, 12> dtw{}, rtw{};
  std::array<int32_t, 12> dotp{};
  std::array<float, 12> dev{}, maxes{};
  // With indices no larger than 2, the determinant of this vector and two directions is zero only
  // when the two are parallel.
  const vec3<int32_t> probe = {17, 41, 71};

  for (int u = 2; u >= 0 && n < 12; --u) {
    for (int v = 2; v >= -2 && n < 12; --v) {
      for (int w = 2; w >= -2 && n < 12; --w) {
        const vec3<int32_t> dv = {u, v, w};
        if (!co_prime3(dv, 2)) continue;
        const vec3<float> d = {u * a[0] + v * b[0] + w * c[0], u * a[1] + v * b[1] + w * c[1],
                               u * a[2] + v * b[2] + w * c[2]};
        bool done = false;
        // Negative h is not needed: reversing r changes neither the absolute value m nor the
        // length of the cross product.
        for (int h = 2; h >= 0 && !done; --h) {
          for (int k = 2; k >= -2 && !done; --k) {
            for (int l = 2; l >= -2 && !done; --l) {
              const vec3<int32_t> rv = {h, k, l};
              if (!co_prime3(rv, 2)) continue;
              const int m = std::abs(u * h + v * k + w * l);
              if (m != 1 && m != 2) continue;
              const vec3<float> r = {h * as[0] + k * bs[0] + l * cs[0],
                                     h * as[1] + k * bs[1] + l * cs[1],
                                     h * as[2] + k * bs[2] + l * cs[2]};
              // The ratio |d x r| / |d . r| is the tangent of the angle between them: 0.05 with m
              // = 1 gives about 2.86 degrees.
              const float angle = atand(norm(cross(d, r)) / static_cast<float>(m));
              if (!(angle <= tol)) continue;  // NaN (a degenerate cell) never passes
              // Every direction is kept once, as first met.
              done = true;
              bool known = false;
              for (int i = 0; i < n; ++i)
                if (det_v_i(probe, dv, dtw[i]) == 0) {
                  known = true;
                  break;
                }
              if (known) continue;
              caxes[n] = d;
              dtw[n] = dv;
              rtw[n] = rv;
              maxes[n] = norm(d);
              dotp[n] = m;
              dev[n] = angle;
              ++n;
            }
          }
        }
      }
    }
  }

  std::array<int32_t, 12> indx{};
  kvx_math_general::sort_r(std::span<const float>(maxes.data(), 12), n,
                           std::span<int32_t>(indx.data(), 12));
  for (int i = 0; i < n; ++i) {
    // The sorted index counts from 1, the arrays from 0.
    const int j = indx[i] - 1;
    twofold.caxes[i] = caxes[j];
    twofold.dtw[i] = dtw[j];
    twofold.rtw[i] = rtw[j];
    twofold.dot[i] = dotp[j];
    twofold.dev[i] = dev[j];
    twofold.maxes[i] = maxes[j];
  }
  twofold.n_axes = n;
  twofold.tol = tol;
}

}  // namespace kvx_crystal_metrics
