// Neighbour searches on cells that set_crystal_cell accepts but that are
// nearly flat: the cell 4 x 5 x 6 A, alpha 80, gamma 110, flattened through
// beta towards 30 degrees, where its volume vanishes. Up to a bound on the
// lattice translations tried around each image the searches list what they
// always listed; beyond it every search is refused at once, before it
// changes or writes anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Symmetry.h"
#include "listing_file.h"

namespace {

using namespace kvx_geometry_calc;
using kvx_atom_typedef::atom_list_record;
using kvx_base::vec3;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

constexpr double flat_dmax = 5.0;
constexpr double to_rad = 3.14159265358979323846 / 180.0;

struct FlatCell {
  double beta;
  bool refused;
};

// The cell parameters of one row.
struct Params {
  double len[3], ang[3];
};

Params flat_params(double beta) { return {{4.0, 5.0, 6.0}, {80.0, beta, 110.0}}; }

crystal_cell_record make_cell(const Params& p) {
  crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell(
      {float(p.len[0]), float(p.len[1]), float(p.len[2])},
      {float(p.ang[0]), float(p.ang[1]), float(p.ang[2])}, cell);
  return cell;
}

spacegroup_record group_p1() {
  spacegroup_record g;
  kvx_crystallographic_symmetry::set_spacegroup("P 1", g);
  return g;
}

atom_list_record two_atoms() {
  atom_list_record l;
  kvx_atom_typedef::allocate_atom_list(2, l);
  l.atoms[0].label = "C1";
  l.atoms[0].x = {0.1f, 0.2f, 0.3f};
  l.atoms[1].label = "O1";
  l.atoms[1].x = {0.6f, 0.7f, 0.8f};
  return l;
}

// Volume and reciprocal lengths from the cell parameters, in double
// precision: V = abc sqrt(1 - cos^2 a - cos^2 b - cos^2 g + 2 cos a cos b
// cos g), a* = bc sin(alpha) / V and its cyclic companions.
double volume(const Params& p) {
  const double ca = std::cos(p.ang[0] * to_rad), cb = std::cos(p.ang[1] * to_rad),
               cg = std::cos(p.ang[2] * to_rad);
  return p.len[0] * p.len[1] * p.len[2] *
         std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
}

double reciprocal(const Params& p, int l) {
  const int m = (l + 1) % 3, n = (l + 2) % 3;
  return p.len[m] * p.len[n] * std::sin(p.ang[l] * to_rad) / volume(p);
}

// Lattice points of the pair (centre i, atom j) within dmax, counted from
// the metric tensor over a box wider than dmax * a*_l on every axis.
// `sure` counts those below dmax - 1e-4, `edge` those within 1e-4 of dmax,
// where single-precision rounding may decide either way.
struct Count {
  int sure = 0, edge = 0;
};

Count brute_count(const Params& p, const vec3<float>& xi, const vec3<float>& xj, double dmax) {
  double g[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      g[r][c] = r == c ? p.len[r] * p.len[r]
                       : p.len[r] * p.len[c] * std::cos(p.ang[3 - r - c] * to_rad);
  int box[3];
  for (int l = 0; l < 3; ++l) box[l] = int(dmax * reciprocal(p, l)) + 2;
  Count n;
  for (int t1 = -box[0]; t1 <= box[0]; ++t1)
    for (int t2 = -box[1]; t2 <= box[1]; ++t2)
      for (int t3 = -box[2]; t3 <= box[2]; ++t3) {
        const double d[3] = {double(xj[0]) + t1 - xi[0], double(xj[1]) + t2 - xi[1],
                             double(xj[2]) + t3 - xi[2]};
        double s = 0.0;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) s += d[r] * g[r][c] * d[c];
        const double dist = std::sqrt(std::max(s, 0.0));
        if (dist < 0.001) continue;
        if (dist < dmax - 1e-4) {
          ++n.sure;
        } else if (dist <= dmax + 1e-4) {
          ++n.edge;
        }
      }
  return n;
}

// The refusal: its message names the distance limit, the cell's volume and
// the translations per image along each axis, 2 (int(dmax a*_l) + 1) + 1.
void expect_refusal(const Params& p, const std::string& routine) {
  SCOPED_TRACE(routine);
  ASSERT_TRUE(err_geom);
  const std::string head = " => Cell too flat for a neighbour search within 5.000 A: volume ";
  ASSERT_EQ(err_geom_mess.compare(0, head.size(), head), 0) << err_geom_mess;
  double vol = 0.0;
  long w[3] = {0, 0, 0};
  char tail[64] = {};
  ASSERT_EQ(std::sscanf(err_geom_mess.c_str() + head.size(), "%lf A^3, %ld x %ld x %ld %63[^\n]",
                        &vol, &w[0], &w[1], &w[2], tail),
            5)
      << err_geom_mess;
  EXPECT_STREQ(tail, "lattice translations per image");
  // Single precision loses digits of a volume this small to cancellation.
  EXPECT_NEAR(vol, volume(p), 0.01 * volume(p));
  for (int l = 0; l < 3; ++l)
    EXPECT_EQ(w[l], 2 * (int(flat_dmax * reciprocal(p, l)) + 1) + 1) << "axis " << l + 1;
}

// Every routine refuses the cell and leaves what it would have filled or
// written as it was.
void expect_every_routine_refuses(const Params& p) {
  const crystal_cell_record cell = make_cell(p);
  const spacegroup_record g = group_p1();
  const atom_list_record a = two_atoms();
  const float dmax = float(flat_dmax);

  // The builders keep the table as they found it.
  int32_t max_coor = 0;
  allocate_coordination_type(a, g.multip, dmax, max_coor);
  coord_info.neighbour_count = {-7, -7};
  init_err_geom();
  set_tdist_coordination(max_coor, dmax, cell, g, a);
  expect_refusal(p, "set_tdist_coordination");
  init_err_geom();
  set_tdist_partial_coordination(1, max_coor, dmax, cell, g, a);
  expect_refusal(p, "set_tdist_partial_coordination");
  EXPECT_EQ(coord_info.neighbour_count, (std::vector<int32_t>{-7, -7}));

  // The listings size no table and write no line.
  std::vector<std::string> lines =
      geom_test::listing_lines("flat", [&](int u) { calc_dist_angle(dmax, 2.0f, cell, g, a, u); });
  expect_refusal(p, "calc_dist_angle");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(coord_info.neighbour_count, (std::vector<int32_t>{-7, -7}));

  const std::string restraints = "flat_restraints_" + std::to_string(getpid()) + ".zqrf";
  lines = geom_test::listing_lines("flat", [&](int u) {
    calc_dist_angle_sigma(dmax, 2.0f, cell, g, a, u, kvx_base::free_unit(), u, restraints);
  });
  expect_refusal(p, "calc_dist_angle_sigma");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(coord_info.neighbour_count, (std::vector<int32_t>{-7, -7}));
  EXPECT_EQ(std::remove(restraints.c_str()), -1) << "restraint file made";

  lines = geom_test::listing_lines("flat", [&](int u) { print_distances(u, dmax, cell, g, a); });
  expect_refusal(p, "print_distances");
  EXPECT_TRUE(lines.empty());

  kvx_atom_typedef::atoms_in_cell_record ac;
  kvx_atom_typedef::allocate_atoms_cell(2, 8, dmax, ac);
  for (int32_t i = 0; i < 2; ++i) {
    ac.labels[i] = a.atoms[i].label;
    for (int l = 0; l < 3; ++l) ac.xyz(l, i) = a.atoms[i].x[l];
  }
  ac.atom_count = 2;
  ac.neighbour_count = {-7, -7};
  lines = geom_test::listing_lines("flat", [&](int u) { p1_dist(dmax, cell, g, ac, u); });
  expect_refusal(p, "p1_dist");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(ac.neighbour_count, (std::vector<int32_t>{-7, -7}));
}

// The cell is searched as before: the table holds, for each atom, every
// lattice point of both atoms within dmax.
void expect_listed(const Params& p) {
  const crystal_cell_record cell = make_cell(p);
  const spacegroup_record g = group_p1();
  const atom_list_record a = two_atoms();
  int32_t max_coor = 0;
  init_err_geom();
  allocate_coordination_type(a, g.multip, float(flat_dmax), max_coor);
  set_tdist_coordination(max_coor, float(flat_dmax), cell, g, a);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  for (int32_t i = 0; i < 2; ++i) {
    Count want;
    for (int32_t j = 0; j < 2; ++j) {
      const Count c = brute_count(p, a.atoms[i].x, a.atoms[j].x, flat_dmax);
      want.sure += c.sure;
      want.edge += c.edge;
    }
    ASSERT_GT(want.sure, 0);
    EXPECT_GE(coord_info.neighbour_count[i], want.sure) << "atom " << i + 1;
    EXPECT_LE(coord_info.neighbour_count[i], want.sure + want.edge) << "atom " << i + 1;
  }
}

// Volumes 50.2, 10.8 and 4.8 A^3 keep their searches (up to 69741
// translations per image); 2.2, 1.5 and 0.8 A^3 need 705147, 1974375 and
// 11684825 and are refused.
TEST(FlatCellSearch, CellsFlattenedTowardsZeroVolumeListedThenRefusedAtOnce) {
  const FlatCell rows[] = {{40.0, false},  {30.5, false},  {30.1, false},
                           {30.02, true}, {30.01, true}, {30.003, true}};
  for (const FlatCell& row : rows) {
    SCOPED_TRACE(row.beta);
    const Params p = flat_params(row.beta);
    if (row.refused) {
      expect_every_routine_refuses(p);
    } else {
      expect_listed(p);
    }
  }
}

// Copper's primitive cell (a = 2.5561 A, 60 degrees) with dmax = 20 A,
// 9261 translations per image: allowed, and the atom has every point of
// the face-centred lattice (cube edge a sqrt 2) within 20 A, counted on the
// cube's half-edge grid (i + j + k even).
TEST(FlatCellSearch, OrdinaryCellWithLargeLimitStaysAllowed) {
  const Params p{{2.5561, 2.5561, 2.5561}, {60.0, 60.0, 60.0}};
  const double half = 2.5561 * std::sqrt(2.0) / 2.0, dmax = 20.0;
  int32_t want = 0;
  for (int i = -12; i <= 12; ++i)
    for (int j = -12; j <= 12; ++j)
      for (int k = -12; k <= 12; ++k)
        if ((i + j + k) % 2 == 0 && (i || j || k) &&
            half * std::sqrt(i * i + j * j + k * k) <= dmax)
          ++want;
  const crystal_cell_record cell = make_cell(p);
  const spacegroup_record g = group_p1();
  atom_list_record a;
  kvx_atom_typedef::allocate_atom_list(1, a);
  a.atoms[0].label = "Cu1";
  int32_t max_coor = 0;
  init_err_geom();
  allocate_coordination_type(a, g.multip, float(dmax), max_coor);
  set_tdist_coordination(max_coor, float(dmax), cell, g, a);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  EXPECT_EQ(coord_info.neighbour_count[0], want);
  calc_dist_angle(float(dmax), 0.0f, cell, g, a);
  ASSERT_FALSE(err_geom) << err_geom_mess;
  EXPECT_EQ(coord_info.neighbour_count[0], want);
  // The listing without an error state of its own now clears the pair, so
  // that a flag left by an earlier failure does not stand for this call;
  // within 2.6 A it lists the twelve nearest neighbours at a = 2.5561 A.
  err_geom = true;
  const std::vector<std::string> lines = geom_test::listing_lines(
      "copper", [&](int u) { print_distances(u, 2.6f, cell, g, a); });
  EXPECT_FALSE(err_geom) << err_geom_mess;
  int nearest = 0;
  for (const std::string& l : lines)
    if (l.size() > 42 && l.compare(13, 4, "   (") == 0) {
      EXPECT_NEAR(std::stod(l.substr(32, 10)), 2.5561, 1e-4) << l;
      ++nearest;
    }
  EXPECT_EQ(nearest, 12);
}

}  // namespace
