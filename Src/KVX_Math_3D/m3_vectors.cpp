// Module state of kvx_math_3d and its elementary operations on 3-vectors and
// 3x3 matrices.
#include <cmath>
#include <limits>

#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace kvx_math_3d {

// Stored as given, with no check. The linear-system solvers hold the right-hand side of an
// all-zero equation against this tolerance, so a larger value makes them accept more systems as
// consistent. It stays in force until the next call or set_eps_default.
void set_eps(float neweps) { eps = neweps; }
void set_eps_default() { eps = 1.0e-5f; }
void init_err_math3d() { kvx_base::clear_error(err_math3d, err_math3d_mess); }

namespace {

// 32-bit integer arithmetic carried out modulo 2^32 without overflow: the
// operands are widened to unsigned 64 bits and the result narrowed.
inline uint64_t w64(int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }
// Keeps the low 32 bits read as a signed value: 65536 * 65536 = 2^32 gives 0, and 0 - 1, which
// wraps to 2^64 - 1, comes back as -1.
inline int32_t n32(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

template <class T>
vec3<T> cross(const vec3<T>& u, const vec3<T>& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Skew matrix M with M v = v x a, and so v M = a x v for a row vector v. This is the transpose of
// the matrix that gives a x v by M v, so swapping the signs would reverse every product built on
// it.
template <class T>
mat3<T> mat_cross_t(const vec3<T>& a) {
  const T z{};
  return {{{z, a[2], -a[1]}, {-a[2], z, a[0]}, {a[1], -a[0], z}}};
}

// u(i) v(j) formed as the product of the matrix holding u in its first
// column and the matrix holding v in its first row (the sums start at zero).
template <class T>
mat3<T> tensor(const vec3<T>& u, const vec3<T>& v) {
  mat3<T> w{};
  const T z{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      T s = z;
      // Adding to a positive zero turns a product of -0 into +0: u = -1, v = 0 stores +0.
      s += u[i] * v[j];
      s += z * z;
      s += z * z;
      w[i][j] = s;
    }
  return w;
}

// Transposed matrix of cofactors: b(i,j) = cofactor of a(j,i).
template <class T>
mat3<T> adjugate(const mat3<T>& a) {
  mat3<T> b{};
  // The cofactor signs are folded into the order of the two products, so no term is negated
  // separately. The result satisfies a b = det(a) I, which both inversions rely on.
  b[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  b[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  b[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  b[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
  b[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  b[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  b[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  b[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  b[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return b;
}

template <class T>
mat3<T> invert_t(const mat3<T>& a) {
  const mat3<T> b = adjugate(a);
  // The first column of b holds the cofactors of the first row of a, so the determinant costs only
  // three more products.
  const T det = a[0][0] * b[0][0] + a[0][1] * b[1][0] + a[0][2] * b[2][0];
  mat3<T> r{};
  // min() is the smallest positive normal number, not the most negative one. At or below it, or
  // for a NaN determinant, the result stays the zero matrix and no error is set, unlike
  // matrix_inverse.
  if (std::fabs(det) > std::numeric_limits<T>::min()) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = b[i][j] / det;
  }
  return r;
}

// y = r x, each sum starting at zero.
vec3<float> apply(const mat3<float>& r, const vec3<float>& x) {
  vec3<float> y{};
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int k = 0; k < 3; ++k) s += r[i][k] * x[k];
    y[i] = s;
  }
  return y;
}

}  // namespace

vec3<int32_t> cross_product_in(const vec3<int32_t>& u, const vec3<int32_t>& v) {
  return {n32(w64(u[1]) * w64(v[2]) - w64(u[2]) * w64(v[1])),
          n32(w64(u[2]) * w64(v[0]) - w64(u[0]) * w64(v[2])),
          n32(w64(u[0]) * w64(v[1]) - w64(u[1]) * w64(v[0]))};
}
vec3<float> cross_product_sp(const vec3<float>& u, const vec3<float>& v) { return cross(u, v); }
vec3<double> cross_product_dp(const vec3<double>& u, const vec3<double>& v) { return cross(u, v); }
// No component is conjugated, so u x u is zero for complex vectors too.
vec3<std::complex<float>> cross_product_cmpl_sp(const vec3<std::complex<float>>& u,
                                                const vec3<std::complex<float>>& v) {
  return cross(u, v);
}
vec3<std::complex<double>> cross_product_cmpl_dp(const vec3<std::complex<double>>& u,
                                                 const vec3<std::complex<double>>& v) {
  return cross(u, v);
}

mat3<int32_t> mat_cross_in(const vec3<int32_t>& a) {
  // Negating through unsigned arithmetic keeps the smallest int32 value defined: it maps to
  // itself.
  const int32_t m0 = n32(0 - w64(a[0])), m1 = n32(0 - w64(a[1])), m2 = n32(0 - w64(a[2]));
  return {{{0, a[2], m1}, {m2, 0, a[0]}, {a[1], m0, 0}}};
}
mat3<float> mat_cross_sp(const vec3<float>& a) { return mat_cross_t(a); }
mat3<double> mat_cross_dp(const vec3<double>& a) { return mat_cross_t(a); }
mat3<std::complex<float>> mat_cross_cmpl_sp(const vec3<std::complex<float>>& a) {
  return mat_cross_t(a);
}
mat3<std::complex<double>> mat_cross_cmpl_dp(const vec3<std::complex<double>>& a) {
  return mat_cross_t(a);
}

mat3<int32_t> tensor_product_in(const vec3<int32_t>& u, const vec3<int32_t>& v) {
  mat3<int32_t> w{};
  // Does not use the tensor template, whose int32 products could overflow.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) w[i][j] = n32(w64(u[i]) * w64(v[j]));
  return w;
}
mat3<float> tensor_product_sp(const vec3<float>& u, const vec3<float>& v) { return tensor(u, v); }
mat3<double> tensor_product_dp(const vec3<double>& u, const vec3<double>& v) {
  return tensor(u, v);
}
mat3<std::complex<float>> tensor_product_cmpl_sp(const vec3<std::complex<float>>& u,
                                                 const vec3<std::complex<float>>& v) {
  return tensor(u, v);
}
mat3<std::complex<double>> tensor_product_cmpl_dp(const vec3<std::complex<double>>& u,
                                                  const vec3<std::complex<double>>& v) {
  return tensor(u, v);
}

int32_t determ_a_i(const mat3<int32_t>& a) {
  // Along the first row.
  const uint64_t c1 = w64(a[1][1]) * w64(a[2][2]) - w64(a[1][2]) * w64(a[2][1]);
  const uint64_t c2 = w64(a[1][0]) * w64(a[2][2]) - w64(a[1][2]) * w64(a[2][0]);
  const uint64_t c3 = w64(a[1][0]) * w64(a[2][1]) - w64(a[1][1]) * w64(a[2][0]);
  // c2 is a plain minor, hence the minus sign. Wrapping intermediates do no harm when the true
  // determinant fits in 32 bits; otherwise only its low bits remain, so diag(65536, 65536, 1)
  // gives 0.
  return n32(w64(a[0][0]) * c1 - w64(a[0][1]) * c2 + w64(a[0][2]) * c3);
}

// The middle minor has its products reversed, so all three terms are added. resolv_sist_3x3 calls
// this for each numerator of Cramer's rule.
float determ_a_r(const mat3<float>& a) {
  // Along the first column.
  return a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) +
         a[1][0] * (a[2][1] * a[0][2] - a[0][1] * a[2][2]) +
         a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
}

// Triple product a . (b x c), modulo 2^32; exchanging two arguments changes its sign.
int32_t determ_v_i(const vec3<int32_t>& a, const vec3<int32_t>& b, const vec3<int32_t>& c) {
  return n32(w64(a[0]) * (w64(b[1]) * w64(c[2]) - w64(b[2]) * w64(c[1])) +
             w64(a[1]) * (w64(b[2]) * w64(c[0]) - w64(b[0]) * w64(c[2])) +
             w64(a[2]) * (w64(b[0]) * w64(c[1]) - w64(b[1]) * w64(c[0])));
}

float determ_v_r(const vec3<float>& a, const vec3<float>& b, const vec3<float>& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

mat3<float> invert_sp(const mat3<float>& a) { return invert_t(a); }
mat3<double> invert_dp(const mat3<double>& a) { return invert_t(a); }

float veclength(const mat3<float>& a, const vec3<float>& b) {
  const vec3<float> y = apply(a, b);
  // The squares are formed in single precision, so a component beyond about 1.8e19 makes the
  // length infinite.
  return std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
}

// The angle is in degrees; +90 takes (0, 1, 0) to (0, 0, 1), up to rounding.
vec3<float> rotate_ox(const vec3<float>& x, float angle) {
  const float c = kvx_math_general::cosd_sp(angle), s = kvx_math_general::sind_sp(angle);
  const mat3<float> rot{{{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}}};
  return apply(rot, x);
}

vec3<float> rotate_oy(const vec3<float>& x, float angle) {
  const float c = kvx_math_general::cosd_sp(angle), s = kvx_math_general::sind_sp(angle);
  // The minus sign sits below the diagonal here, opposite to the other two axes, to keep the same
  // sense of rotation: +90 takes (0, 0, 1) to (1, 0, 0).
  const mat3<float> rot{{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
  return apply(rot, x);
}

vec3<float> rotate_oz(const vec3<float>& x, float angle) {
  const float c = kvx_math_general::cosd_sp(angle), s = kvx_math_general::sind_sp(angle);
  // +90 takes (1, 0, 0) to (0, 1, 0).
  const mat3<float> rot{{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
  return apply(rot, x);
}

void matrix_inverse(const mat3<float>& a, mat3<float>& b, int32_t& ifail) {
  ifail = 0;
  kvx_base::clear_error(err_math3d, err_math3d_mess);
  // The adjugate and det are complete before b is written, so a and b may be the same matrix.
  const mat3<float> adj = adjugate(a);
  // det from the cofactors of the first row.
  const float det = a[0][0] * adj[0][0] + a[0][1] * adj[1][0] + a[0][2] * adj[2][0];
  // A fixed threshold, not eps.
  if (std::fabs(det) < 1.0e-20f) {
    // On failure b holds the undivided adjugate, not an inverse, so callers must test ifail or
    // err_math3d first. The test depends on scale: diag(1e-7, 1e-7, 1e-7) has a determinant near
    // 1e-21 and is reported singular, while invert_sp still divides.
    b = adj;
    ifail = 1;
    kvx_base::set_error(err_math3d, err_math3d_mess, "Singular Matrix: inversion imposible");
    return;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i][j] = adj[i][j] / det;
}

}  // namespace kvx_math_3d
