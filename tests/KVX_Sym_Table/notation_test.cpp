// Crystal systems, Laue classes, point groups and centrings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"

namespace kst = kvx_symmetry_tables;
using kvx_base::trimmed;

// The entries are fixed-width texts whose padding is part of the value. Comparisons without
// trimmed() therefore check the blanks too, while those with it check only the wording.
TEST(Notation, WidthsAndStatedEntries) {
  for (const auto& s : kst::sys_cry) EXPECT_EQ(s.size(), 12u);
  for (const auto& s : kst::laue_class) EXPECT_EQ(s.size(), 5u);
  for (const auto& s : kst::point_group) EXPECT_EQ(s.size(), 5u);
  for (const auto& s : kst::latt) {
    EXPECT_EQ(s.size(), 51u);
    EXPECT_EQ(s.substr(0, 2), "  ");
  }
  EXPECT_EQ(trimmed(kst::sys_cry[0]), "Triclinic");
  // This name has exactly 12 letters and fills its field, so it needs no trimming.
  EXPECT_EQ(kst::sys_cry[2], "Orthorhombic");
  EXPECT_EQ(trimmed(kst::sys_cry[6]), "Cubic");
  EXPECT_EQ(kst::laue_class[5], "-3 R ");
  EXPECT_EQ(kst::laue_class[6], "-3m R");
  EXPECT_EQ(trimmed(kst::point_group[7]), "m2m");
  EXPECT_EQ(trimmed(kst::point_group[8]), "2mm");
  // Centring lines: entry 1 alone has no "+", entries 7 and 8 fill the field.
  EXPECT_EQ(trimmed(kst::latt[0]), "  P: { 000 }");
  EXPECT_EQ(kst::latt[6], "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+");
  EXPECT_EQ(kst::latt[7].back(), '+');
  for (size_t c = 1; c < 8; ++c) EXPECT_EQ(trimmed(kst::latt[c]).back(), '+') << c;
  const char letters[] = "PABCIRFZ";
  // The two leading blanks put the letter at position 2, with its colon after it; for c = 5 the
  // expected pair is "R:". The loop ends at 8 to leave out the terminating null of the array.
  for (size_t c = 0; c < 8; ++c) EXPECT_EQ(kst::latt[c].substr(2, 2), std::string(1, letters[c]) + ":");
}

// Laue classes 15, 16 and point groups 40, 41 are the older spellings,
// without the bar, of 13, 14 and 36, 39.
TEST(Notation, OlderCubicForms) {
  // Trimming comes first so that the shorter spelling can be compared whatever its padding: "m-3m"
  // becomes "m3m".
  const auto without_bar = [](std::string_view s) {
    std::string t = trimmed(s);
    t.erase(std::remove(t.begin(), t.end(), '-'), t.end());
    return t;
  };
  EXPECT_EQ(trimmed(kst::laue_class[14]), without_bar(kst::laue_class[12]));
  EXPECT_EQ(trimmed(kst::laue_class[15]), without_bar(kst::laue_class[13]));
  EXPECT_EQ(trimmed(kst::point_group[39]), without_bar(kst::point_group[35]));
  EXPECT_EQ(trimmed(kst::point_group[40]), without_bar(kst::point_group[38]));
  EXPECT_EQ(trimmed(kst::laue_class[13]), "m-3m");
  EXPECT_EQ(trimmed(kst::point_group[38]), "m-3m");
}

// Vector 1 is null; the others are the centring translations, whose sum with
// any other modulo 1 stays in the set (they form a group).
TEST(Notation, CentringVectors) {
  // The table parameter is generic because the lists hold 2, 3 or 4 vectors. A size mismatch ends
  // the check of that table only, as the assertion returns from the lambda and not from the test.
  const auto check = [](const auto& t, std::vector<std::array<double, 3>> expected) {
    ASSERT_EQ(t.size(), expected.size());
    for (size_t v = 0; v < t.size(); ++v)
      for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t[v][i], static_cast<float>(expected[v][i])) << v << " " << i;
    // Pairs of a vector with itself are included. In the R list twice vector 2 is (4/3, 2/3, 2/3),
    // which is vector 3 plus the lattice translation (1, 0, 0).
    for (const auto& a : t)
      for (const auto& b : t) {
        bool found = false;
        for (const auto& c : t) {
          bool same = true;
          for (size_t i = 0; i < 3; ++i) {
            const double d = a[i] + b[i] - c[i];
            // The sum a + b equals c modulo 1 when each difference is a whole number. For F, (0,
            // 1/2, 1/2) + (1/2, 0, 1/2) - (1/2, 1/2, 0) gives (0, 0, 1). The tolerance absorbs the
            // rounding of thirds stored as floats.
            same = same && std::fabs(d - std::round(d)) < 1e-6;
          }
          found = found || same;
        }
        EXPECT_TRUE(found);
      }
  };
  check(kst::ltr_a, {{0, 0, 0}, {0, 0.5, 0.5}});
  check(kst::ltr_b, {{0, 0, 0}, {0.5, 0, 0.5}});
  check(kst::ltr_c, {{0, 0, 0}, {0.5, 0.5, 0}});
  check(kst::ltr_i, {{0, 0, 0}, {0.5, 0.5, 0.5}});
  // The thirds are given as doubles and narrowed to float inside the check, so that exact equality
  // with the stored floats is possible.
  check(kst::ltr_r, {{0, 0, 0}, {2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}});
  check(kst::ltr_f, {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}});
  EXPECT_EQ(kst::ltr_r[1][0], 0.6666667f);
  EXPECT_EQ(kst::ltr_r[1][1], 0.33333334f);
}
