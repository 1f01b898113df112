// Interatomic geometry: distances, angles and torsions, reduction of angles
// and coordinates, rotation matrices and orientation angles.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/matrix.h"
#include "KVX_Atom_Mod.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Symmetry.h"

namespace kvx_geometry_calc {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---- Error state --------------------------------------------------------

inline bool err_geom = false;
inline std::string err_geom_mess;

void init_err_geom();

// ---- Distances and angles ----------------------------------------------
// None of these reads or sets the error pair: degenerate input gives 0.0.

// Torsion angle i-j-k-n in degrees, [-180, 180]. The sign is the negative of
// the IUPAC convention: cis gives -0.0 and trans -180.0.
float angle_dihedral_ijkn(const vec3<float>& ri, const vec3<float>& rj,
                          const vec3<float>& rk, const vec3<float>& rn);
// Torsion between the planes (u, v) and (v, w).
float angle_dihedral_uvw(const vec3<float>& u, const vec3<float>& v, const vec3<float>& w);
inline float angle_dihedral(const vec3<float>& ri, const vec3<float>& rj,
                            const vec3<float>& rk, const vec3<float>& rn) {
  return angle_dihedral_ijkn(ri, rj, rk, rn);
}
inline float angle_dihedral(const vec3<float>& u, const vec3<float>& v, const vec3<float>& w) {
  return angle_dihedral_uvw(u, v, w);
}

// Angle between two vectors of length n in degrees, [0, 180]; with an n x n
// metric tensor g when given.
float angle_uvi(std::span<const int32_t> u, std::span<const int32_t> v,
                const Mat<float>* g = nullptr);
float angle_uvr(std::span<const float> u, std::span<const float> v,
                const Mat<float>* g = nullptr);
inline float angle_uv(std::span<const int32_t> u, std::span<const int32_t> v,
                      const Mat<float>* g = nullptr) {
  return angle_uvi(u, v, g);
}
inline float angle_uv(std::span<const float> u, std::span<const float> v,
                      const Mat<float>* g = nullptr) {
  return angle_uvr(u, v, g);
}

// Angle in radians reduced into (-pi, pi] (for angles above -6 pi).
float angle_modn(float angle);
std::vector<float> angle_modv(std::span<const float> angles);
inline float angle_mod(float angle) { return angle_modn(angle); }
inline std::vector<float> angle_mod(std::span<const float> angles) { return angle_modv(angles); }

// Fractional part of a coordinate, [0, 1) from -10 on.
float coord_modn(float x);
std::vector<float> coord_modv(std::span<const float> x);
inline float coord_mod(float x) { return coord_modn(x); }
inline std::vector<float> coord_mod(std::span<const float> x) { return coord_modv(x); }

// Distance in angstrom between two fractional points of a cell.
float distance_fr(const vec3<float>& x0, const vec3<float>& x1,
                  const kvx_crystal_metrics::crystal_cell_record& cell);
double distance_fr_dp(const vec3<double>& x0, const vec3<double>& x1,
                      const kvx_crystal_metrics::crystal_cell_record& cell);
// Distance between two points: Cartesian when the code is absent (empty),
// 'C' or 'c'; spherical (r, theta, phi in degrees) for 'S' or 's'; any other
// code gives 0.0.
float distance_sc(const vec3<float>& x0, const vec3<float>& x1, std::string_view code = {});
inline float distance(const vec3<float>& x0, const vec3<float>& x1,
                      const kvx_crystal_metrics::crystal_cell_record& cell) {
  return distance_fr(x0, x1, cell);
}
inline double distance(const vec3<double>& x0, const vec3<double>& x1,
                       const kvx_crystal_metrics::crystal_cell_record& cell) {
  return distance_fr_dp(x0, x1, cell);
}
inline float distance(const vec3<float>& x0, const vec3<float>& x1, std::string_view code = {}) {
  return distance_sc(x0, x1, code);
}

// ---- Rotation matrices and orientation angles ---------------------------
// Angles are in radians unless the optional code starts with 'D' or 'd'
// (an empty code means absent). Matrices act on column vectors, x' = M x.

inline constexpr mat3<float> identity{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
inline constexpr mat3<float> ident = identity;

mat3<float> matrix_rx(float angle, std::string_view code = {});
mat3<float> matrix_ry(float angle, std::string_view code = {});
mat3<float> matrix_rz(float angle, std::string_view code = {});
// Rz(phi) . Ry(theta) . Rz(chi)
mat3<float> matrix_phithechi(float phi, float theta, float chi, std::string_view code = {});
// Rx(a1) . Ry(a2) . Rz(a3), angles always in degrees.
void set_rotation_matrix(const vec3<float>& angles, mat3<float>& rot);

// Polar angles of an orthogonal matrix. A matrix whose sum of |M^T M - I|
// exceeds 5e-5 is refused (err_geom set, the angles left untouched).
void get_phithechi(const mat3<float>& m, float& phi, float& theta, float& chi,
                   std::string_view code = {});
// Omega, chi, phi angles of M = Omega . Chi . Phi. Note: at chi = 180 the
// special case does not give an inverse (diag(1,-1,-1) -> (0, 180, 0) whose
// matrix is diag(-1,1,-1)); kept as designed.
void get_omegachiphi(const mat3<float>& m, float& omega, float& chi, float& phi,
                     std::string_view code = {});
// Angle (degrees) and axis of a rotation matrix. The axis is not normalised:
// -2 sin(a) n, or sqrt(2) n for a half turn.
void get_anglen_axis_from_rotmat(const mat3<float>& r, vec3<float>& axis, float& angle);
// The rotation turning v onto the direction of u; axis (not normalised) and
// angle (degrees) when asked for.
void get_matrix_moving_v_to_u(const vec3<float>& v, const vec3<float>& u, mat3<float>& r,
                              vec3<float>* axis = nullptr, float* angle = nullptr);
// Orientation frame of three fractional points (z along orth.(p1-p3), x in
// the plane of the three points) and its polar angles.
void get_euler_from_fract(const vec3<float>& p1, const vec3<float>& p2, const vec3<float>& p3,
                          const mat3<float>& orth, float& phi, float& theta, float& chi,
                          mat3<float>* frame = nullptr, std::string_view code = {});

// ---- Coordination table --------------------------------------------------
// Entry m (1-based) of atom i: the image R_op x_index + tau_op + t of atom
// `index` lies at `distance` from atom i. Per-entry arrays are max_coor x
// natoms; the translation of entry m of atom i is column
// (i-1)*max_coor + m - 1 (0-based) of neighbour_translation.

struct coordination_record {
  int32_t natoms = 0;
  int32_t max_coor = 0;
  std::vector<int32_t> neighbour_count;
  Mat<int32_t> neighbour_index;
  Mat<int32_t> neighbour_op;
  Mat<float> neighbour_distance;
  Mat<float> neighbour_sigma;
  Mat<float> neighbour_translation;  // 3 x (max_coor * natoms)
};

// The module's neighbour table: rebuilt by the listings and the builders
// below; the last build wins.
inline coordination_record coord_info;

// Sizes coord_info for the atoms of the list: max_coor = n * natoms, or
// int((dmax/0.4)^3) when that is larger; every array zero. A capacity that
// cannot be formed (non-finite, beyond 32 bits) sets err_geom and leaves an
// empty table with max_coor 0.
void allocate_coordination_type(const kvx_atom_typedef::atom_list_record& atoms, int32_t n,
                                float dmax, int32_t& max_coor);
void deallocate_coordination_type();
// Full build: the neighbours within dmax of every atom of the list. An atom
// with more than max_coor neighbours sets err_geom, keeps a count of 0 and
// ends the build; a refused search (see the listings below) builds nothing.
void set_tdist_coordination(int32_t max_coor, float dmax,
                            const kvx_crystal_metrics::crystal_cell_record& cell,
                            const kvx_crystallographic_symmetry::spacegroup_record& spg,
                            const kvx_atom_typedef::atom_list_record& atoms);
// Rebuilds the entries of atom `index` (1-based) and of every atom that was
// or is its neighbour, after that atom alone has moved.
void set_tdist_partial_coordination(int32_t index, int32_t max_coor, float dmax,
                                    const kvx_crystal_metrics::crystal_cell_record& cell,
                                    const kvx_crystallographic_symmetry::spacegroup_record& spg,
                                    const kvx_atom_typedef::atom_list_record& atoms);

// ---- Distance and angle listings ------------------------------------------

// Every neighbour search below (and the builders above) is refused before it
// changes or writes anything, with err_geom set and a message naming the
// cell's volume and the translation ranges, when the cell is too flat for a
// search within dmax: more lattice translations to try around each atom
// image than any real structure needs (the bound and its measured reason
// stand beside the search).

// Neighbours within dmax of every atom (operators, centring vectors and
// lattice translations) into coord_info and, for a unit above 0, the
// listing of distances and of the angles between neighbours closer than
// dangl (no angles for dangl <= 0.001). Clears the error pair first.
void calc_dist_angle(float dmax, float dangl, const kvx_crystal_metrics::crystal_cell_record& cell,
                     const kvx_crystallographic_symmetry::spacegroup_record& spg,
                     const kvx_atom_typedef::atom_list_record& atoms,
                     std::optional<int32_t> unit = std::nullopt);

// Listing of every distance up to dmax from each atom of the list to the
// images of every atom. Clears the error pair first; only a refused search
// sets it.
void print_distances(int32_t unit, float dmax, const kvx_crystal_metrics::crystal_cell_record& cell,
                     const kvx_crystallographic_symmetry::spacegroup_record& spg,
                     const kvx_atom_typedef::atom_list_record& atoms);

// Neighbours within dmax of every atom of a whole cell (lattice and
// centring translations only) into the record's neighbour tables and its
// table of distinct distances; the listing and the neighbouring matrix for
// a unit above 0. Clears the error pair first.
void p1_dist(float dmax, const kvx_crystal_metrics::crystal_cell_record& cell,
             const kvx_crystallographic_symmetry::spacegroup_record& spg,
             kvx_atom_typedef::atoms_in_cell_record& ac,
             std::optional<int32_t> lun = std::nullopt);

// ---- Listing with standard deviations ---------------------------------------

// Distance between two fractional points and its standard deviation from
// theirs and from the cell's (derm: derivatives of the cell's Cartesian
// frame). Coincident points have no standard deviation: they give 0 and 0
// and set the error pair (which is not cleared on success).
void distance_and_sigma(const kvx_crystal_metrics::crystal_cell_record& cell,
                        const kvx_crystal_metrics::deriv_orth_cell_array& derm,
                        const vec3<float>& x0, const vec3<float>& x1, const vec3<float>& s0,
                        const vec3<float>& s1, float& dis, float& s);

// As calc_dist_angle over every operator, with standard deviations kept in
// coord_info. With lun_restraints the restraint help file is written under
// that unit (restraint_file, or "KVX_Restraints.zqrf" in the working
// folder); with lun_cif the symmetry block and the bond and angle loops of
// a CIF go to that open unit. Clears the error pair first.
void calc_dist_angle_sigma(float dmax, float dangl,
                           const kvx_crystal_metrics::crystal_cell_record& cell,
                           const kvx_crystallographic_symmetry::spacegroup_record& spg,
                           const kvx_atom_typedef::atom_list_record& atoms,
                           std::optional<int32_t> lun = std::nullopt,
                           std::optional<int32_t> lun_restraints = std::nullopt,
                           std::optional<int32_t> lun_cif = std::nullopt,
                           std::optional<std::string_view> restraint_file = std::nullopt);

// ---- Point lists --------------------------------------------------------------

// Named fractional points; the capacity is the size of the arrays (empty
// arrays: not allocated).
struct point_list_record {
  int32_t np = 0;
  std::vector<std::string> names;  // 12
  std::vector<int32_t> orbit;      // 0: not assigned
  Mat<float> x;                    // 3 x capacity
};

// ier: 0 done, 1 for n <= 0 (nothing changes). Arrays already held keep
// their size; everything is reset and np becomes 0.
void allocate_point_list(int32_t n, point_list_record& pl, int32_t& ier);
// Frees the arrays; np keeps its value.
void deallocate_point_list(point_list_record& pl);
// Orbit numbers 1, 2, ... of points 1 .. np under the group (images one
// point by same_site with the centring vectors), in the order of each
// orbit's first point.
void set_orbits_inlist(const kvx_crystallographic_symmetry::spacegroup_record& spg,
                       point_list_record& pl);
// Every distinct lattice repeat of the points in one cell of the new
// lattice (rows of trans: the new basis; orig: the new origin; repeats one
// point by same_site, so a matrix typed to four decimals keeps one), named
// "<name>_<serial>". ifail: 0 done, 1 singular trans (npl untouched), 2 npl
// full (np the points stored).
void get_transf_list(const mat3<float>& trans, const vec3<float>& orig,
                     const point_list_record& pl, point_list_record& npl, int32_t& ifail);

// ---- New asymmetric unit ------------------------------------------------------

// The atoms of the asymmetric unit in the setting of spg from the complete
// equivalent positions of the old atoms: one new atom per orbit of each old
// atom's positions (the first with the old name, the others with a, b, ...
// appended). New coordinates x' = S^-1 (x - origin), S = mat when matkind
// begins exactly with "it" or "IT", its transpose otherwise. The new list
// is emptied first; failures set err_geom and leave it empty. With debug,
// every transformed point goes to "quelmar_debug.lis" in the working folder.
void set_new_asymunit(const kvx_crystallographic_symmetry::spacegroup_record& spg,
                      const kvx_atom_typedef::atom_equiv_list_record& old_atoms,
                      const mat3<float>& mat, const vec3<float>& origin,
                      kvx_atom_typedef::atom_list_record& new_list,
                      std::optional<std::string_view> matkind = std::nullopt,
                      std::optional<bool> debug = std::nullopt);

}  // namespace kvx_geometry_calc
