// The settings table: whole-table rules of the columns, first-match look-ups
// as the space-group builder performs them, and rows named by their index.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"

namespace kst = kvx_symmetry_tables;
using kvx_base::trimmed;

namespace {

// Row numbers here count from 1, so row(1) is spgr_info[0]. at() checks the bound: row(0), which
// is what a failed find_row leads to, turns into a huge index and throws std::out_of_range instead
// of reading outside the table.
const kst::spgr_info_row& row(int i) { return kst::spgr_info.at(static_cast<size_t>(i - 1)); }

// The builder's scans: first row from row 1 whose field equals the key.
enum class Key { hm, hall_any_case, hall_exact, number };

// Returns the 1-based row, or 0 when nothing matches, so the result can go straight to row(). The
// scan runs upwards and stops at the first hit; where a symbol or group number occurs more than
// once, the lowest row wins.
int find_row(Key how, const std::string& text) {
  const int n = static_cast<int>(kst::spgr_info.size());
  if (how == Key::number) {
    // std::stoi throws on text that does not start with a number, so a Key::number search needs a
    // decimal group number.
    const int g = std::stoi(text);
    for (int i = 1; i <= n; ++i)
      if (row(i).group_number == g) return i;
    return 0;
  }
  // 12 and 16 are the stored widths of the H-M and Hall columns. Key and field are both brought to
  // this length before they are compared, so trailing padding does not decide a match.
  const int len = how == Key::hm ? 12 : 16;
  std::string key = kvx_base::fit(kvx_base::adjustl(text), len);
  // The key is upper-cased for both searches that ignore case, but only the Hall field is
  // upper-cased in the loop below. The H-M column needs no such step because it is stored in
  // capitals, a rule that TextFieldsWidthsAndForm checks.
  if (how != Key::hall_exact) key = kvx_base::upper(key);
  for (int i = 1; i <= n; ++i) {
    // A copy of the field, so the upper-casing that follows leaves the table itself unchanged.
    std::string field = how == Key::hm ? row(i).hm_symbol : row(i).hall_symbol;
    if (how == Key::hall_any_case) field = kvx_base::upper(field);
    if (kvx_base::fit(field, len) == key) return i;
  }
  return 0;
}

class Settings : public ::testing::Test {
 protected:
  // Filling the table before each test lets any of them run alone or in any order.
  void SetUp() override { kst::set_spgr_info(); }
};

// Splits at blanks, so the padding of a stored symbol yields no empty word. For an H-M symbol word
// 0 starts with the lattice letter and the axis symbols follow: "P N M 21" gives P, N, M, 21.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Laue index by group number; the rhombohedral-axes rows have their own.
int expected_laue(int g, const std::string& code) {
  // The code has to be trimmed by the caller, since a padded "R" would not match. The test comes
  // first because the group number alone cannot decide: group 146 gives 6 on its R row (499) and 8
  // on its H row (498).
  if (code == "R") return (g == 146 || g == 148) ? 6 : 7;
  if (g <= 2) return 1;
  if (g <= 15) return 2;
  if (g <= 74) return 3;
  if (g <= 88) return 4;
  if (g <= 142) return 5;
  if (g <= 148) return 8;
  // These groups lie among others that give 9, so they must be picked out before the next range
  // check: 149 returns 10 here, while 150 falls through to 9.
  for (int x : {149, 151, 153, 157, 159, 162, 163})
    if (g == x) return 10;
  if (g <= 167) return 9;
  if (g <= 176) return 11;
  if (g <= 194) return 12;
  if (g <= 206) return 13;
  return 14;
}

// Point-group index by group number; in groups 25-46 by the place of the
// two-fold axis in the H-M symbol (first 9, second 8, third 7).
int expected_pg(int g, const std::string& hm) {
  // Ranges in which a single index holds for every group. Two stretches are left out on purpose,
  // 25-46 and 149-163, because the index changes inside them; they are handled after the loop.
  struct R { int lo, hi, pg; };
  static const R ranges[] = {
      {1, 1, 1},     {2, 2, 2},     {3, 5, 3},     {6, 9, 4},     {10, 15, 5},   {16, 24, 6},
      {47, 74, 10},  {75, 80, 11},  {81, 82, 12},  {83, 88, 13},  {89, 98, 14},  {99, 110, 15},
      {111, 114, 16}, {115, 120, 17}, {121, 122, 16}, {123, 142, 18}, {143, 146, 19}, {147, 148, 20},
      {164, 167, 23}, {168, 173, 27}, {174, 174, 28}, {175, 176, 29}, {177, 182, 30}, {183, 186, 31},
      {187, 188, 33}, {189, 190, 32}, {191, 194, 34}, {195, 199, 35}, {200, 206, 36}, {207, 214, 37},
      {215, 220, 38}, {221, 230, 39}};
  for (const R& r : ranges)
    if (g >= r.lo && g <= r.hi) return r.pg;
  if (g >= 25 && g <= 46) {
    const std::vector<std::string> w = words(hm);
    // The position of the first word "2" or "21" gives the index as 10 - k: "P 21 N M" has it at k
    // = 1 and gives 9, "P M 21 N" gives 8, "P N M 21" gives 7. The words are indexed unchecked, so
    // the symbol must have a lattice letter and three axis words. 0 means that no two-fold axis
    // was found.
    for (int k = 1; k <= 3; ++k)
      if (w[static_cast<size_t>(k)] == "2" || w[static_cast<size_t>(k)] == "21") return 10 - k;
    return 0;
  }
  // In groups 149-163 the index jumps from one group to the next, so they are listed singly. at()
  // throws for a group that neither the ranges nor this map covers, so a gap in the lists cannot
  // pass as a valid index.
  static const std::map<int, int> trigonal = {{149, 24}, {150, 21}, {151, 24}, {152, 21}, {153, 24},
                                              {154, 21}, {155, 21}, {156, 22}, {157, 25}, {158, 22},
                                              {159, 25}, {160, 22}, {161, 22}, {162, 26}, {163, 26}};
  return trigonal.at(g);
}

}  // namespace

