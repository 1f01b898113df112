// General mathematics: degree trigonometry, tolerance predicates, norms, dense linear algebra, eigen-solvers, sorting, splines and exchange of values.
#pragma once
#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Base/format.h"
#include "KVX_Base/matrix.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"

namespace kvx_math_general {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---- section A (core) ----

// -- Module state --

// Tolerance of the module's comparisons of reals.
inline float epss = 1.0e-5f;
// Error pair of the module (set by the linear algebra, cleared by
// init_err_mathgen only).
inline bool err_mathgen = false;
inline std::string err_mathgen_mess;
// The first 1000 primes, 2, 3, 5, ... 7919.
extern const std::array<int32_t, 1000> primes;

void set_epsg(float eps);
void set_epsg_default();
void init_err_mathgen();

// Sets epss for the lifetime of the guard and restores the default (not the
// previous value) however the scope is left.
class epsg_guard {
 public:
  explicit epsg_guard(float eps) { set_epsg(eps); }
  ~epsg_guard() { set_epsg_default(); }
  epsg_guard(const epsg_guard&) = delete;
  epsg_guard& operator=(const epsg_guard&) = delete;
};

// -- Degree trigonometry --
// Forward functions evaluate in double precision; the single-precision
// inverse functions evaluate the arc in single precision and convert to
// degrees in double precision.

float cosd_sp(float x);
double cosd_dp(double x);
float sind_sp(float x);
double sind_dp(double x);
float tand_sp(float x);
double tand_dp(double x);
// Outside [-1, 1]: 0 / 180 (acosd), 90 / -90 (asind) on the side of x.
float acosd_sp(float x);
double acosd_dp(double x);
float asind_sp(float x);
double asind_dp(double x);
float atand_sp(float x);
double atand_dp(double x);
// Angle of the point (x, y); the ordinate comes first.
float atan2d_sp(float y, float x);
double atan2d_dp(double y, double x);
// Angle of the point (x, y) in (-pi, pi], in degrees when deg is present
// (whatever its value); 0 for a point within 1.0e-5 of the origin in both
// coordinates.
void rtan_sp(float y, float x, float& ang, std::optional<std::string_view> deg = std::nullopt);
void rtan_dp(double y, double x, double& ang, std::optional<std::string_view> deg = std::nullopt);

inline float cosd(float x) { return cosd_sp(x); }
inline double cosd(double x) { return cosd_dp(x); }
inline float sind(float x) { return sind_sp(x); }
inline double sind(double x) { return sind_dp(x); }
inline float tand(float x) { return tand_sp(x); }
inline double tand(double x) { return tand_dp(x); }
inline float acosd(float x) { return acosd_sp(x); }
inline double acosd(double x) { return acosd_dp(x); }
inline float asind(float x) { return asind_sp(x); }
inline double asind(double x) { return asind_dp(x); }
inline float atand(float x) { return atand_sp(x); }
inline double atand(double x) { return atand_dp(x); }
inline float atan2d(float y, float x) { return atan2d_sp(y, x); }
inline double atan2d(double y, double x) { return atan2d_dp(y, x); }
inline void rtan(float y, float x, float& ang, std::optional<std::string_view> deg = std::nullopt) {
  rtan_sp(y, x, ang, deg);
}
inline void rtan(double y, double x, double& ang,
                 std::optional<std::string_view> deg = std::nullopt) {
  rtan_dp(y, x, ang, deg);
}

// -- Scalar functions --

// Bessel functions of the first kind, single precision. A negative order n
// gives (-1)^n J_|n|(x).
float bessj0(float x);
float bessj1(float x);
float bessj(int32_t n, float x);
// |n|!; beyond 2147483647 the result is 2147483647 and err_mathgen is set
// (" Integer overflow in FACTORIAL"; the pair is not cleared first).
int32_t factorial(int32_t n);
// Euclid with u = max(a, b), v = min(a, b); negative for negative input.
int32_t pgcd(int32_t a, int32_t b);
// Least common multiple; the larger argument when the smaller is 1 or less.
// Overflow: 2147483647 and " Integer overflow in PPCM" in err_mathgen.
int32_t ppcm(int32_t a, int32_t b);
// |x| <= epss; for complex the modulus (in double precision) <= epss.
bool negligibler(float x);
bool negligiblec(std::complex<float> z);

// -- Tolerance predicates and integer vectors --
// A count n looks at the leading n elements (n by n block); arrays shorter
// than that are never read beyond their extent.

bool equal_matrix_i(const Mat<int32_t>& a, const Mat<int32_t>& b, int n);
bool equal_matrix_i(const mat3<int32_t>& a, const mat3<int32_t>& b, int n);
bool equal_matrix_r(const Mat<float>& a, const Mat<float>& b, int n);
bool equal_matrix_r(const mat3<float>& a, const mat3<float>& b, int n);
bool equal_vector_i(std::span<const int32_t> a, std::span<const int32_t> b, int n);
bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n);
// Within epss of an integer (NaN, infinities and |a| >= 2^31 are not).
bool zbelongn(float a);
// Within tol of an integer (the same test with a tolerance of the caller's).
bool zbelongn(float a, float tol);
bool zbelongv(std::span<const float> v);
bool zbelongm(const Mat<float>& m);
bool zbelongm(const mat3<float>& m);
// Each element reduced into [0, 1): w = u + 10 (single precision), w - floor(w).
std::vector<float> modulo_lat(std::span<const float> u);
vec3<float> modulo_lat(const vec3<float>& u);
bool co_linear_i(std::span<const int32_t> a, std::span<const int32_t> b, int n);
bool co_linear_r(std::span<const float> a, std::span<const float> b, int n);
bool co_linear_c(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b,
                 int n);
