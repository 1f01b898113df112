// Molecule and molecular-crystal records: initial states, copies, the error
// pair and the orientation matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KVX_Base/texts.h"
#include "KVX_Molecules.h"

namespace {

using namespace kvx_molecular_crystals;
using kvx_base::mat3;

void expect_empty(const molecule_record& m) {
  EXPECT_EQ(m.atom_count, 0);
  EXPECT_TRUE(m.atom_label.empty());
  EXPECT_TRUE(m.atom_symbol.empty());
  EXPECT_TRUE(m.atom_number.empty());
  EXPECT_TRUE(m.atom_pointers.empty());
  EXPECT_TRUE(m.coords.empty());
  EXPECT_TRUE(m.coord_multipliers.empty());
  EXPECT_TRUE(m.coord_codes.empty());
  EXPECT_TRUE(m.biso.empty());
  EXPECT_TRUE(m.biso_multiplier.empty());
  EXPECT_TRUE(m.biso_code.empty());
  EXPECT_TRUE(m.occupancy.empty());
  EXPECT_TRUE(m.occupancy_multiplier.empty());
  EXPECT_TRUE(m.occupancy_code.empty());
  EXPECT_TRUE(m.neighbour_count.empty());
  EXPECT_TRUE(m.neighbours.empty());
  EXPECT_TRUE(m.neighbour_kinds.empty());
  EXPECT_TRUE(m.connectivity.empty());
}

// A molecule with something in every field, fixed and per atom.
molecule_record filled(int n) {
  molecule_record m;
  init_molecule(m, n);
  m.name = "benzene";
  m.in_crystal = m.has_euler_matrix = m.has_connectivity = true;
  m.rotation_kind = "E";
  m.coordinate_kind = "Z";
  m.thermal_kinds = "TLS";
  m.centre = {0.1f, 0.2f, 0.3f};
  m.orientation_codes = {1, 2, 3};
  m.tls_s[1][2] = 4.0f;
  m.euler_matrix[0][0] = 1.0f;
  for (int k = 0; k < n; ++k) {
    const auto a = static_cast<size_t>(k);
    m.atom_label[a] = "C" + std::to_string(k + 1);
    m.atom_symbol[a] = "C";
    m.atom_number[a] = k + 1;
    m.coords[a] = {1.0f * k, 2.0f, 3.0f};
    m.biso[a] = 1.5f;
    m.occupancy[a] = 1.0f;
    m.neighbours[a][9] = 7;
    m.connectivity[a] = {k, 0, 0};
  }
  return m;
}

TEST(InitMolecule, NoPositiveCountLeavesAnEmptyMolecule) {
  for (std::optional<int32_t> n : {std::optional<int32_t>{}, std::optional<int32_t>{0},
                                   std::optional<int32_t>{-3}}) {
    molecule_record m = filled(4);
    init_molecule(m, n);
    expect_empty(m);
    EXPECT_TRUE(kvx_base::same_text(m.name, ""));
    EXPECT_TRUE(kvx_base::same_text(m.rotation_kind, ""));
    EXPECT_TRUE(kvx_base::same_text(m.coordinate_kind, ""));
    EXPECT_TRUE(kvx_base::same_text(m.thermal_kinds, ""));
    EXPECT_FALSE(m.in_crystal);
    EXPECT_FALSE(m.has_euler_matrix);
    EXPECT_FALSE(m.has_connectivity);
    EXPECT_EQ(m.centre[0], 0.0f);
    EXPECT_EQ(m.orientation_codes[2], 0);
    EXPECT_EQ(m.tls_s[1][2], 0.0f);
    EXPECT_EQ(m.euler_matrix[0][0], 0.0f);
  }
}

TEST(InitMolecule, ResizingDiscardsEverythingAndZeroesEveryArray) {
  for (int count : {1, 3, 7}) {
    molecule_record m = filled(5);
    init_molecule(m, count);
    const auto n = static_cast<size_t>(count);
    EXPECT_EQ(m.atom_count, count);
    EXPECT_TRUE(kvx_base::same_text(m.name, ""));
    EXPECT_FALSE(m.in_crystal);
    EXPECT_EQ(m.centre[0], 0.0f);
    ASSERT_EQ(m.atom_label.size(), n);
    EXPECT_EQ(m.atom_symbol.size(), n);
    EXPECT_EQ(m.atom_number.size(), n);
    EXPECT_EQ(m.atom_pointers.size(), n);
    EXPECT_EQ(m.coords.size(), n);
    EXPECT_EQ(m.coord_multipliers.size(), n);
    EXPECT_EQ(m.coord_codes.size(), n);
    EXPECT_EQ(m.biso.size(), n);
    EXPECT_EQ(m.biso_multiplier.size(), n);
    EXPECT_EQ(m.biso_code.size(), n);
    EXPECT_EQ(m.occupancy.size(), n);
    EXPECT_EQ(m.occupancy_multiplier.size(), n);
    EXPECT_EQ(m.occupancy_code.size(), n);
    EXPECT_EQ(m.neighbour_count.size(), n);
    EXPECT_EQ(m.neighbours.size(), n);
    EXPECT_EQ(m.neighbour_kinds.size(), n);
    EXPECT_EQ(m.connectivity.size(), n);
    for (size_t a = 0; a < n; ++a) {
      EXPECT_TRUE(kvx_base::same_text(m.atom_label[a], ""));
      EXPECT_TRUE(kvx_base::same_text(m.atom_symbol[a], ""));
      EXPECT_EQ(m.atom_number[a], 0);
      EXPECT_EQ(m.coords[a], (kvx_base::vec3<float>{0.0f, 0.0f, 0.0f}));
      // A freshly sized atom has Biso and occupancy 0, not 0.5 and 1.
      EXPECT_EQ(m.biso[a], 0.0f);
      EXPECT_EQ(m.occupancy[a], 0.0f);
      EXPECT_EQ(m.neighbours[a][9], 0);
      EXPECT_EQ(m.connectivity[a], (kvx_base::vec3<int32_t>{0, 0, 0}));
    }
  }
}

TEST(MoleculeRecord, CopiesShareNothing) {
  const molecule_record source = filled(3);
  molecule_record copy = source;
  copy.coords[1][0] = 99.0f;
  copy.atom_label[2] = "X";
  copy.neighbours[0][9] = 1;
  EXPECT_EQ(source.coords[1][0], 1.0f);
  EXPECT_EQ(source.atom_label[2], "C3");
  EXPECT_EQ(source.neighbours[0][9], 7);

  // Assigning an empty molecule leaves the target without arrays.
  molecule_record empty;
  init_molecule(empty);
  copy = empty;
  expect_empty(copy);
}

TEST(InitMolCrys, CountsSizeTheArrays) {
  molecular_crystal_record c;
  init_mol_crys(c, std::nullopt, 2);
  EXPECT_EQ(c.n_mol, 2);
  ASSERT_EQ(c.molecules.size(), 2u);
  for (const molecule_record& m : c.molecules) expect_empty(m);
  EXPECT_EQ(c.n_free, 0);
  EXPECT_TRUE(c.free_atoms.empty());

  init_mol_crys(c, 3, -1);
  EXPECT_EQ(c.n_free, 3);
  EXPECT_EQ(c.n_mol, 0);
  EXPECT_TRUE(c.molecules.empty());
  ASSERT_EQ(c.free_atoms.size(), 3u);
  for (const auto& a : c.free_atoms) {
    EXPECT_EQ(a.wyckoff, ".");
    EXPECT_TRUE(a.active);
    EXPECT_EQ(a.th_type, "isotr");
    EXPECT_EQ(a.u_type, "none");
    EXPECT_EQ(a.info, "None");
    EXPECT_EQ(a.occ, 0.0f);
  }
}

TEST(InitMolCrys, NoCountEmptiesTheRecord) {
  molecular_crystal_record c;
  init_mol_crys(c, 2, 2);
  c.molecules[0] = filled(2);
  c.reserved_1 = 5;
  c.cell.cell = {5.0f, 6.0f, 7.0f};
  c.cell.Cr_Orth_cel[0][0] = 5.0f;
  c.cell.cell_vol = 210.0f;
  c.space_group.multip = 4;
  c.space_group.hm_symbol = "P 21/c";
  c.space_group.symop.resize(4);
  c.space_group.symop_symb.resize(4);
  c.space_group.lattice_trans = kvx_base::Mat<float>(3, 1);
  c.space_group.wyckoff.num_orbit = 2;

  init_mol_crys(c);
  EXPECT_EQ(c.n_free, 0);
  EXPECT_EQ(c.n_mol, 0);
  EXPECT_EQ(c.reserved_1, 0);
  EXPECT_EQ(c.reserved_2, 0);
  EXPECT_TRUE(c.molecules.empty());
  EXPECT_TRUE(c.free_atoms.empty());
  EXPECT_EQ(c.cell.cell[0], 0.0f);
  EXPECT_EQ(c.cell.Cr_Orth_cel[0][0], 0.0f);
  EXPECT_EQ(c.cell.cell_vol, 0.0f);
  // The frame letter is blank: no character of code 0 is ever stored.
  EXPECT_EQ(c.cell.cart_type, ' ');
  EXPECT_EQ(c.space_group.multip, 0);
  EXPECT_TRUE(kvx_base::same_text(c.space_group.hm_symbol, ""));
  EXPECT_TRUE(c.space_group.symop.empty());
  EXPECT_TRUE(c.space_group.symop_symb.empty());
  EXPECT_EQ(c.space_group.lattice_trans.size(), 0);
  EXPECT_EQ(c.space_group.wyckoff.num_orbit, 0);
}

TEST(ErrorPair, InitClearsFlagAndMessage) {
  err_molec = true;
  err_molec_mess = "Error in Connectivity: Some Index are zeros";
  init_err_molec();
  EXPECT_FALSE(err_molec);
  EXPECT_TRUE(kvx_base::same_text(err_molec_mess, ""));
}

// ---- orientation matrix ------------------------------------------------

using dmat = std::array<std::array<double, 3>, 3>;

dmat rz(double a) {
  const double c = std::cos(a * M_PI / 180.0), s = std::sin(a * M_PI / 180.0);
  return {{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
}
dmat ry(double a) {
  const double c = std::cos(a * M_PI / 180.0), s = std::sin(a * M_PI / 180.0);
  return {{{c, 0.0, s}, {0.0, 1.0, 0.0}, {-s, 0.0, c}}};
}
dmat rx(double a) {
  const double c = std::cos(a * M_PI / 180.0), s = std::sin(a * M_PI / 180.0);
  return {{{1.0, 0.0, 0.0}, {0.0, c, -s}, {0.0, s, c}}};
}
dmat mul(const dmat& a, const dmat& b) {
  dmat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

void expect_near(const mat3<float>& m, const dmat& e, double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], e[i][j], tol) << "M(" << i + 1 << "," << j + 1 << ")";
}

TEST(SetEulerMatrix, ProductsOfElementaryRotations) {
  struct row {
    const char* kind;
    float a1, a2, a3;
    dmat expected;
  };
  const row rows[] = {
      {"P", 0.0f, 0.0f, 0.0f, rz(0.0)},
      {"E", 0.0f, 0.0f, 0.0f, rz(0.0)},
      // theta 0: one turn about z by phi + chi.
      {"P", 30.0f, 0.0f, 40.0f, rz(70.0)},
      {"P", 30.0f, 40.0f, 50.0f, mul(mul(rz(30.0), ry(40.0)), rz(50.0))},
      {"P", -120.0f, 135.0f, 200.0f, mul(mul(rz(-120.0), ry(135.0)), rz(200.0))},
      // Only the upper-case E means Euler angles.
      {"e", 30.0f, 40.0f, 50.0f, mul(mul(rz(30.0), ry(40.0)), rz(50.0))},
      {"X", 30.0f, 40.0f, 50.0f, mul(mul(rz(30.0), ry(40.0)), rz(50.0))},
      {"E", 10.0f, 20.0f, 30.0f, mul(mul(rz(10.0), rx(-20.0)), rz(30.0))},
      {"E", -75.0f, 110.0f, 250.0f, mul(mul(rz(-75.0), rx(-110.0)), rz(250.0))},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + " " + std::to_string(r.a1) + " " + std::to_string(r.a2));
    mat3<float> m{};
    set_euler_matrix(r.kind, r.a1, r.a2, r.a3, m);
    expect_near(m, r.expected, 2e-7);
  }
}

TEST(SetEulerMatrix, CosineOfNinetyDegreesIsNotExactlyZero) {
  mat3<float> m{};
  set_euler_matrix("P", 0.0f, 90.0f, 0.0f, m);
  const float c90 = static_cast<float>(6.123233995736766e-17);  // cos(pi/2) in double
  const mat3<float> expected{{{c90, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, c90}}};
  EXPECT_EQ(m, expected);
}

}  // namespace
