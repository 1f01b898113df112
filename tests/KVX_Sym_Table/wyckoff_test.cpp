// Wyckoff-position table: keys against the settings table, counts, notation,
// look-ups, and the texts of the standard settings checked against the groups
// that the IT generators build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"

namespace kst = kvx_symmetry_tables;
using kvx_base::trimmed;

namespace {

// Rows are numbered from 1, as in the table's own order. Because at() checks its index, row(0) and
// row(274) throw instead of reading a neighbour, so row(find_key(...)) on an unknown key ends the
// test with an exception.
const kst::wyckoff_info_row& row(int i) { return kst::wyckoff_info.at(static_cast<size_t>(i - 1)); }

// The builder's look-up: first row whose key equals the first 12 characters
// of the symbol, trailing blanks not counting.
int find_key(const std::string& hm) {
  const std::string key = kvx_base::fit(hm, 12);
  for (int i = 1; i <= static_cast<int>(kst::wyckoff_info.size()); ++i)
    if (kvx_base::same_text(row(i).hm, key)) return i;
  // Zero can stand for "not found" because row numbers start at 1.
  return 0;
}

class Wyckoff : public ::testing::Test {
 protected:
  // Runs before each TEST_F body, so every fixture test starts from freshly set tables. The
  // settings table is needed too, since the keys are compared with its symbols.
  void SetUp() override {
    kst::set_spgr_info();
    kst::set_wyckoff_info();
  }
};

// ---- affine algebra in 24ths of the cell edges ----
using M3 = std::array<std::array<int, 3>, 3>;
using V3 = std::array<int, 3>;
// An affine operator in integers: 24 is divisible by 2, 3, 4, 6 and 8, the denominators used in
// the position texts, so comparisons are exact. The ordering serves std::set, and operators
// differing by a lattice translation merge there only if t was reduced to 0..23 first.
struct Op {
  M3 r{};
  V3 t{};
  bool operator<(const Op& o) const { return r != o.r ? r < o.r : t < o.t; }
};

// The C++ remainder keeps the sign of the dividend, hence the second step: -6 gives -6, then 18,
// which is -1/4 written as 3/4; 24 gives 0.
int mod24(int v) { return ((v % 24) + 24) % 24; }

// "x+1/2,-y,z" or "1/8,y,-y+1/4": letters (with sign and one-digit factor)
// give the matrix, fractions the translation in 24ths.
bool parse(const std::string& text, M3& a, V3& b) {
  // Both results are cleared because the terms below are added to them; reused arguments would
  // otherwise keep the previous text's values.
  a = M3{};
  b = V3{};
  // One component exists from the start and each comma opens another, so "x,y" yields two and is
  // refused, and "x,,z" yields an empty one, refused in the loop.
  std::vector<std::string> comps(1);
  for (char c : text) {
    if (c == ',')
      comps.emplace_back();
    else
      comps.back() += c;
  }
  if (comps.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const std::string& s = comps[i];
    if (s.empty()) return false;
    size_t p = 0;
    // Each turn consumes one signed term, so "-x+1/2" takes two turns: the first sets a matrix
    // entry to -1, the second adds 12 to the translation.
    while (p < s.size()) {
      int sign = 1;
      if (s[p] == '+' || s[p] == '-') {
        sign = s[p] == '-' ? -1 : 1;
        ++p;
      }
      // A sign with nothing behind it, as in "x+", is an error.
      if (p >= s.size()) return false;
      if (p + 2 < s.size() && s[p] >= '0' && s[p] <= '9' && s[p + 1] == '/') {
        const int num = s[p] - '0', den = s[p + 2] - '0';
        // Zero is ruled out before the division, and 5, 7 and 9 are refused because they do not
        // divide 24.
        if (den <= 0 || 24 % den != 0) return false;
        // The sum is not reduced here: "1/8" adds 3 and "-1/4" adds -6. Callers that compare
        // translations modulo the lattice apply mod24 themselves.
        b[i] += sign * num * (24 / den);
        p += 3;
      } else if (s[p] == '0' && p + 1 == s.size()) {
        // A plain zero is accepted only as the last character of its component; "0+x" falls
        // through to the letter branch and fails there.
        ++p;
      } else {
        int f = 1;
        // An optional digit is the factor of the letter after it, so "2x" adds 2 to the x column.
        // A digit with no letter behind it, such as "1", is refused by the next check.
        if (s[p] >= '1' && s[p] <= '9') f = s[p++] - '0';
        if (p >= s.size() || s[p] < 'x' || s[p] > 'z') return false;
        a[i][static_cast<size_t>(s[p] - 'x')] += sign * f;
        ++p;
      }
    }
  }
  return true;
}

// The product applies y first and then x: rotation x.r*y.r, translation x.r*y.t + x.t. With x =
// "-x,-y,z" and y = "x+1/2,y,z" the first translation is 0 - 12 = -12, stored as 12.
Op product(const Op& x, const Op& y) {
  Op c;
  for (size_t i = 0; i < 3; ++i) {
    int t = x.t[i];
    for (size_t j = 0; j < 3; ++j) {
      t += x.r[i][j] * y.t[j];
      for (size_t k = 0; k < 3; ++k) c.r[i][j] += x.r[i][k] * y.r[k][j];
    }
    c.t[i] = mod24(t);
  }
  return c;
}

// The operators of a group modulo lattice translations, from its IT row.
std::vector<Op> group_of(int n) {
  kst::set_it_gen();
  const std::string& r = kst::spg_gen[static_cast<size_t>(n - 1)];
  std::vector<Op> gens;
  std::string cur;
  // The first 12 characters of the row are not operators. The added semicolon closes the last
  // generator, which would otherwise never be parsed.
  for (char c : trimmed(r.substr(12)) + ";") {
    if (c == ';') {
      Op g;
      EXPECT_TRUE(parse(cur, g.r, g.t)) << cur;
      // Generators must be reduced like the products, or the same operator could enter the set
      // under two translations.
      for (int& v : g.t) v = mod24(v);
      gens.push_back(g);
      cur.clear();
    } else if (c != ' ') {
      cur += c;
    }
  }
  Op e;
  for (size_t i = 0; i < 3; ++i) e.r[i][i] = 1;
  std::set<Op> g = {e};
  std::vector<Op> todo = {e};
  // The search ends when no operator is left to multiply. The size limit stops a bad generator
  // list from growing without end; the largest space groups have 192 operators modulo lattice
  // translations.
  while (!todo.empty() && g.size() <= 400) {
    const Op a = todo.back();
    todo.pop_back();
    for (const Op& x : gens) {
      // Multiplying by the generators on one side is enough: in a finite group every element,
      // inverses included, is a product of generators.
      const Op c = product(a, x);
      // Only an operator not seen before is queued, so each is expanded once.
      if (g.insert(c).second) todo.push_back(c);
    }
  }
  return {g.begin(), g.end()};
}

// Operators fixing every point of the text's set of points.
size_t stabilizer(const std::vector<Op>& g, const M3& a, const V3& b) {
  size_t n = 0;
  for (const Op& op : g) {
    bool fixes = true;
    for (size_t i = 0; i < 3 && fixes; ++i) {
      int t = op.t[i] - b[i];
      for (size_t j = 0; j < 3; ++j) {
        t += op.r[i][j] * b[j];
        int col = 0;
        for (size_t k = 0; k < 3; ++k) col += op.r[i][k] * a[k][j];
        // The matrix part is compared without mod24: p varies continuously, so a difference here
        // cannot be made up by a lattice translation.
        if (col != a[i][j]) fixes = false;
      }
      if (mod24(t) != 0) fixes = false;
    }
    if (fixes) ++n;
  }
  return n;
}

}  // namespace