// No common prime factor among the primes up to the bound nmax (default:
// the largest magnitude).
bool co_prime(std::span<const int32_t> v, std::optional<int32_t> nmax = std::nullopt);
// cop = v divided by the common factor f of its components (vectors whose
// largest magnitude is 7919 or more are not reduced).
void co_prime_vector(std::span<const int32_t> v, std::span<int32_t> cop, int32_t* f = nullptr);
// limits(1, i) <= x(i) <= limits(2, i) for i = 1..n (limits is 2 x n).
bool in_limits_int(int n, const Mat<int32_t>& limits, std::span<const int32_t> x);
bool in_limits_sp(int n, const Mat<float>& limits, std::span<const float> x);
bool in_limits_dp(int n, const Mat<double>& limits, std::span<const double> x);
// Sum of the diagonal of the leading square block.
int32_t trace_i(const Mat<int32_t>& a);
int32_t trace_i(const mat3<int32_t>& a);
float trace_r(const Mat<float>& a);
float trace_r(const mat3<float>& a);
std::complex<float> trace_c(const Mat<std::complex<float>>& a);
std::complex<float> trace_c(const mat3<std::complex<float>>& a);

inline bool equal_matrix(const Mat<int32_t>& a, const Mat<int32_t>& b, int n) {
  return equal_matrix_i(a, b, n);
}
inline bool equal_matrix(const mat3<int32_t>& a, const mat3<int32_t>& b, int n) {
  return equal_matrix_i(a, b, n);
}
inline bool equal_matrix(const Mat<float>& a, const Mat<float>& b, int n) {
  return equal_matrix_r(a, b, n);
}
inline bool equal_matrix(const mat3<float>& a, const mat3<float>& b, int n) {
  return equal_matrix_r(a, b, n);
}
inline bool equal_vector(std::span<const int32_t> a, std::span<const int32_t> b, int n) {
  return equal_vector_i(a, b, n);
}
inline bool equal_vector(std::span<const float> a, std::span<const float> b, int n) {
  return equal_vector_r(a, b, n);
}
inline bool zbelong(float a) { return zbelongn(a); }
inline bool zbelong(std::span<const float> v) { return zbelongv(v); }
inline bool zbelong(const Mat<float>& m) { return zbelongm(m); }
inline bool zbelong(const mat3<float>& m) { return zbelongm(m); }
inline bool co_linear(std::span<const int32_t> a, std::span<const int32_t> b, int n) {
  return co_linear_i(a, b, n);
}
inline bool co_linear(std::span<const float> a, std::span<const float> b, int n) {
  return co_linear_r(a, b, n);
}
inline bool co_linear(std::span<const std::complex<float>> a,
                      std::span<const std::complex<float>> b, int n) {
  return co_linear_c(a, b, n);
}
inline bool in_limits(int n, const Mat<int32_t>& limits, std::span<const int32_t> x) {
  return in_limits_int(n, limits, x);
}
inline bool in_limits(int n, const Mat<float>& limits, std::span<const float> x) {
  return in_limits_sp(n, limits, x);
}
inline bool in_limits(int n, const Mat<double>& limits, std::span<const double> x) {
  return in_limits_dp(n, limits, x);
}
inline int32_t trace(const Mat<int32_t>& a) { return trace_i(a); }
inline int32_t trace(const mat3<int32_t>& a) { return trace_i(a); }
inline float trace(const Mat<float>& a) { return trace_r(a); }
inline float trace(const mat3<float>& a) { return trace_r(a); }
inline std::complex<float> trace(const Mat<std::complex<float>>& a) { return trace_c(a); }
inline std::complex<float> trace(const mat3<std::complex<float>>& a) { return trace_c(a); }