TEST_F(Settings, RowsGroupsAndCrystalSystems) {
  // An ASSERT, because the loops below address rows up to 612 and would throw on a shorter table.
  ASSERT_EQ(kst::spgr_info.size(), 612u);
  std::set<int> seen;
  for (int i = 1; i <= 612; ++i) {
    const int g = row(i).group_number;
    if (i > 1) {
      ASSERT_GE(g, row(i - 1).group_number) << "row " << i;
      if (g != row(i - 1).group_number) {
        ASSERT_EQ(seen.count(g), 0u) << "group " << g << " split";
      }
    }
    seen.insert(g);
  }
  // 230 different numbers with smallest 1 and largest 230 leave no room for a gap, so every space
  // group has at least one row.
  EXPECT_EQ(seen.size(), 230u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 230);

  // First and last row of each crystal system.
  struct Range { int g_lo, g_hi, r_lo, r_hi; };
  for (const Range& r : {Range{1, 2, 1, 14}, Range{3, 15, 15, 162}, Range{16, 46, 163, 281},
                         Range{47, 74, 282, 409}, Range{75, 142, 410, 494}, Range{143, 167, 495, 526},
                         Range{168, 194, 527, 553}, Range{195, 230, 554, 612}}) {
    EXPECT_EQ(row(r.r_lo).group_number, r.g_lo);
    EXPECT_EQ(row(r.r_hi).group_number, r.g_hi);
    // The neighbours just outside a range must belong to the adjacent groups, which fixes the
    // borders exactly: row 14 is group 2 and row 15 is group 3. The first and last ranges skip the
    // side where rows 0 or 613 would be needed.
    if (r.r_lo > 1) {
      EXPECT_EQ(row(r.r_lo - 1).group_number, r.g_lo - 1);
    }
    if (r.r_hi < 612) {
      EXPECT_EQ(row(r.r_hi + 1).group_number, r.g_hi + 1);
    }
  }
}

