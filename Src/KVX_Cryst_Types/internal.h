// Shared helpers of the cell module: the few calls into the text and
// numeric foundation go through here, with small matrix helpers.
#pragma once
#include <cmath>
#include <cstdint>
#include <span>

#include "KVX_Cryst_Types.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace kvx_crystal_metrics::detail {

inline float cosd(float x) { return kvx_math_general::cosd_sp(x); }
inline float sind(float x) { return kvx_math_general::sind_sp(x); }
inline float acosd(float x) { return kvx_math_general::acosd_sp(x); }
inline float atand(float x) { return kvx_math_general::atand_sp(x); }

inline vec3<float> cross(const vec3<float>& u, const vec3<float>& v) {
  return kvx_math_3d::cross_product_sp(u, v);
}
inline int32_t det_i(const mat3<int32_t>& m) { return kvx_math_3d::determ_a_i(m); }
inline int32_t det_v_i(const vec3<int32_t>& a, const vec3<int32_t>& b,
                       const vec3<int32_t>& c) {
  return kvx_math_3d::determ_v_i(a, b, c);
}
inline float det_v_r(const vec3<float>& a, const vec3<float>& b, const vec3<float>& c) {
  return kvx_math_3d::determ_v_r(a, b, c);
}
// Inverse by cofactors; false when the matrix is singular.
inline bool invert(const mat3<float>& a, mat3<float>& b) {
  int32_t ifail = 0;
  kvx_math_3d::matrix_inverse(a, b, ifail);
  return ifail == 0;
}
inline bool co_linear(const vec3<int32_t>& a, const vec3<int32_t>& b) {
  return kvx_math_general::co_linear_i(a, b, 3);
}
inline bool co_prime3(const vec3<int32_t>& v, int32_t nmax) {
  return kvx_math_general::co_prime(v, nmax);
}

// Plain float products, summed left to right.
inline float dot(const vec3<float>& a, const vec3<float>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float norm(const vec3<float>& a) { return std::sqrt(dot(a, a)); }
inline vec3<float> mat_vec(const mat3<float>& m, const vec3<float>& v) {
  vec3<float> r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}
inline mat3<float> mat_mul(const mat3<float>& a, const mat3<float>& b) {
  mat3<float> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return r;
}
inline mat3<float> transpose(const mat3<float>& a) {
  mat3<float> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
  return r;
}
inline vec3<float> column(const mat3<float>& m, int j) { return {m[0][j], m[1][j], m[2][j]}; }

// Lengths and angles of the cell whose metric tensor is g.
inline void params_from_metric(const mat3<float>& g, vec3<float>& len, vec3<float>& ang) {
  for (int i = 0; i < 3; ++i) len[i] = std::sqrt(g[i][i]);
  ang[0] = acosd(g[1][2] / (len[1] * len[2]));
  ang[1] = acosd(g[0][2] / (len[0] * len[2]));
  ang[2] = acosd(g[0][1] / (len[0] * len[1]));
}

// Cosines and sines of the three cell angles, and the Cartesian frame and
// direct metric built from them, as get_cryst_orthog_matrix and metrics
// build them from the angles.
struct cell_trig {
  float ca, cb, cg, sa, sb, sg;
};
cell_trig trig_of(const vec3<float>& ang);
void orthog_from(const vec3<float>& cellv, const cell_trig& t, mat3<float>& crystort,
                 std::optional<char> cartype = std::nullopt);
mat3<float> metrics_from(const vec3<float>& a, const cell_trig& t);

// The part of cell_trig that the direct metric and the Cartesian frame of
// the default kind read: the three cosines and the sines of alpha and beta
// (sg is left 0).
cell_trig frame_trig_of(const vec3<float>& ang);
// Whether the Cartesian frame of the default kind built from these lengths
// and trig values can be inverted: the test by which set_crystal_cell
// refuses a cell (the inversion's own error state is set as there).
bool frame_invertible(const vec3<float>& cellv, const cell_trig& t);

// Lengths and angles of the trial cell that decided a transformation search:
// the matching one, or the last candidate when none matched.
struct search_trial {
  vec3<float> len{};
  vec3<float> ang{};
};

// Search over the integer matrices with entries -2..2 and determinant 1 for
// the first one taking the cell of metric gd onto the target parameters
// within tol. On success trm holds it; otherwise trm holds the last
// candidate of the search order.
bool search_transformation(const mat3<float>& gd, const vec3<float>& tcell,
                           const vec3<float>& tang, float tol, mat3<float>& trm,
                           search_trial* decisive = nullptr);

}  // namespace kvx_crystal_metrics::detail