// -- Norms, extrema and triangular matrices --

// Euclidean norm of x(1..n) without overflow or underflow (single precision).
float euclidean_norm(int n, std::span<const float> x);
// sqrt(x' g x) and x' g y with g of order n = size of x; unmatched
// dimensions give 1.17549435e-38.
inline constexpr float norm_unmatched = 1.17549435e-38f;
float norm_i(std::span<const int32_t> x, const Mat<float>& g);
float norm_r(std::span<const float> x, const Mat<float>& g);
float scalar_i(std::span<const int32_t> x, std::span<const int32_t> y, const Mat<float>& g);
float scalar_r(std::span<const float> x, std::span<const float> y, const Mat<float>& g);
// 1-based position of the first largest / smallest element; 1 when empty.
int32_t imaxloc_i(std::span<const int32_t> v);
int32_t imaxloc_r(std::span<const float> v);
int32_t iminloc_i(std::span<const int32_t> v);
int32_t iminloc_r(std::span<const float> v);
#if !KVX_EDITOR_FORM
// n by n matrix holding the lower / upper triangle (diagonal included) of
// the leading block of a, zeros elsewhere. Not in the editor form.
Mat<int32_t> lower_triangular_i(const Mat<int32_t>& a, int n);
Mat<float> lower_triangular_r(const Mat<float>& a, int n);
Mat<int32_t> upper_triangular_i(const Mat<int32_t>& a, int n);
Mat<float> upper_triangular_r(const Mat<float>& a, int n);
#endif

inline float norm(std::span<const int32_t> x, const Mat<float>& g) { return norm_i(x, g); }
inline float norm(std::span<const float> x, const Mat<float>& g) { return norm_r(x, g); }
inline float scalar(std::span<const int32_t> x, std::span<const int32_t> y, const Mat<float>& g) {
  return scalar_i(x, y, g);
}
inline float scalar(std::span<const float> x, std::span<const float> y, const Mat<float>& g) {
  return scalar_r(x, y, g);
}
inline int32_t imaxloc(std::span<const int32_t> v) { return imaxloc_i(v); }
inline int32_t imaxloc(std::span<const float> v) { return imaxloc_r(v); }
inline int32_t iminloc(std::span<const int32_t> v) { return iminloc_i(v); }
inline int32_t iminloc(std::span<const float> v) { return iminloc_r(v); }
#if !KVX_EDITOR_FORM
inline Mat<int32_t> lower_triangular(const Mat<int32_t>& a, int n) {
  return lower_triangular_i(a, n);
}
inline Mat<float> lower_triangular(const Mat<float>& a, int n) { return lower_triangular_r(a, n); }
inline Mat<int32_t> upper_triangular(const Mat<int32_t>& a, int n) {
  return upper_triangular_i(a, n);
}
inline Mat<float> upper_triangular(const Mat<float>& a, int n) { return upper_triangular_r(a, n); }
#endif