TEST_F(Settings, TextFieldsWidthsAndForm) {
  for (int i = 1; i <= 612; ++i) {
    const kst::spgr_info_row& r = row(i);
    ASSERT_EQ(r.hm_symbol.size(), 12u) << i;
    ASSERT_EQ(r.hall_symbol.size(), 16u) << i;
    ASSERT_EQ(r.setting_code.size(), 5u) << i;
    for (const std::string* s : {&r.hm_symbol, &r.hall_symbol, &r.setting_code}) {
      const std::string t = trimmed(*s);
      // A blank setting code is legal, and front() must not be called on an empty string. That the
      // H-M text is not blank is checked separately below.
      if (t.empty()) continue;
      EXPECT_NE(t.front(), ' ') << "row " << i << " '" << *s << "'";
      EXPECT_EQ(t.find("  "), std::string::npos) << "row " << i << " '" << *s << "'";
    }
    EXPECT_FALSE(trimmed(r.hm_symbol).empty()) << i;
    // find_row relies on this: it upper-cases the H-M key but compares it with the field as
    // stored, so a lower-case letter in this column would make its row impossible to find by
    // symbol.
    EXPECT_EQ(r.hm_symbol, kvx_base::upper(r.hm_symbol)) << i;
    // Hall: optional minus, an upper-case centring letter, the only capital.
    const std::string h = trimmed(r.hall_symbol);
    // Position of the centring letter: 1 in "-P 2ybc", 0 in "P 2y". The character scan below
    // starts just after it, so the centring capital is not counted as a stray one.
    const size_t c = h[0] == '-' ? 1 : 0;
    EXPECT_NE(std::string("PABCIRF").find(h[c]), std::string::npos) << i;
    for (size_t k = c + 1; k < h.size(); ++k) {
      EXPECT_FALSE(h[k] >= 'A' && h[k] <= 'Z') << "row " << i << " " << h;
      EXPECT_NE(std::string(" -0123456xyabcnuvwd\"*()").find(h[k]), std::string::npos) << "row " << i << " " << h;
    }
  }
  // Texts that fill their fields exactly.
  int full_hm = 0;
  // Since the width is fixed at 12, a last character other than a blank means that the symbol uses
  // the whole field. "P 42/N B C:1" is such a text; one character more would no longer fit.
  for (int i = 1; i <= 612; ++i)
    if (row(i).hm_symbol.back() != ' ') ++full_hm;
  EXPECT_EQ(full_hm, 6);
  EXPECT_EQ(trimmed(row(find_row(Key::hm, "P 42/N B C:1")).hm_symbol), "P 42/N B C:1");
  int full_hall = 0;
  for (int i = 1; i <= 612; ++i)
    if (row(i).hall_symbol.back() != ' ') ++full_hall;
  EXPECT_EQ(full_hall, 2);  // "P 32 2c (0 0 -1)", "P 64 2c (0 0 -1)"
  EXPECT_NE(find_row(Key::hall_exact, "P 32 2c (0 0 -1)"), 0);
  EXPECT_NE(find_row(Key::hall_exact, "P 64 2c (0 0 -1)"), 0);
}

TEST_F(Settings, SuffixesAndSpecialHallCharacters) {
  std::vector<int> colon1, colonR, quote, star, shift;
  for (int i = 1; i <= 612; ++i) {
    const std::string hm = trimmed(row(i).hm_symbol);
    const std::string h = trimmed(row(i).hall_symbol);
    if (hm.ends_with(":1")) colon1.push_back(i);
    if (hm.ends_with(":R")) colonR.push_back(i);
    // A colon may stand only as the last but one character, in front of "1" or "R". "P N N N:1"
    // has 9 characters and its colon at index 7; a symbol without such a suffix must have no colon
    // at all.
    EXPECT_EQ(hm.find(':'), hm.size() < 2 || (!hm.ends_with(":1") && !hm.ends_with(":R")) ? std::string::npos
                                                                                          : hm.size() - 2);
    if (h.find('"') != std::string::npos) quote.push_back(i);
    if (h.find('*') != std::string::npos) star.push_back(i);
    if (h.find('(') != std::string::npos) shift.push_back(i);
    // A ":1" row never starts its Hall symbol with "-" and ends with an
    // inversion that carries a translation.
    if (hm.ends_with(":1")) {
      EXPECT_NE(h[0], '-') << i;
      // Kept apart from the length check below, because a missing " -1" makes rfind return npos,
      // and npos + 3 wraps round to 2, which a longer symbol would pass.
      EXPECT_NE(h.rfind(" -1"), std::string::npos) << i;
      // Something must follow the "-1": in "P 2 2 -1n" it is found at 5, so 8 characters end with
      // the "1" and the ninth is the translation.
      EXPECT_GT(h.size(), h.rfind(" -1") + 3) << i;
    }
  }
  EXPECT_EQ(colon1.size(), 39u);
  EXPECT_EQ(colonR, (std::vector<int>{499, 502, 510, 516, 518, 524, 526}));
  EXPECT_EQ(star, colonR);  // the three-fold axis along a+b+c
  EXPECT_EQ(quote, (std::vector<int>{504, 506, 508, 509, 511, 513, 515, 517, 521, 522, 523, 525}));
  EXPECT_EQ(shift, (std::vector<int>{505, 507, 537, 538, 539, 540}));
  // These rows have a ":1" symbol but a blank setting code, so the code cannot be relied on to
  // recognise origin choice 1. They account for the difference between the 39 such symbols and the
  // 33 codes that begin with "1" in SettingCodeCounts.
  for (int i : {349, 351, 354, 362, 365, 400}) {
    EXPECT_TRUE(trimmed(row(i).hm_symbol).ends_with(":1")) << i;
    EXPECT_EQ(trimmed(row(i).setting_code), "") << i;
  }
}