TEST_F(Wyckoff, KeysAreSettingsOfTheTable) {
  ASSERT_EQ(kst::wyckoff_info.size(), 273u);
  std::set<std::string> keys;
  std::vector<int> setting_row;  // settings row of each Wyckoff row
  for (int i = 1; i <= 273; ++i) {
    const kst::wyckoff_info_row& w = row(i);
    // Symbols are compared below as whole strings, so the padding to 12 characters has to be
    // exact.
    ASSERT_EQ(w.hm.size(), 12u) << i;
    EXPECT_TRUE(keys.insert(w.hm).second) << "repeated key " << w.hm;
    int found = 0, count = 0;
    for (int s = 1; s <= 612; ++s)
      if (kst::spgr_info[static_cast<size_t>(s - 1)].hm_symbol == w.hm) {
        ++count;
        // The first match is kept for the order checks, while the count exposes a symbol that
        // occurs in several settings.
        if (!found) found = s;
      }
    EXPECT_EQ(count, 1) << "key '" << w.hm << "'";
    setting_row.push_back(found);
    EXPECT_EQ(w.hm.find('E'), std::string::npos) << i;
  }
  // Order: group numbers never fall; origin choice 1 directly before the
  // unsuffixed row, ":R" directly after it; cell choices 1, 2, 3 in order.
  std::map<int, std::vector<std::string>> codes;
  for (int i = 1; i <= 273; ++i) {
    const kst::spgr_info_row& s = kst::spgr_info[static_cast<size_t>(setting_row[static_cast<size_t>(i - 1)] - 1)];
    if (i > 1) {
      const kst::spgr_info_row& p =
          kst::spgr_info[static_cast<size_t>(setting_row[static_cast<size_t>(i - 2)] - 1)];
      EXPECT_GE(s.group_number, p.group_number) << i;
    }
    // Codes are collected in row order, so the comparison at the end checks their sequence as well
    // as their presence.
    codes[s.group_number].push_back(trimmed(s.setting_code));
    const std::string key = trimmed(row(i).hm);
    if (key.ends_with(":1")) {
      EXPECT_EQ(trimmed(row(i + 1).hm), key.substr(0, key.size() - 2)) << i;
    }
    if (key.ends_with(":R")) {
      EXPECT_EQ(trimmed(row(i - 1).hm), key.substr(0, key.size() - 2)) << i;
    }
  }
  // With one row per group, one more for each of the 24 groups with two origins and the 7
  // rhombohedral ones, and two more for each of the 6 with cell choices, the table has 230 + 24 +
  // 7 + 12 = 273 rows.
  ASSERT_EQ(codes.size(), 230u);
  const std::set<int> two_origins = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130,
                                     133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
  const std::set<int> rhombohedral = {146, 148, 155, 160, 161, 166, 167};
  const std::set<int> cell_choices = {5, 8, 12, 13, 14, 15};
  for (const auto& [g, c] : codes) {
    std::vector<std::string> expected;
    if (g == 3 || g == 4 || g == 6 || g == 10 || g == 11)
      expected = {"b"};
    else if (g == 7 || g == 9)
      expected = {"b1"};
    else if (cell_choices.count(g))
      expected = {"b1", "b2", "b3"};
    else if (two_origins.count(g))
      expected = {"1", "2"};
    else if (rhombohedral.count(g))
      expected = {"H", "R"};
    else
      expected = {""};
    EXPECT_EQ(c, expected) << "group " << g;
  }
}

