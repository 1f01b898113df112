// The neighbour searches on oblique axes against a brute-force reference:
// every operator image of every atom, every lattice translation in a box far
// wider than the distance limit, distances from the metric tensor of the
// cell parameters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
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
using kvx_base::vec3;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

struct ObliqueCase {
  const char* group;
  vec3<float> lengths, angles;
  char frame;
  float dmax;
  std::vector<std::pair<std::string, vec3<float>>> atoms;
};

crystal_cell_record oblique_cell(const ObliqueCase& c) {
  crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell(c.lengths, c.angles, cell, c.frame);
  return cell;
}

spacegroup_record oblique_group(const char* symbol) {
  spacegroup_record g;
  kvx_crystallographic_symmetry::set_spacegroup(symbol, g);
  EXPECT_FALSE(kvx_crystallographic_symmetry::err_symm) << symbol;
  return g;
}

atom_list_record oblique_atoms(const std::vector<std::pair<std::string, vec3<float>>>& a) {
  atom_list_record l;
  kvx_atom_typedef::allocate_atom_list(static_cast<int32_t>(a.size()), l);
  for (size_t i = 0; i < a.size(); ++i) {
    l.atoms[i].label = a[i].first;
    l.atoms[i].x = a[i].second;
    l.atoms[i].x_std = {0.001f, 0.002f, 0.001f};
  }
  return l;
}

// Length of a fractional difference from the metric tensor of the cell
// parameters.
double metric_length(const vec3<float>& lengths, const vec3<float>& angles, const double dx[3]) {
  const double rad = 3.14159265358979323846 / 180.0;
  const double a = lengths[0], b = lengths[1], c = lengths[2];
  const double ca = std::cos(angles[0] * rad), cb = std::cos(angles[1] * rad),
               cg = std::cos(angles[2] * rad);
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb},
                          {a * b * cg, b * b, b * c * ca},
                          {a * c * cb, b * c * ca, c * c}};
  double s = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += dx[i] * g[i][j] * dx[j];
  return std::sqrt(s);
}

// An operator as a rotation and a translation.
struct RefOp {
  kvx_base::mat3<int32_t> rot;
  vec3<float> tr;
};

std::vector<RefOp> every_operator(const spacegroup_record& g) {
  std::vector<RefOp> ops;
  for (int32_t k = 0; k < g.multip; ++k) ops.push_back({g.symop[k].rot, g.symop[k].tr});
  return ops;
}

// The identity with each centring vector: the images p1_dist takes.
std::vector<RefOp> centring_only(const spacegroup_record& g) {
  std::vector<RefOp> ops;
  const kvx_base::mat3<int32_t> one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int32_t l = 0; l < g.num_lattice; ++l)
    ops.push_back({one, {g.lattice_trans(0, l), g.lattice_trans(1, l), g.lattice_trans(2, l)}});
  return ops;
}

// Per central atom the sorted (neighbour atom, distance) pairs of every
// distinct point within [0.001, dmax]: points of one neighbour atom closer
// than 0.001 in the sum of their fractional differences count once, the
// centre's own place never.
using NeighbourSet = std::vector<std::vector<std::pair<int32_t, double>>>;

NeighbourSet brute_neighbours(const ObliqueCase& c, const std::vector<vec3<float>>& x,
                              const std::vector<RefOp>& ops) {
  const int box = 8;
  NeighbourSet out(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = 0; j < x.size(); ++j) {
      std::vector<std::array<double, 3>> taken = {{x[i][0], x[i][1], x[i][2]}};
      for (const RefOp& op : ops) {
        double y[3];
        for (int r = 0; r < 3; ++r)
          y[r] = op.rot[r][0] * double(x[j][0]) + op.rot[r][1] * double(x[j][1]) +
                 op.rot[r][2] * double(x[j][2]) + op.tr[r];
        for (int t1 = -box; t1 <= box; ++t1)
          for (int t2 = -box; t2 <= box; ++t2)
            for (int t3 = -box; t3 <= box; ++t3) {
              const std::array<double, 3> p = {y[0] + t1, y[1] + t2, y[2] + t3};
              const double dx[3] = {p[0] - x[i][0], p[1] - x[i][1], p[2] - x[i][2]};
              const double d = metric_length(c.lengths, c.angles, dx);
              if (d < 0.001 || d > c.dmax) continue;
              bool seen = false;
              for (const auto& q : taken)
                seen = seen || std::fabs(q[0] - p[0]) + std::fabs(q[1] - p[1]) +
                                       std::fabs(q[2] - p[2]) <= 0.001;
              if (seen) continue;
              taken.push_back(p);
              out[i].push_back({static_cast<int32_t>(j + 1), d});
            }
      }
    }
  for (auto& v : out) std::sort(v.begin(), v.end());
  return out;
}