TEST_F(Settings, LaueAndPointGroupFollowTheGroup) {
  std::set<int> laue, pg;
  for (int i = 1; i <= 612; ++i) {
    const kst::spgr_info_row& r = row(i);
    EXPECT_EQ(r.laue_index, expected_laue(r.group_number, trimmed(r.setting_code))) << "row " << i;
    EXPECT_EQ(r.point_group_index, expected_pg(r.group_number, r.hm_symbol)) << "row " << i;
    laue.insert(r.laue_index);
    pg.insert(r.point_group_index);
  }
  // The expected values start at 1, so 14 different indices with a largest of 14 mean that none is
  // skipped. The same reasoning holds for the 39 point-group indices.
  EXPECT_EQ(laue.size(), 14u);
  EXPECT_EQ(*laue.rbegin(), 14);
  EXPECT_EQ(pg.size(), 39u);
  EXPECT_EQ(*pg.rbegin(), 39);
  // The centred second cells keep the index of their group's standard row.
  EXPECT_EQ(row(457).point_group_index, 17);
  EXPECT_EQ(row(463).point_group_index, 16);
}

TEST_F(Settings, SettingCodeCounts) {
  std::map<std::string, int> n;
  // operator[] starts a new code at 0. Blank codes are counted under the empty key, and the
  // expected counts add up to the 612 rows, so adding or recoding a row means changing them.
  for (int i = 1; i <= 612; ++i) ++n[trimmed(row(i).setting_code)];
  const std::map<std::string, int> expected = {
      {"", 219},     {"b", 12},     {"c", 5},      {"a", 5},      {"b1", 21},    {"b2", 16},
      {"b3", 16},    {"c1", 9},     {"c2", 8},     {"c3", 8},     {"a1", 8},     {"a2", 8},
      {"a3", 8},     {"-b1", 4},    {"-b2", 4},    {"-b3", 4},    {"-c1", 2},    {"-c2", 2},
      {"-c3", 2},    {"-a1", 2},    {"-a2", 2},    {"-a3", 2},    {"ba-c", 25},  {"cab", 44},
      {"-cba", 23},  {"bca", 44},   {"a-cb", 23},  {"1", 24},     {"2", 30},     {"1cab", 3},
      {"2cab", 3},   {"1bca", 3},   {"2bca", 3},   {"1ba-c", 1},  {"2ba-c", 1},  {"1-cba", 1},
      {"2-cba", 1},  {"1a-cb", 1},  {"2a-cb", 1},  {"H", 7},      {"R", 7}};
  // Guards the list itself: a std::map built from a list silently drops a repeated key, which
  // would show here as fewer than 41 entries.
  EXPECT_EQ(expected.size(), 41u);
  EXPECT_EQ(n, expected);
}

TEST_F(Settings, AsymmetricUnitBoxes) {
  int lowest = 100, highest = -100;
  for (int i = 1; i <= 612; ++i) {
    const auto& a = row(i).asu_limits;
    for (int k = 0; k < 3; ++k) {
      // Entries 0-2 are the lower limits along the three axes and 3-5 the upper ones, so axis k
      // pairs a[k] with a[k + 3]. The strict comparison rules out a box of no width.
      EXPECT_LT(a[k], a[k + 3]) << "row " << i;
      lowest = std::min(lowest, a[k]);
      highest = std::max(highest, a[k + 3]);
    }
    if (i <= 162) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a[k], 0) << i;
        EXPECT_TRUE(a[k + 3] == 6 || a[k + 3] == 12 || a[k + 3] == 24) << i;
      }
    }
    // Rows 163-281: a fundamental region, volume = cell / general positions.
    if (i >= 163 && i <= 281) {
      const char lattice = row(i).hm_symbol[0];
      const int product = a[3] * a[4] * a[5];
      // In 24ths the whole cell is 24 * 24 * 24 = 13824. A P row gets a quarter of it, 3456, an F
      // row a sixteenth, 864, and the other lattices an eighth, 1728. Row 163 with 12 * 12 * 24 =
      // 3456 is an example.
      EXPECT_EQ(product, lattice == 'P' ? 3456 : lattice == 'F' ? 864 : 1728) << "row " << i;
      EXPECT_EQ(a[0] + a[1] + a[2], 0) << i;
    }
  }
  EXPECT_EQ(lowest, -12);
  EXPECT_EQ(highest, 30);
  for (int i : {557, 580}) EXPECT_EQ(std::min({row(i).asu_limits[0], row(i).asu_limits[1], row(i).asu_limits[2]}), -12);

  // Boxes of stated rows (24ths): group 14 b1, two origins of 70, R -3 C:R,
  // the negative lower limits of group 59 in its permuted settings.
  struct Box { int row; std::array<int32_t, 6> asu; };
  for (const Box& b : {Box{125, {0, 0, 0, 24, 6, 24}}, Box{163, {0, 0, 0, 12, 12, 24}},
                       Box{281, {0, 0, 0, 6, 12, 24}}, Box{282, {0, 0, 0, 12, 12, 12}},
                       Box{395, {0, 0, 0, 3, 6, 24}}, Box{396, {0, -3, 0, 3, 3, 24}},
                       Box{409, {0, 0, 0, 6, 24, 6}}, Box{526, {6, 6, 6, 30, 30, 18}},
                       Box{386, {0, 0, 0, 12, 12, 6}}, Box{388, {0, 0, 0, 12, 6, 12}}})
    EXPECT_EQ(row(b.row).asu_limits, b.asu) << "row " << b.row;
  // The lower limit moves with the permuted axes: it stands on the third axis in row 336 and on
  // the first in row 338.
  EXPECT_EQ(row(336).asu_limits[2], -6);
  EXPECT_EQ(row(338).asu_limits[0], -6);

  // Group 46 follows the permutation rule from its standard box 6 24 12.
  const std::array<std::array<int32_t, 3>, 6> g46 = {{{6, 24, 12}, {24, 6, 12}, {12, 6, 24},
                                                       {12, 24, 6}, {24, 12, 6}, {6, 12, 24}}};
  // Group 46 occupies rows 276-281 in the order of the six boxes, so k is the offset from row 276.
  // The last one, 6 12 24, is the box stated for row 281 above.
  for (int k = 0; k < 6; ++k) {
    const auto& a = row(276 + k).asu_limits;
    EXPECT_EQ(row(276 + k).group_number, 46);
    EXPECT_EQ((std::array<int32_t, 3>{a[3], a[4], a[5]}), g46[static_cast<size_t>(k)]) << 276 + k;
  }

  // The three boxes chosen here bound at least the asymmetric-unit volume
  // of their groups (1/8, 1/16 and 1/12 of the cell).
  struct Floor { int row, group, order; };
  for (const Floor& f : {Floor{458, 118, 8}, Floor{477, 132, 16}, Floor{541, 182, 12}}) {
    const auto& a = row(f.row).asu_limits;
    EXPECT_EQ(row(f.row).group_number, f.group);
    const long vol = long(a[3] - a[0]) * (a[4] - a[1]) * (a[5] - a[2]);
    // Written as a product to avoid a division: the box times the number of general positions must
    // reach 13824. Row 458 thus needs at least 1728, row 477 at least 864 and row 541 at least
    // 1152. A larger box passes, since it only has to bound the unit.
    EXPECT_GE(vol * f.order, 24L * 24 * 24) << "row " << f.row;
  }
}

