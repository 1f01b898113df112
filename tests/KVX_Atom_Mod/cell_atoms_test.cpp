// Atoms of a whole cell: sizing of the record, copies to and from an atom
// list, and the expansion of a list over the cell. Expected images are the
// equivalent positions of International Tables, worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "KVX_Atom_Mod.h"
#include "symmetry_fixtures.h"

using namespace kvx_atom_typedef;
using namespace atom_fixtures;
namespace cs = kvx_crystallographic_symmetry;

namespace {

atom_record atom(const std::string& label, vec3<float> x, float occ = 1.0f) {
  atom_record a;
  a.label = label;
  a.chem_symbol = label.substr(0, 1);
  a.x = x;
  a.occ = occ;
  a.mult = 7;
  a.biso = 1.5f;
  return a;
}

void expect_sizes(const atoms_in_cell_record& c, int n, int k) {
  EXPECT_EQ(c.labels.size(), static_cast<size_t>(n));
  EXPECT_EQ(c.xyz.rows(), 3);
  EXPECT_EQ(c.xyz.cols(), n);
  EXPECT_EQ(c.charge.size(), static_cast<size_t>(n));
  EXPECT_EQ(c.moment.size(), static_cast<size_t>(n));
  EXPECT_EQ(c.free_values.rows(), 10);
  EXPECT_EQ(c.free_values.cols(), n);
  EXPECT_EQ(c.neighbour_count.size(), static_cast<size_t>(n));
  EXPECT_EQ(c.neighbours.rows(), k);
  EXPECT_EQ(c.neighbours.cols(), n);
  EXPECT_EQ(c.distances.rows(), k);
  EXPECT_EQ(c.distances.cols(), n);
  EXPECT_EQ(c.translations.rows(), 3);
  EXPECT_EQ(c.translations.cols(), n * k);
  EXPECT_EQ(c.distance_list.size(), static_cast<size_t>(n * k));
  EXPECT_EQ(c.distance_labels.size(), static_cast<size_t>(n * k));
}

}  // namespace

// k = max(nint(0.74048 (dmax/1.1)^3), n m), worked by hand.
TEST(AllocateAtomsCell, Capacity) {
  struct Case {
    int32_t n, m;
    float dmax;
    int32_t count, k, cols;
  };
  const Case cases[] = {
      {2, 4, 3.0f, 8, 15, 8},   // 0.74048 * 2.7273^3 = 15.02
      {2, 4, 1.0f, 8, 8, 8},    // nint(0.557) = 1 < 8
      {1, 2, 2.2f, 2, 6, 2},    // 0.74048 * 8 = 5.92
      {0, 5, 3.0f, 0, 15, 0},   // no atoms: empty per-atom arrays
      {-1, 4, 3.0f, -4, 15, 0}, // a negative count gives empty arrays
      {3, 1, -5.0f, 3, 3, 3},   // a negative limit: k = n m
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.m << " " << c.dmax);
    atoms_in_cell_record r;
    r.distance_count = 17;
    init_err_atmd();
    allocate_atoms_cell(c.n, c.m, c.dmax, r);
    EXPECT_FALSE(err_atmd);
    EXPECT_EQ(r.atom_count, c.count);
    EXPECT_EQ(r.distance_count, 17);  // never touched
    EXPECT_EQ(r.neighbours.rows(), c.k);
    expect_sizes(r, c.cols, c.k);
  }
}

TEST(AllocateAtomsCell, SecondCallClearsAtPresentSizeAndReleaseKeepsCounts) {
  atoms_in_cell_record r;
  allocate_atoms_cell(2, 4, 3.0f, r);
  r.labels[3] = "Fe1";
  r.xyz(2, 7) = 0.5f;
  r.charge[0] = 2.0f;
  r.neighbours(14, 7) = 9;
  r.translations(2, 119) = -1.0f;
  r.distance_labels[119] = "Fe1-O2";
  r.distance_count = 5;

  allocate_atoms_cell(3, 4, 1.0f, r);  // arrays held keep their size
  EXPECT_EQ(r.atom_count, 12);
  EXPECT_EQ(r.distance_count, 5);
  expect_sizes(r, 8, 15);
  EXPECT_EQ(r.labels[3], "");
  EXPECT_EQ(r.xyz(2, 7), 0.0f);
  EXPECT_EQ(r.charge[0], 0.0f);
  EXPECT_EQ(r.neighbours(14, 7), 0);
  EXPECT_EQ(r.translations(2, 119), 0.0f);
  EXPECT_EQ(r.distance_labels[119], "");

  deallocate_atoms_cell(r);
  EXPECT_EQ(r.atom_count, 12);
  EXPECT_EQ(r.distance_count, 5);
  EXPECT_TRUE(r.labels.empty() && r.charge.empty() && r.moment.empty() &&
              r.neighbour_count.empty() && r.distance_list.empty() &&
              r.distance_labels.empty());
  EXPECT_EQ(r.xyz.size() + r.free_values.size() + r.neighbours.size() + r.distances.size() +
                r.translations.size(),
            0);
  allocate_atoms_cell(3, 4, 1.0f, r);  // released: new sizes everywhere
  expect_sizes(r, 12, 12);

  // An empty array counts as not held and is created at the new size.
  r.charge.clear();
  r.neighbours = Mat<int32_t>();
  allocate_atoms_cell(3, 4, 1.0f, r);
  EXPECT_EQ(r.charge.size(), 12u);
  EXPECT_EQ(r.neighbours.rows(), 12);
}

