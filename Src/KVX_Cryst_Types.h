// Unit cells: the crystal_cell_record with its metrics and Cartesian frames,
// the cell report and save file, lattice vectors, volume sigmas,
// displacement-parameter conversions, setting changes, twofold axes,
// conventional and primitive cells, transformation search and Niggli
// reduction.
//
// Angles are in degrees at every interface. Matrices are row-major,
// M(i,j) = m[i-1][j-1]. Cell transformations hold new basis vector i in
// row i, so that G' = M G M^T. Six-component tensors are ordered
// 11, 22, 33, 12, 13, 23.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KVX_Base/matrix.h"

namespace kvx_crystal_metrics {

using kvx_base::mat3;
using kvx_base::vec3;

// ---------------------------------------------------------------------------
// Records

struct crystal_cell_record {
  vec3<float> cell{};      // a, b, c
  vec3<float> ang{};       // alpha, beta, gamma
  vec3<float> cell_std{};  // sigmas of a, b, c
  vec3<float> ang_std{};   // sigmas of the angles
  vec3<float> rcell{};     // a*, b*, c*
  vec3<float> rang{};      // alpha*, beta*, gamma*
  mat3<float> GD{};        // direct metric tensor
  mat3<float> GR{};        // reciprocal metric tensor
  mat3<float> Cr_Orth_cel{};  // fractional -> Cartesian
  mat3<float> Orth_Cr_cel{};  // Cartesian -> fractional
  mat3<float> BL_M{};         // Busing-Levy B matrix
  mat3<float> BL_Minv{};      // its inverse
  float cell_vol = 0.0f;
  float rcell_vol = 0.0f;
  char cart_type = 'C';  // frame letter as given ('C' when none)
};

// Plane lattice of a zone: the two shortest independent integer vectors
// orthogonal (by index sum) to `axis`.
struct zone_basis_record {
  vec3<int32_t> axis{};
  vec3<int32_t> basis_1{};
  vec3<int32_t> basis_2{};
};

// Twofold axes of a lattice, sorted by increasing length. Axis i (1-based)
// is stored at index i-1 of each array.
struct twofold_axes_record {
  int32_t n_axes = 0;
  float tol = 3.0f;
  std::array<vec3<float>, 12> caxes{};   // Cartesian components of axis i
  std::array<vec3<int32_t>, 12> dtw{};   // direct indices (u, v, w)
  std::array<vec3<int32_t>, 12> rtw{};   // parallel reciprocal (h, k, l)
  std::array<int32_t, 12> dot{};         // |uh + vk + wl|: 1 or 2
  std::array<float, 12> dev{};           // angle between the two, degrees
  std::array<float, 12> maxes{};         // length of axis i
  vec3<float> a{};  // Cartesian cell edges (columns of Cr_Orth_cel)
  vec3<float> b{};
  vec3<float> c{};
};

// Derivatives of Cr_Orth_cel: d[i-1][j-1][k-1] = dM(i,j)/dp_k with
// p = (a, b, c, alpha, beta, gamma), angles per radian.
using deriv_orth_cell_array = std::array<std::array<std::array<float, 6>, 3>, 3>;

// Niggli matrix, row-major: row 1 (A, B, C), row 2 (D, E, F) with
// D = b.c, E = a.c, F = a.b.
using niggli_matrix = std::array<std::array<float, 3>, 2>;

using tensor6 = std::array<float, 6>;

// ---------------------------------------------------------------------------
// Module state

inline bool err_crys = false;
inline std::string err_crys_mess;

inline const mat3<float> identity = {{{1.0f, 0.0f, 0.0f},
                                      {0.0f, 1.0f, 0.0f},
                                      {0.0f, 0.0f, 1.0f}}};

// ---------------------------------------------------------------------------
// Construction

void init_err_crys();

// Builds the cell. The sigmas are taken only when both triples are given.
// No letter gives the z // c frame and cart_type 'C'; 'A' or 'a' the
// x // a frame; only exactly 'C' gives the transposed Busing-Levy pair.
void set_crystal_cell(const vec3<float>& cellv, const vec3<float>& angl,
                      crystal_cell_record& celda,
                      std::optional<char> cartype = std::nullopt,
                      std::optional<vec3<float>> scell = std::nullopt,
                      std::optional<vec3<float>> sangl = std::nullopt);

void get_cryst_orthog_matrix(const vec3<float>& cellv, const vec3<float>& ang,
                             mat3<float>& crystort,
                             std::optional<char> cartype = std::nullopt);

void recip(const vec3<float>& a, const vec3<float>& ang, vec3<float>& ar,
           vec3<float>& angr, float& vol, float& volr);

mat3<float> metrics(const vec3<float>& a, const vec3<float>& ang);

// ---------------------------------------------------------------------------
// Report and save file

void write_crystal_cell(const crystal_cell_record& celda, int lun = 6);
void write_bin_crystal_cell(const crystal_cell_record& celda, int lun);
void read_bin_crystal_cell(crystal_cell_record& celda, int lun, bool& ok);

// ---------------------------------------------------------------------------
// Vectors, volume sigmas, conversions, rotations, derivatives

// code: "d"/"D" direct, "r"/"R" reciprocal, "bl"/"BL" reciprocal through
// BL_M, "bld"/"BLD" direct through BL_M GD. Any other code gives (0,0,0).
vec3<float> cart_vector(std::string_view code, const vec3<float>& v,
                        const crystal_cell_record& celda);
vec3<float> cart_u_vector(std::string_view code, const vec3<float>& v,
                          const crystal_cell_record& celda);

float cell_volume_sigma(const crystal_cell_record& celda);
void volume_sigma_from_cell(const vec3<float>& cell, const vec3<float>& angl,
                            const vec3<float>& cell_std,
                            const vec3<float>& ang_std, float& vol,
                            float& svol);

tensor6 convert_b_betas(const tensor6& b, const crystal_cell_record& celda);
tensor6 convert_b_u(const tensor6& b);
tensor6 convert_betas_b(const tensor6& beta, const crystal_cell_record& celda);
tensor6 convert_betas_u(const tensor6& beta, const crystal_cell_record& celda);
tensor6 convert_u_b(const tensor6& u);
tensor6 convert_u_betas(const tensor6& u, const crystal_cell_record& celda);
tensor6 get_betas_from_biso(float biso, const crystal_cell_record& celda);
float u_equiv(const crystal_cell_record& celda, const tensor6& u);

// Rotation by phi degrees about the axis; with a cell the axis is in
// fractional components, without one in Cartesian components.
mat3<float> rot_matrix(const vec3<float>& axis, float phi,
                       const crystal_cell_record* celda = nullptr);

void get_deriv_orth_cell(const crystal_cell_record& celda,
                         deriv_orth_cell_array& de_orthcell,
                         std::optional<char> cartype = std::nullopt);

// ---------------------------------------------------------------------------
// Setting change and zone bases

// kind starting with "it" or "IT": the columns of mat are the new axes;
// otherwise its rows are.
void change_setting_cell(const crystal_cell_record& cell,
                         const mat3<float>& mat, crystal_cell_record& celln,
                         std::optional<std::string_view> kind = std::nullopt);

// direct: search direct-lattice vectors instead of reciprocal ones.
void get_basis_from_uvw(float dmin, const vec3<int32_t>& u,
                        const crystal_cell_record& cell,
                        zone_basis_record& zone_axis, bool& ok,
                        bool direct = false);

// ---------------------------------------------------------------------------
// Lattice analysis

void get_twofold_axes(const crystal_cell_record& cell, float tol,
                      twofold_axes_record& twofold);

void get_conventional_cell(const twofold_axes_record& twofold,
                           crystal_cell_record& cell, mat3<int32_t>& tr,
                           std::string& message, bool& ok,
                           std::optional<float> length_tol = std::nullopt);

void get_cryst_family(const crystal_cell_record& cell, std::string& car_family,
                      std::string& car_symbol, std::string& car_system);

void get_primitive_cell(std::string_view lat,
                        const crystal_cell_record& centred_cell,
                        crystal_cell_record& primitive_cell,
                        mat3<float>& transfm);

void get_transfm_matrix(const crystal_cell_record& cella,
                        const crystal_cell_record& cellb, mat3<float>& trm,
                        bool& ok, std::optional<float> tol = std::nullopt);

// ---------------------------------------------------------------------------
// Niggli reduction. Optional outputs are produced only when given. trans
// (with reduced_cell, or in the input forms) is the product of the steps of
// the reduction: integers, determinant +1, rows giving the reduced axes in
// terms of the input axes, so that G_reduced = trans G trans^t.

void niggli_cell_nigglimat(niggli_matrix& n_mat,
                           std::array<float, 5>* normalised_form = nullptr,
                           crystal_cell_record* reduced_cell = nullptr,
                           mat3<float>* trans = nullptr);
void niggli_cell_abc(std::array<float, 6>& params,
                     std::array<float, 5>* normalised_form = nullptr,
                     crystal_cell_record* reduced_cell = nullptr,
                     mat3<float>* trans = nullptr);
void niggli_cell_params(float& a, float& b, float& c, float& alpha,
                        float& beta, float& gamma,
                        std::array<float, 5>* normalised_form = nullptr,
                        crystal_cell_record* reduced_cell = nullptr,
                        mat3<float>* trans = nullptr);
void niggli_cell_type(crystal_cell_record& cell,
                      std::array<float, 5>* normalised_form = nullptr,
                      crystal_cell_record* reduced_cell = nullptr,
                      mat3<float>* trans = nullptr);
void niggli_cell_vect(const vec3<float>& vec_a, const vec3<float>& vec_b,
                      const vec3<float>& vec_c,
                      std::array<float, 5>* normalised_form = nullptr,
                      crystal_cell_record* reduced_cell = nullptr,
                      mat3<float>* trans = nullptr);

inline void niggli_cell(niggli_matrix& n_mat,
                        std::array<float, 5>* normalised_form = nullptr,
                        crystal_cell_record* reduced_cell = nullptr,
                        mat3<float>* trans = nullptr) {
  niggli_cell_nigglimat(n_mat, normalised_form, reduced_cell, trans);
}
inline void niggli_cell(std::array<float, 6>& params,
                        std::array<float, 5>* normalised_form = nullptr,
                        crystal_cell_record* reduced_cell = nullptr,
                        mat3<float>* trans = nullptr) {
  niggli_cell_abc(params, normalised_form, reduced_cell, trans);
}
inline void niggli_cell(float& a, float& b, float& c, float& alpha,
                        float& beta, float& gamma,
                        std::array<float, 5>* normalised_form = nullptr,
                        crystal_cell_record* reduced_cell = nullptr,
                        mat3<float>* trans = nullptr) {
  niggli_cell_params(a, b, c, alpha, beta, gamma, normalised_form,
                     reduced_cell, trans);
}
inline void niggli_cell(crystal_cell_record& cell,
                        std::array<float, 5>* normalised_form = nullptr,
                        crystal_cell_record* reduced_cell = nullptr,
                        mat3<float>* trans = nullptr) {
  niggli_cell_type(cell, normalised_form, reduced_cell, trans);
}
inline void niggli_cell(const vec3<float>& vec_a, const vec3<float>& vec_b,
                        const vec3<float>& vec_c,
                        std::array<float, 5>* normalised_form = nullptr,
                        crystal_cell_record* reduced_cell = nullptr,
                        mat3<float>* trans = nullptr) {
  niggli_cell_vect(vec_a, vec_b, vec_c, normalised_form, reduced_cell, trans);
}

}  // namespace kvx_crystal_metrics
