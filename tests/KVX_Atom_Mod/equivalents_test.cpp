// Equivalent-atom lists and the images written into an atoms-in-cell
// record: counts from the site multiplicities of International Tables,
// positions and listings worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../KVX_Cryst_Types/test_files.h"
#include "KVX_Atom_Mod.h"
#include "symmetry_fixtures.h"

using namespace kvx_atom_typedef;
using namespace atom_fixtures;
using namespace cell_test_files;
namespace cs = kvx_crystallographic_symmetry;

namespace {

// A negative n would become a huge size_t and make the string constructor throw, so the column
// arithmetic in the expected lines must stay at zero or above.
std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The symbol is the first character of the label alone, so Fe1 gets F and Ca12 gets C. The
// occupancy of 0.5 is a known value that lets a test see whether a call has altered the atom.
atom_record atom(const std::string& label, vec3<float> x) {
  atom_record a;
  a.label = label;
  a.chem_symbol = label.substr(0, 1);
  a.x = x;
  a.occ = 0.5f;
  return a;
}

// With right angles each Cartesian coordinate is the fraction times its edge, and the three edges
// differ so that swapped axes would show: (0.1, 0.2, 0.3) becomes (0.5, 2, 6).
crystal_cell_record orthogonal_cell() {
  crystal_cell_record c;
  kvx_crystal_metrics::set_crystal_cell({5, 10, 20}, {90, 90, 90}, c);
  return c;
}

// Sites are stored one per column with x, y, z in rows 0 to 2. Columns count from zero, and first
// + count must not exceed the number of columns.
std::vector<vec3<float>> columns_of(const Mat<float>& m, int first, int count) {
  std::vector<vec3<float>> v;
  for (int c = first; c < first + count; ++c) v.push_back({m(0, c), m(1, c), m(2, c)});
  return v;
}

// Every expected site appears exactly once among the found ones.
void expect_sites(const std::vector<vec3<float>>& found, const std::vector<vec3<float>>& expected) {
  // Equal sizes together with one match for each expected site make the two sets correspond one to
  // one, in whatever order they were generated. This holds only while the expected sites are
  // distinct. A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_EQ(found.size(), expected.size());
  for (const vec3<float>& e : expected)
    EXPECT_EQ(std::count_if(found.begin(), found.end(),
                            [&](const vec3<float>& f) { return same_site(f, e); }),
              1)
        << e[0] << " " << e[1] << " " << e[2];
}

// Sizes the arrays for n atoms of up to m images each, so n * m columns are the limit that multi
// has to respect.
atoms_in_cell_record room_for(int32_t n, int32_t m) {
  atoms_in_cell_record c;
  allocate_atoms_cell(n, m, 1.0f, c);
  return c;
}

}  // namespace

