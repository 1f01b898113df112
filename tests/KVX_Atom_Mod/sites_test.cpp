// One site, one answer: multiplicity, occupancy, orbit, stabilizer, image
// lists and displacement constraints of points written to four decimals, as
// structure reports print them, against International Tables.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "symmetry_fixtures.h"

using namespace kvx_atom_typedef;
using namespace atom_fixtures;
namespace cs = kvx_crystallographic_symmetry;

namespace {

struct site {
  const char* group;
  vec3<float> x;
  int mult;       // Wyckoff multiplicity
  int order;      // order of the site-symmetry group (multip / mult)
  int free_u;     // independent components of U at the site
  const char* note;
};

// International Tables, Vol. A (multiplicities, site symmetries); the free
// U components from U = R U R^t for the site's rotations, worked by hand.
const site kSites[] = {
    {"P 6/m m m", {0.3333f, 0.6667f, 0.0f}, 2, 12, 2, "2c -6m2: U11=U22=2U12, U13=U23=0"},
    {"P 63/m m c", {0.3333f, 0.6667f, 0.0621f}, 4, 6, 2, "4f 3m.: U11=U22=2U12, U13=U23=0"},
    {"P 31 2 1", {0.4697f, 0.0f, 0.3333f}, 3, 2, 4, "quartz Si 3a .2.: U22=2U12, U23=2U13"},
    {"P 32 2 1", {0.4697f, 0.0f, 0.6667f}, 3, 2, 4, "quartz Si 3a .2.: U22=2U12, U23=2U13"},
    {"F m -3 m", {0.3333f, 0.3333f, 0.3333f}, 32, 6, 2, "32f .3m: U11=U22=U33, U12=U13=U23"},
    {"P m -3 m", {0.5f, 0.5f, 0.5f}, 1, 48, 1, "1b m-3m: U11=U22=U33, no cross terms"},
    {"P 1 21/m 1", {0.1f, 0.2503f, 0.3f}, 2, 2, 4, "2e m, 0.0003 off y=1/4: U12=U23=0"},
    {"P 1 21/m 1", {0.1f, 0.252f, 0.3f}, 4, 1, 6, "4f, 0.002 off the mirror: general"},
};

int free_components(const std::array<int32_t, 6>& codes) {
  std::set<int32_t> distinct;
  for (int32_t c : codes)
    if (c != 0) distinct.insert(c);
  return static_cast<int>(distinct.size());
}

// Every routine on one site (a failed assertion ends this site only).
void check_site(const site& s) {
  SCOPED_TRACE(std::string(s.group) + " " + s.note);
  const spacegroup_record g = group(s.group);
  ASSERT_EQ(g.multip, s.mult * s.order);
  const int primitive_images = s.mult / g.num_lattice;

  EXPECT_EQ(cs::get_multip_pos(s.x, g), s.mult);
  EXPECT_FLOAT_EQ(cs::get_occ_site(s.x, g), static_cast<float>(s.mult) / g.multip);

  int32_t mult = 0;
  Mat<float> orb;
  cs::get_orbit(s.x, g, mult, orb);
  EXPECT_EQ(mult, s.mult);
  cs::get_orbit(s.x, g, mult, orb, nullptr, true);
  EXPECT_EQ(mult, primitive_images);

  int32_t order = 0;
  std::vector<int32_t> ptr;
  Mat<float> atr;
  cs::get_stabilizer(s.x, g, order, ptr, atr);
  EXPECT_EQ(order, s.order);

  std::array<float, 6> u = {0.011f, 0.013f, 0.017f, 0.002f, 0.003f, 0.005f};
  std::array<int32_t, 6> codes{};
  std::array<float, 6> multipliers = {1, 1, 1, 1, 1, 1};
  int32_t last = 0;
  get_atom_2nd_tensor_ctr(s.x, u, g, last, codes, multipliers);
  EXPECT_EQ(free_components(codes), s.free_u);

  atom_record a;
  a.label = "A1";
  a.chem_symbol = "A";
  a.x = s.x;
  a.occ = static_cast<float>(s.mult) / g.multip;  // the site occupancy
  atom_list_record list = list_of({a});

  atom_equiv_list_record eq;
  set_atom_equiv_list(g, crystal_cell_record{}, list, eq);
  ASSERT_EQ(eq.atoms.size(), 1u);
  EXPECT_EQ(eq.atoms[0].mult, s.mult);

  atoms_in_cell_record c;
  allocate_atoms_cell(1, g.multip, 1.0f, c);
  multi(6, false, true, g, list, c);
  EXPECT_EQ(list.atoms[0].mult, s.mult);
  EXPECT_EQ(c.atom_count, s.mult);
  multi(6, false, false, g, list, c);
  EXPECT_EQ(list.atoms[0].mult, primitive_images);

  // Each image collects the site's order of operators: occupancy 1 each,
  // in the conventional cell and in a primitive one.
  atom_list_record cell;
  atlist1_extencell_atlist2(g, list, cell, true);
  ASSERT_EQ(cell.atom_count, s.mult);
  for (const atom_record& img : cell.atoms) EXPECT_NEAR(img.occ, 1.0f, 1e-5f) << img.label;
  atlist1_extencell_atlist2(g, list, cell, false);
  ASSERT_EQ(cell.atom_count, primitive_images);
  for (const atom_record& img : cell.atoms) EXPECT_NEAR(img.occ, 1.0f, 1e-5f) << img.label;
}

}  // namespace