std::vector<vec3<float>> positions(const atom_list_record& a) {
  std::vector<vec3<float>> x;
  for (int32_t i = 0; i < a.atom_count; ++i) x.push_back(a.atoms[i].x);
  return x;
}

// The neighbours the coordination table holds, sorted like the reference.
NeighbourSet table_neighbours() {
  NeighbourSet out(static_cast<size_t>(coord_info.natoms));
  for (int32_t i = 0; i < coord_info.natoms; ++i) {
    for (int32_t m = 0; m < coord_info.neighbour_count[i]; ++m)
      out[i].push_back({coord_info.neighbour_index(m, i), coord_info.neighbour_distance(m, i)});
    std::sort(out[i].begin(), out[i].end());
  }
  return out;
}

void expect_same_neighbours(const NeighbourSet& got, const NeighbourSet& want,
                            const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << what << ", atom " << i + 1;
    for (size_t m = 0; m < want[i].size(); ++m) {
      EXPECT_EQ(got[i][m].first, want[i][m].first) << what << ", atom " << i + 1;
      EXPECT_NEAR(got[i][m].second, want[i][m].second, 2e-4) << what << ", atom " << i + 1;
    }
  }
}

// Every table entry is its own point: its operator and whole translation
// applied to the neighbour atom give the stored distance (where the
// operator column is not written, some operator of the group does).
void expect_entries_rebuild_their_distance(const ObliqueCase& c, const spacegroup_record& g,
                                           const atom_list_record& a, const std::string& what) {
  for (int32_t i = 0; i < coord_info.natoms; ++i)
    for (int32_t m = 0; m < coord_info.neighbour_count[i]; ++m) {
      const int32_t j = coord_info.neighbour_index(m, i);
      const int32_t op = coord_info.neighbour_op(m, i);
      const int32_t col = i * coord_info.max_coor + m;
      const float d = coord_info.neighbour_distance(m, i);
      bool rebuilt = false;
      for (int32_t k = 1; k <= g.multip && !rebuilt; ++k) {
        if (op > 0 && k != op) continue;
        const vec3<float> y = kvx_crystallographic_symmetry::applyso(g.symop[k - 1], a.atoms[j - 1].x);
        double dx[3];
        for (int l = 0; l < 3; ++l)
          dx[l] = double(y[l]) + coord_info.neighbour_translation(l, col) - a.atoms[i].x[l];
        rebuilt = std::fabs(metric_length(c.lengths, c.angles, dx) - d) < 2e-4;
      }
      EXPECT_TRUE(rebuilt) << what << ", atom " << i + 1 << " entry " << m + 1;
    }
}

template <class F>
std::vector<std::string> oblique_listing(F write) {
  return geom_test::listing_lines("oblique", write);
}

// The distance lines of print_distances: atom numbers in columns 2-5 and
// 6-9, the distance in columns 33-42.
NeighbourSet printed_neighbours(const std::vector<std::string>& lines, size_t natoms) {
  NeighbourSet out(natoms);
  for (const std::string& l : lines) {
    if (l.size() < 42 || l.compare(13, 4, "   (") != 0) continue;
    const int k = std::stoi(l.substr(1, 4)), j = std::stoi(l.substr(5, 4));
    out[static_cast<size_t>(k - 1)].push_back({j, std::stod(l.substr(32, 10))});
  }
  for (auto& v : out) std::sort(v.begin(), v.end());
  return out;
}