// P 1 21/c 1: 4e (x,y,z), (-x,y+1/2,-z+1/2), (-x,-y,-z), (x,-y+1/2,z+1/2); 2a at the origin.
TEST(EquivalentAtoms, MonoclinicGeneralAndSpecialPositions) {
  const spacegroup_record g = group("P 21/c");
  atom_list_record list = list_of({atom("O1", {0.1f, 0.2f, 0.3f}), atom("Fe1", {0, 0, 0})});
  // Worked from the operators above and brought into the cell: the second is (-0.1, 0.7, 0.2), so
  // x becomes 0.9, and the fourth is (0.1, -0.2 + 0.5, 0.3 + 0.5) = (0.1, 0.3, 0.8).
  const std::vector<vec3<float>> general = {
      {0.1f, 0.2f, 0.3f}, {0.9f, 0.7f, 0.2f}, {0.9f, 0.8f, 0.7f}, {0.1f, 0.3f, 0.8f}};
  // Inversion leaves the origin where it is, and the screw axis and the glide plane both take it
  // to (0, 1/2, 1/2). Four operators therefore give two distinct sites.
  const std::vector<vec3<float>> origin = {{0, 0, 0}, {0, 0.5f, 0.5f}};

  atom_equiv_list_record eq;
  set_atom_equiv_list(g, orthogonal_cell(), list, eq);
  ASSERT_EQ(eq.atom_count, 2);
  ASSERT_EQ(eq.atoms.size(), 2u);
  EXPECT_EQ(eq.atoms[0].mult, 4);
  EXPECT_EQ(eq.atoms[0].chem_symbol, "O");
  EXPECT_EQ(eq.atoms[0].labels, (std::vector<std::string>{"O1_1", "O1_2", "O1_3", "O1_4"}));
  expect_sites(columns_of(eq.atoms[0].x, 0, 4), general);
  EXPECT_EQ(eq.atoms[1].mult, 2);
  EXPECT_EQ(eq.atoms[1].labels, (std::vector<std::string>{"Fe1_1", "Fe1_2"}));
  expect_sites(columns_of(eq.atoms[1].x, 0, 2), origin);

  // There is room for two general positions, 8 columns, of which the 4 + 2 images fill only 6. The
  // arrays keep their size, so atom_count tells how much of them is meaningful.
  atoms_in_cell_record c = room_for(2, g.multip);
  multi(6, false, true, g, list, c);
  EXPECT_EQ(c.atom_count, 6);
  EXPECT_EQ(list.atoms[0].mult, 4);
  EXPECT_EQ(list.atoms[1].mult, 2);
  EXPECT_EQ(list.atoms[0].occ, 0.5f);  // nothing else of the atom changes
  // Images are packed without gaps: the second atom starts at column 4, straight after the four
  // images of the first, and not at a fixed stride of g.multip.
  EXPECT_EQ(std::vector<std::string>(c.labels.begin(), c.labels.begin() + 6),
            (std::vector<std::string>{"O1_1", "O1_2", "O1_3", "O1_4", "Fe1_1", "Fe1_2"}));
  expect_sites(columns_of(c.xyz, 0, 4), general);
  expect_sites(columns_of(c.xyz, 4, 2), origin);
}

// C 1 2/m 1 and P n n n (origin choice 1, centre off the origin).
TEST(EquivalentAtoms, CentringCopiesAndPrimitiveCell) {
  struct Case {
    const char* symbol;
    int32_t conventional, primitive;
  };
  // The conventional count is the primitive one times the lattice points per cell: 2 for C and I,
  // 4 for F (48 * 4 = 192) and 1 for P, where both counts agree. The atom sits on no symmetry
  // element, so no image coincides with another.
  for (const Case& k : {Case{"C 1 2/m 1", 8, 4}, Case{"I m m m", 16, 8}, Case{"P n n n:1", 8, 8},
                        Case{"F m -3 m", 192, 48}}) {
    SCOPED_TRACE(k.symbol);
    const spacegroup_record g = group(k.symbol);
    atom_list_record list = list_of({atom("C1", {0.11f, 0.23f, 0.37f})});
    atom_equiv_list_record eq;
    set_atom_equiv_list(g, orthogonal_cell(), list, eq);
    ASSERT_EQ(eq.atoms.size(), 1u);
    EXPECT_EQ(eq.atoms[0].mult, k.conventional);
    EXPECT_EQ(eq.atoms[0].x.cols(), k.conventional);
    atoms_in_cell_record c = room_for(1, g.multip);
    multi(6, false, true, g, list, c);
    EXPECT_EQ(list.atoms[0].mult, k.conventional);
    EXPECT_EQ(c.atom_count, k.conventional);
    // The same list and record are used again, so this also checks that multi overwrites mult and
    // atom_count and does not add to them: for C 1 2/m 1 the 8 of the first call becomes 4.
    multi(6, false, false, g, list, c);
    EXPECT_EQ(list.atoms[0].mult, k.primitive);
    EXPECT_EQ(c.atom_count, k.primitive);
  }
}