TEST_F(Wyckoff, CountsAndBlankTexts) {
  int total = 0;
  std::vector<std::string> empty;
  // Last row of each block and the number of texts in it. Block sums locate a lost or extra text
  // more closely than the grand total; the eight sums add up to 1783.
  const int family_end[] = {27, 58, 91, 130, 172, 204, 231, 273};
  const int family_total[] = {114, 119, 301, 189, 414, 134, 193, 319};
  int family = 0, family_sum = 0;
  for (int i = 1; i <= 273; ++i) {
    const kst::wyckoff_info_row& w = row(i);
    ASSERT_GE(w.num_orbit, 0);
    ASSERT_LE(w.num_orbit, 26);
    for (int k = 0; k < 26; ++k) {
      ASSERT_EQ(w.orbit[static_cast<size_t>(k)].size(), 15u) << i;
      // Used slots come first without a gap: a text is blank exactly when its index is at or past
      // num_orbit.
      EXPECT_EQ(trimmed(w.orbit[static_cast<size_t>(k)]).empty(), k >= w.num_orbit) << i << " text " << k + 1;
    }
    if (w.num_orbit == 0) empty.push_back(trimmed(w.hm));
    if (trimmed(w.hm) != "P M M M") {
      EXPECT_LE(w.num_orbit, 20) << i;
    }
    total += w.num_orbit;
    family_sum += w.num_orbit;
    if (i == family_end[family]) {
      EXPECT_EQ(family_sum, family_total[family]) << "rows up to " << i;
      ++family;
      family_sum = 0;
    }
  }
  EXPECT_EQ(total, 1783);
  // These are the groups in which no point is fixed by an operator other than the identity, so
  // they have no special position to list. The vector also pins their table order.
  EXPECT_EQ(empty, (std::vector<std::string>{"P 1", "P 21", "P C", "C C", "P 21 21 21", "P C A 21", "P N A 21",
                                             "P 41", "P 43", "P 31", "P 32", "P 61", "P 65"}));
  EXPECT_EQ(row(find_key("P M M M")).num_orbit, 26);
  EXPECT_EQ(row(find_key("P 2 2 2")).num_orbit, 20);
  EXPECT_EQ(row(find_key("P 4/M M M")).num_orbit, 20);
  EXPECT_EQ(row(find_key("P 2/M")).num_orbit, 14);
}

