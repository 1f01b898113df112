// Three-dimensional vectors and 3x3 matrices, coordinate systems, point-set geometry, small integer linear systems and the symmetric 3x3 eigen-solver.
#pragma once
#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/matrix.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"

namespace kvx_math_3d {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---- section A (core) ----

// -- Module state --

// Tolerance of the coordinate conversions and of the integer linear systems.
inline float eps = 1.0e-5f;
inline bool err_math3d = false;
inline std::string err_math3d_mess;

void set_eps(float neweps);
void set_eps_default();
void init_err_math3d();

// -- Vectors and 3x3 matrices --

// u x v. The integer member wraps modulo 2^32; the complex members take no
// conjugate.
vec3<int32_t> cross_product_in(const vec3<int32_t>& u, const vec3<int32_t>& v);
vec3<float> cross_product_sp(const vec3<float>& u, const vec3<float>& v);
vec3<double> cross_product_dp(const vec3<double>& u, const vec3<double>& v);
vec3<std::complex<float>> cross_product_cmpl_sp(const vec3<std::complex<float>>& u,
                                                const vec3<std::complex<float>>& v);
vec3<std::complex<double>> cross_product_cmpl_dp(const vec3<std::complex<double>>& u,
                                                 const vec3<std::complex<double>>& v);
// The matrix M with M x = x x a.
mat3<int32_t> mat_cross_in(const vec3<int32_t>& a);
mat3<float> mat_cross_sp(const vec3<float>& a);
mat3<double> mat_cross_dp(const vec3<double>& a);
mat3<std::complex<float>> mat_cross_cmpl_sp(const vec3<std::complex<float>>& a);
mat3<std::complex<double>> mat_cross_cmpl_dp(const vec3<std::complex<double>>& a);
// W(i,j) = u(i) v(j).
mat3<int32_t> tensor_product_in(const vec3<int32_t>& u, const vec3<int32_t>& v);
mat3<float> tensor_product_sp(const vec3<float>& u, const vec3<float>& v);
mat3<double> tensor_product_dp(const vec3<double>& u, const vec3<double>& v);
mat3<std::complex<float>> tensor_product_cmpl_sp(const vec3<std::complex<float>>& u,
                                                 const vec3<std::complex<float>>& v);
mat3<std::complex<double>> tensor_product_cmpl_dp(const vec3<std::complex<double>>& u,
                                                  const vec3<std::complex<double>>& v);
// det a: the integer member expands along the first row (wrapping modulo
// 2^32), the real member along the first column.
int32_t determ_a_i(const mat3<int32_t>& a);
float determ_a_r(const mat3<float>& a);
// a . (b x c).
int32_t determ_v_i(const vec3<int32_t>& a, const vec3<int32_t>& b, const vec3<int32_t>& c);
float determ_v_r(const vec3<float>& a, const vec3<float>& b, const vec3<float>& c);
// The inverse, or the zero matrix when |det| is not above the smallest
// normal number of the kind. No error is reported.
mat3<float> invert_sp(const mat3<float>& a);
mat3<double> invert_dp(const mat3<double>& a);
// Length of a b.
float veclength(const mat3<float>& a, const vec3<float>& b);
// x rotated about the x, y or z axis by angle degrees (anticlockwise seen
// from the positive end of the axis).
vec3<float> rotate_ox(const vec3<float>& x, float angle);
vec3<float> rotate_oy(const vec3<float>& x, float angle);
vec3<float> rotate_oz(const vec3<float>& x, float angle);
// b = inverse of a, ifail = 0. When |det| < 1.0e-20: b = the adjugate
// (undivided), ifail = 1 and "Singular Matrix: inversion imposible" in the
// error pair, which is cleared on entry.
void matrix_inverse(const mat3<float>& a, mat3<float>& b, int32_t& ifail);

inline vec3<int32_t> cross_product(const vec3<int32_t>& u, const vec3<int32_t>& v) {
  return cross_product_in(u, v);
}
inline vec3<float> cross_product(const vec3<float>& u, const vec3<float>& v) {
  return cross_product_sp(u, v);
}
inline vec3<double> cross_product(const vec3<double>& u, const vec3<double>& v) {
  return cross_product_dp(u, v);
}
inline vec3<std::complex<float>> cross_product(const vec3<std::complex<float>>& u,
                                               const vec3<std::complex<float>>& v) {
  return cross_product_cmpl_sp(u, v);
}
inline vec3<std::complex<double>> cross_product(const vec3<std::complex<double>>& u,
                                                const vec3<std::complex<double>>& v) {
  return cross_product_cmpl_dp(u, v);
}
inline mat3<int32_t> mat_cross(const vec3<int32_t>& a) { return mat_cross_in(a); }
inline mat3<float> mat_cross(const vec3<float>& a) { return mat_cross_sp(a); }
inline mat3<double> mat_cross(const vec3<double>& a) { return mat_cross_dp(a); }
inline mat3<std::complex<float>> mat_cross(const vec3<std::complex<float>>& a) {
  return mat_cross_cmpl_sp(a);
}
inline mat3<std::complex<double>> mat_cross(const vec3<std::complex<double>>& a) {
  return mat_cross_cmpl_dp(a);
}
inline mat3<int32_t> tensor_product(const vec3<int32_t>& u, const vec3<int32_t>& v) {
  return tensor_product_in(u, v);
}
inline mat3<float> tensor_product(const vec3<float>& u, const vec3<float>& v) {
  return tensor_product_sp(u, v);
}
inline mat3<double> tensor_product(const vec3<double>& u, const vec3<double>& v) {
  return tensor_product_dp(u, v);
}
inline mat3<std::complex<float>> tensor_product(const vec3<std::complex<float>>& u,
                                                const vec3<std::complex<float>>& v) {
  return tensor_product_cmpl_sp(u, v);
}
inline mat3<std::complex<double>> tensor_product(const vec3<std::complex<double>>& u,
                                                 const vec3<std::complex<double>>& v) {
  return tensor_product_cmpl_dp(u, v);
}
inline int32_t determ_a(const mat3<int32_t>& a) { return determ_a_i(a); }
inline float determ_a(const mat3<float>& a) { return determ_a_r(a); }
inline int32_t determ_v(const vec3<int32_t>& a, const vec3<int32_t>& b, const vec3<int32_t>& c) {
  return determ_v_i(a, b, c);
}
inline float determ_v(const vec3<float>& a, const vec3<float>& b, const vec3<float>& c) {
  return determ_v_r(a, b, c);
}
inline mat3<float> invert(const mat3<float>& a) { return invert_sp(a); }
inline mat3<double> invert(const mat3<double>& a) { return invert_dp(a); }

// -- Integer linear systems --
// General solution of w x = t with integer coefficients: component i is
// ts(i) + x(i) u(ix(i)), u(k) an arbitrary value of variable k; ix(i) = 0
// for a fixed component. The error pair is cleared on entry; when it is set
// the outputs mean nothing.

void resolv_sist_3x3(const mat3<int32_t>& w, const vec3<float>& t, vec3<float>& ts,
                     vec3<float>& x, vec3<int32_t>& ix);
// w has two rows of three coefficients.
void resolv_sist_2x3(const std::array<std::array<int32_t, 3>, 2>& w,
                     const std::array<float, 2>& t, vec3<float>& ts, vec3<float>& x,
                     vec3<int32_t>& ix);
void resolv_sist_2x2(const std::array<std::array<int32_t, 2>, 2>& w,
                     const std::array<float, 2>& t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int32_t, 2>& ix);
// w(1) x1 + w(2) x2 + w(3) x3 = t.
void resolv_sist_1x3(const vec3<int32_t>& w, float t, vec3<float>& ts, vec3<float>& x,
                     vec3<int32_t>& ix);
// w(1) x1 + w(2) x2 = t.
void resolv_sist_1x2(const std::array<int32_t, 2>& w, float t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int32_t, 2>& ix);

// ---- end of section A ----

// ---- section B (extended) ----

// -- Coordinate systems --
// Angles are radians, or degrees when mode begins with "D" or "d" (an empty
// mode means radians). Spherical: theta from +z, phi the azimuth from +x.

void get_spheric_coord_sp(const vec3<float>& xo, float& ss, float& theta, float& phi,
                          std::string_view mode = {});
void get_spheric_coord_dp(const vec3<double>& xo, double& ss, double& theta, double& phi,
                          std::string_view mode = {});
void get_cart_from_spher_sp(float ss, float theta, float phi, vec3<float>& xo,
                            std::string_view mode = {});
void get_cart_from_spher_dp(double ss, double theta, double phi, vec3<double>& xo,
                            std::string_view mode = {});
void get_cylindr_coord_sp(const vec3<float>& xo, float& rho, float& phi, float& zeta,
                          std::string_view mode = {});
void get_cylindr_coord_dp(const vec3<double>& xo, double& rho, double& phi, double& zeta,
                          std::string_view mode = {});
void get_cart_from_cylin_sp(float rho, float phi, float zeta, vec3<float>& xo,
                            std::string_view mode = {});
void get_cart_from_cylin_dp(double rho, double phi, double zeta, vec3<double>& xo,
                            std::string_view mode = {});

// Generic names of the coordinate families.
inline void get_spheric_coord(const vec3<float>& xo, float& ss, float& theta, float& phi,
                              std::string_view mode = {}) {
  get_spheric_coord_sp(xo, ss, theta, phi, mode);
}
inline void get_spheric_coord(const vec3<double>& xo, double& ss, double& theta, double& phi,
                              std::string_view mode = {}) {
  get_spheric_coord_dp(xo, ss, theta, phi, mode);
}
inline void get_cart_from_spher(float ss, float theta, float phi, vec3<float>& xo,
                                std::string_view mode = {}) {
  get_cart_from_spher_sp(ss, theta, phi, xo, mode);
}
inline void get_cart_from_spher(double ss, double theta, double phi, vec3<double>& xo,
                                std::string_view mode = {}) {
  get_cart_from_spher_dp(ss, theta, phi, xo, mode);
}
inline void get_cylindr_coord(const vec3<float>& xo, float& rho, float& phi, float& zeta,
                              std::string_view mode = {}) {
  get_cylindr_coord_sp(xo, rho, phi, zeta, mode);
}
inline void get_cylindr_coord(const vec3<double>& xo, double& rho, double& phi, double& zeta,
                              std::string_view mode = {}) {
  get_cylindr_coord_dp(xo, rho, phi, zeta, mode);
}
inline void get_cart_from_cylin(float rho, float phi, float zeta, vec3<float>& xo,
                                std::string_view mode = {}) {
  get_cart_from_cylin_sp(rho, phi, zeta, xo, mode);
}
inline void get_cart_from_cylin(double rho, double phi, double zeta, vec3<double>& xo,
                                std::string_view mode = {}) {
  get_cart_from_cylin_dp(rho, phi, zeta, xo, mode);
}

// -- Point-set geometry --

// The plane a x + b y + c z + d = 0 through three points (normal not unit).
void get_plane_from_points(const vec3<float>& p1, const vec3<float>& p2, const vec3<float>& p3,
                           float& a, float& b, float& c, float& d);
// cn is 3 x n, one point per column. n = 3: the centre of the circle through
// the points; n > 3: the centre of the least-squares sphere. baryc is their mean.
void get_centroid_coord(int n, const Mat<float>& cn, vec3<float>& cent, vec3<float>& baryc);
// Volume of the convex polyhedron of the nv vertices (columns of vert),
// cent a point inside it. A face is the plane of a vertex triple that leaves
// no vertex beyond it (within 0.001); each face counts once, as the pyramid
// from cent over the convex hull of its coplanar vertices.
float polyhedron_volume(int nv, const Mat<float>& vert, const vec3<float>& cent);

// -- Symmetric 3x3 eigen-decomposition --

// Cyclic Jacobi in single precision; only the diagonal and upper triangle of
// a are read. eigval unsorted (in the order of the diagonal), eigvec columns
// the eigenvectors. The zero matrix gives zero values and the identity.
void matrix_diageigen(const mat3<float>& a, vec3<float>& eigval, mat3<float>& eigvec);


// ---- end of section B ----

}  // namespace kvx_math_3d
