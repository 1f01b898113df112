// Neighbours of a whole cell and the asymmetric unit in a new setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/units.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Symmetry.h"

namespace {

using namespace kvx_geometry_calc;
using kvx_atom_typedef::atom_equiv_list_record;
using kvx_atom_typedef::atom_list_record;
using kvx_crystallographic_symmetry::spacegroup_record;

// Runs p1_dist and set_new_asymunit on inputs small enough to work out by hand and compares the
// filled records, the error text and the written listings. The p1_dist tests size an
// atoms_in_cell_record, label its one atom and read the neighbours back from the same record. The
// set_new_asymunit tests pass the positions of one atom with a group, a matrix and an origin
// shift, then look at the atoms left in the output list. Failures arrive through the shared
// err_geom and err_geom_mess, which outlive a test, so several tests call init_err_geom first.
spacegroup_record group(const char* symbol) {
  spacegroup_record g;
  kvx_crystallographic_symmetry::set_spacegroup(symbol, g);
  EXPECT_FALSE(kvx_crystallographic_symmetry::err_symm) << symbol;
  return g;
}

TEST(P1Dist, NeighboursDistinctDistancesAndTheMatrix) {
  kvx_crystal_metrics::crystal_cell_record cell;
  // With an edge of 3 and a limit of 3.1 just the six images along the axes qualify; the next ones
  // lie at 3 sqrt 2 = 4.243.
  kvx_crystal_metrics::set_crystal_cell({3, 3, 3}, {90, 90, 90}, cell);
  const spacegroup_record p1 = group("P 1");
  kvx_atom_typedef::atoms_in_cell_record ac;
  kvx_atom_typedef::allocate_atoms_cell(1, 1, 3.1f, ac);
  ac.labels[0] = "C1";
  // The process number keeps test processes running side by side from writing the same file.
  const std::string path = "p1dist_" + std::to_string(getpid()) + ".txt";
  const int unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_write(unit, path));
  p1_dist(3.1f, cell, p1, ac, unit);
  kvx_base::close_unit(unit);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  ASSERT_EQ(ac.neighbour_count[0], 6);
  // Stored atom numbers count from 1 although the subscripts count from 0, so the atom is listed
  // as its own neighbour.
  EXPECT_EQ(ac.neighbours(0, 0), 1);
  EXPECT_FLOAT_EQ(ac.distances(5, 0), 3.0f);
  // Subscripts run the other way round here: the axis comes first and the neighbour second, while
  // distances takes the neighbour first.
  EXPECT_EQ(ac.translations(0, 5), 1.0f);  // (1,0,0) last
  // Labels without "_" never match an entry: every bond is a new distance.
  EXPECT_EQ(ac.distance_count, 6);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::remove(path.c_str());
  // Twelve heading lines, six neighbour lines and the ten closing lines; stopping here on a short
  // file protects the fixed subscripts and the step back from the end below.
  ASSERT_GE(lines.size(), 12u + 6u + 10u);
  EXPECT_EQ(lines[3], "    Distances less than  3.1000  to atom: C1      0.0000  0.0000  0.0000");
  EXPECT_EQ(lines[9],
            " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
  // Columns 2-9 the numbers, 14-19 and 23-28 the names, 31-40 the distance,
  // the translation from 45, the image from 62 over it.
  EXPECT_EQ(lines[12], "    1   1   (C1    )-(C1    ):    3.0000  (-1,0,0)            -1.0000  0.0000  0.0000");
  // Counted from the end, so lines between the neighbours and the matrix may change in number
  // without moving these checks.
  const std::vector<std::string> tail(lines.end() - 10, lines.end());
  EXPECT_EQ(tail[2], " -------------------");
  EXPECT_EQ(tail[3], " Neighbouring matrix");
  EXPECT_EQ(tail[6], "       1");
  // Row of atom 1: its six contacts agree with neighbour_count.
  EXPECT_EQ(tail[8], "  1    6");
  EXPECT_EQ(tail[9], "");
}

TEST(P1Dist, MoreNeighboursThanTheRecordHolds) {
  kvx_crystal_metrics::crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({1, 1, 1}, {90, 90, 90}, cell);
  kvx_atom_typedef::atoms_in_cell_record ac;
  // Six images lie at distance 1, inside the limit of 1.2, so the second one already exceeds the
  // capacity.
  kvx_atom_typedef::allocate_atoms_cell(1, 1, 1.2f, ac);  // room for 1
  ac.labels[0] = "Na";
  p1_dist(1.2f, cell, group("P 1"), ac);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess, "Too many connected atoms! in sub. P1_dist");
}

// Builds the list of one atom whose equivalent positions are x. Labels get a running suffix from
// 1, as in O1_1 and O1_2, and mult equals the number of positions, so labels, columns and mult
// must stay in step.
atom_equiv_list_record one_atom(const char* label, const std::vector<kvx_base::vec3<float>>& x) {
  atom_equiv_list_record l;
  l.atom_count = 1;
  l.atoms.resize(1);
  l.atoms[0].mult = static_cast<int32_t>(x.size());
  for (size_t k = 0; k < x.size(); ++k) {
    l.atoms[0].labels.push_back(std::string(label) + "_" + std::to_string(k + 1));
  }
  l.atoms[0].x = kvx_base::Mat<float>(3, static_cast<int>(x.size()));
  for (size_t k = 0; k < x.size(); ++k)
    for (int j = 0; j < 3; ++j) l.atoms[0].x(j, static_cast<int>(k)) = x[k][j];
  return l;
}

