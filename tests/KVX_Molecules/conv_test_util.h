// Small builders shared by the tests of the molecule conversions.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "KVX_Molecules.h"

namespace conv_test {

using kvx_base::mat3;
using kvx_base::vec3;
using kvx_molecular_crystals::molecule_record;

// A molecule of the given kind with one atom per coordinate triple,
// labels "A1", "A2", ... and symbol "C"; codes and values that the
// conversions must carry are filled with recognisable numbers.
inline molecule_record make_molecule(char kind, std::initializer_list<vec3<float>> xyz) {
  molecule_record m;
  kvx_molecular_crystals::init_molecule(m, static_cast<int32_t>(xyz.size()));
  m.name = "TEST";
  m.coordinate_kind = std::string(1, kind);
  m.rotation_kind = "P";
  int i = 0;
  for (const vec3<float>& x : xyz) {
    m.coords[i] = x;
    m.atom_label[i] = "A" + std::to_string(i + 1);
    m.atom_symbol[i] = "C";
    m.coord_codes[i] = {10 * i + 1, 10 * i + 2, 10 * i + 3};
    m.coord_multipliers[i] = {0.5f, 0.25f, 1.0f};
    m.biso[i] = 1.5f + i;
    m.occupancy[i] = 1.0f;
    m.atom_number[i] = 100 + i;
    ++i;
  }
  return m;
}

inline void set_refs(molecule_record& m, std::initializer_list<vec3<int32_t>> refs) {
  int i = 0;
  for (const vec3<int32_t>& r : refs) m.connectivity[i++] = r;
  m.has_connectivity = true;
}

// A cubic cell of edge a with x along a (only the two matrices matter).
inline kvx_crystal_metrics::crystal_cell_record cubic(float a) {
  kvx_crystal_metrics::crystal_cell_record c{};
  for (int i = 0; i < 3; ++i) {
    c.Cr_Orth_cel[i][i] = a;
    c.Orth_Cr_cel[i][i] = 1.0f / a;
  }
  return c;
}

inline constexpr mat3<float> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

inline void place(molecule_record& m, vec3<float> centre, const mat3<float>& eu) {
  m.in_crystal = true;
  m.centre = centre;
  m.euler_matrix = eu;
  m.has_euler_matrix = true;
}

inline void expect_near3(const vec3<float>& got, const vec3<double>& want, double tol,
                         const std::string& what = {}) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " component " << k + 1;
}

// The state an output molecule is reset to.
inline void expect_empty(const molecule_record& m) {
  EXPECT_EQ(m.atom_count, 0);
  EXPECT_TRUE(m.name.empty());
  EXPECT_TRUE(m.coordinate_kind.empty());
  EXPECT_TRUE(m.rotation_kind.empty());
  EXPECT_FALSE(m.in_crystal);
  EXPECT_FALSE(m.has_euler_matrix);
  EXPECT_FALSE(m.has_connectivity);
  EXPECT_TRUE(m.coords.empty());
  EXPECT_TRUE(m.atom_label.empty());
  EXPECT_TRUE(m.connectivity.empty());
}

// Field-by-field equality of the parts a conversion may touch and of the
// per-atom data it must carry.
inline bool same_record(const molecule_record& a, const molecule_record& b) {
  return a.name == b.name && a.atom_count == b.atom_count && a.in_crystal == b.in_crystal &&
         a.has_euler_matrix == b.has_euler_matrix && a.has_connectivity == b.has_connectivity &&
         a.rotation_kind == b.rotation_kind && a.coordinate_kind == b.coordinate_kind &&
         a.centre == b.centre && a.orientation == b.orientation &&
         a.euler_matrix == b.euler_matrix && a.atom_label == b.atom_label &&
         a.atom_symbol == b.atom_symbol && a.atom_number == b.atom_number &&
         a.coords == b.coords && a.coord_codes == b.coord_codes &&
         a.coord_multipliers == b.coord_multipliers && a.biso == b.biso &&
         a.occupancy == b.occupancy && a.connectivity == b.connectivity;
}

inline float dist(const vec3<float>& a, const vec3<float>& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// (b - a) . ((c - a) x (d - a)): its sign is the handedness of four atoms.
inline double triple(const vec3<float>& a, const vec3<float>& b, const vec3<float>& c,
                     const vec3<float>& d) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// One molecule of four atoms whose four coordinate kinds are known by hand:
// placed with the unit orientation at (0.5, 0.5, 0.5) of a cubic cell of
// 10, atoms at the origin, on +x, +y and +z of the molecule's frame.
inline const vec3<double> hand[4][4] = {
    // C
    {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1.5}},
    // F
    {{0.5, 0.5, 0.5}, {0.7, 0.5, 0.5}, {0.5, 0.6, 0.5}, {0.5, 0.5, 0.65}},
    // S: r, theta, phi
    {{0, 0, 0}, {2, 90, 0}, {1, 90, 90}, {1.5, 0, 0}},
    // Z: d, angle, torsion against (0 0 0), (1 0 0), (1 2 0), (1 2 3)
    {{0, 0, 0}, {2, 0, 0}, {1, 90, 0}, {1.5, 90, 90}},
};
inline const char kinds[] = {'C', 'F', 'S', 'Z'};

inline molecule_record hand_molecule(int kind) {
  molecule_record m = make_molecule(kinds[kind], {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) m.coords[i][k] = static_cast<float>(hand[kind][i][k]);
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}});
  place(m, {0.5f, 0.5f, 0.5f}, identity);
  return m;
}

// Clears the error pair and leaves a recognisable earlier failure in it.
inline void stale_error() {
  kvx_molecular_crystals::init_err_molec();
  kvx_molecular_crystals::err_molec = true;
  kvx_molecular_crystals::err_molec_mess = "earlier failure";
}

}  // namespace conv_test