TEST_F(Settings, RepeatedRows) {
  // Compares the columns one by one, so a column added to spgr_info_row has to be added here too,
  // or a difference in it would go unnoticed.
  const auto same = [](const kst::spgr_info_row& a, const kst::spgr_info_row& b) {
    return a.group_number == b.group_number && a.hm_symbol == b.hm_symbol && a.hall_symbol == b.hall_symbol &&
           a.laue_index == b.laue_index && a.point_group_index == b.point_group_index &&
           a.asu_limits == b.asu_limits && a.setting_code == b.setting_code;
  };
  // Because the two rows are equal in every column, a first-match search stops at 111 and never
  // reaches 113; FirstMatchLookUps expects 111 for both the H-M and the Hall symbol.
  EXPECT_TRUE(same(row(111), row(113)));
  EXPECT_EQ(trimmed(row(111).hm_symbol), "P 1 2/C 1");
  for (auto [a, b] : {std::pair{382, 384}, std::pair{386, 388}, std::pair{390, 392}})
    EXPECT_EQ(row(a).hall_symbol, row(b).hall_symbol) << a;

  // The older cubic symbols: "3" in place of "-3", every other column equal.
  const std::vector<int> older = {560, 563, 565, 568, 570, 572, 574, 590, 593,
                                  595, 598, 600, 602, 605, 608, 610, 612};
  for (int i : older) {
    // Must be a copy, because its H-M symbol is overwritten below.
    kst::spgr_info_row prev = row(i - 1);
    std::string hm = trimmed(prev.hm_symbol);
    const size_t p = hm.find(" -3");
    ASSERT_NE(p, std::string::npos) << i;
    // p is the blank before "-3", so p + 1 is the minus sign. In "I A -3 D" p is 3, and removing
    // character 4 gives "I A 3 D", the symbol of the next row.
    hm.erase(p + 1, 1);
    EXPECT_EQ(trimmed(row(i).hm_symbol), hm) << i;
    // With the H-M symbols made equal, same() is left to compare the remaining columns.
    prev.hm_symbol = row(i).hm_symbol;
    EXPECT_TRUE(same(prev, row(i))) << i;
  }
  // No other Hall symbol repeats, apart from the monoclinic full/short pairs.
  std::map<std::string, std::vector<int>> by_hall;
  // Rows are added in ascending order, so rows[0] is the one a Hall look-up finds and rows[1] the
  // later repeat, which is why the list of older symbols is searched for rows[1].
  for (int i = 1; i <= 612; ++i) by_hall[row(i).hall_symbol].push_back(i);
  for (const auto& [h, rows] : by_hall) {
    if (rows.size() == 1) continue;
    const int g = row(rows[0]).group_number;
    if (g >= 3 && g <= 15) continue;
    ASSERT_EQ(rows.size(), 2u) << h;
    const bool listed = std::find(older.begin(), older.end(), rows[1]) != older.end() ||
                        rows[0] == 382 || rows[0] == 386 || rows[0] == 390;
    EXPECT_TRUE(listed) << h;
  }
  // Each unique-axis-b full symbol is followed by its short symbol with the
  // same Hall symbol, code and box (row 113, the repeat of 111, aside); each
  // short symbol follows its full symbol.
  for (int i = 15; i <= 162; ++i) {
    const std::vector<std::string> w = words(row(i).hm_symbol);
    // A "1" in the second and fourth place marks a full symbol with unique axis b. "P 1 21/C 1"
    // splits into four words, and words 0 and 2 give the short form "P 21/C" expected in the next
    // row.
    if (w.size() == 4 && w[1] == "1" && w[3] == "1" && i != 113) {
      EXPECT_EQ(trimmed(row(i + 1).hm_symbol), w[0] + " " + w[2]) << i;
      EXPECT_EQ(row(i + 1).hall_symbol, row(i).hall_symbol) << i;
      EXPECT_EQ(row(i + 1).setting_code, row(i).setting_code) << i;
      EXPECT_EQ(row(i + 1).asu_limits, row(i).asu_limits) << i;
    }
    // The reverse check: a symbol of two words must have its full form directly before it. The
    // size is asserted first because p[2] is read next.
    if (w.size() == 2) {
      const std::vector<std::string> p = words(row(i - 1).hm_symbol);
      ASSERT_EQ(p.size(), 4u) << i;
      EXPECT_EQ(p[0] + " " + p[2], w[0] + " " + w[1]) << i;
    }
  }
}