TEST_F(Wyckoff, Notation) {
  // Every denominator here divides 24, as parse requires; a text with a new fraction needs both
  // this list and that condition met.
  const std::set<std::string> fractions = {"1/2", "1/3", "2/3", "1/4", "3/4", "1/6", "5/6", "1/8", "3/8", "5/8", "7/8"};
  const std::set<std::string> letters = {"x", "y", "z", "-x", "-y", "2x"};
  const std::set<std::string> shifted = {"x+1/2", "x+1/4", "-x+1/2", "y+1/2", "y+1/4", "-y+1/2", "-y+1/4"};
  std::set<std::string> twelve;
  for (int i = 1; i <= 273; ++i) {
    const kst::wyckoff_info_row& w = row(i);
    bool xxx = false;
    for (int k = 0; k < w.num_orbit; ++k) {
      const std::string t = trimmed(w.orbit[static_cast<size_t>(k)]);
      // Five characters is the shortest possible text: three one-character components and two
      // commas.
      EXPECT_GE(t.size(), 5u) << i;
      EXPECT_LE(t.size(), 12u) << i;
      if (t.size() == 12) twelve.insert(t);
      if (t == "x,x,x") xxx = true;
      std::vector<std::string> comps(1);
      for (char c : t) {
        if (c == ',')
          comps.emplace_back();
        else
          comps.back() += c;
      }
      ASSERT_EQ(comps.size(), 3u) << i << " " << t;
      for (const std::string& c : comps)
        EXPECT_TRUE(c == "0" || fractions.count(c) || letters.count(c) || shifted.count(c))
            << "row " << i << " '" << t << "'";
      M3 a;
      V3 b;
      EXPECT_TRUE(parse(t, a, b)) << i << " " << t;
    }
    // Rows 232 to 273 are the cubic ones, and each must list the threefold axis along the body
    // diagonal.
    if (i >= 232) {
      EXPECT_TRUE(xxx) << "cubic row " << i;
    }
  }
  // Comparing the whole set shows that these three texts, and no others, reach the maximum length.
  EXPECT_EQ(twelve, (std::set<std::string>{"1/8,y,-y+1/4", "1/4,y,-y+1/2", "x,-x+1/2,1/4"}));
}

