// Points written to four decimals in point lists and in a new asymmetric
// unit: images of one site are kept once.
#include <gtest/gtest.h>

#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Symmetry.h"
#include "../KVX_Atom_Mod/symmetry_fixtures.h"

namespace {

using namespace kvx_geometry_calc;
using kvx_crystallographic_symmetry::spacegroup_record;

using atom_fixtures::group;

// Hexagonal to rhombohedral (obverse) axes: a_R = (2/3, 1/3, 1/3),
// b_R = (-1/3, 1/3, 1/3), c_R = (-1/3, -2/3, 1/3). The hexagonal lattice is
// a sublattice of the rhombohedral one, so each point has one image in the
// rhombohedral cell: x_R = (x + z, -x + y + z, -y + z) by hand.
TEST(PointLists, HexagonalToRhombohedralTypedToFourDecimals) {
  const float t = 1.0f / 3, u = 2.0f / 3;
  const kvx_base::mat3<float> exact{{{u, t, t}, {-t, t, t}, {-t, -u, t}}};
  const kvx_base::mat3<float> typed{
      {{0.6667f, 0.3333f, 0.3333f}, {-0.3333f, 0.3333f, 0.3333f}, {-0.3333f, -0.6667f, 0.3333f}}};
  for (const kvx_base::mat3<float>& m : {exact, typed}) {
    point_list_record pl, npl;
    int32_t ier = 0;
    allocate_point_list(1, pl, ier);
    allocate_point_list(16, npl, ier);
    pl.np = 1;
    pl.names[0] = "C1";
    pl.x(0, 0) = 0.1f;
    pl.x(1, 0) = 0.2f;
    pl.x(2, 0) = 0.3f;
    int32_t ifail = -1;
    get_transf_list(m, {0, 0, 0}, pl, npl, ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_EQ(npl.np, 1);
    EXPECT_NEAR(npl.x(0, 0), 0.4f, 2e-4f);
    EXPECT_NEAR(npl.x(1, 0), 0.4f, 2e-4f);
    EXPECT_NEAR(npl.x(2, 0), 0.1f, 2e-4f);
  }
}

// A supercell of 50 cells along c: two points 0.04 of c apart (0.4 A in a
// 10 A cell) are two points in the old cell, so each gives its 50 images;
// in the new fractions they are only 0.0008 apart.
TEST(PointLists, SupercellKeepsPointsTheOldCellKeepsApart) {
  const kvx_base::mat3<float> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 50}}};
  point_list_record pl, npl;
  int32_t ier = 0;
  allocate_point_list(2, pl, ier);
  allocate_point_list(200, npl, ier);
  pl.np = 2;
  pl.names = {"A", "B"};
  const float z[2] = {0.30f, 0.34f};
  for (int i = 0; i < 2; ++i) {
    pl.x(0, i) = 0.1f;
    pl.x(1, i) = 0.2f;
    pl.x(2, i) = z[i];
  }
  int32_t ifail = -1;
  get_transf_list(m, {0, 0, 0}, pl, npl, ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(npl.np, 100);
  // The same two points and their images one old cell apart are one.
  pl.x(2, 1) = 1.3f;
  get_transf_list(m, {0, 0, 0}, pl, npl, ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(npl.np, 50);
}

// P 6/m m m to P -3 m 1, same axes. C2 at (1/3, 2/3, 1/4), 4h of P 6/m m m
// (4 positions), splits into two orbits 2d of P -3 m 1 (International
// Tables): (1/3, 2/3, 1/4), (2/3, 1/3, 3/4) and (2/3, 1/3, 1/4), (1/3, 2/3,
// 3/4); each of multiplicity 2 and occupancy 2/12.
TEST(NewAsymUnit, SiteWrittenToFourDecimals) {
  const spacegroup_record old_group = group("P 6/m m m");
  kvx_atom_typedef::atom_record c2;
  c2.label = "C2";
  c2.chem_symbol = "C";
  c2.x = {0.3333f, 0.6667f, 0.25f};
  kvx_atom_typedef::atom_list_record atoms;
  atoms.atom_count = 1;
  atoms.atoms = {c2};
  kvx_atom_typedef::atom_equiv_list_record eq;
  kvx_atom_typedef::set_atom_equiv_list(old_group, kvx_crystal_metrics::crystal_cell_record{}, atoms,
                                        eq);
  ASSERT_EQ(eq.atoms[0].mult, 4);
  kvx_atom_typedef::atom_list_record out;
  init_err_geom();
  set_new_asymunit(group("P -3 m 1"), eq, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, out);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  ASSERT_EQ(out.atom_count, 2);
  EXPECT_EQ(out.atoms[0].label, "C2");
  EXPECT_EQ(out.atoms[1].label, "C2a");
  for (const kvx_atom_typedef::atom_record& a : out.atoms) {
    EXPECT_EQ(a.mult, 2) << a.label;
    EXPECT_NEAR(a.occ, 1.0f / 6, 1e-6f) << a.label;
    EXPECT_NEAR(a.x[2], 0.25f, 1e-4f) << a.label;
  }
  EXPECT_NEAR(out.atoms[0].x[0], 1.0f / 3, 2e-4f);
  EXPECT_NEAR(out.atoms[1].x[0], 2.0f / 3, 2e-4f);
}

}  // namespace