const std::vector<ObliqueCase>& oblique_cases() {
  static const std::vector<ObliqueCase> cases = {
      // Hexagonal axes, Cartesian frame with x along a.
      {"P 3", {4.9f, 4.9f, 12.0f}, {90, 90, 120}, 'A', 3.5f,
       {{"O1", {0.1f, 0.9f, 0.3f}}, {"O2", {0.95f, 0.02f, 0.7f}}}},
      {"R -3 m", {4.9f, 4.9f, 12.0f}, {90, 90, 120}, 'A', 3.5f,
       {{"Bi1", {0.0f, 0.0f, 0.4f}}, {"O1", {0.1f, 0.9f, 0.3f}}}},
      {"P 63/m", {5.3f, 5.3f, 6.1f}, {90, 90, 120}, 'C', 4.2f,
       {{"Ca1", {0.3333333f, 0.6666667f, 0.02f}}, {"O1", {0.97f, 0.12f, 0.25f}}}},
      // Monoclinic, beta near 120, centred.
      {"C 1 2/c 1", {9.8f, 5.6f, 7.1f}, {90, 121.5f, 90}, 'A', 3.6f,
       {{"Cl1", {0.25f, 0.25f, 0.0f}}, {"N1", {0.96f, 0.07f, 0.88f}}, {"C1", {0.02f, 0.93f, 0.1f}}}},
      // Triclinic, angles far from 90.
      {"P -1", {5.2f, 6.3f, 7.4f}, {62, 118, 125}, 'C', 4.0f,
       {{"S1", {0.03f, 0.96f, 0.05f}}, {"O1", {0.91f, 0.08f, 0.97f}}, {"O2", {0.5f, 0.5f, 0.5f}}}},
      {"P -1", {4.0f, 4.2f, 6.0f}, {80, 100, 150}, 'A', 6.0f,
       {{"Si1", {0.02f, 0.97f, 0.5f}}, {"O1", {0.6f, 0.1f, 0.9f}}}},
      {"P 1", {4.1f, 4.6f, 5.0f}, {115, 65, 128}, 'A', 3.2f,
       {{"K1", {0.98f, 0.01f, 0.97f}}, {"F1", {0.4f, 0.6f, 0.1f}}}},
  };
  return cases;
}

TEST(ObliqueSearch, EverySearchFindsWhatBruteForceFinds) {
  for (const ObliqueCase& c : oblique_cases()) {
    SCOPED_TRACE(c.group);
    const crystal_cell_record cell = oblique_cell(c);
    const spacegroup_record g = oblique_group(c.group);
    atom_list_record a = oblique_atoms(c.atoms);
    for (int l = 0; l < 3; ++l) ASSERT_LT(c.dmax * cell.rcell[l], 4.0f);  // inside the box
    const NeighbourSet want = brute_neighbours(c, positions(a), every_operator(g));
    size_t total = 0;
    for (const auto& v : want) total += v.size();
    ASSERT_GT(total, 0u);

    int32_t max_coor = 0;
    init_err_geom();
    allocate_coordination_type(a, g.multip, c.dmax, max_coor);
    set_tdist_coordination(max_coor, c.dmax, cell, g, a);
    ASSERT_FALSE(err_geom) << err_geom_mess;
    expect_same_neighbours(table_neighbours(), want, "coordination table");
    expect_entries_rebuild_their_distance(c, g, a, "coordination table");

    // The first atom moves next to a cell corner; the partial rebuild
    // agrees with the reference for the new list.
    a.atoms[0].x = {0.99f, 0.015f, 0.985f};
    set_tdist_partial_coordination(1, max_coor, c.dmax, cell, g, a);
    ASSERT_FALSE(err_geom) << err_geom_mess;
    const NeighbourSet moved = brute_neighbours(c, positions(a), every_operator(g));
    expect_same_neighbours(table_neighbours(), moved, "partial rebuild");
    a = oblique_atoms(c.atoms);

    calc_dist_angle(c.dmax, 0.0f, cell, g, a);
    ASSERT_FALSE(err_geom) << err_geom_mess;
    expect_same_neighbours(table_neighbours(), want, "distance-angle listing");
    expect_entries_rebuild_their_distance(c, g, a, "distance-angle listing");

    calc_dist_angle_sigma(c.dmax, 0.0f, cell, g, a);
    ASSERT_FALSE(err_geom) << err_geom_mess;
    expect_same_neighbours(table_neighbours(), want, "listing with standard deviations");
    expect_entries_rebuild_their_distance(c, g, a, "listing with standard deviations");

    const std::vector<std::string> lines =
        oblique_listing([&](int unit) { print_distances(unit, c.dmax, cell, g, a); });
    expect_same_neighbours(printed_neighbours(lines, c.atoms.size()), want, "print_distances");

    // p1_dist on the atoms as the content of a cell: lattice and centring
    // translations only.
    kvx_atom_typedef::atoms_in_cell_record ac;
    kvx_atom_typedef::allocate_atoms_cell(a.atom_count, 8, c.dmax, ac);
    for (int32_t i = 0; i < a.atom_count; ++i) {
      ac.labels[i] = a.atoms[i].label;
      for (int l = 0; l < 3; ++l) ac.xyz(l, i) = a.atoms[i].x[l];
    }
    ac.atom_count = a.atom_count;
    p1_dist(c.dmax, cell, g, ac);
    ASSERT_FALSE(err_geom) << err_geom_mess;
    NeighbourSet p1(static_cast<size_t>(a.atom_count));
    for (int32_t k = 0; k < a.atom_count; ++k) {
      for (int32_t i = 0; i < ac.neighbour_count[k]; ++i)
        p1[k].push_back({ac.neighbours(i, k), ac.distances(i, k)});
      std::sort(p1[k].begin(), p1[k].end());
    }
    expect_same_neighbours(p1, brute_neighbours(c, positions(a), centring_only(g)), "p1_dist");
  }
}