// -- Exchange of values --
// Vector members exchange over the common extent; matrix members over the
// common leading block. A column section of a matrix is a subspan of its
// storage (column-major) and goes through the vector members. A matrix mask
// lists its logicals column by column.

void swap_c(std::complex<float>& a, std::complex<float>& b);
void swap_cv(std::span<std::complex<float>> a, std::span<std::complex<float>> b);
void swap_cm(Mat<std::complex<float>>& a, Mat<std::complex<float>>& b);
void swap_i(int32_t& a, int32_t& b);
void swap_iv(std::span<int32_t> a, std::span<int32_t> b);
void swap_im(Mat<int32_t>& a, Mat<int32_t>& b);
void swap_r(float& a, float& b);
void swap_rv(std::span<float> a, std::span<float> b);
void swap_rm(Mat<float>& a, Mat<float>& b);
void masked_swap_r(float& a, float& b, bool mask);
void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask);
void masked_swap_rm(Mat<float>& a, Mat<float>& b, std::span<const bool> mask);

inline void swap(std::complex<float>& a, std::complex<float>& b) { swap_c(a, b); }
inline void swap(std::span<std::complex<float>> a, std::span<std::complex<float>> b) {
  swap_cv(a, b);
}
inline void swap(Mat<std::complex<float>>& a, Mat<std::complex<float>>& b) { swap_cm(a, b); }
inline void swap(int32_t& a, int32_t& b) { swap_i(a, b); }
inline void swap(std::span<int32_t> a, std::span<int32_t> b) { swap_iv(a, b); }
inline void swap(Mat<int32_t>& a, Mat<int32_t>& b) { swap_im(a, b); }
inline void swap(float& a, float& b) { swap_r(a, b); }
inline void swap(std::span<float> a, std::span<float> b) { swap_rv(a, b); }
inline void swap(Mat<float>& a, Mat<float>& b) { swap_rm(a, b); }
inline void masked_swap(float& a, float& b, bool mask) { masked_swap_r(a, b, mask); }
inline void masked_swap(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
  masked_swap_rv(a, b, mask);
}
inline void masked_swap(Mat<float>& a, Mat<float>& b, std::span<const bool> mask) {
  masked_swap_rm(a, b, mask);
}

// ---- end of section A ----

// ---- section B (extended) ----

// Matrices of any order are Mat<T> (column-major, carrying their extents);
// counted vectors are spans. A count n uses the leading n elements; spans
// shorter than that count are never read or written beyond their extent.

// -- LU decomposition, inversion and determinants (single precision) --

// Gaussian elimination with implicit row scaling and partial pivoting, in
// place; the order is the row count of a. singular is set for a row whose
// largest magnitude is at most 1.0e-20 (a untouched, d = 1) or for a pivot of
// magnitude at most 1.0e-20 (that pivot set to 1.0e-20, stop). indx, when not
// empty (empty means absent), receives the 1-based pivot rows of the columns
// reached. A matrix with fewer columns than rows is reported singular.
void lu_decomp(Mat<float>& a, float& d, bool& singular, std::span<int32_t> indx = {});
// Solves A x = b with the factors and pivot record of one successful lu_decomp.
void lu_backsub(const Mat<float>& a, std::span<const int32_t> indx, std::span<float> b);
// Threshold on the determinant below which invert_matrix reports singular.
// (1.0e-30 in the editor form of the library.)
inline constexpr float invert_matrix_det_tol = kvx_base::editor_form ? 1.0e-30f : 1.0e-36f;
// b receives the inverse of a (square, order = rows of a), or the LU factors
// as far as they went when a is singular; perm (optional, empty = absent)
// receives the pivot record (0 beyond the last column the factoring reached).
void invert_matrix(const Mat<float>& a, Mat<float>& b, bool& singular,
                   std::span<int32_t> perm = {});