// Counts stated for the ranges of the table.
TEST_F(Settings, RangeCounts) {
  std::map<char, int> lattice;
  std::map<int, int> pg;
  std::map<std::string, int> code;
  std::map<int, int> rows_per_group;
  for (int i = 163; i <= 281; ++i) {
    ++lattice[row(i).hm_symbol[0]];
    ++pg[row(i).point_group_index];
    ++code[trimmed(row(i).setting_code)];
    ++rows_per_group[row(i).group_number];
  }
  // Rows 163-281 are 119 rows, and the counts in each of these three maps add up to 119. Moving a
  // row from one class to another therefore changes two entries.
  EXPECT_EQ(lattice, (std::map<char, int>{{'P', 56}, {'A', 14}, {'B', 14}, {'C', 14}, {'I', 14}, {'F', 7}}));
  EXPECT_EQ(pg, (std::map<int, int>{{6, 17}, {7, 34}, {8, 34}, {9, 34}}));
  EXPECT_EQ(code, (std::map<std::string, int>{
                      {"", 31}, {"ba-c", 12}, {"-cba", 12}, {"a-cb", 12}, {"cab", 26}, {"bca", 26}}));
  for (const auto& [g, n] : rows_per_group) {
    // Three classes: 16, 19, 22, 23 and 24 have one row, the 14 listed groups three, and the
    // remaining 12 groups six. This gives 5 + 42 + 72 = 119 rows, the size of the range.
    const int expected = (g == 16 || (g >= 19 && g <= 24 && g != 20 && g != 21)) ? 1
                         : std::set<int>{17, 18, 20, 21, 25, 27, 32, 34, 35, 37, 42, 43, 44, 45}.count(g) ? 3
                                                                                                            : 6;
    EXPECT_EQ(n, expected) << "group " << g;
  }
  // Rows per group 47-74.
  const int per_group[] = {1, 2, 3, 6, 6, 6, 6, 6, 3, 3, 6, 3, 6, 6, 2, 9, 7, 7, 3, 3, 6, 12, 1, 2, 1, 4, 2, 6};
  std::map<int, int> n47;
  for (int i = 282; i <= 409; ++i) ++n47[row(i).group_number];
  // operator[] yields 0 for a group without rows, so a missing group appears as a wrong count.
  // per_group starts at group 47, hence the offset: entry 15 is group 62 with its 9 rows.
  for (int g = 47; g <= 74; ++g) EXPECT_EQ(n47[g], per_group[g - 47]) << g;
  // Rows 410-612: 19 origin-choice-1 and 25 origin-choice-2 rows; 36 rows
  // with a negative lower limit.
  int one = 0, two = 0, negative = 0;
  for (int i = 410; i <= 612; ++i) {
    // The comparison adds 0 or 1. It is exact, so combined codes such as "1cab" would not be
    // counted as "1".
    one += trimmed(row(i).setting_code) == "1";
    two += trimmed(row(i).setting_code) == "2";
    const auto& a = row(i).asu_limits;
    // Counts rows, not limits: a box that is negative along two axes still adds 1.
    negative += (a[0] < 0 || a[1] < 0 || a[2] < 0);
  }
  EXPECT_EQ(one, 19);
  EXPECT_EQ(two, 25);
  EXPECT_EQ(negative, 36);
  // Lower limits below 0 in rows 282-409: -6 in rows 284, 334, 336, 338; -3 in row 396.
  std::map<int, int> low;
  for (int i = 282; i <= 409; ++i)
    for (int k = 0; k < 3; ++k)
      if (row(i).asu_limits[static_cast<size_t>(k)] < 0) low[i] = row(i).asu_limits[static_cast<size_t>(k)];
  // Comparing the whole map also shows that no other row in the range has a negative lower limit,
  // since such a row would add an entry.
  EXPECT_EQ(low, (std::map<int, int>{{284, -6}, {334, -6}, {336, -6}, {338, -6}, {396, -3}}));
}