// P 3, O1 at (0.1, 0.9, 0.3): -y,x-y,z gives (-0.9, -0.8, 0.3), which the
// whole translations (1,1,0) and (1,2,0) bring to 0.7 a and 0.3 a from O1;
// -x+y,-x,z gives (0.8, -0.1, 0.3), brought to 0.3 a and 0.7 a by (-1,1,0)
// and (0,1,0). With a = 4.9: two contacts of 1.47 within 1.5 and two more
// of 3.43 within 3.5, in the order operator, t1, t2, t3.
TEST(ObliqueSearch, HexagonalContactsWithTheirWholeTranslations) {
  const ObliqueCase& c = oblique_cases()[0];
  const crystal_cell_record cell = oblique_cell(c);
  const spacegroup_record g = oblique_group("P 3");
  const atom_list_record a = oblique_atoms({{"O1", {0.1f, 0.9f, 0.3f}}});
  struct Entry {
    int32_t op;
    vec3<float> t;
    float d;
  };
  const std::vector<Entry> within_35 = {{2, {1, 1, 0}, 3.43f},
                                        {2, {1, 2, 0}, 1.47f},
                                        {3, {-1, 1, 0}, 1.47f},
                                        {3, {0, 1, 0}, 3.43f}};
  for (const float dmax : {1.5f, 3.5f}) {
    SCOPED_TRACE(dmax);
    std::vector<Entry> want;
    for (const Entry& e : within_35)
      if (e.d <= dmax) want.push_back(e);
    int32_t max_coor = 0;
    allocate_coordination_type(a, g.multip, dmax, max_coor);
    set_tdist_coordination(max_coor, dmax, cell, g, a);
    ASSERT_EQ(coord_info.neighbour_count[0], static_cast<int32_t>(want.size()));
    for (size_t m = 0; m < want.size(); ++m) {
      EXPECT_EQ(coord_info.neighbour_op(m, 0), want[m].op) << m;
      EXPECT_NEAR(coord_info.neighbour_distance(m, 0), want[m].d, 1e-3) << m;
      for (int l = 0; l < 3; ++l)
        EXPECT_EQ(coord_info.neighbour_translation(l, m), want[m].t[l]) << m;
    }
    // The listings write the same contacts with the same whole translations.
    const std::vector<std::string> lines =
        oblique_listing([&](int unit) { calc_dist_angle(dmax, 0.0f, cell, g, a, unit); });
    ASSERT_EQ(coord_info.neighbour_count[0], static_cast<int32_t>(want.size()));
    for (size_t m = 0; m < want.size(); ++m)
      for (int l = 0; l < 3; ++l)
        EXPECT_EQ(coord_info.neighbour_translation(l, m), want[m].t[l]) << m;
    size_t written = 0;
    for (const std::string& l : lines)
      if (l.size() > 13 && l.compare(0, 13, "    1   1   2") == 0) {
        EXPECT_NE(l.find("-y,x-y,z"), std::string::npos);
        ++written;
      } else if (l.size() > 13 && l.compare(0, 13, "    1   1   3") == 0) {
        ++written;
      }
    EXPECT_EQ(written, want.size());
  }
}

// R -3 m on hexagonal axes: Bi1 (0, 0, 0.4) and O1 (0.1, 0.9, 0.3) have 19
// and 14 neighbours within 3.5.
TEST(ObliqueSearch, RhombohedralCoordinationNumbers) {
  const ObliqueCase& c = oblique_cases()[1];
  const crystal_cell_record cell = oblique_cell(c);
  const spacegroup_record g = oblique_group("R -3 m");
  const atom_list_record a = oblique_atoms(c.atoms);
  int32_t max_coor = 0;
  allocate_coordination_type(a, g.multip, c.dmax, max_coor);
  set_tdist_coordination(max_coor, c.dmax, cell, g, a);
  EXPECT_EQ(coord_info.neighbour_count[0], 19);
  EXPECT_EQ(coord_info.neighbour_count[1], 14);
  calc_dist_angle(c.dmax, 0.0f, cell, g, a);
  EXPECT_EQ(coord_info.neighbour_count[0], 19);
  EXPECT_EQ(coord_info.neighbour_count[1], 14);
}

}  // namespace
