// Neighbour table and the distance/angle listings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/units.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Symmetry.h"
#include "listing_file.h"

namespace {

using namespace kvx_geometry_calc;
using kvx_atom_typedef::atom_list_record;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

// Checks the neighbour table coord_info and the text of the distance and angle listings against
// values worked out by hand. A table test first calls allocate_coordination_type, which sets the
// capacity per atom, and hands that capacity to set_tdist_coordination, which fills the table.
// coord_info and the err_geom flag are shared by all calls, so a result needed later must be
// copied before the next build. The listing tests let a routine write to a scratch file and
// compare its lines by position, so column widths and blank lines count too.
crystal_cell_record cubic(float a) {
  crystal_cell_record c;
  kvx_crystal_metrics::set_crystal_cell({a, a, a}, {90, 90, 90}, c);
  return c;
}

// A symbol that fails is reported by EXPECT, which does not stop the test, so the record is
// returned in either case.
spacegroup_record group(const char* symbol) {
  spacegroup_record g;
  kvx_crystallographic_symmetry::set_spacegroup(symbol, g);
  EXPECT_FALSE(kvx_crystallographic_symmetry::err_symm) << symbol;
  return g;
}

// Sets only labels and fractional positions; the other fields keep what allocate_atom_list gives
// them.
atom_list_record atoms(const std::vector<std::pair<std::string, kvx_base::vec3<float>>>& a) {
  atom_list_record l;
  kvx_atom_typedef::allocate_atom_list(static_cast<int32_t>(a.size()), l);
  for (size_t i = 0; i < a.size(); ++i) {
    l.atoms[i].label = a[i].first;
    l.atoms[i].x = a[i].second;
  }
  return l;
}

// Passes write the number of an open unit and returns the lines of the scratch file, which is
// removed afterwards.
template <class F>
std::vector<std::string> listing(F write) {
  return geom_test::listing_lines("listing", write);
}

// Fills with blanks up to n characters. The maximum matters because resize alone would cut a
// longer string.
std::string pad(std::string s, size_t n) {
  s.resize(std::max(s.size(), n), ' ');
  return s;
}

TEST(CoordinationTable, CapacityFromTheDistanceLimitOrTheImageCount) {
  const atom_list_record ten = atoms(std::vector<std::pair<std::string, kvx_base::vec3<float>>>(
      10, {"C", {0, 0, 0}}));
  int32_t max_coor = -1;
  // The distance limit times 2.5, cubed and cut to an integer, gives 421, more than the 10 atoms x
  // 4 operators = 40 images.
  allocate_coordination_type(ten, 4, 3.0f, max_coor);  // 7.5^3 = 421.875
  EXPECT_EQ(max_coor, 421);
  EXPECT_EQ(coord_info.max_coor, 421);
  EXPECT_EQ(coord_info.neighbour_index.rows(), 421);
  // One column per possible neighbour of every atom: 421 x 10.
  EXPECT_EQ(coord_info.neighbour_translation.cols(), 4210);
  // Here the cube is 2.5^3 = 15.625, cut to 15, so the 40 images decide.
  allocate_coordination_type(ten, 4, 1.0f, max_coor);  // 15 < 40
  EXPECT_EQ(max_coor, 40);
  init_err_geom();
  // An infinite limit yields no usable capacity; the call must raise the flag and leave a table of
  // size zero.
  allocate_coordination_type(ten, 4, std::numeric_limits<float>::infinity(), max_coor);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(max_coor, 0);
  EXPECT_EQ(coord_info.natoms, 0);
  deallocate_coordination_type();
  EXPECT_EQ(coord_info.max_coor, 0);
  EXPECT_TRUE(coord_info.neighbour_count.empty());
}

TEST(CoordinationTable, LatticeRepeatsInLoopOrder) {
  const crystal_cell_record cell = cubic(3.0f);
  const spacegroup_record p1 = group("P 1");
  const atom_list_record a = atoms({{"C1", {0, 0, 0}}});
  int32_t max_coor = 0;
  allocate_coordination_type(a, p1.multip, 3.1f, max_coor);
  init_err_geom();
  set_tdist_coordination(max_coor, 3.1f, cell, p1, a);
  ASSERT_FALSE(err_geom);
  ASSERT_EQ(coord_info.neighbour_count[0], 6);
  // The first translation varies slowest and the third fastest, each from negative to positive;
  // (0,0,0), the centre itself, is left out.
  const float expected[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (int m = 0; m < 6; ++m) {
    // Atoms and operators are numbered from 1 in the table, so 1 means the atom itself under the
    // identity.
    EXPECT_EQ(coord_info.neighbour_index(m, 0), 1);
    EXPECT_EQ(coord_info.neighbour_op(m, 0), 1);
    EXPECT_FLOAT_EQ(coord_info.neighbour_distance(m, 0), 3.0f);
    for (int l = 0; l < 3; ++l)
      EXPECT_EQ(coord_info.neighbour_translation(l, m), expected[m][l]) << m;
  }
}

TEST(CoordinationTable, PartialRebuildAgreesWithAFullBuild) {
  const crystal_cell_record cell = cubic(6.0f);
  const spacegroup_record g = group("P 21/c");
  atom_list_record a = atoms({{"Fe1", {0.1f, 0.2f, 0.3f}},
                              {"O1", {0.25f, 0.2f, 0.3f}},
                              {"O2", {0.1f, 0.45f, 0.2f}},
                              {"N1", {0.6f, 0.7f, 0.1f}}});
  int32_t max_coor = 0;
  allocate_coordination_type(a, g.multip, 3.5f, max_coor);
  set_tdist_coordination(max_coor, 3.5f, cell, g, a);
  a.atoms[1].x = {0.55f, 0.6f, 0.15f};  // O1 leaves Fe1 for N1
  // The atom number counts from 1, so 2 is atoms[1], the one just moved. Its old entries must also
  // vanish from the lists of the other atoms.
  set_tdist_partial_coordination(2, max_coor, 3.5f, cell, g, a);
  // A copy, because the full build below overwrites coord_info.
  const coordination_record partial = coord_info;
  allocate_coordination_type(a, g.multip, 3.5f, max_coor);
  set_tdist_coordination(max_coor, 3.5f, cell, g, a);
  // Stops on unequal counts, since the loop uses the counts of one table to read both.
  ASSERT_EQ(partial.neighbour_count, coord_info.neighbour_count);
  for (int i = 0; i < 4; ++i)
    for (int m = 0; m < partial.neighbour_count[i]; ++m) {
      EXPECT_EQ(partial.neighbour_index(m, i), coord_info.neighbour_index(m, i));
      EXPECT_EQ(partial.neighbour_op(m, i), coord_info.neighbour_op(m, i));
      // Compared exactly, without a tolerance: both ways of building must reach the same rounded
      // distance in the same order.
      EXPECT_EQ(partial.neighbour_distance(m, i), coord_info.neighbour_distance(m, i));
    }
}

TEST(CoordinationTable, MoreNeighboursThanTheTableHoldsStopTheBuild) {
  const crystal_cell_record cell = cubic(1.0f);
  const spacegroup_record p1 = group("P 1");
  const atom_list_record a = atoms({{"Na1", {0, 0, 0}}, {"Cl1", {0.5f, 0.5f, 0.5f}}});
  int32_t max_coor = 0;
  // The cube of 2.5 x 0.4 is 1, less than the 2 atoms x 1 operator.
  allocate_coordination_type(a, 1, 0.4f, max_coor);  // room for 2 per atom
  init_err_geom();
  // Searches with a far larger limit than the table was sized for: within 1.8 the first atom has
  // 26 neighbours of its own kind and 32 of the other.
  set_tdist_coordination(max_coor, 1.8f, cell, p1, a);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess, " => Too many distances around atom: Na1  ");
  // The atom that overflowed keeps a count of 0, so its incomplete list is not offered as a
  // result.
  EXPECT_EQ(coord_info.neighbour_count[0], 0);
}

TEST(DistanceListing, DistancesAndAnglesOfAnOctahedron) {
  const crystal_cell_record cell = cubic(3.0f);
  const spacegroup_record p1 = group("P 1");
  const atom_list_record a = atoms({{"C1", {0, 0, 0}}});
  const std::vector<std::string> out =
      listing([&](int u) { calc_dist_angle(3.1f, 3.1f, cell, p1, a, u); });
  ASSERT_FALSE(err_geom);
  const std::string rule = "    " + std::string(67, '-');
  const std::vector<std::string> head = {
      "", "", rule,
      "    Distances less than  3.1000  to atom: C1     0.0000  0.0000  0.0000",
      rule, "", "", "", "",
      " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.",
      "", ""};
  ASSERT_GE(out.size(), head.size() + 6);
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(out[i], head[i]) << i;
  // Columns 2-13 numbers, 17-21 and 25-29 names, 32-40 the distance, 44-67
  // the image, 70- the translation, 85- the operator.
  std::string first = "    1   1   1  (C1   )-(C1   ):   3.0000    -1.0000  0.0000  0.0000  ";
  // Blanks up to column 84 put the operator at column 85; the line itself is blank-filled to 109
  // characters.
  first = pad(first + "(-1,0,0)", 84) + "x,y,z";
  EXPECT_EQ(out[head.size()], pad(first, 109));
  EXPECT_EQ(coord_info.neighbour_count[0], 6);
  EXPECT_EQ(coord_info.neighbour_op(0, 0), 0);  // not kept by this listing

  // Index of the first line after the twelve heading lines and the six distances.
  const size_t ang = head.size() + 6;
  ASSERT_GE(out.size(), ang + 10);
  EXPECT_EQ(out[ang + 2], "   " + std::string(55, '-'));
  EXPECT_EQ(out[ang + 3], "   -  Angles around atom: C1     0.0000  0.0000  0.0000");
  EXPECT_EQ(out[ang + 5], "");
  EXPECT_EQ(out[ang + 6], "");
  // The first pair is (-1,0,0) and (0,-1,0), at right angles seen from the centre, so d13 = 3 sqrt
  // 2 = 4.2426 and the other two angles are 45 degrees.
  EXPECT_EQ(out[ang + 7], "     Atm-1   Atm-2   Atm-3            d12 =  3.0000  d23 =  3.0000   d13 =  4.2426");
  EXPECT_EQ(out[ang + 8], "    (C1   )-(C1   )-(C1   ):  90.000");
  EXPECT_EQ(out[ang + 9], "    (C1   )-(C1   )-(C1   ):  45.000");
  EXPECT_EQ(out[ang + 10], "    (C1   )-(C1   )-(C1   ):  45.000");
  EXPECT_EQ(out[ang + 11], "         (C1   ) : -1.0000  0.0000  0.0000  (C1   ) :  0.0000 -1.0000  0.0000");
  // 15 pairs of 6 lines each, 12 right angles and 3 straight ones.
  EXPECT_EQ(out.size(), ang + 6 + 15 * 6);
  // Each opposite pair gives one line of 180 degrees, its other two angles being 0, so counting
  // whole lines counts the pairs.
  int straight = 0;
  for (const std::string& l : out) straight += l == "    (C1   )-(C1   )-(C1   ): 180.000";
  EXPECT_EQ(straight, 3);
}

TEST(DistanceListing, CentreOffTheOriginListsTheInversionImages) {
  const crystal_cell_record cell = cubic(5.0f);
  const spacegroup_record g = group("P n n n:1");
  // In this setting the inversion centre is not at the origin; the heading checked below depends
  // on that.
  ASSERT_EQ(g.centred, 0);
  // The centre at (1/4,1/4,1/4) takes this atom to (0.4,0.3,0.2), which is 5 sqrt 0.11 = 1.658
  // away and well within the limit of 4.
  const atom_list_record a = atoms({{"S1", {0.1f, 0.2f, 0.3f}}});
  const std::vector<std::string> out =
      listing([&](int u) { print_distances(u, 4.0f, cell, g, a); });
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0], " => Symmetry operators combined with inversion centre:");
  // Operators 5-8 two to a line, then one blank line.
  EXPECT_EQ(out[1].size(), 80u);
  EXPECT_EQ(out[1].substr(0, 9), " => SYMM(");
  EXPECT_EQ(out[1].substr(35, 12), " => SYMM( 6)");
  EXPECT_EQ(out[3], std::string(80, ' '));
  bool inversion_image = false;
  // Looks for atom 1 in the first column and operator 5, the first one combined with the
  // inversion, in the third. The length test comes first because substr throws when it starts
  // beyond the end of a short line.
  for (const std::string& l : out)
    if (l.size() > 13 && l.substr(0, 5) == "    1" && l.substr(9, 4) == "   5") inversion_image = true;
  EXPECT_TRUE(inversion_image);
}

}  // namespace