TEST_F(Settings, FirstMatchLookUps) {
  // A row of 0 is the expected answer for a text that must not be found.
  struct Case { Key how; const char* text; int row; };
  // The cases pin down which row wins. "P N N N" gives 284, the origin-choice-2 row, because row
  // 283 carries the suffix ":1"; "P N N N:2" is no stored symbol. Leading blanks are ignored, but
  // blanks inside count, so "P21/C" finds nothing.
  const Case cases[] = {
      // by H-M symbol
      {Key::hm, "P 1 2/C 1", 111}, {Key::hm, "p 1 21/c 1", 125}, {Key::hm, "  P 1 21/C 1", 125},
      {Key::hm, "P 2", 16}, {Key::hm, "A 2", 26}, {Key::hm, "I 2", 28},
      {Key::hm, "P N M 21", 211}, {Key::hm, "P 21 N M", 213}, {Key::hm, "P M 21 N", 215},
      {Key::hm, "P N N N", 284}, {Key::hm, "P N N N:1", 283}, {Key::hm, "F D D D", 396},
      {Key::hm, "P M N B", 348}, {Key::hm, "P M N B:1", 349}, {Key::hm, "I C M A:1", 400},
      {Key::hm, "I C M A", 401}, {Key::hm, "B B M B", 375}, {Key::hm, "P 4/N", 421},
      {Key::hm, "P 4/N:1", 420}, {Key::hm, "C 4 2 21", 429}, {Key::hm, "C -4 B 2", 457},
      {Key::hm, "F -4 D 2", 463}, {Key::hm, "F 4/M M M", 489}, {Key::hm, "R 3:R", 499},
      {Key::hm, "I A -3 D", 611}, {Key::hm, "I A 3 D", 612}, {Key::hm, "P 2 M M", 181}, {Key::hm, "P M 2 M", 182},
      {Key::hm, "P 2:1", 0}, {Key::hm, "P N N N:2", 0}, {Key::hm, "P21/C", 0},
      // by Hall symbol, case ignored
      {Key::hall_any_case, "-P 2yc", 111}, {Key::hall_any_case, "P 2y", 15},
      {Key::hall_any_case, "-P 2 2 3", 559}, {Key::hall_any_case, "C 2 2 -1bc", 382},
      {Key::hall_any_case, "A 2 2 -1ac", 386}, {Key::hall_any_case, "B 2 2 -1bc", 390},
      {Key::hall_any_case, "p 2BC -2BC", 211}, {Key::hall_any_case, "P 2", 17},
      {Key::hall_any_case, "A 2", 29}, {Key::hall_any_case, "I 2", 31},
      {Key::hall_any_case, "-P 2YBC", 125}, {Key::hall_any_case, "-I 4bd 2c 3", 611},
      {Key::hall_any_case, "P 3*", 499},
      // by Hall symbol, exact
      {Key::hall_exact, "-P 2ybc", 125}, {Key::hall_exact, "-P 2YBC", 0},
      {Key::hall_exact, "-B 2b 2b", 375}, {Key::hall_exact, "P 4ab -1ab", 420},
      // by number: the first row of the group
      {Key::number, "1", 1}, {Key::number, "2", 8}, {Key::number, "3", 15}, {Key::number, "14", 125},
      {Key::number, "48", 283}, {Key::number, "62", 347}, {Key::number, "66", 373},
      {Key::number, "70", 395}, {Key::number, "85", 420}, {Key::number, "139", 488},
      {Key::number, "146", 498}, {Key::number, "227", 603}, {Key::number, "230", 611},
      {Key::hm, "F D -3 M", 604}, {Key::hm, "F D 3 M", 605}, {Key::hall_any_case, "-F 4vw 2vw 3", 604}};
  for (const Case& c : cases) EXPECT_EQ(find_row(c.how, c.text), c.row) << "'" << c.text << "'";

  // First rows of the groups 47-74 as listed for the range.
  const int first47[] = {282, 283, 285, 288, 294, 300, 306, 312, 318, 321, 324, 330, 333, 339,
                         345, 347, 356, 363, 370, 373, 376, 382, 394, 395, 397, 398, 402, 404};
  // These first rows and the group sizes in RangeCounts depend on each other: group 62 starts at
  // 347 and has 9 rows, so group 63 starts at 356. Inserting a row shifts all later entries.
  for (int g = 47; g <= 74; ++g) EXPECT_EQ(find_row(Key::number, std::to_string(g)), first47[g - 47]) << g;

  // First row of every group: standard (no code), monoclinic "b"/"b1",
  // origin choice 1, or hexagonal axes.
  const std::set<int> two_origins = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130,
                                     133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
  // These groups have an H row before their R row, so the number finds hexagonal axes: 146 gives
  // row 498, not 499.
  const std::set<int> rhombohedral = {146, 148, 155, 160, 161, 166, 167};
  for (int g = 1; g <= 230; ++g) {
    // A group that is not found gives row 0, and row(0) throws, so the test stops there instead of
    // checking a wrong row.
    const kst::spgr_info_row& r = row(find_row(Key::number, std::to_string(g)));
    const std::string code = trimmed(r.setting_code);
    if (g >= 3 && g <= 15)
      EXPECT_TRUE(code == "b" || code == "b1") << g;
    else if (two_origins.count(g))
      EXPECT_EQ(code, "1") << g;
    else if (rhombohedral.count(g))
      EXPECT_EQ(code, "H") << g;
    else
      EXPECT_EQ(code, "") << g;
  }
}