constexpr kvx_base::mat3<float> unit_matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(NewAsymUnit, OneAtomPerOrbitOfTheNewGroup) {
  // The second point is the inverse of the first moved by one cell, 1 - 0.1 = 0.9 and so on, so P
  // -1 joins both into one atom of multiplicity 2.
  const atom_equiv_list_record old = one_atom("O1", {{0.1f, 0.2f, 0.3f}, {0.9f, 0.8f, 0.7f}});
  atom_list_record out;
  init_err_geom();
  set_new_asymunit(group("P -1"), old, unit_matrix, {0, 0, 0}, out);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  ASSERT_EQ(out.atom_count, 1);
  EXPECT_EQ(out.atoms[0].label, "O1");
  EXPECT_EQ(out.atoms[0].mult, 2);
  EXPECT_EQ(out.atoms[0].occ, 1.0f);
  // P 1 has no operator linking the two points, so both stay, and the second takes the letter a to
  // keep its label distinct.
  set_new_asymunit(group("P 1"), old, unit_matrix, {0, 0, 0}, out);
  ASSERT_EQ(out.atom_count, 2);
  EXPECT_EQ(out.atoms[1].label, "O1a");
  EXPECT_NEAR(out.atoms[1].x[0], 0.9f, 1e-6);
}

TEST(NewAsymUnit, DoubledCellAddsTheShiftedPoint) {
  const atom_equiv_list_record old = one_atom("Fe1", {{0.1f, 0.2f, 0.3f}});
  // The new first axis is twice the old one, so x halves: 0.1 gives 0.05, and the same atom one
  // old cell further gives 1.1 / 2 = 0.55.
  const kvx_base::mat3<float> doubled{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  atom_list_record plain, given;
  set_new_asymunit(group("P 1"), old, doubled, {0, 0, 0}, plain);
  ASSERT_EQ(plain.atom_count, 2);
  EXPECT_EQ(plain.atoms[0].label, "Fe1");
  EXPECT_EQ(plain.atoms[1].label, "Fe1a");
  EXPECT_NEAR(plain.atoms[0].x[0], 0.05f, 1e-6);
  EXPECT_NEAR(plain.atoms[1].x[0], 0.55f, 1e-6);
  // "it" takes the matrix as given; an oblique matrix tells the two apart.
  const kvx_base::mat3<float> m{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};
  // The transpose of m: passing it with "it" must give the same positions as passing m without a
  // code.
  const kvx_base::mat3<float> mt{{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}};
  set_new_asymunit(group("P 1"), old, m, {0, 0, 0}, plain);
  set_new_asymunit(group("P 1"), old, mt, {0, 0, 0}, given, "it");
  ASSERT_EQ(plain.atom_count, given.atom_count);
  EXPECT_EQ(plain.atoms[0].x, given.atoms[0].x);
  // The code is case-sensitive: "It" does not act as "it", so the same matrix now gives other
  // positions.
  set_new_asymunit(group("P 1"), old, mt, {0, 0, 0}, given, "It");
  EXPECT_NE(plain.atoms[0].x, given.atoms[0].x);
}

TEST(NewAsymUnit, Failures) {
  const atom_equiv_list_record old = one_atom("C1", {{0.1f, 0.2f, 0.3f}});
  atom_list_record out;
  // Starts with three atoms, so the count of 0 after the failure shows that the old content was
  // dropped.
  kvx_atom_typedef::allocate_atom_list(3, out);
  init_err_geom();
  // The first two rows are equal, so the determinant is 0 and no inverse exists.
  set_new_asymunit(group("P 1"), old, {{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, out);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess, "Inversion Matrix Failed on: Change_Setting_SG");
  EXPECT_EQ(out.atom_count, 0);
  // Clears the flag of the first failure, which would otherwise satisfy the next check by itself.
  init_err_geom();
  set_new_asymunit(group("P 1"), atom_equiv_list_record{}, unit_matrix, {0, 0, 0}, out);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess, " Error allocating PL for        0 values");
}

TEST(NewAsymUnit, DebugListing) {
  const auto old_dir = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / ("kvx_asym_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The listing has a fixed name and lands in the working directory, hence the move to a directory
  // of this process.
  std::filesystem::current_path(dir);
  atom_list_record out;
  // The listing is expected although the last argument is false.
  set_new_asymunit(group("P 1"), one_atom("Fe1", {{0.1f, 0.2f, 0.3f}}),
                   {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, out, std::nullopt, false);
  std::ifstream in("quelmar_debug.lis");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Goes back before the directory is removed and before any ASSERT can leave the test, since
  // later tests share the working directory.
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(dir);
  // Three heading lines and one line for each of the two points in the doubled cell.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  Debugging QUELMAR calculations  ");
  EXPECT_EQ(lines[1], "  ============================== ");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "   1  Atom: Fe1          at (  0.1000  0.2000  0.3000) trasform to (  0.0500  0.2000  0.3000)");
  EXPECT_EQ(lines[3].size(), 93u);
  EXPECT_EQ(lines[4], "   2  Atom: Fe1          at (  0.1000  0.2000  0.3000) trasform to (  0.5500  0.2000  0.3000)");
}

}  // namespace