// Gauss-Jordan inversion with full pivoting of a(1..n,1..n) in place. Clears
// the error pair; a zero pivot stops with " MATINV: singular matrix (zero
// pivot)" and leaves a holding nothing useful.
void matinv(Mat<float>& a, int n);
// Determinant of a(1..n,1..n) from its LU factors (0 when singular, 1 for n <= 0).
void determinant_r(const Mat<float>& a, int n, float& determ);
// NOTE: not the complex determinant. determ receives the determinant of the
// real 2n x 2n matrix [[Re A, -Im A], [Im A, Re A]], which equals |det A|^2.
void determinant_c(const Mat<std::complex<float>>& a, int n, float& determ);

// -- Symmetric and Hermitian eigen-decomposition (single precision) --

// Eigenvalues of the symmetric a(1..n,1..n) (only the lower triangle is
// read) in descending order; e_val beyond n is zeroed. e_vect (optional,
// at least n x n) receives the unit eigenvectors as columns.
void diagonalize_symm(const Mat<float>& a, int n, std::span<float> e_val,
                      Mat<float>* e_vect = nullptr);
// The same for a Hermitian matrix, through the real symmetric matrix
// [[X, -Y], [Y, X]] of order 2n.
void diagonalize_herm(const Mat<std::complex<float>>& a, int n, std::span<float> e_val,
                      Mat<std::complex<float>>* e_vect = nullptr);
// Householder reduction to tridiagonal form (d diagonal, e(2..n) subdiagonal).
void tred1(Mat<float>& a, int n, std::span<float> d, std::span<float> e);
// As tred1; a is replaced by the orthogonal matrix of the reduction.
void tred2(Mat<float>& a, int n, std::span<float> d, std::span<float> e);
// Implicit QL iteration on a tridiagonal matrix; eigenvalues unsorted in d.
void tqli1(std::span<float> d, std::span<float> e, int n);
// As tqli1, accumulating the rotations into the columns of z.
void tqli2(std::span<float> d, std::span<float> e, int n, Mat<float>& z);
// Descending selection sort of d(1..n); with io = 1 the columns of v follow.
void eigsrt(std::span<float> d, Mat<float>& v, int n, int io);

// -- Linear dependence --

// info = false when a(1..na), taken with the nb rows (na = mb) or the mb
// columns (na = nb) of b in use, is a linearly independent set.
void linear_dependentr(std::span<const float> a, int na, const Mat<float>& b, int nb, int mb,
                       bool& info);
void linear_dependenti(std::span<const int32_t> a, int na, const Mat<int32_t>& b, int nb,
                       int mb, bool& info);
void linear_dependentc(std::span<const std::complex<float>> a, int na,
                       const Mat<std::complex<float>>& b, int nb, int mb, bool& info);

// -- Singular value decomposition and rank --

// A = U diag(w) V^T: U overwrites a (m x n), w (n) the unsorted singular
// values, v (n x n) the matrix V.
void svdcmp_sp(Mat<float>& a, std::span<float> w, Mat<float>& v);
void svdcmp_dp(Mat<double>& a, std::span<double> w, Mat<double>& v);
float pythag_sp(float a, float b);
double pythag_dp(double a, double b);
Mat<float> outerprod_sp(std::span<const float> a, std::span<const float> b);
Mat<double> outerprod_dp(std::span<const double> a, std::span<const double> b);
// Number of singular values of a strictly above the absolute tolerance tol.
void rank_sp(const Mat<float>& a, float tol, int32_t& r);
void rank_dp(const Mat<double>& a, double tol, int32_t& r);

// -- Sorting and searching --

// indx(1..n) receives the 1-based permutation that orders arr(1..n)
// ascending (quicksort, not stable). sort_r places NaN after every number.
void sort_i(std::span<const int32_t> arr, int n, std::span<int32_t> indx);
void sort_r(std::span<const float> arr, int n, std::span<int32_t> indx);
// Texts of one element length, ascending by their bytes.
void sort_strings(std::span<std::string> str);
// One partition step about str(1); split is 1-based.
void partition(std::span<std::string> str, int& split);
// q(1..n) = p(1..n) ordered by ascending id(p(i)), stable. Nothing is
// written when some p(i) is not an index of id.
void in_sort(std::span<const int32_t> id, int n, std::span<const int32_t> p,
             std::span<int32_t> q);