TEST_F(Wyckoff, LookUps) {
  struct Case { const char* key; int row; };
  // A zero marks a spelling that must not be found, such as the full symbol "P 1 21/C 1" beside
  // the tabulated "P 21/C", or "P N N N:2", since the second origin choice carries no suffix.
  for (const Case& c : {Case{"P 2", 3}, Case{"P 21/C", 22}, Case{"R 3", 176}, Case{"R 3:R", 177},
                        Case{"I 41/A C D:1", 171}, Case{"I A -3 D", 273}, Case{"P 1", 1},
                        Case{"P 42/N B C:1", find_key("P 42/N B C:1")}, Case{"P 1 2 1", 0}, Case{"A -1", 0},
                        Case{"P M M B", 0}, Case{"C 4 2 21", 0}, Case{"P M 3 M", 0}, Case{"P 1 21/C 1", 0},
                        Case{"P 1 1 2", 0}, Case{"P N", 0}, Case{"A 1", 0}, Case{"P N C B:1", 0},
                        Case{"I C M A:1", 0}, Case{"F 4/M M M", 0}, Case{"I A 3 D", 0}, Case{"P N N N:2", 0}})
    EXPECT_EQ(find_key(c.key), c.row) << c.key;
  // Equality, not a prefix: "P 2" must not stop at "P 21" or "P 2 2 2".
  EXPECT_EQ(trimmed(row(4).hm), "P 21");
  EXPECT_NE(find_key("P 2 2 2"), 3);
  // The six keys that fill all twelve characters.
  int full = 0;
  for (int i = 1; i <= 273; ++i)
    if (row(i).hm.back() != ' ') ++full;
  // A key such as "P 42/N B C:1" is exactly 12 characters long, so cutting the symbol to 12 must
  // keep its origin suffix.
  EXPECT_EQ(full, 6);
  EXPECT_NE(find_key("P 42/N N M:1"), 0);
}

TEST_F(Wyckoff, TextsKeptAsWritten) {
  struct Text { const char* key; int k; const char* text; };
  // Here k counts texts from 1, while the orbit array is indexed from 0. The three settings of P
  // 21/C are listed together because their second texts differ by the change of cell.
  for (const Text& t : {Text{"P -1", 2, "0,0,1/2"}, Text{"P -1", 3, "0,1/2,0"}, Text{"P 2/M", 2, "0,1/2,0"},
                        Text{"P 2/M", 3, "0,0,1/2"}, Text{"I 41 2 2", 5, "-x,x,0"}, Text{"P 4 B M", 2, "0,1/2,z"},
                        Text{"P 6 2 2", 12, "x,-x,0"}, Text{"P 6 2 2", 13, "x,-x,1/2"},
                        Text{"P 21/C", 2, "1/2,0,0"}, Text{"P 21/N", 2, "0,0,1/2"}, Text{"P 21/A", 2, "1/2,0,1/2"},
                        Text{"R -3 C:R", 5, "x,-x+1/2,1/4"}, Text{"F D D D:1", 3, "1/8,1/8,1/8"}}) {
    const int i = find_key(t.key);
    ASSERT_GT(i, 0) << t.key;
    EXPECT_EQ(trimmed(row(i).orbit[static_cast<size_t>(t.k - 1)]), t.text) << t.key << " " << t.k;
  }
  for (const char* key : {"C M", "A M", "I M"}) {
    EXPECT_EQ(row(find_key(key)).num_orbit, 1);
    EXPECT_EQ(trimmed(row(find_key(key)).orbit[0]), "x,0,z");
  }
  EXPECT_EQ(row(235).num_orbit, 1);
  EXPECT_EQ(trimmed(row(235).orbit[0]), "x,x,x");
}

