// Distances with standard deviations, the restraint help file and the CIF
// geometry loops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Symmetry.h"

namespace {

using namespace kvx_geometry_calc;
using kvx_atom_typedef::atom_list_record;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

// Distance from the metric tensor, in double precision.
double metric_distance(const double p[6], const double dx[3]) {
  const double d2r = M_PI / 180.0;
  const double ca = std::cos(p[3] * d2r), cb = std::cos(p[4] * d2r), cg = std::cos(p[5] * d2r);
  const double g[3][3] = {{p[0] * p[0], p[0] * p[1] * cg, p[0] * p[2] * cb},
                          {p[0] * p[1] * cg, p[1] * p[1], p[1] * p[2] * ca},
                          {p[0] * p[2] * cb, p[1] * p[2] * ca, p[2] * p[2]}};
  double s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += dx[i] * g[i][j] * dx[j];
  return std::sqrt(s);
}

TEST(DistanceAndSigma, PropagatesCellAndCoordinateErrorsInEveryFrame) {
  const double p[6] = {5.0, 6.0, 7.0, 85.0, 100.0, 95.0};
  const double sp[6] = {0.001, 0.002, 0.003, 0.01, 0.02, 0.015};  // angles in degrees
  const double x0[3] = {0.1, 0.2, 0.3}, x1[3] = {0.3, 0.25, 0.1};
  const double s0[3] = {0.001, 0.002, 0.001}, s1[3] = {0.002, 0.001, 0.003};
  // Independent value: numerical partial derivatives of the distance.
  double var = 0.0;
  const double dx[3] = {x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
  const double d = metric_distance(p, dx);
  for (int k = 0; k < 6; ++k) {
    double q[6];
    std::copy(p, p + 6, q);
    const double h = 1e-6;
    q[k] += h;
    const double dp = metric_distance(q, dx);
    q[k] -= 2 * h;
    const double dm = metric_distance(q, dx);
    var += std::pow((dp - dm) / (2 * h) * sp[k], 2);
  }
  for (int i = 0; i < 3; ++i) {
    double e[3] = {dx[0], dx[1], dx[2]};
    const double h = 1e-7;
    e[i] += h;
    const double dp = metric_distance(p, e);
    e[i] -= 2 * h;
    const double dm = metric_distance(p, e);
    const double dd = (dp - dm) / (2 * h);
    var += std::pow(dd * s1[i], 2) + std::pow(dd * s0[i], 2);
  }
  const double sigma = std::sqrt(var);

  for (std::optional<char> frame : {std::optional<char>{}, std::optional<char>{'A'}}) {
    crystal_cell_record cell;
    kvx_crystal_metrics::set_crystal_cell(
        {5, 6, 7}, {85, 100, 95}, cell, frame, kvx_base::vec3<float>{0.001f, 0.002f, 0.003f},
        kvx_base::vec3<float>{0.01f, 0.02f, 0.015f});
    kvx_crystal_metrics::deriv_orth_cell_array derm{};
    kvx_crystal_metrics::get_deriv_orth_cell(cell, derm, cell.cart_type);
    float dis = 0, s = 0;
    distance_and_sigma(cell, derm, {0.1f, 0.2f, 0.3f}, {0.3f, 0.25f, 0.1f},
                       {0.001f, 0.002f, 0.001f}, {0.002f, 0.001f, 0.003f}, dis, s);
    EXPECT_NEAR(dis, d, 1e-5);
    EXPECT_NEAR(s, sigma, 2e-3 * sigma) << "frame " << (frame ? *frame : 'C');
  }
}

// Coincident points: the distance is 0 and has no standard deviation (its
// derivative, the unit vector between the points, has no direction), so
// the error pair says so and no value that is not a number is given. Points
// 0.0005 A apart along a still get the limit along a: with the direction
// cosines of a, b and c on a, (5, 6 cos 95, 7 cos 100), and the cell terms
// of the order of the distance,
// s^2 = 25 (1e-6 + 4e-6) + 0.27346 (4e-6 + 1e-6) + 1.47753 (1e-6 + 9e-6).
TEST(DistanceAndSigma, CoincidentPointsAreRefusedWithoutANumberThatIsNot) {
  crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({5, 6, 7}, {85, 100, 95}, cell, 'A',
                                        kvx_base::vec3<float>{0.001f, 0.002f, 0.003f},
                                        kvx_base::vec3<float>{0.01f, 0.02f, 0.015f});
  kvx_crystal_metrics::deriv_orth_cell_array derm{};
  kvx_crystal_metrics::get_deriv_orth_cell(cell, derm, cell.cart_type);
  const kvx_base::vec3<float> x0{0.1f, 0.2f, 0.3f};
  const kvx_base::vec3<float> s0{0.001f, 0.002f, 0.001f}, s1{0.002f, 0.001f, 0.003f}, none{0, 0, 0};
  for (bool with_errors : {true, false}) {
    SCOPED_TRACE(with_errors ? "with errors" : "without errors");
    init_err_geom();
    float dis = -1, s = -1;
    distance_and_sigma(cell, derm, x0, x0, with_errors ? s0 : none, with_errors ? s1 : none, dis, s);
    EXPECT_EQ(dis, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(err_geom);
    EXPECT_EQ(kvx_base::trimmed(err_geom_mess),
              " => Coincident points: a zero distance has no standard deviation");
  }

  init_err_geom();
  const double want = std::sqrt(25 * 5e-6 + 0.27346 * 5e-6 + 1.47753 * 1e-5);  // 0.011880
  float dis = 0, s = 0;
  distance_and_sigma(cell, derm, x0, {x0[0] + 1e-4f, x0[1], x0[2]}, s0, s1, dis, s);
  EXPECT_FALSE(err_geom);
  EXPECT_NEAR(dis, 5e-4, 1e-6);
  EXPECT_NEAR(s, want, 1e-3 * want);
}

// A coordinate or a standard deviation that is not a finite number is
// refused with a message; the distance and its deviation are left as they
// were, never a value that is not a number.
TEST(DistanceAndSigma, NonFiniteInputRefusedWithAMessage) {
  using kvx_base::vec3;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string coordinate = " => A coordinate is not a finite number";
  const std::string deviation = " => A standard deviation is not a finite number";
  const vec3<float> x0{0.1f, 0.2f, 0.3f}, x1{0.3f, 0.25f, 0.1f};
  const vec3<float> s0{0.001f, 0.002f, 0.001f}, s1{0.002f, 0.001f, 0.003f};
  const vec3<float> cs{0.001f, 0.002f, 0.003f}, as{0.01f, 0.02f, 0.015f};
  struct refusal_case {
    const char* what;
    vec3<float> x0, x1, s0, s1, cell_std, ang_std;
    std::string message;
  };
  const refusal_case cases[] = {
      {"NaN in x0", {nan, 0.2f, 0.3f}, x1, s0, s1, cs, as, coordinate},
      {"+inf in x1", x0, {0.3f, inf, 0.1f}, s0, s1, cs, as, coordinate},
      {"-inf in x0", {0.1f, 0.2f, -inf}, x1, s0, s1, cs, as, coordinate},
      {"NaN in s0", x0, x1, {0.001f, nan, 0.001f}, s1, cs, as, deviation},
      {"+inf in s1", x0, x1, s0, {inf, 0.001f, 0.003f}, cs, as, deviation},
      {"-inf in s0", x0, x1, {0.001f, 0.002f, -inf}, s1, cs, as, deviation},
      {"NaN in a cell length deviation", x0, x1, s0, s1, {0.001f, nan, 0.003f}, as, deviation},
      {"+inf in a cell angle deviation", x0, x1, s0, s1, cs, {0.01f, 0.02f, inf}, deviation},
      {"-inf in a cell length deviation", x0, x1, s0, s1, {-inf, 0.002f, 0.003f}, as, deviation},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    crystal_cell_record cell;
    kvx_crystal_metrics::set_crystal_cell({5, 6, 7}, {85, 100, 95}, cell, 'A', k.cell_std,
                                          k.ang_std);
    kvx_crystal_metrics::deriv_orth_cell_array derm{};
    kvx_crystal_metrics::get_deriv_orth_cell(cell, derm, cell.cart_type);
    init_err_geom();
    float dis = -1, s = -1;
    distance_and_sigma(cell, derm, k.x0, k.x1, k.s0, k.s1, dis, s);
    EXPECT_TRUE(err_geom);
    EXPECT_EQ(kvx_base::trimmed(err_geom_mess), k.message);
    EXPECT_EQ(dis, -1.0f);
    EXPECT_EQ(s, -1.0f);
  }
}

// Two atoms of the list on one place: the listing passes over their zero
// distance (and the zero side of the angle their images would make at a
// third atom) without a failure.
TEST(DistanceAndSigma, ListingPassesOverAtomsOnOnePlace) {
  crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({3, 3, 3}, {90, 90, 90}, cell);
  spacegroup_record spg;
  kvx_crystallographic_symmetry::set_spacegroup("P 1", spg);
  atom_list_record atoms;
  kvx_atom_typedef::allocate_atom_list(3, atoms);
  const char* labels[] = {"C1", "O1", "O2"};
  for (int k = 0; k < 3; ++k) {
    atoms.atoms[k].label = labels[k];
    atoms.atoms[k].x = {k == 0 ? 0.0f : 0.5f, 0.0f, 0.0f};
    atoms.atoms[k].x_std = {0.001f, 0.001f, 0.001f};
  }
  calc_dist_angle_sigma(1.6f, 1.6f, cell, spg, atoms);
  EXPECT_FALSE(err_geom) << err_geom_mess;
  // C1: O1 and O2 on either side; O1 and O2: C1 on either side, not each
  // other.
  ASSERT_EQ(coord_info.neighbour_count[0], 4);
  EXPECT_EQ(coord_info.neighbour_count[1], 2);
  EXPECT_EQ(coord_info.neighbour_count[2], 2);
  for (int m = 0; m < 4; ++m) {
    EXPECT_FLOAT_EQ(coord_info.neighbour_distance(m, 0), 1.5f);
    EXPECT_TRUE(std::isfinite(coord_info.neighbour_sigma(m, 0)));
  }
}

// Works in a folder of its own, so the fixed-name restraint file of one
// test never meets another's.
class InOwnFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("kvx_geom_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static std::vector<std::string> read(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::filesystem::path old_, dir_;
};

struct Structure {
  crystal_cell_record cell;
  spacegroup_record spg;
  atom_list_record atoms;
};

// C1 at the origin and O1 half a cell along a of a 3 A cube: two C-O bonds
// of 1.5 A on opposite sides of each atom.
Structure chain() {
  Structure s;
  kvx_crystal_metrics::set_crystal_cell({3, 3, 3}, {90, 90, 90}, s.cell);
  kvx_crystallographic_symmetry::set_spacegroup("P 1", s.spg);
  kvx_atom_typedef::allocate_atom_list(2, s.atoms);
  s.atoms.atoms[0].label = "C1";
  s.atoms.atoms[1].label = "O1";
  s.atoms.atoms[1].x = {0.5f, 0.0f, 0.0f};
  return s;
}

TEST_F(InOwnFolder, RestraintFileAndCifLoops) {
  const Structure s = chain();
  const int lun = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_write(lun, "listing.txt"));
  const int cif = kvx_base::free_unit(lun + 1);
  ASSERT_TRUE(kvx_base::open_write(cif, "geom.cif"));
  calc_dist_angle_sigma(1.6f, 1.6f, s.cell, s.spg, s.atoms, lun, 21, cif);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  kvx_base::close_unit(lun);
  kvx_base::close_unit(cif);
  EXPECT_FALSE(kvx_base::unit_is_open(21));

  // Entries of C1: O1 one cell back first (t1 runs upwards), then O1 itself.
  ASSERT_EQ(coord_info.neighbour_count[0], 2);
  EXPECT_EQ(coord_info.neighbour_translation(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(coord_info.neighbour_distance(1, 0), 1.5f);
  EXPECT_EQ(coord_info.neighbour_op(1, 0), 1);

  const std::vector<std::string> listing = read("listing.txt");
  // " i k j  ( nam )-( nam1):" then the value text in 12 columns.
  std::string line = "    1   2   1  ( C1  )-( O1  ): 1.50000     -0.5000  0.0000  0.0000  (-1,0,0)";
  line.resize(84, ' ');
  line += "x,y,z";
  line.resize(109, ' ');
  EXPECT_NE(std::find(listing.begin(), listing.end(), line), listing.end()) << line;

  const std::vector<std::string> r = read("KVX_Restraints.zqrf");
  ASSERT_GE(r.size(), 11u);
  EXPECT_EQ(r[0], " FILE with lines for soft distance and angle constraints (restraints).");
  EXPECT_EQ(r[7], " Warning! ");
  EXPECT_EQ(r[10], "");
  EXPECT_EQ(r[11], "=> Help for possible angle restraints around atom C1                  ");
  // The four bonds are one independent distance: the second image of O1
  // and both bonds of O1 repeat it (same labels in either order).
  const auto at = [&](const std::string& text) {
    return std::find(r.begin(), r.end(), text) - r.begin();
  };
  const long total = at("=> Total number of independent distances:     1");
  ASSERT_LT(total, static_cast<long>(r.size()));
  std::string dist = "  C1    O1      1  -1.00000   0.00000   0.00000      1.5000 0.0000";
  dist.resize(134, ' ');
  EXPECT_EQ(r[total + 4], dist);
  std::string dfix = "DFIX   1.50000  0.00000  C1  O1_1.455";
  dfix.resize(132, ' ');
  EXPECT_EQ(r[at("=> Total number of independent distance restraints:     1") + 1], dfix);
  EXPECT_LT(at("=> Total number of possible angle restraints:     4"), static_cast<long>(r.size()));

  const std::vector<std::string> c = read("geom.cif");
  ASSERT_GE(c.size(), 10u);
  EXPECT_EQ(c[0], " ");
  EXPECT_EQ(c[4], "_symmetry_cell_setting                Triclinic");
  EXPECT_EQ(c[10], "'x,y,z'");
  const std::vector<std::string> bonds(c.begin() + 15, c.begin() + 21);
  EXPECT_EQ(bonds[0], "loop_");
  EXPECT_EQ(c[21], "C1    O1    1.50000       1_455 ?");
  EXPECT_EQ(c[22], "C1    O1    1.50000       1_555 ?");
  // Straight C-O-C and O-C-O angles (180 at the centre) are in the loop.
  // Display names " O1  ", " C1  ": four characters of the first two, all
  // five of the third, the angle in 12 columns, the two codes.
  EXPECT_NE(std::find(c.begin(), c.end(), " O1   C1   O1   180.00000      1_455    1_555 ?"), c.end());
}

TEST_F(InOwnFolder, RestraintFileThatCannotBeOpenedStopsTheCall) {
  const Structure s = chain();
  std::filesystem::create_directory("KVX_Restraints.zqrf");
  calc_dist_angle_sigma(1.6f, 1.6f, s.cell, s.spg, s.atoms, std::nullopt, 21);
  EXPECT_TRUE(err_geom);
  EXPECT_NE(err_geom_mess.find("KVX_Restraints.zqrf"), std::string::npos);
  EXPECT_FALSE(kvx_base::unit_is_open(21));
}

TEST_F(InOwnFolder, TooManyDistancesClosesTheRestraintFile) {
  Structure s = chain();
  kvx_crystal_metrics::set_crystal_cell({0.5f, 0.5f, 0.5f}, {90, 90, 90}, s.cell);
  calc_dist_angle_sigma(1.2f, 0.0f, s.cell, s.spg, s.atoms, std::nullopt, 21);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess, " => Too many distances around atom:  C1  ");
  EXPECT_FALSE(kvx_base::unit_is_open(21));
  EXPECT_EQ(coord_info.neighbour_count[0], 0);
}

TEST(PointLists, AllocationKeepsTheFirstCapacity) {
  point_list_record pl;
  int32_t ier = -1;
  allocate_point_list(0, pl, ier);
  EXPECT_EQ(ier, 1);
  allocate_point_list(3, pl, ier);
  EXPECT_EQ(ier, 0);
  pl.np = 2;
  pl.names[0] = "X";
  allocate_point_list(5, pl, ier);
  EXPECT_EQ(pl.names.size(), 3u);
  EXPECT_EQ(pl.np, 0);
  EXPECT_EQ(pl.names[0], "");
  pl.np = 2;
  deallocate_point_list(pl);
  EXPECT_EQ(pl.np, 2);
  EXPECT_TRUE(pl.names.empty());
}

TEST(PointLists, OrbitsUnderTheGroupAndItsLattice) {
  point_list_record pl;
  int32_t ier = 0;
  allocate_point_list(3, pl, ier);
  pl.np = 3;
  const float pts[3][3] = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) pl.x(j, i) = pts[i][j];
  spacegroup_record g;
  kvx_crystallographic_symmetry::set_spacegroup("I m m m", g);
  set_orbits_inlist(g, pl);
  EXPECT_EQ(pl.orbit, (std::vector<int32_t>{1, 1, 1}));
  kvx_crystallographic_symmetry::set_spacegroup("P 1", g);
  set_orbits_inlist(g, pl);
  EXPECT_EQ(pl.orbit, (std::vector<int32_t>{1, 2, 1}));
}

TEST(PointLists, ImagesInADoubledCell) {
  point_list_record pl, npl;
  int32_t ier = 0;
  allocate_point_list(1, pl, ier);
  allocate_point_list(8, npl, ier);
  pl.np = 1;
  pl.names[0] = "Fe1";
  pl.x(0, 0) = 0.2f;
  pl.x(1, 0) = 0.4f;
  pl.x(2, 0) = 0.6f;
  int32_t ifail = -1;
  get_transf_list({{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, {0, 0, 0}, pl, npl, ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(npl.np, 8);
  // (x + u) / 2 for u in {0,1}^3, u3 fastest.
  for (int c = 0; c < 8; ++c) {
    const int u[3] = {c / 4, (c / 2) % 2, c % 2};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(npl.x(j, c), (pl.x(j, 0) + u[j]) / 2, 1e-6) << c;
    EXPECT_EQ(npl.names[c], "Fe1_" + std::to_string(c + 1));
  }
  point_list_record small;
  allocate_point_list(3, small, ier);
  get_transf_list({{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, {0, 0, 0}, pl, small, ifail);
  EXPECT_EQ(ifail, 2);
  EXPECT_EQ(small.np, 3);
  get_transf_list({{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, pl, npl, ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_EQ(npl.np, 8);
}

}  // namespace
