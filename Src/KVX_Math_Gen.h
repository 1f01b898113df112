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
// empty (empty means absent), receives the 1-based pivot rows; entries beyond
// the last column reached are 0.
void lu_decomp(Mat<float>& a, float& d, bool& singular, std::span<int32_t> indx = {});
// Solves A x = b with the factors and pivot record of one successful lu_decomp.
void lu_backsub(const Mat<float>& a, std::span<const int32_t> indx, std::span<float> b);
// Threshold on the determinant below which invert_matrix reports singular.
inline constexpr float invert_matrix_det_tol = 1.0e-36f;
// b receives the inverse of a (square, order = rows of a), or the LU factors
// as far as they went when a is singular; perm (optional, empty = absent)
// receives the pivot record.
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
// q(1..n) = p(1..n) ordered by ascending id(p(i)), stable.
void in_sort(std::span<const int32_t> id, int n, std::span<const int32_t> p,
             std::span<int32_t> q);
// Bisection in an ascending table: 1 at or before xx(1), N at or beyond xx(N),
// otherwise the index of the last entry smaller than x. 0 for an empty table.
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


// ---- end of section B ----

}  // namespace kvx_math_general