// Bisection in an ascending table: 1 at or before xx(1), N at or beyond xx(N),
// otherwise the index of the last entry smaller than x (1 when x or xx(1) is
// NaN). 0 for an empty table.
int32_t locate_i(std::span<const int32_t> xx, int n, int32_t x);
int32_t locate_ib(std::span<const int32_t> xx, int32_t x);
int32_t locate_r(std::span<const float> xx, int n, float x);
int32_t locate_rb(std::span<const float> xx, float x);

// -- Splines, derivatives and smoothing --

// A slope above 1.0e30 means a free end.
void spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
            std::span<float> y2);
void splint(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
            int n, float x, float& y);
// Central differences of the spline over one node interval.
void first_derivative(std::span<const float> x, std::span<const float> y, int n,
                      std::span<const float> d2y, std::span<float> d1y);
// Second derivatives of the spline whose end slopes are the end chords.
void second_derivative(std::span<const float> x, std::span<const float> y, int n,
                       std::span<float> d2y);
// niter passes of a 10-5-1 moving average (n >= 6); into ys when given
// (empty = absent), else in place.
void smoothingvec(std::span<float> y, int n, int niter, std::span<float> ys = {});
// n equally spaced points from x1 to xn into the columns of xp (2 x >= n).
void points_in_line2d(const std::array<float, 2>& x1, const std::array<float, 2>& xn, int n,
                      Mat<float>& xp);


// -- Generic names of the kind families above --

inline void determinant(const Mat<float>& a, int n, float& determ) { determinant_r(a, n, determ); }
inline void determinant(const Mat<std::complex<float>>& a, int n, float& determ) {
  determinant_c(a, n, determ);
}
inline void linear_dependent(std::span<const float> a, int na, const Mat<float>& b, int nb,
                             int mb, bool& info) {
  linear_dependentr(a, na, b, nb, mb, info);
}
inline void linear_dependent(std::span<const int32_t> a, int na, const Mat<int32_t>& b, int nb,
                             int mb, bool& info) {
  linear_dependenti(a, na, b, nb, mb, info);
}
inline void linear_dependent(std::span<const std::complex<float>> a, int na,
                             const Mat<std::complex<float>>& b, int nb, int mb, bool& info) {
  linear_dependentc(a, na, b, nb, mb, info);
}
inline void svdcmp(Mat<float>& a, std::span<float> w, Mat<float>& v) { svdcmp_sp(a, w, v); }
inline void svdcmp(Mat<double>& a, std::span<double> w, Mat<double>& v) { svdcmp_dp(a, w, v); }
inline float pythag(float a, float b) { return pythag_sp(a, b); }
inline double pythag(double a, double b) { return pythag_dp(a, b); }
inline Mat<float> outerprod(std::span<const float> a, std::span<const float> b) {
  return outerprod_sp(a, b);
}
inline Mat<double> outerprod(std::span<const double> a, std::span<const double> b) {
  return outerprod_dp(a, b);
}
inline void rank(const Mat<float>& a, float tol, int32_t& r) { rank_sp(a, tol, r); }
inline void rank(const Mat<double>& a, double tol, int32_t& r) { rank_dp(a, tol, r); }
inline void sort(std::span<const int32_t> arr, int n, std::span<int32_t> indx) {
  sort_i(arr, n, indx);
}
inline void sort(std::span<const float> arr, int n, std::span<int32_t> indx) {
  sort_r(arr, n, indx);
}
inline int32_t locate(std::span<const int32_t> xx, int n, int32_t x) { return locate_i(xx, n, x); }
inline int32_t locate(std::span<const float> xx, int n, float x) { return locate_r(xx, n, x); }

// ---- end of section B ----

}  // namespace kvx_math_general