TEST_F(Settings, RowsNamedByIndex) {
  // Ties fixed row numbers to their contents without going through find_row, so a shifted table is
  // told apart from a faulty search. The texts are written without padding and compared with the
  // trimmed fields.
  struct Named { int row, group; const char* hm; const char* hall; const char* code; };
  for (const Named& n : {Named{211, 31, "P N M 21", "P 2bc -2bc", "ba-c"},
                         Named{213, 31, "P 21 N M", "P -2 2ac", "-cba"},
                         Named{215, 31, "P M 21 N", "P -2ab -2", "a-cb"},
                         Named{375, 66, "B B M B", "-B 2b 2b", "bca"},
                         Named{429, 90, "C 4 2 21", "C 4b 2", ""},
                         Named{457, 117, "C -4 B 2", "C -4 2b", ""},
                         Named{463, 122, "F -4 D 2", "F -4 -2cd", ""},
                         Named{489, 139, "F 4/M M M", "-F 4 2", ""},
                         Named{125, 14, "P 1 21/C 1", "-P 2ybc", "b1"},
                         Named{283, 48, "P N N N:1", "P 2 2 -1n", "1"},
                         Named{284, 48, "P N N N", "-P 2ab 2bc", "2"},
                         Named{347, 62, "P N M A", "-P 2ac 2n", ""},
                         Named{373, 66, "C C C M", "-C 2 2c", ""},
                         Named{421, 85, "P 4/N", "-P 4a", "2"},
                         Named{498, 146, "R 3", "R 3", "H"},
                         Named{499, 146, "R 3:R", "P 3*", "R"},
                         Named{1, 1, "P 1", "P 1", ""},
                         Named{14, 2, "F -1", "-F 1", ""},
                         Named{162, 15, "I 2/B 1 1", "-I 2xb", "-a3"},
                         Named{410, 75, "P 4", "P 4", ""},
                         Named{603, 227, "F D -3 M:1", "F 4d 2 3 -1d", "1"},
                         Named{604, 227, "F D -3 M", "-F 4vw 2vw 3", "2"},
                         Named{605, 227, "F D 3 M", "-F 4vw 2vw 3", "2"},
                         Named{612, 230, "I A 3 D", "-I 4bd 2c 3", ""}}) {
    const kst::spgr_info_row& r = row(n.row);
    EXPECT_EQ(r.group_number, n.group) << n.row;
    EXPECT_EQ(trimmed(r.hm_symbol), n.hm) << n.row;
    EXPECT_EQ(trimmed(r.hall_symbol), n.hall) << n.row;
    EXPECT_EQ(trimmed(r.setting_code), n.code) << n.row;
  }
  // Both rows belong to group 146: the Laue index follows the choice of axes as well as the group,
  // which is why expected_laue takes the setting code.
  EXPECT_EQ(row(499).laue_index, 6);
  EXPECT_EQ(row(498).laue_index, 8);
}
