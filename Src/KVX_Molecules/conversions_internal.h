// Shared pieces of the molecule coordinate conversions: the table of their
// messages, small single-precision vector helpers and the common frame
// every conversion runs in.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "KVX_Base/texts.h"
#include "KVX_Molecules.h"

namespace kvx_molecular_crystals::conv_detail {

// ------------------------------------------------------------- messages
// Every text the conversions store in err_molec_mess, in one place.
namespace msg {
// Reference atoms and the internal frame.
inline constexpr std::string_view ref_same_x = "The atom defining origin and X axis is the same";
inline constexpr std::string_view ref_same_plane =
    "The atom defining the Plane XY is equal to the origin or that define the X axis";
inline constexpr std::string_view ref_not_dimensioned =
    "Error in Fix_Reference: The optional variable was not dimensioned!";
inline constexpr std::string_view ref_out_of_range =
    "Error in Fix_Reference: atom index out of range";
inline constexpr std::string_view orient_on_line =
    "Error in Fix_Orient_Cartesian: the three reference atoms are on one line";

// Direct conversions.
inline constexpr std::string_view c2s_kind =
    "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates";
inline constexpr std::string_view c2s_count = "Error in Cartesian_to_Spherical: No atoms are defined";
inline constexpr std::string_view s2c_kind =
    "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates";
inline constexpr std::string_view s2c_count = "Error in Spherical_to_Cartesian: No atoms are defined";
inline constexpr std::string_view f2c_kind =
    "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates";
inline constexpr std::string_view f2c_count = "Error in Fractional_to_Cartesian: No atoms are defined";
inline constexpr std::string_view c2f_kind =
    "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates";
inline constexpr std::string_view c2f_count =
    "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable";
inline constexpr std::string_view c2f_crystal =
    "Error in Cartesian_to_Fractional: the input molecule haven't crystal information";
inline constexpr std::string_view z2c_kind =
    "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix";
inline constexpr std::string_view z2c_count = "Error in Zmatrix_to_Cartesian: Not atoms are defined";
inline constexpr std::string_view z2c_on_line =
    "Error in Zmatrix_to_Cartesian: the reference atoms are on one line for atom: ";
inline constexpr std::string_view z2c_coincident =
    "Error in Zmatrix_to_Cartesian: two reference atoms coincide for atom: ";
inline constexpr std::string_view z2c_distance =
    "Error in Zmatrix_to_Cartesian: the distance is not a finite number for atom: ";
inline constexpr std::string_view z2c_angle =
    "Error in Zmatrix_to_Cartesian: the bond angle is not a finite number for atom: ";
inline constexpr std::string_view z2c_torsion =
    "Error in Zmatrix_to_Cartesian: the torsion angle is not a finite number for atom: ";
inline constexpr std::string_view z2c_overflow =
    "Error in Zmatrix_to_Cartesian: the coordinates overflow single precision for atom: ";
inline constexpr std::string_view c2z_kind =
    "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates";
inline constexpr std::string_view c2z_count = "Error in Cartesian_to_Zmatrix: Not atoms are defined";
inline constexpr std::string_view c2z_three =
    "Error in Cartesian_to_Zmatrix: You need at least three atoms";
inline constexpr std::string_view c2z_connectivity =
    "Error in Cartesian_to_Zmatrix: the connectivity is wrong";
inline constexpr std::string_view c2z_origin =
    "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided ";
inline constexpr std::string_view c2z_atom =
    "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: ";
inline constexpr std::string_view c2z_on_line =
    "Error in Cartesian_to_Zmatrix: the first three atoms are on one line";
inline constexpr std::string_view c2z_coincident =
    "Error in Cartesian_to_Zmatrix: coincident atoms give no bond angle for atom: ";

// Conversions through Cartesian coordinates.
inline constexpr std::string_view f2z_kind =
    "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates";
inline constexpr std::string_view f2z_count = "Error in Fractional_to_Zmatrix: No atoms are defined";
inline constexpr std::string_view f2z_one =
    "Error in Fractional_to_Zmatrix: Intermediate procedure fail (I)!";
inline constexpr std::string_view f2z_two =
    "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!";
inline constexpr std::string_view f2s_kind =
    "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates";
inline constexpr std::string_view f2s_count = "Error in Fractional_to_Spherical: No atoms are defined";
inline constexpr std::string_view f2s_one =
    "Error in Fractional_to_Spherical: Intermediate procedure fail (I)!";
inline constexpr std::string_view f2s_two =
    "Error in Fractional_to_Spherical: Intermediate procedure fail (II)!";
inline constexpr std::string_view s2f_kind =
    "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates";
inline constexpr std::string_view s2f_count = "Error in Spherical_to_Fractional: No atoms are defined";
inline constexpr std::string_view s2f_one =
    "Error in Spherical_to_Fractional: Intermediate procedure fail (I)!";
inline constexpr std::string_view s2f_two =
    "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!";
// The checks say "ZMatrix", the steps "Zmatrix".
inline constexpr std::string_view s2z_kind =
    "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates";
inline constexpr std::string_view s2z_count = "Error in Spherical_to_ZMatrix: No atoms are defined";
inline constexpr std::string_view s2z_one =
    "Error in Spherical_to_Zmatrix: Intermediate procedure fail (I)!";
inline constexpr std::string_view s2z_two =
    "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!";
inline constexpr std::string_view z2f_kind =
    "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates";
inline constexpr std::string_view z2f_count = "Error in Zmatrix_to_Fractional: No atoms found";
inline constexpr std::string_view z2s_kind =
    "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates";
inline constexpr std::string_view z2s_count = "Error in Zmatrix_to_Spherical: No atoms found";
inline constexpr std::string_view z2s_one =
    "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!";
inline constexpr std::string_view z2s_two =
    "Error in Zmatrix_to_Spherical: Intermediate procedure fail (II)!";

// Atom lists.
inline constexpr std::string_view need_cell = "You need the Cell_Type on this routine";
inline constexpr std::string_view m2a_alloc =
    "Error in Molec_to_AtomList: the atom list could not be allocated";
inline constexpr std::string_view mc2a_alloc =
    "Error in MolCrys_to_AtomList: the atom list could not be allocated";
}  // namespace msg

inline void fail(std::string_view text) { kvx_base::set_error(err_molec, err_molec_mess, text); }

// A message followed by an atom label in its 20 characters.
inline void fail_atom(std::string_view text, const std::string& label) {
  std::string m(text);
  m += kvx_base::fit(label, 20);
  fail(m);
}

// -------------------------------------------------------- vector helpers
// Sums are taken left to right: (a1 b1 + a2 b2) + a3 b3.

inline float dot(const vec3<float>& a, const vec3<float>& b) {
  return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}
inline float norm(const vec3<float>& a) { return std::sqrt(dot(a, a)); }
inline vec3<float> sub(const vec3<float>& a, const vec3<float>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline vec3<float> scaled(const vec3<float>& a, float s) { return {a[0] / s, a[1] / s, a[2] / s}; }
inline bool finite(const vec3<float>& a) {
  return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
}
// m . v, m row-major.
inline vec3<float> mat_vec(const mat3<float>& m, const vec3<float>& v) {
  vec3<float> r{};
  for (int i = 0; i < 3; ++i) r[i] = (m[i][0] * v[0] + m[i][1] * v[1]) + m[i][2] * v[2];
  return r;
}
// transpose(m) . v: components of v along the columns of m.
inline vec3<float> mat_t_vec(const mat3<float>& m, const vec3<float>& v) {
  vec3<float> r{};
  for (int k = 0; k < 3; ++k) r[k] = (m[0][k] * v[0] + m[1][k] * v[1]) + m[2][k] * v[2];
  return r;
}

// Orientation matrix of a placed molecule: the stored one when valid,
// otherwise the one its rotation kind and angles give.
inline mat3<float> orientation_matrix(const molecule_record& m) {
  if (m.has_euler_matrix) return m.euler_matrix;
  mat3<float> eu{};
  set_euler_matrix(m.rotation_kind, m.orientation[0], m.orientation[1], m.orientation[2], eu);
  return eu;
}

inline bool has_kind(const molecule_record& m, char letter) {
  return !m.coordinate_kind.empty() && m.coordinate_kind[0] == letter;
}

// ------------------------------------------------------------ the frame
// Empties the output, checks the kind and then the count, runs `extra`
// (further checks that may act on the input; false ends the call), makes
// the work copy, runs `proper` on it (false ends the call; it has set the
// error), sets the target letter and places the copy. A failure delivers
// nothing; the work copy is released on every way out.
struct frame_spec {
  char source;
  char target;
  std::string_view kind_message;
  std::string_view count_message;
};

inline bool no_extra(molecule_record&) { return true; }

template <class Proper, class Extra = bool (*)(molecule_record&)>
void run_frame(molecule_record& mol, molecule_record* out, const frame_spec& plan, Proper&& proper,
               Extra&& extra = no_extra) {
  if (out == &mol) out = nullptr;
  if (out) *out = molecule_record{};
  if (!has_kind(mol, plan.source)) {
    fail(plan.kind_message);
    return;
  }
  const int32_t n = mol.atom_count;
  if (n <= 0) {
    fail(plan.count_message);
    return;
  }
  if (!extra(mol)) return;
  molecule_record work = mol;
  // Atoms the coordinate array does not hold are never touched.
  const int32_t held = std::min<int32_t>(n, static_cast<int32_t>(work.coords.size()));
  if (!proper(work, held)) return;
  work.coordinate_kind = std::string(1, plan.target);
  if (out)
    *out = std::move(work);
  else
    mol = std::move(work);
}

}  // namespace kvx_molecular_crystals::conv_detail
