// Merging an atom list with peaks: matches within 0.25 angstrom directly or
// through an operator, the order of the merged list and the new atoms'
// labels, worked by hand in a 10 angstrom cubic cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KVX_Atom_Mod.h"
#include "symmetry_fixtures.h"

using namespace kvx_atom_typedef;
using namespace atom_fixtures;
namespace cs = kvx_crystallographic_symmetry;

namespace {

crystal_cell_record cubic10() {
  crystal_cell_record c;
  kvx_crystal_metrics::set_crystal_cell({10, 10, 10}, {90, 90, 90}, c);
  return c;
}

// The nonzero biso tells an atom copied from the list from one made out of a peak, whose biso is
// 0.
atom_record atom(const std::string& label, vec3<float> x) {
  atom_record a;
  a.label = label;
  a.chem_symbol = "C";
  a.x = x;
  a.occ = 1.0f;
  a.biso = 2.5f;
  a.mult = 2;
  return a;
}

// Each peak is one column: x, y, z in rows 0 to 2 and the height in row 3.
Mat<float> peaks_of(const std::vector<std::array<float, 4>>& p) {
  Mat<float> m(4, static_cast<int>(p.size()));
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < 4; ++i) m(i, j) = p[static_cast<size_t>(j)][static_cast<size_t>(i)];
  return m;
}

std::vector<std::string> labels(const atom_list_record& l) {
  std::vector<std::string> v;
  for (const atom_record& a : l.atoms) v.push_back(a.label);
  return v;
}

}  // namespace

TEST(MergeAtomsPeaks, MatchesDirectlyAndThroughOperators) {
  const spacegroup_record g = group("P -1");
  const atom_list_record atoms = list_of({atom("A1", {0.1f, 0.1f, 0.1f}),
                                          atom("A2", {0.3f, 0.3f, 0.3f}),
                                          atom("A3", {0.6f, 0.2f, 0.4f})});
  // The first peak matches only through inversion: -0.7 + 1 = 0.3 on each axis, which is A2. The
  // third matches A3 directly.
  const Mat<float> peaks = peaks_of({
      {0.7f, 0.7f, 0.7f, 9.0f},      // the inverse of A2
      {1.2f, -0.3f, 0.5f, 4.0f},     // near nothing, outside the cell
      {0.61f, 0.2f, 0.4f, 8.0f},     // 0.1 angstrom from A3
  });
  atom_list_record merged;
  init_err_atmd();
  merge_atoms_peaks(cubic10(), atoms, 3, peaks, g, merged);
  EXPECT_FALSE(err_atmd);
  ASSERT_EQ(merged.atom_count, 4);
  ASSERT_EQ(merged.atoms.size(), 4u);
  // Atoms with a peak come first, then atoms without one, then the peaks left over. The new label
  // counts the place in the merged list, so the second peak becomes Pk_4.
  EXPECT_EQ(labels(merged), (std::vector<std::string>{"A2", "A3", "A1", "Pk_4"}));
  // A matched atom has its chemical symbol replaced by the number of its peak, right-aligned in
  // two characters. An unmatched atom such as A1 keeps its symbol.
  EXPECT_EQ(merged.atoms[0].chem_symbol, " 1");
  EXPECT_EQ(merged.atoms[1].chem_symbol, " 3");
  EXPECT_EQ(merged.atoms[2].chem_symbol, "C");
  EXPECT_EQ(merged.atoms[0].x, (vec3<float>{0.3f, 0.3f, 0.3f}));  // copied whole
  EXPECT_EQ(merged.atoms[0].biso, 2.5f);
  const atom_record& pk = merged.atoms[3];
  EXPECT_EQ(pk.chem_symbol, "**");
  EXPECT_EQ(pk.x, (vec3<float>{1.2f, -0.3f, 0.5f}));  // not reduced
  // The height of the peak is stored as the occupancy of the new atom.
  EXPECT_EQ(pk.occ, 4.0f);
  EXPECT_TRUE(pk.active);
  EXPECT_EQ(pk.mult, 2);  // general position of P -1
  EXPECT_EQ(pk.biso, 0.0f);
  EXPECT_EQ(pk.info, "None");
  EXPECT_EQ(atoms.atoms[0].label, "A1");  // input unchanged
}

TEST(MergeAtomsPeaks, LaterPeakWinsAndNoNeighbouringCellIsTried) {
  // P 1 has the identity alone, so matches can only be direct.
  const spacegroup_record g = group("P 1");
  const atom_list_record atoms =
      list_of({atom("A1", {0.5f, 0.5f, 0.5f}), atom("B1", {0.01f, 0.3f, 0.3f})});
  // The third peak and B1 differ by 0.98 in x. Without trying the neighbouring cell this counts as
  // 9.8 angstrom, so the peak becomes a new atom.
  const Mat<float> peaks = peaks_of({
      {0.51f, 0.5f, 0.5f, 1.0f},   // 0.1 angstrom from A1
      {0.5f, 0.52f, 0.5f, 2.0f},   // 0.2 angstrom from A1: recorded
      {0.99f, 0.3f, 0.3f, 3.0f},   // 0.2 angstrom from B1 across the face
  });
  atom_list_record merged;
  merge_atoms_peaks(cubic10(), atoms, 3, peaks, g, merged);
  EXPECT_EQ(labels(merged), (std::vector<std::string>{"A1", "B1", "Pk_3", "Pk_4"}));
  // Peak 2 replaces peak 1 although it is farther from A1: the last match counts, not the nearest.
  EXPECT_EQ(merged.atoms[0].chem_symbol, " 2");
  // The heights identify the peaks. Height 1 shows that the displaced first peak is not lost but
  // returns as a new atom.
  EXPECT_EQ(merged.atoms[2].occ, 1.0f);
  EXPECT_EQ(merged.atoms[3].occ, 3.0f);
  EXPECT_EQ(merged.atoms[3].mult, 1);
}