TEST(EquivalentAtoms, ReductionAndComparisonDiffer) {
  const spacegroup_record g = group("P -1");
  // Image 1: reduced by set_atom_equiv_list, as stored by multi.
  atom_list_record list = list_of({atom("O1", {-0.25f, 1.5f, 0.5f})});
  atom_equiv_list_record eq;
  set_atom_equiv_list(g, orthogonal_cell(), list, eq);
  EXPECT_TRUE(same_site(columns_of(eq.atoms[0].x, 0, 1)[0], {0.75f, 0.5f, 0.5f}));
  // Quarters and halves are exact in binary, so -0.25 + 1 and 1.5 - 1 can be compared without a
  // tolerance.
  EXPECT_EQ(eq.atoms[0].x(0, 0), 0.75f);
  EXPECT_EQ(eq.atoms[0].x(1, 0), 0.5f);
  atoms_in_cell_record c = room_for(1, 2);
  multi(6, false, true, g, list, c);
  // The first image keeps the coordinates as the atom gave them, even outside the cell. Code that
  // reads xyz cannot assume that each column lies between 0 and 1.
  EXPECT_EQ(c.xyz(0, 0), -0.25f);
  EXPECT_EQ(c.xyz(1, 0), 1.5f);
  EXPECT_EQ(c.xyz(0, 1), 0.25f);  // later images reduced

  // 0.000001 and its inverse 0.999999 are one site across the cell edge,
  // for both.
  list = list_of({atom("O1", {0.000001f, 0.0f, 0.0f})});
  set_atom_equiv_list(g, orthogonal_cell(), list, eq);
  EXPECT_EQ(eq.atoms[0].mult, 1);
  multi(6, false, true, g, list, c);
  EXPECT_EQ(list.atoms[0].mult, 1);
  EXPECT_EQ(c.atom_count, 1);

  // An empty list: no entries, no images.
  atom_list_record none;
  set_atom_equiv_list(g, orthogonal_cell(), none, eq);
  EXPECT_EQ(eq.atom_count, 0);
  EXPECT_TRUE(eq.atoms.empty());
  // Both eq and c still hold one atom from the calls before, so the zeros show that an empty list
  // resets the output.
  multi(6, false, true, g, none, c);
  EXPECT_EQ(c.atom_count, 0);
}

TEST(EquivalentAtoms, ImageLabels) {
  const spacegroup_record g = group("F m -3 m");
  // Both atoms share one position because only their labels matter here. The second label has 18
  // characters, which leaves two for a suffix within a limit of 20.
  atom_list_record list = list_of({atom("O1", {0.11f, 0.23f, 0.37f}),
                                   atom("ABCDEFGHIJKLMNOPQR", {0.11f, 0.23f, 0.37f})});
  atom_equiv_list_record eq;
  set_atom_equiv_list(g, orthogonal_cell(), list, eq);
  ASSERT_EQ(eq.atoms[0].mult, 192);
  EXPECT_EQ(eq.atoms[0].labels[9], "O1_10");
  EXPECT_EQ(eq.atoms[0].labels[99], "O1_100");
  EXPECT_EQ(eq.atoms[0].labels[191], "O1_192");
  // No room for the suffix: the label is shortened, the suffix kept whole.
  EXPECT_EQ(eq.atoms[1].labels[0], "ABCDEFGHIJKLMNOPQR_1");
  // Suffix _10 takes three characters and leaves 17 of the label, and _192 takes four and leaves
  // 16.
  EXPECT_EQ(eq.atoms[1].labels[9], "ABCDEFGHIJKLMNOPQ_10");
  EXPECT_EQ(eq.atoms[1].labels[191], "ABCDEFGHIJKLMNOP_192");
  // std::unique drops only neighbouring duplicates, hence the sort first. Shortened labels stay
  // distinct because the number at their end is never cut.
  std::vector<std::string> sorted = eq.atoms[1].labels;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());

  atoms_in_cell_record c = room_for(2, g.multip);
  multi(6, false, true, g, list, c);
  // The first atom occupies entries 0 to 191, so the hundredth image of the second is at 192 + 99.
  EXPECT_EQ(c.labels[192 + 99], "ABCDEFGHIJKLMNOP_100");
}

