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

// -- Point-set geometry --

// The plane a x + b y + c z + d = 0 through three points (normal not unit).
void get_plane_from_points(const vec3<float>& p1, const vec3<float>& p2, const vec3<float>& p3,
                           float& a, float& b, float& c, float& d);
// cn is 3 x n, one point per column. n = 3: the centre of the circle through
// the points; n > 3: the centre of the least-squares sphere. baryc is their mean.
void get_centroid_coord(int n, const Mat<float>& cn, vec3<float>& cent, vec3<float>& baryc);
// Volume of the convex polyhedron of the nv vertices (columns of vert),
// cent a point inside it.
float polyhedron_volume(int nv, const Mat<float>& vert, const vec3<float>& cent);

// -- Symmetric 3x3 eigen-decomposition --

// Cyclic Jacobi in single precision; only the diagonal and upper triangle of
// a are read. eigval unsorted (in the order of the diagonal), eigvec columns
// the eigenvectors. The zero matrix gives zero values and the identity.
void matrix_diageigen(const mat3<float>& a, vec3<float>& eigval, mat3<float>& eigvec);


// ---- end of section B ----

}  // namespace kvx_math_3d
