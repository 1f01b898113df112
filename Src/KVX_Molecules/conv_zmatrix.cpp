// Z-matrix and Cartesian coordinates of a molecule. A Z-matrix is built up
// in the internal frame: atom 1 at the origin, atom 2 on +x, atom 3 in the
// xy plane, every further atom from its references N1, N2, N3.
#include <algorithm>
#include <cmath>

#include "KVX_Geom_Calc.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

using namespace conv_detail;

namespace {

// Atoms of a molecule whose per-atom arrays hold them all.
int32_t atoms_held(const molecule_record& m, int32_t n) {
  n = std::min<int32_t>(n, static_cast<int32_t>(m.coords.size()));
  n = std::min<int32_t>(n, static_cast<int32_t>(m.connectivity.size()));
  return n;
}

std::string label_of(const molecule_record& m, int32_t i) {
  return static_cast<size_t>(i) <= m.atom_label.size() ? m.atom_label[i - 1] : std::string();
}

// References N1, N2, N3 span no plane when the sine of their angle at N2
// is below this: within 0.006 degrees of a straight line. Coordinates
// placed on a straight line in single precision (a linear group built from
// a bond angle of 180) stray from it by sines of 1e-7 to 1e-6 (coordinates
// up to 30 A), so they are caught with room to spare, while any angle a
// structure shows passes.
constexpr float on_line_sine = 1.0e-4f;

// Why the references of an atom cannot carry a local frame (the message),
// or nothing when they can.
std::string_view frame_fault(const vec3<float>& xn1, const vec3<float>& xn2,
                             const vec3<float>& xn3) {
  const vec3<float> b = sub(xn2, xn1);
  const vec3<float> c = sub(xn3, xn2);
  const float lb = norm(b);
  const float lc = norm(c);
  // Finite positions whose squared distances pass 3.4e38 (distances from
  // 1.8e19 on) can be measured no further in single precision.
  if (!std::isfinite(lb) || !std::isfinite(lc)) return msg::z2c_overflow;
  if (!(lb > 0.0f && lc > 0.0f)) return msg::z2c_coincident;
  const float lw = norm(kvx_math_3d::cross_product_sp(b, c));
  const float bound = on_line_sine * lb * lc;
  if (!std::isfinite(lw) || !std::isfinite(bound)) return msg::z2c_overflow;
  if (!(lw > bound)) return msg::z2c_on_line;
  return {};
}

// The first atom (of 1 to n) whose Z-matrix values in use are not finite
// numbers, with the message naming the value, or 0. Atom 1 uses none of
// its values, atom 2 its distance, atom 3 its distance and bond angle, the
// others all three (an atom passed over keeps them as its coordinates).
int32_t first_non_finite(const std::vector<vec3<float>>& z, int32_t n, std::string_view& message) {
  static constexpr std::string_view what[3] = {msg::z2c_distance, msg::z2c_angle, msg::z2c_torsion};
  for (int32_t i = 2; i <= n; ++i) {
    const int used = std::min<int32_t>(i - 1, 3);
    for (int k = 0; k < used; ++k)
      if (!std::isfinite(z[i - 1][k])) {
        message = what[k];
        return i;
      }
  }
  return 0;
}

}  // namespace

void zmatrix_to_cartesian(molecule_record& molecule, molecule_record* new_molecule) {
  run_frame(molecule, new_molecule, {'Z', 'C', msg::z2c_kind, msg::z2c_count},
            [](molecule_record& work, int32_t count) {
              using kvx_math_general::cosd_sp;
              using kvx_math_general::sind_sp;
              const int32_t n = atoms_held(work, count);
              std::string_view fault_value;
              if (const int32_t bad = first_non_finite(work.coords, n, fault_value)) {
                fail_atom(fault_value, label_of(work, bad));
                return false;
              }
              std::vector<vec3<float>>& x = work.coords;
              std::vector<vec3<int32_t>>& refs = work.connectivity;
              if (n >= 1) {
                x[0] = {0.0f, 0.0f, 0.0f};
                refs[0] = {0, 0, 0};
              }
              const float d2 = n >= 2 ? x[1][0] : 0.0f;
              if (n >= 2) {
                x[1] = {d2, 0.0f, 0.0f};
                refs[1] = {1, 0, 0};
              }
              if (n >= 3) {
                // The signed sine: atom 3 keeps the side its angle gives.
                const float d = x[2][0];
                const float a = x[2][1];
                if (refs[2][0] == 1) {
                  x[2] = {cosd_sp(a) * d, d * sind_sp(a), 0.0f};
                  refs[2] = {1, 2, 0};
                } else {
                  const float b = 180.0f - a;
                  x[2] = {cosd_sp(b) * d + d2, d * sind_sp(b), 0.0f};
                  refs[2] = {2, 1, 0};
                }
              }
              for (int32_t i = 4; i <= n; ++i) {
                const vec3<int32_t> r = refs[i - 1];
                // An atom without three earlier references is passed over.
                bool usable = true;
                for (int32_t k : r)
                  if (k < 1 || k >= i) usable = false;
                if (!usable) continue;
                const std::string_view fault = frame_fault(x[r[0] - 1], x[r[1] - 1], x[r[2] - 1]);
                if (!fault.empty()) {
                  fail_atom(fault, label_of(work, i));
                  return false;
                }
                vec3<float> ri{};
                get_cartesian_from_z(x[i - 1], ri, x[r[0] - 1], x[r[1] - 1], x[r[2] - 1]);
                // Finite values and references that span a plane leave
                // only an overflow to give this.
                if (!finite(ri)) {
                  fail_atom(msg::z2c_overflow, label_of(work, i));
                  return false;
                }
                x[i - 1] = ri;
              }
              return true;
            });
}