TEST(EquivalentAtoms, MultiStopsAtTheEndOfTheRecord) {
  const spacegroup_record g = group("P 21/c");
  atom_list_record list = list_of({atom("O1", {0.1f, 0.2f, 0.3f}), atom("O2", {0.3f, 0.2f, 0.1f})});
  list.atoms[1].mult = 9;
  atoms_in_cell_record c = room_for(1, 6);  // room for six images of eight
  c.labels.resize(5);                       // the shortest array bounds it
  // err_atmd is shared by the whole module, so it is cleared first to make sure that the flag seen
  // below comes from this call.
  init_err_atmd();
  multi(6, false, true, g, list, c);
  EXPECT_TRUE(err_atmd);
  // O1 takes entries 0 to 3 and O2_1 takes entry 4. The next image has no label slot, so multi
  // stops there, raises the flag and keeps what it has stored.
  EXPECT_EQ(c.atom_count, 5);
  EXPECT_EQ(c.labels[4], "O2_1");
  EXPECT_EQ(list.atoms[0].mult, 4);
  EXPECT_EQ(c.xyz.cols(), 6);
  init_err_atmd();
  atoms_in_cell_record unsized;
  // A stale count that must be brought down to 0 when there is nowhere to store an image.
  unsized.atom_count = 12;
  multi(6, false, true, g, list, unsized);  // no arrays at all
  EXPECT_TRUE(err_atmd);
  EXPECT_EQ(unsized.atom_count, 0);
  // Leaves the shared flag cleared for the tests that run after this one.
  init_err_atmd();
}

TEST(EquivalentAtoms, EquivalentListListing) {
  const spacegroup_record g = group("P -1");
  atom_list_record list = list_of({atom("O1", {0.1f, 0.2f, 0.3f})});
  atom_equiv_list_record eq;
  const auto lines = capture("equiv.txt", [&](int u) {
    set_atom_equiv_list(g, orthogonal_cell(), list, eq, u);
  });
  // Labels are padded to 20 columns, so O1 is followed by 18 blanks and O1_1 by 16. The second
  // image is at Cartesian (0.9 * 5, 0.8 * 10, 0.7 * 20) = (4.5, 8, 14).
  const std::vector<std::string> expected = {
      "",
      "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ",
      "     =============================================== ",
      "",
      "",
      " => Equivalent positions of atom: O1" + sp(18),
      "                                    x         y         z          Xc        Yc        Zc",
      sp(7) + "O1_1" + sp(16) + sp(2) + "   0.10000   0.20000   0.30000" + sp(2) +
          "   0.50000   2.00000   6.00000",
      sp(7) + "O1_2" + sp(16) + sp(2) + "   0.90000   0.80000   0.70000" + sp(2) +
          "   4.50000   8.00000  14.00000",
      "",
      "",
  };
  EXPECT_EQ(lines, expected);
  // With no atoms the title block is still written, followed by blank lines and no column heading.
  EXPECT_EQ(capture("equiv0.txt", [&](int u) {
              set_atom_equiv_list(g, orthogonal_cell(), atom_list_record{}, eq, u);
            }),
            (std::vector<std::string>{expected[0], expected[1], expected[2], "", "", ""}));
}

TEST(EquivalentAtoms, MultiListing) {
  const spacegroup_record g = group("P -1");
  atom_record ca = atom("Ca12", {0.1f, 0.2f, 0.3f});
  ca.moment = 1.5f;
  ca.charge = -2.0f;
  atom_list_record list = list_of({ca});
  atoms_in_cell_record c = room_for(1, 2);
  const std::string tail = sp(2) + "   0.10000   0.20000   0.30000   M =  1.500 Q = -2.000";
  const std::string tail2 = sp(2) + "   0.90000   0.80000   0.70000   M =  1.500 Q = -2.000";
  struct Case {
    bool conventional;
    const char *title, *rule;
  };
  // P -1 has no centring, so both modes give the same two images, and only the title and its
  // underline may differ.
  for (const Case& k : {Case{true, "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ",
                             "     =============================================== "},
                        Case{false, "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL ",
                             "     =========================================== "}}) {
    const auto lines =
        capture("multi.txt", [&](int u) { multi(u, true, k.conventional, g, list, c); });
    const std::vector<std::string> expected = {
        "", k.title, k.rule, "", "", " => Equivalent positions of atom: Ca12 ",
        sp(7) + "Ca12_" + tail, sp(7) + "Ca12_" + tail2, "", ""};
    EXPECT_EQ(lines, expected);
  }
  // Index 1 is the second image: charge and moment are carried over to it from the atom unchanged.
  EXPECT_EQ(c.charge[1], -2.0f);
  EXPECT_EQ(c.moment[1], 1.5f);
  // Without print nothing is written, whatever the unit.
  EXPECT_EQ(capture("multi0.txt", [&](int) { multi(6, false, true, g, list, c); }),
            std::vector<std::string>{});
}