TEST(AllocateAtomsCell, SizesBeyondInt32AreRefusedAndLeaveTheRecord) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int32_t n, m;
    float dmax;
  };
  const Case cases[] = {
      {1, 1, std::numeric_limits<float>::quiet_NaN()},
      {1, 1, inf},
      {1, 1, -inf},
      {1, 1, 1.0e20f},        // the cube overflows single precision
      {1, 1, 1.0e4f},         // 5.6e11 neighbours
      {100000, 100000, 1.0f}, // n m beyond int32
      {50000, 1, 3900.0f},    // N k beyond int32 (k = 4.3e10 / 1.1^3 ...)
      {60000, 1, 1.0f},       // k = N: N k = 3.6e9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.m << " " << c.dmax);
    atoms_in_cell_record r;
    allocate_atoms_cell(1, 2, 2.2f, r);
    r.labels[1] = "Kept";
    init_err_atmd();
    allocate_atoms_cell(c.n, c.m, c.dmax, r);
    EXPECT_TRUE(err_atmd);
    EXPECT_FALSE(err_atmd_mess.empty());
    EXPECT_EQ(r.atom_count, 2);
    EXPECT_EQ(r.labels[1], "Kept");
    expect_sizes(r, 2, 6);
  }
  // A successful call leaves a standing error alone.
  atoms_in_cell_record r;
  allocate_atoms_cell(1, 1, 1.0f, r);
  EXPECT_TRUE(err_atmd);
  init_err_atmd();
}

TEST(AtomsCellCopies, ListToCellAndBack) {
  atom_record fe = atom("Fe12", {0.1f, 0.2f, 0.3f}, 0.5f);
  fe.free_values[0] = 1.0f;
  fe.free_values[9] = 10.0f;
  fe.free_values[10] = 11.0f;  // beyond the ten exchanged
  fe.charge = 3.0f;
  fe.moment = 4.0f;
  fe.atom_number = 26;
  fe.sfac_symbol = "FE3+";
  atom_record o = atom("O1", {-0.25f, 1.5f, 0.5f});
  atom_record c = atom("C 7", {0.7f, 0.8f, 0.9f});
  const atom_list_record list = list_of({fe, o, c});

  atoms_in_cell_record r;
  allocate_atoms_cell(3, 1, 1.0f, r);
  r.charge = {-1.0f, -2.0f, -3.0f};
  r.moment = {5.0f, 6.0f, 7.0f};
  r.neighbour_count[0] = 4;
  init_err_atmd();
  atom_list_to_cell(list, r);
  EXPECT_FALSE(err_atmd);
  EXPECT_EQ(r.atom_count, 3);
  EXPECT_EQ(r.labels, (std::vector<std::string>{"Fe12", "O1", "C 7"}));
  EXPECT_EQ(r.xyz(0, 1), -0.25f);  // not reduced
  EXPECT_EQ(r.xyz(1, 1), 1.5f);
  EXPECT_EQ(r.free_values(9, 0), 10.0f);
  EXPECT_EQ(r.charge[0], -1.0f);  // charge, moment and neighbours untouched
  EXPECT_EQ(r.moment[2], 7.0f);
  EXPECT_EQ(r.neighbour_count[0], 4);

  atom_list_record back;
  allocate_atom_list(3, back);
  back.atoms[0].sfac_symbol = "KEEP";
  back.atoms[0].free_values[10] = 99.0f;
  atoms_cell_to_list(r, back);
  EXPECT_FALSE(err_atmd);
  ASSERT_EQ(back.atom_count, 3);
  EXPECT_EQ(back.atoms[0].label, "Fe12");
  EXPECT_EQ(back.atoms[0].chem_symbol, "Fe");
  EXPECT_EQ(back.atoms[1].chem_symbol, "O1");  // the first two characters
  EXPECT_EQ(back.atoms[2].chem_symbol, "C");
  EXPECT_EQ(back.atoms[1].x, (vec3<float>{-0.25f, 1.5f, 0.5f}));
  for (const atom_record& a : back.atoms) {
    EXPECT_EQ(a.occ, 1.0f);
    EXPECT_EQ(a.biso, 0.0f);
    EXPECT_EQ(a.mult, 1);
    EXPECT_EQ(a.atom_number, 0);
  }
  EXPECT_EQ(back.atoms[0].free_values[0], 1.0f);
  EXPECT_EQ(back.atoms[0].free_values[9], 10.0f);
  EXPECT_EQ(back.atoms[0].free_values[10], 99.0f);  // other fields keep theirs
  EXPECT_EQ(back.atoms[0].sfac_symbol, "KEEP");
  EXPECT_EQ(back.atoms[0].charge, -1.0f);  // from the record
  EXPECT_EQ(back.atoms[2].moment, 7.0f);
}