TEST(SiteTolerance, EveryRoutineGivesTheSameSite) {
  for (const site& s : kSites) check_site(s);
}

// Quartz: the images of Si at z = 1/3 written 0.3333 fall at 0.99997 and
// 0.00003 along z; across the cell edge they are one atom.
TEST(SiteTolerance, ImagesAcrossTheCellEdgeAreOneAtom) {
  const spacegroup_record g = group("P 31 2 1");
  crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({4.9134f, 4.9134f, 5.4052f}, {90, 90, 120}, cell);
  atom_record si;
  si.label = "Si";
  si.chem_symbol = "Si";
  si.x = {0.4697f, 0.0f, 0.3333f};
  si.occ = 0.5f;
  atom_equiv_list_record eq;
  set_atom_equiv_list(g, cell, list_of({si}), eq);
  ASSERT_EQ(eq.atoms[0].mult, 3);
  // (x,0,1/3), (0,x,2/3), (-x,-x,0) (International Tables, 3a).
  const vec3<float> want[3] = {{0.4697f, 0, 1.0f / 3}, {0, 0.4697f, 2.0f / 3}, {0.5303f, 0.5303f, 0}};
  for (const vec3<float>& w : want) {
    bool found = false;
    for (int k = 0; k < 3; ++k)
      found = found || cs::same_site({eq.atoms[0].x(0, k), eq.atoms[0].x(1, k), eq.atoms[0].x(2, k)}, w);
    EXPECT_TRUE(found) << w[0] << " " << w[1] << " " << w[2];
  }
}

namespace {

// Points a little off a special position, as refinements and converted
// files leave them. Which of special or general comes out is the
// tolerance's choice; what any answer must be is asserted.
struct near_site {
  const char* group;
  vec3<float> x;
  std::set<int> wyckoff;  // the group's Wyckoff multiplicities
  const char* note;
};

// International Tables, Vol. A: the multiplicities of each group's rows.
const near_site kNearSites[] = {
    {"P 31 2 1", {0.4697f, 0.0006f, 0.3333f}, {3, 6}, "quartz Si, y 0.0006 off 3a"},
    {"P 31 2 1", {0.4697f, 0.0007f, 0.3333f}, {3, 6}, "quartz Si, y 0.0007 off 3a"},
    {"P 31 2 1", {0.4697f, 0.0008f, 0.3333f}, {3, 6}, "quartz Si, y 0.0008 off 3a"},
    {"P 31 2 1", {0.4697f, 0.0009f, 0.3333f}, {3, 6}, "quartz Si, y 0.0009 off 3a"},
    {"P m -3 m", {0.5f, 0.5f, 0.5006f}, {1, 3, 6, 8, 12, 24, 48}, "perovskite Ti, z 0.0006 off 1b"},
    {"P 6/m m m", {0.2108f, 0.0006f, 0.1443f}, {1, 2, 3, 4, 6, 12, 24}, "y 0.0006 off 12n"},
    {"P 6/m m m", {0.016f, 0.033f, 0.0f}, {1, 2, 3, 4, 6, 12, 24}, "6l x,2x,0 typed to 3 decimals"},
    {"P 63/m m c", {0.171f, 0.343f, 0.25f}, {2, 4, 6, 12, 24}, "6h x,2x,1/4 typed to 3 decimals"},
    {"P 42/m n m", {0.9990f, 0.0f, 0.0f}, {2, 4, 8, 16}, "rutile Ti 2a typed 0.9990"},
    {"P 42/m n m", {0.0010f, 0.0f, 0.0f}, {2, 4, 8, 16}, "rutile Ti 2a typed 0.0010"},
};

// Independent components of a symmetric tensor kept by the rotations R of
// a group: the mean over the group of (tr(R)^2 + tr(R^2)) / 2, the
// character of the symmetric square.
int invariant_tensor_components(const spacegroup_record& g, const std::vector<int32_t>& ops) {
  int sum = 0;
  for (int32_t k : ops) {
    const auto& r = g.symop[static_cast<size_t>(k - 1)].rot;
    int tr = 0, tr2 = 0;
    for (int i = 0; i < 3; ++i) {
      tr += r[i][i];
      for (int j = 0; j < 3; ++j) tr2 += r[i][j] * r[j][i];
    }
    sum += (tr * tr + tr2) / 2;
  }
  return sum / static_cast<int>(ops.size());
}

void check_near_site(const near_site& s) {
  SCOPED_TRACE(std::string(s.group) + " " + s.note);
  const spacegroup_record g = group(s.group);
  int32_t order = 0;
  std::vector<int32_t> ptr;
  Mat<float> atr;
  cs::get_stabilizer(s.x, g, order, ptr, atr);
  ASSERT_GT(order, 0);
  const int mult = g.multip / order;
  EXPECT_EQ(order * mult, g.multip) << "the site group's order divides the group's";
  EXPECT_TRUE(s.wyckoff.count(mult)) << mult;
  // The stabilizer is a group: every product of two of its operators is
  // one of them, up to whole cells.
  for (int32_t a : ptr)
    for (int32_t b : ptr) {
      const auto p = cs::product_symop(g.symop[static_cast<size_t>(a - 1)], g.symop[static_cast<size_t>(b - 1)]);
      bool in = false;
      for (int32_t c : ptr) in = in || cs::equiv_symop(p, g.symop[static_cast<size_t>(c - 1)], "P");
      EXPECT_TRUE(in) << a << " x " << b;
    }

  EXPECT_EQ(cs::get_multip_pos(s.x, g), mult);
  EXPECT_FLOAT_EQ(cs::get_occ_site(s.x, g), static_cast<float>(mult) / g.multip);
  int32_t m = 0;
  Mat<float> orb;
  cs::get_orbit(s.x, g, m, orb);
  EXPECT_EQ(m, mult);
  cs::get_orbit(s.x, g, m, orb, nullptr, true);
  EXPECT_EQ(m, mult / g.num_lattice);

  std::array<float, 6> u = {0.011f, 0.013f, 0.017f, 0.002f, 0.003f, 0.005f};
  std::array<int32_t, 6> codes{};
  std::array<float, 6> multipliers = {1, 1, 1, 1, 1, 1};
  int32_t last = 0;
  get_atom_2nd_tensor_ctr(s.x, u, g, last, codes, multipliers);
  EXPECT_EQ(free_components(codes), invariant_tensor_components(g, ptr));

  atom_record a;
  a.label = "A1";
  a.chem_symbol = "A";
  a.x = s.x;
  a.occ = static_cast<float>(mult) / g.multip;
  atom_list_record list = list_of({a});
  atom_equiv_list_record eq;
  set_atom_equiv_list(g, crystal_cell_record{}, list, eq);
  EXPECT_EQ(eq.atoms[0].mult, mult);
  atoms_in_cell_record c;
  allocate_atoms_cell(1, g.multip, 1.0f, c);
  multi(6, false, true, g, list, c);
  EXPECT_EQ(list.atoms[0].mult, mult);
  atom_list_record cell;
  atlist1_extencell_atlist2(g, list, cell, true);
  ASSERT_EQ(cell.atom_count, mult);
  for (const atom_record& img : cell.atoms) EXPECT_NEAR(img.occ, 1.0f, 1e-5f) << img.label;
}

}  // namespace

