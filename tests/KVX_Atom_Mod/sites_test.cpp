// One site, one answer: multiplicity, occupancy, orbit, stabilizer, image
// lists and displacement constraints of points written to four decimals, as
// structure reports print them, against International Tables.
#include <gtest/gtest.h>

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