TEST(AtomsCellCopies, TargetsTooSmallAreRefused) {
  const atom_list_record list =
      list_of({atom("A1", {0, 0, 0}), atom("A2", {0, 0, 0}), atom("A3", {0, 0, 0})});
  atoms_in_cell_record r;
  allocate_atoms_cell(2, 1, 1.0f, r);
  r.labels = {"X1", "X2"};
  init_err_atmd();
  atom_list_to_cell(list, r);  // 3 atoms, room for 2
  EXPECT_TRUE(err_atmd);
  EXPECT_EQ(r.atom_count, 2);
  EXPECT_EQ(r.labels, (std::vector<std::string>{"X1", "X2"}));

  // The list holds fewer atoms than the record's count.
  atom_list_record small;
  allocate_atom_list(1, small);
  small.atoms[0].label = "Mine";
  init_err_atmd();
  atoms_cell_to_list(r, small);
  EXPECT_TRUE(err_atmd);
  EXPECT_EQ(small.atom_count, 1);
  EXPECT_EQ(small.atoms[0].label, "Mine");

  // A count beyond the record's arrays (a second allocation for more atoms).
  allocate_atoms_cell(5, 1, 1.0f, r);
  EXPECT_EQ(r.atom_count, 5);
  atom_list_record big;
  allocate_atom_list(5, big);
  init_err_atmd();
  atoms_cell_to_list(r, big);
  EXPECT_TRUE(err_atmd);
  EXPECT_EQ(big.atoms[0].mult, 0);  // nothing copied
  init_err_atmd();
}

TEST(ExtendOverCell, CentrosymmetricP1bar) {
  const spacegroup_record g = group("P -1");
  atom_list_record out;
  atlist1_extencell_atlist2(g, list_of({atom("O1", {0.1f, 0.2f, 0.3f})}), out, true);
  ASSERT_EQ(out.atom_count, 2);
  ASSERT_EQ(out.atoms.size(), 2u);
  EXPECT_EQ(out.atoms[0].label, "O1");
  EXPECT_EQ(out.atoms[0].mult, 7);  // the first copy keeps every field
  EXPECT_EQ(out.atoms[0].biso, 1.5f);
  EXPECT_EQ(out.atoms[1].label, "O1_2");
  EXPECT_EQ(out.atoms[1].mult, 1);
  EXPECT_EQ(out.atoms[1].biso, 1.5f);
  EXPECT_EQ(out.atoms[0].occ, 1.0f);
  EXPECT_EQ(out.atoms[1].occ, 1.0f);
  EXPECT_TRUE(same_site(out.atoms[1].x, {0.9f, 0.8f, 0.7f}));
  for (float v : out.atoms[1].x) EXPECT_TRUE(v >= 0.0f && v < 1.0f);

  // On the centre: one atom collecting both operators.
  atlist1_extencell_atlist2(g, list_of({atom("O1", {0, 0, 0})}), out, true);
  ASSERT_EQ(out.atom_count, 1);
  EXPECT_EQ(out.atoms[0].occ, 2.0f);

  // Moved into the cell first; inactive atoms give nothing.
  atom_record off = atom("O2", {-0.25f, 0.5f, 0.5f});
  atom_record gone = atom("O3", {0.1f, 0.1f, 0.1f});
  gone.active = false;
  atlist1_extencell_atlist2(g, list_of({gone, off}), out, true);
  ASSERT_EQ(out.atom_count, 2);
  EXPECT_EQ(out.atoms[0].label, "O2");
  EXPECT_FLOAT_EQ(out.atoms[0].x[0], 0.75f);
  EXPECT_EQ(out.atoms[1].label, "O2_2");
  EXPECT_TRUE(same_site(out.atoms[1].x, {0.25f, 0.5f, 0.5f}));

  atlist1_extencell_atlist2(g, list_of({gone}), out, true);
  EXPECT_EQ(out.atom_count, 0);
  EXPECT_TRUE(out.atoms.empty());
}