TEST(SiteSymmetry, NearASpecialPositionEveryRoutineGivesOneGroupsAnswer) {
  for (const near_site& s : kNearSites) check_near_site(s);
}

// Every row of the Wyckoff table in the default setting of each of the 230
// groups, free parameters generic, coordinates exact and rounded to four
// decimals: every routine gives the tabulated multiplicity.
TEST(SiteSymmetry, EveryWyckoffRowExactAndToFourDecimals) {
  int sites = 0;
  for (int number = 1; number <= 230; ++number) {
    const spacegroup_record g = group(std::to_string(number).c_str());
    for (int32_t o = 0; o < g.wyckoff.num_orbit; ++o) {
      const cs::wyckoff_site_record& w = g.wyckoff.orbit[static_cast<size_t>(o)];
      kvx_base::mat3<int32_t> rot{};
      vec3<float> tr{};
      cs::read_xsym(w.str_orbit[0], 1, rot, &tr, false);
      const vec3<float> free{0.1357f, 0.2468f, 0.3791f};
      for (const bool rounded : {false, true}) {
        SCOPED_TRACE(std::to_string(number) + " " + w.str_orbit[0] + (rounded ? " 4 dec" : ""));
        vec3<float> x{};
        for (int i = 0; i < 3; ++i) {
          x[i] = static_cast<float>(rot[i][0]) * free[0] + static_cast<float>(rot[i][1]) * free[1] +
                 static_cast<float>(rot[i][2]) * free[2] + tr[i];
          if (rounded) x[i] = std::round(x[i] * 10000.0f) / 10000.0f;
        }
        ASSERT_EQ(cs::get_multip_pos(x, g), w.multp);
        int32_t m = 0, order = 0;
        Mat<float> orb, atr;
        std::vector<int32_t> ptr;
        cs::get_orbit(x, g, m, orb);
        ASSERT_EQ(m, w.multp);
        cs::get_stabilizer(x, g, order, ptr, atr);
        ASSERT_EQ(order * w.multp, g.multip);
        atom_record a;
        a.label = "A1";
        a.x = x;
        atom_list_record list = list_of({a});
        atom_equiv_list_record eq;
        set_atom_equiv_list(g, crystal_cell_record{}, list, eq);
        ASSERT_EQ(eq.atoms[0].mult, w.multp);
        atoms_in_cell_record c;
        allocate_atoms_cell(1, g.multip, 1.0f, c);
        multi(6, false, true, g, list, c);
        ASSERT_EQ(list.atoms[0].mult, w.multp);
        ++sites;
      }
    }
  }
  EXPECT_GT(sites, 2000);
}