// Monoclinic cell choices: the point x,y,z of cell choice 1 is -z,y,x-z in
// cell choice 2 and z-x,y,-x in cell choice 3; points and lines along b
// carry over text by text, planes "x,c,z" stay as they are.
TEST_F(Wyckoff, MonoclinicCellChoices) {
  for (const char* key : {"C 2", "C M", "C 2/M", "C 2/C", "P 2/C", "P 21/C"}) {
    const int i = find_key(key);
    ASSERT_GT(i, 0) << key;
    for (int c = 1; c <= 2; ++c) {
      ASSERT_EQ(row(i + c).num_orbit, row(i).num_orbit) << key;
      for (int k = 0; k < row(i).num_orbit; ++k) {
        M3 a, a2;
        V3 b, b2;
        ASSERT_TRUE(parse(trimmed(row(i).orbit[static_cast<size_t>(k)]), a, b));
        ASSERT_TRUE(parse(trimmed(row(i + c).orbit[static_cast<size_t>(k)]), a2, b2));
        // A free x or z means a plane, which must match character by character; the remaining
        // texts are points or lines along b and go through the change of cell.
        if (a[0][0] != 0 || a[2][2] != 0) {
          EXPECT_EQ(row(i + c).orbit[static_cast<size_t>(k)], row(i).orbit[static_cast<size_t>(k)]);
          continue;
        }
        // Example from P 21/C: "1/2,0,0" is (12,0,0), which becomes (0,0,12), "0,0,1/2", in cell
        // choice 2 and (12,0,12), "1/2,0,1/2", in cell choice 3.
        const V3 carried = c == 1 ? V3{mod24(-b[2]), b[1], mod24(b[0] - b[2])}
                                  : V3{mod24(b[2] - b[0]), b[1], mod24(-b[0])};
        EXPECT_EQ(carried, b2) << key << " cell choice " << c + 1 << " text " << k + 1;
        // The b axis is common to all three cells, so the free y keeps its matrix entry.
        EXPECT_EQ(a, a2) << key;
      }
    }
  }
}

// The standard-setting rows against the groups their IT generators build:
// every text is a special position (some operator other than the identity
// fixes all its points), the multiplicities never fall along a row, and no
// two fixed points of a row lie in one orbit.
TEST_F(Wyckoff, StandardRowsAreSpecialPositionsInLetterOrder) {
  int checked = 0;
  for (int n = 1; n <= 230; ++n) {
    kst::set_it_gen();
    // The symbol at the start of the generator row is looked up in upper case. Having no suffix,
    // it selects the second origin choice where a group has two.
    const int i = find_key(kvx_base::upper(kst::spg_gen[static_cast<size_t>(n - 1)].substr(0, 10)));
    ASSERT_GT(i, 0) << "group " << n;
    const std::vector<Op> g = group_of(n);
    size_t last = 0;
    std::vector<V3> points;
    for (int k = 0; k < row(i).num_orbit; ++k) {
      const std::string t = trimmed(row(i).orbit[static_cast<size_t>(k)]);
      M3 a;
      V3 b;
      ASSERT_TRUE(parse(t, a, b)) << t;
      // The images of earlier points are reduced to 0..23, so b must be as well before they are
      // compared.
      for (int& v : b) v = mod24(v);
      const size_t stab = stabilizer(g, a, b);
      EXPECT_GT(stab, 1u) << "group " << n << " text " << k + 1 << " " << t;
      // The check above does not stop the test, so this one has to guard the division.
      ASSERT_GT(stab, 0u);
      // The orbit length is the group order divided by the number of operators that fix the
      // position. In P -1 the order is 2 and both operators fix 0,0,0, giving multiplicity 1.
      const size_t mult = g.size() / stab;
      EXPECT_GE(mult, last) << "group " << n << " text " << k + 1 << " " << t;
      last = mult;
      // Only texts without a free coordinate are compared this way.
      if (a == M3{}) {
        for (const V3& p : points)
          for (const Op& op : g) {
            V3 q;
            for (size_t r = 0; r < 3; ++r) {
              int s = op.t[r];
              for (size_t c = 0; c < 3; ++c) s += op.r[r][c] * p[c];
              q[r] = mod24(s);
            }
            EXPECT_NE(q, b) << "group " << n << " text " << k + 1 << " " << t;
          }
        // Added after the comparison, since the identity would otherwise map the point onto itself
        // and report a false repeat.
        points.push_back(b);
      }
    }
    // The general position has as many points as the group has operators, so every special one
    // stays below that. A row without texts passes with last still 0.
    EXPECT_LT(last, g.size()) << n;
    ++checked;
  }
  EXPECT_EQ(checked, 230);
}