// C 1 2/m 1: general position 8j, site 4i (x, 0, z) of symmetry m.
TEST(ExtendOverCell, CentredCellConventionalAndPrimitive) {
  const spacegroup_record g = group("C 1 2/m 1");
  ASSERT_EQ(g.multip, 8);
  const atom_list_record list =
      list_of({atom("C1", {0.1f, 0.2f, 0.3f}), atom("N1", {0.1f, 0.0f, 0.3f}, 0.5f)});
  struct Case {
    bool conventional;
    size_t general, special;
  };
  for (const Case& c : {Case{true, 8, 4}, Case{false, 4, 2}}) {
    SCOPED_TRACE(c.conventional);
    atom_list_record out;
    atlist1_extencell_atlist2(g, list, out, c.conventional);
    ASSERT_EQ(out.atoms.size(), c.general + c.special);
    EXPECT_EQ(out.atom_count, static_cast<int32_t>(c.general + c.special));
    for (size_t i = 0; i < c.general; ++i) {
      EXPECT_EQ(out.atoms[i].label, i == 0 ? "C1" : "C1_" + std::to_string(i + 1));
      EXPECT_EQ(out.atoms[i].occ, 1.0f);
    }
    // Each image of the site in the mirror is reached twice: occ doubles.
    std::vector<vec3<float>> sites;
    for (size_t i = c.general; i < out.atoms.size(); ++i) {
      EXPECT_EQ(out.atoms[i].occ, 1.0f);
      sites.push_back(out.atoms[i].x);
    }
    EXPECT_EQ(out.atoms[c.general].label, "N1");
    // 4i: (x,0,z), (-x,0,-z) and the same + (1/2,1/2,0).
    std::vector<vec3<float>> expected = {{0.1f, 0, 0.3f}, {0.9f, 0, 0.7f}};
    if (c.conventional) {
      expected.push_back({0.6f, 0.5f, 0.3f});
      expected.push_back({0.4f, 0.5f, 0.7f});
    }
    for (const vec3<float>& e : expected)
      EXPECT_EQ(std::count_if(sites.begin(), sites.end(),
                              [&](const vec3<float>& s) { return same_site(s, e); }),
                1);
  }
}