namespace {

// Atoms 1 to 3 of the Z-matrix: the origin, a distance, and a distance with
// a bond angle to atom 1 or to atom 2.
bool zmatrix_first_three(const molecule_record& in, molecule_record& work) {
  const std::vector<vec3<float>>& x = in.coords;
  std::vector<vec3<int32_t>>& refs = work.connectivity;
  work.coords[0] = {0.0f, 0.0f, 0.0f};
  refs[0] = {0, 0, 0};
  work.coords[1] = {norm(sub(x[1], x[0])), 0.0f, 0.0f};
  refs[1] = {1, 0, 0};
  vec3<float> u{}, v{};
  if (in.connectivity[2][0] == 1) {
    u = sub(x[2], x[0]);
    v = sub(x[1], x[0]);
    refs[2] = {1, 2, 0};
  } else {
    u = sub(x[2], x[1]);
    v = sub(x[0], x[1]);
    refs[2] = {2, 1, 0};
  }
  const float lu = norm(u);
  const float a = kvx_math_general::acosd_sp(dot(u, v) / (lu * norm(v)));
  if (!std::isfinite(lu) || !std::isfinite(a)) {
    fail_atom(msg::c2z_coincident, label_of(in, 3));
    return false;
  }
  work.coords[2] = {lu, a, 0.0f};
  return true;
}

// The placement in the crystal, re-expressed for the frame of atoms 1, 2
// and 3.
bool zmatrix_placement(const molecule_record& in, molecule_record& work,
                       const crystal_cell_record* cell) {
  const std::vector<vec3<float>>& x = in.coords;
  const mat3<float> eu = orientation_matrix(in);
  const vec3<float> x21 = sub(x[1], x[0]);
  const vec3<float> u1 = scaled(x21, norm(x21));
  const vec3<float> w = kvx_math_3d::cross_product_sp(u1, sub(x[2], x[0]));
  const vec3<float> u3 = scaled(w, norm(w));
  const vec3<float> u2 = kvx_math_3d::cross_product_sp(u3, u1);
  if (!finite(u1) || !finite(u2) || !finite(u3)) {
    fail(msg::c2z_on_line);
    return false;
  }
  mat3<float> frame{};
  for (int r = 0; r < 3; ++r) {
    frame[r][0] = u1[r];
    frame[r][1] = u2[r];
    frame[r][2] = u3[r];
  }
  mat3<float> m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      m[i][j] = (eu[i][0] * frame[0][j] + eu[i][1] * frame[1][j]) + eu[i][2] * frame[2][j];
  work.euler_matrix = m;
  work.has_euler_matrix = true;
  // A stored matrix that is not orthogonal gives no angles: the old
  // ones stay.
  float phi = in.orientation[0], theta = in.orientation[1], chi = in.orientation[2];
  kvx_geometry_calc::get_phithechi(m, phi, theta, chi, "D");
  work.orientation = {phi, theta, chi};
  if (cell) {
    const vec3<float> xi = mat_vec(cell->Orth_Cr_cel, mat_vec(eu, x[0]));
    for (int r = 0; r < 3; ++r) work.centre[r] = in.centre[r] + xi[r];
  } else if (dot(x[0], x[0]) > 1.0e-5f) {
    fail(msg::c2z_origin);
    return false;
  }
  return true;
}

// Atoms from the fourth on, each from its three reference atoms.
bool zmatrix_from_fourth(const molecule_record& in, molecule_record& work, int32_t n) {
  const std::vector<vec3<float>>& x = in.coords;
  const std::vector<vec3<int32_t>>& refs = work.connectivity;
  for (int32_t i = 4; i <= n; ++i) {
    const vec3<int32_t> r = refs[i - 1];
    bool usable = true;
    for (int32_t k : r)
      if (k < 1 || k > n || k == i) usable = false;
    if (!usable) {
      fail_atom(msg::c2z_atom, label_of(in, i));
      return false;
    }
    vec3<float> z{};
    get_z_from_cartesian(z, x[i - 1], x[r[0] - 1], x[r[1] - 1], x[r[2] - 1]);
    if (!finite(z)) {
      fail_atom(msg::c2z_coincident, label_of(in, i));
      return false;
    }
    work.coords[i - 1] = z;
  }
  return true;
}

}  // namespace

void cartesian_to_zmatrix(molecule_record& molecule, molecule_record* new_molecule,
                          const crystal_cell_record* cell, std::optional<float> dmin,
                          std::optional<float> dmax) {
  // Positions are read from the input as the connectivity step leaves it;
  // results go into the work copy.
  const molecule_record& in = molecule;
  auto connectivity = [dmin, dmax](molecule_record& mol) {
    if (mol.atom_count < 3) {
      fail(msg::c2z_three);
      return false;
    }
    if (!mol.has_connectivity) {
      create_connectivity_cartesian(mol, dmin, dmax);
      if (err_molec) {
        fail(msg::c2z_connectivity);
        return false;
      }
      mol.has_connectivity = true;
    }
    return true;
  };

  auto proper = [&in, cell](molecule_record& work, int32_t count) {
    const int32_t n = std::min(atoms_held(work, count), atoms_held(in, count));
    if (n < 3) {
      fail(msg::c2z_three);
      return false;
    }
    if (!zmatrix_first_three(in, work)) return false;
    if (in.in_crystal && !zmatrix_placement(in, work, cell)) return false;
    return zmatrix_from_fourth(in, work, n);
  };

  run_frame(molecule, new_molecule, {'C', 'Z', msg::c2z_kind, msg::c2z_count}, proper,
            connectivity);
}

}  // namespace kvx_molecular_crystals