TEST(MergeAtomsPeaks, NewAtomsAreNumberedByTheirPlace) {
  const spacegroup_record g = group("P 1");
  std::vector<atom_record> five;
  // The atoms stand 1 angstrom apart along x, so no peak can lie within the limit of two of them.
  for (int i = 1; i <= 5; ++i) five.push_back(atom("C" + std::to_string(i), {0.1f * i, 0, 0}));
  const Mat<float> peaks = peaks_of({{0.5f, 0.5f, 0.5f, 1}, {0.2f, 0, 0, 1}, {0.6f, 0.5f, 0.5f, 1},
                                     {0.4f, 0, 0, 1}, {0.7f, 0.5f, 0.5f, 1}});
  atom_list_record merged;
  merge_atoms_peaks(cubic10(), list_of(five), 5, peaks, g, merged);
  EXPECT_EQ(labels(merged),
            (std::vector<std::string>{"C2", "C4", "C1", "C3", "C5", "Pk_6", "Pk_7", "Pk_8"}));
  // New atoms keep the order of the peaks: peaks 1, 3 and 5 take places 6, 7 and 8.
  EXPECT_EQ(merged.atoms[5].x, (vec3<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(merged.atoms[7].x, (vec3<float>{0.7f, 0.5f, 0.5f}));

  // No atoms: the peaks in their order; no peaks: a copy of the list.
  merge_atoms_peaks(cubic10(), atom_list_record{}, 3, peaks, g, merged);
  EXPECT_EQ(labels(merged), (std::vector<std::string>{"Pk_1", "Pk_2", "Pk_3"}));
  // A count of 0 makes an empty matrix acceptable, whereas a count of 1 with the same matrix is
  // refused.
  merge_atoms_peaks(cubic10(), list_of(five), 0, Mat<float>(), g, merged);
  EXPECT_EQ(labels(merged), (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5"}));
  merge_atoms_peaks(cubic10(), atom_list_record{}, 0, Mat<float>(), g, merged);
  EXPECT_EQ(merged.atom_count, 0);
  EXPECT_TRUE(merged.atoms.empty());
}

TEST(MergeAtomsPeaks, SpecialPositionsWideNumbersAndNaN) {
  const spacegroup_record g = group("P -1");
  // The filler peaks all share one position and still become separate atoms, since peaks are not
  // compared with each other. The total is 1 atom + 99 unmatched peaks = 100.
  std::vector<std::array<float, 4>> p(100, {0.13f, 0.27f, 0.41f, 1.0f});
  p[0] = {0.5f, 0.0f, 0.5f, 1.0f};  // a centre of symmetry
  // Comparisons with NaN are false, so this peak matches nothing and is carried over as a new
  // atom.
  p[1] = {std::numeric_limits<float>::quiet_NaN(), 0.3f, 0.3f, 1.0f};
  p[99] = {0.3f, 0.3f, 0.3f, 1.0f};  // on the atom
  atom_list_record merged;
  merge_atoms_peaks(cubic10(), list_of({atom("A1", {0.3f, 0.3f, 0.3f})}), 100, peaks_of(p), g,
                    merged);
  ASSERT_EQ(merged.atom_count, 100);
  // The number 100 needs three digits and the field has two, so it is filled with asterisks.
  EXPECT_EQ(merged.atoms[0].chem_symbol, "**");  // peak 100 as I2
  EXPECT_EQ(merged.atoms[1].label, "Pk_2");
  // Inversion takes (0.5, 0, 0.5) to (-0.5, 0, -0.5), the same site one cell away, so the
  // multiplicity is 1 and not 2.
  EXPECT_EQ(merged.atoms[1].mult, 1);
  EXPECT_EQ(merged.atoms[2].label, "Pk_3");
  EXPECT_TRUE(std::isnan(merged.atoms[2].x[0]));
  EXPECT_EQ(merged.atoms[99].label, "Pk_100");
}

TEST(MergeAtomsPeaks, PeakArraysTooSmallAreRefused) {
  const spacegroup_record g = group("P 1");
  const atom_list_record atoms = list_of({atom("A1", {0.3f, 0.3f, 0.3f})});
  struct Case {
    int32_t count;
    Mat<float> peaks;
  };
  // In turn: fewer columns than the count, three rows where four are needed, and no data at all.
  const Case cases[] = {{3, Mat<float>(4, 2)}, {1, Mat<float>(3, 5)}, {1, Mat<float>()}};
  for (const Case& c : cases) {
    // Starting from a filled list shows that a refusal empties the result and leaves no old atoms
    // behind.
    atom_list_record merged = atoms;
    init_err_atmd();
    merge_atoms_peaks(cubic10(), atoms, c.count, c.peaks, g, merged);
    EXPECT_TRUE(err_atmd);
    EXPECT_EQ(merged.atom_count, 0);
    EXPECT_TRUE(merged.atoms.empty());
  }
  init_err_atmd();
}