TEST(ExtendOverCell, LabelsAreCutTo20AndTheInputMayBeTheOutput) {
  const spacegroup_record g = group("P -1");
  atom_list_record l = list_of({atom("ABCDEFGHIJKLMNOPQRS", {0.1f, 0.2f, 0.3f})});
  atlist1_extencell_atlist2(g, l, l, true);
  ASSERT_EQ(l.atom_count, 2);
  EXPECT_EQ(l.atoms[0].label, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(l.atoms[1].label, "ABCDEFGHIJKLMNOPQRS_");
  EXPECT_TRUE(same_site(l.atoms[1].x, {0.9f, 0.8f, 0.7f}));
}

// Sites whose site symmetry contains an operator combined with a centring
// vector: in the primitive cell each site is one atom, and the operators
// without centring that fall on it again add to its occupancy. Counts from
// the multiplicities of International Tables divided by the number of
// centring vectors; the occupancy is the site-symmetry order, the order of
// the general position over the multiplicity of the site.
TEST(ExtendOverCell, PrimitiveCellHoldsEachCentredSiteOnce) {
  struct Case {
    const char* group;
    vec3<float> x;
    size_t conventional_count, primitive_count;
    float occ;
  };
  const Case cases[] = {
      {"C 1 2/c 1", {0.25f, 0.25f, 0.0f}, 4, 2, 2.0f},         // 4c, -1
      {"F d d d:1", {0.125f, 0.125f, 0.125f}, 16, 4, 2.0f},    // 16c, -1
      {"I 41/a:1", {0.0f, 0.25f, 0.125f}, 8, 4, 2.0f},         // 8c, -1
      {"I 41/a:1", {0.0f, 0.0f, 0.0f}, 4, 2, 4.0f},            // 4a, -4
      {"R -3 m", {0.0f, 0.0f, 0.5f}, 3, 1, 12.0f},             // 3b, -3m
      {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8, 2, 24.0f},        // 8c, -43m
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const spacegroup_record g = group(c.group);
    const atom_list_record list = list_of({atom("Cl1", c.x)});
    for (const bool conventional : {true, false}) {
      SCOPED_TRACE(conventional);
      atom_list_record out;
      atlist1_extencell_atlist2(g, list, out, conventional);
      ASSERT_EQ(out.atoms.size(), conventional ? c.conventional_count : c.primitive_count);
      for (size_t i = 0; i < out.atoms.size(); ++i) {
        EXPECT_FLOAT_EQ(out.atoms[i].occ, c.occ) << i;
        // Every atom is an image of the site ...
        bool image = false;
        for (int32_t k = 0; k < g.multip && !image; ++k)
          image = same_site(out.atoms[i].x, cs::applyso(g.symop[static_cast<size_t>(k)], c.x));
        EXPECT_TRUE(image) << i;
        // ... and, in the primitive cell, no two differ by a centring vector.
        for (size_t j = 0; j < i && !conventional; ++j)
          for (int32_t l = 0; l < g.num_lattice; ++l)
            EXPECT_FALSE(same_site(out.atoms[i].x, {out.atoms[j].x[0] + g.lattice_trans(0, l),
                                                    out.atoms[j].x[1] + g.lattice_trans(1, l),
                                                    out.atoms[j].x[2] + g.lattice_trans(2, l)}))
                << i << " " << j;
      }
    }
  }
  // C 1 2/c 1, 4c: (1/4,1/4,0) and (3/4,1/4,1/2) represent the two sites.
  atom_list_record out;
  atlist1_extencell_atlist2(group("C 1 2/c 1"), list_of({atom("Cl1", {0.25f, 0.25f, 0.0f})}),
                            out, false);
  ASSERT_EQ(out.atom_count, 2);
  EXPECT_EQ(out.atoms[0].label, "Cl1");
  EXPECT_TRUE(same_site(out.atoms[0].x, {0.25f, 0.25f, 0.0f}));
  EXPECT_EQ(out.atoms[1].label, "Cl1_2");
  EXPECT_TRUE(same_site(out.atoms[1].x, {0.75f, 0.25f, 0.5f}));
}

// Every special position of the Wyckoff table, at a representative with
// general values of its free parameters: the conventional cell holds the
// tabulated multiplicity of atoms, the primitive cell that multiplicity over
// the number of centring vectors, each with the site-symmetry order as its
// occupancy.
TEST(ExtendOverCell, EveryWyckoffSiteByItsTabulatedMultiplicity) {
  int sites = 0;
  for (int number = 1; number <= 230; ++number) {
    spacegroup_record g;
    cs::set_spacegroup(std::to_string(number), g);
    if (cs::err_symm) continue;
    for (int32_t o = 0; o < g.wyckoff.num_orbit; ++o) {
      const cs::wyckoff_site_record& w = g.wyckoff.orbit[static_cast<size_t>(o)];
      SCOPED_TRACE(std::to_string(number) + " " + w.str_orbit[0]);
      kvx_base::mat3<int32_t> rot{};
      vec3<float> tr{};
      cs::read_xsym(w.str_orbit[0], 1, rot, &tr, false);
      ASSERT_FALSE(cs::err_symm);
      const vec3<float> free{0.1357f, 0.2468f, 0.3791f};
      vec3<float> x{};
      for (int i = 0; i < 3; ++i)
        x[i] = static_cast<float>(rot[i][0]) * free[0] + static_cast<float>(rot[i][1]) * free[1] +
               static_cast<float>(rot[i][2]) * free[2] + tr[i];
      const float occ = static_cast<float>(g.multip) / static_cast<float>(w.multp);
      for (const bool conventional : {true, false}) {
        atom_list_record out;
        atlist1_extencell_atlist2(g, list_of({atom("X1", x)}), out, conventional);
        const int32_t count = conventional ? w.multp : w.multp / g.num_lattice;
        ASSERT_EQ(out.atom_count, count) << conventional;
        for (const atom_record& a : out.atoms) EXPECT_FLOAT_EQ(a.occ, occ) << conventional;
      }
      ++sites;
    }
  }
  EXPECT_GT(sites, 1000);
}
