// Setting equivalences: stored form of the texts, their values read as
// affine maps x' = P x + p, and the Schoenflies symbols.
#include <gtest/gtest.h>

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

// P and p, p in 24ths.
struct Map {
  // Row i of p holds the factors of x, y and z in component i, and t is the shift. Both start at
  // zero because read_map adds into them.
  std::array<std::array<int, 3>, 3> p{};
  std::array<int, 3> t{};
};

// Reads "x+z+1/4,-y+z-1/4,x-y": terms are a letter with an optional sign and
// one-digit multiplier, or a fraction n/d; blanks are skipped.
bool read_map(const std::string& text, Map& m) {
  // Adds into m without clearing it, so the caller must pass a fresh Map; a second text read into
  // the same one would sum with the first. When it returns false, m may already hold part of the
  // text.
  std::vector<std::string> comps(1);
  for (char c : text) {
    if (c == ',')
      comps.emplace_back();
    else if (c != ' ')
      comps.back() += c;
  }
  // The split gives one component more than there are commas, so "x,y" stops here with two.
  if (comps.size() != 3) return false;
  for (size_t comp = 0; comp < 3; ++comp) {
    const std::string& s = comps[comp];
    size_t i = 0;
    bool letter = false;
    while (i < s.size()) {
      int sign = 1;
      if (s[i] == '+' || s[i] == '-') {
        sign = s[i] == '-' ? -1 : 1;
        ++i;
      }
      // The digit count tells a missing multiplier from a written one: "-x" has no digits and
      // counts as -1, "-2x" gives -2.
      int num = 0, digits = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        num = num * 10 + (s[i++] - '0');
        ++digits;
      }
      if (i < s.size() && s[i] >= 'x' && s[i] <= 'z') {
        if (digits > 1) return false;
        // Terms add up, so a letter that occurs twice in a component has its factors summed.
        m.p[comp][static_cast<size_t>(s[i] - 'x')] += sign * (digits ? num : 1);
        letter = true;
        ++i;
      } else if (digits > 0 && i < s.size() && s[i] == '/') {
        ++i;
        int den = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') den = den * 10 + (s[i++] - '0');
        // The denominator must divide 24 for the shift to be a whole number of 24ths: "-15/8"
        // becomes -15 * 3 = -45. The zero test comes first because "1/" leaves den at 0 and the
        // remainder would divide by it.
        if (den == 0 || 24 % den != 0) return false;
        m.t[comp] += sign * num * (24 / den);
      } else {
        // Also reached by a sign with nothing after it and by digits followed by neither a letter
        // nor a slash. The other two branches move i forward, so the loop ends.
        return false;
      }
    }
    // Rejects an empty component and one that is only a shift, such as "1/4"; either would give a
    // zero row in P.
    if (!letter) return false;
  }
  return true;
}

// Expands along the first row in integers, so the result is exact. For -2x+y,-x-y,z it is -2 *
// (-1) - 1 * (-1) + 0 = 3.
int det(const std::array<std::array<int, 3>, 3>& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Group numbers count from 1, table positions from 0.
const kst::system_equiv_row& row(int n) { return kst::system_equiv.at(static_cast<size_t>(n - 1)); }

// Both ends of a range belong to the set: {8, 9} adds 8 and 9, {5, 5} adds just 5.
std::set<int> span(std::initializer_list<std::pair<int, int>> r) {
  std::set<int> s;
  for (auto [a, b] : r)
    for (int i = a; i <= b; ++i) s.insert(i);
  return s;
}

const std::set<int> rhombohedral = {146, 148, 155, 160, 161, 166, 167};

// Determinant of each text as the tables state it.
int expected_det(int n, char code) {
  // The determinant of P is the volume of the old cell divided by that of the new one. Rows in bc2
  // go to a cell of half the volume in the B column, as when a body-centred cell is replaced by a
  // primitive one.
  static const std::set<int> bc2 = span({{5, 5}, {8, 9}, {12, 12}, {15, 15}, {20, 21}, {23, 24}, {35, 41},
                                         {44, 46}, {63, 68}, {71, 74}, {79, 80}, {82, 82}, {87, 88},
                                         {97, 98}, {107, 110}, {119, 122}, {139, 142}, {197, 197},
                                         {199, 199}, {204, 204}, {206, 206}, {211, 211}, {214, 214},
                                         {217, 217}, {220, 220}, {229, 230}});
  // Face-centred groups, whose primitive cell has a quarter of the volume.
  static const std::set<int> bc4 = {22, 42, 43, 69, 70, 196, 202, 203, 209, 210, 216, 219, 225, 226, 227, 228};
  // A determinant of -1 keeps the volume but reverses the handedness of the axes.
  static const std::set<int> ko_minus = {26, 30, 62, 63, 64};
  // Code M is left out because the ML text y,-x+y,z keeps the hexagonal cell, with determinant 1;
  // the other three texts of these rows have determinant 3. M then falls through to the final 1,
  // since the later tests ask for B or K.
  if (rhombohedral.count(n) && code != 'M') return 3;
  if (code == 'B' && bc2.count(n)) return 2;
  if (code == 'B' && bc4.count(n)) return 4;
  if (code == 'K' && ko_minus.count(n)) return -1;
  return 1;
}

}  // namespace

class Equivalences : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so each one finds the table filled even when it is run
  // alone.
  void SetUp() override { kst::set_system_equiv(); }
};

TEST_F(Equivalences, StoredForm) {
  ASSERT_EQ(kst::system_equiv.size(), 230u);
  std::set<int> full_ml, full_ko, full_bc, full_za;
  for (int n = 1; n <= 230; ++n) {
    const kst::system_equiv_row& r = row(n);
    // The columns have fixed widths, padded with blanks. These checks are fatal because the code
    // below reads the first and last characters of the texts.
    ASSERT_EQ(r.schoenflies_symbol.size(), 6u);
    ASSERT_EQ(r.ml_transform.size(), 17u);
    ASSERT_EQ(r.ko_transform.size(), 18u);
    ASSERT_EQ(r.bc_transform.size(), 32u);
    ASSERT_EQ(r.za_transform.size(), 18u);
    // The ML column has no lead column: its text starts at once with a letter or a minus sign. The
    // other three start with a blank or a minus sign.
    EXPECT_NE(std::string("-xyz").find(r.ml_transform[0]), std::string::npos) << n;
    for (const std::string* s : {&r.schoenflies_symbol, &r.ml_transform})
      EXPECT_EQ(trimmed(*s).find(' '), std::string::npos) << n;
    // In these rows the KO text keeps the lead blank although a minus sign follows, as in "
    // -z,y,x"; elsewhere the minus sign takes the place of the blank.
    const bool shifted_minus = n == 38 || n == 39 || n == 40 || n == 41 || n == 57;
    for (const std::string* s : {&r.ko_transform, &r.bc_transform, &r.za_transform}) {
      // The trim takes off trailing blanks but keeps the lead one, as the expected texts in
      // StatedRows show. The search for inner blanks therefore starts at position 1.
      const std::string t = trimmed(*s);
      EXPECT_EQ(t.find(' ', 1), std::string::npos) << n;
      if (t[0] == '-') continue;
      ASSERT_EQ(t[0], ' ') << n << " '" << *s << "'";
      const bool exception = s == &r.ko_transform && shifted_minus;
      EXPECT_EQ(t[1] == '-', exception) << n << " '" << *s << "'";
      EXPECT_NE(t[1], ' ') << n;
    }
    for (char c : trimmed(r.ml_transform) + trimmed(r.ko_transform) + trimmed(r.bc_transform) +
                      trimmed(r.za_transform))
      EXPECT_NE(std::string(" +,-/123456789xyz").find(c), std::string::npos) << n;
    // A last character that is not blank means that the text fills its column: "x-1/4,y-1/4,z-1/4"
    // has exactly 17 characters. These rows would lose text first if a column became narrower.
    if (r.ml_transform.back() != ' ') full_ml.insert(n);
    if (r.ko_transform.back() != ' ') full_ko.insert(n);
    if (r.bc_transform.back() != ' ') full_bc.insert(n);
    if (r.za_transform.back() != ' ') full_za.insert(n);
  }
  EXPECT_EQ(full_ml, (std::set<int>{48, 70, 86, 126, 133, 134, 137, 138, 201, 203, 222, 224}));
  EXPECT_EQ(full_ko, (std::set<int>{48, 56, 70, 86, 126, 130, 133, 134, 137, 138, 201, 203, 222, 224, 226, 227, 228}));
  EXPECT_EQ(full_bc, (std::set<int>{70}));
  EXPECT_EQ(full_za, (std::set<int>{48, 59, 70, 86, 126, 134, 201, 203, 222, 224, 227, 228}));
}

TEST_F(Equivalences, StatedRows) {
  // The ko, bc and za texts carry their lead column and the ml text has none, so the blanks in the
  // literals count in the comparison.
  struct R { int n; const char *sch, *ml, *ko, *bc, *za; };
  for (const R& r : {R{1, "C1_1", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
                     R{74, "D28_2h", "x,y,z", " x,y,z+1/4", " x+z+1/4,-y+z-1/4,x-y", " x,y,z"},
                     R{75, "C1_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
                     R{86, "C4_4h", "x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4",
                       " x-3/4,y-3/4,z-3/4"},
                     R{142, "D20_4h", "x,y-1/4,z-7/8", " x,y-1/4,z-9/8", " y+z,x+z-1/2,x+y+1/2", " x,y,z"},
                     R{143, "C1_3", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
                     R{146, "C4_3", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},
                     R{230, "O10_h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"}}) {
    EXPECT_EQ(trimmed(row(r.n).schoenflies_symbol), r.sch) << r.n;
    EXPECT_EQ(trimmed(row(r.n).ml_transform), r.ml) << r.n;
    EXPECT_EQ(trimmed(row(r.n).ko_transform), r.ko) << r.n;
    EXPECT_EQ(trimmed(row(r.n).bc_transform), r.bc) << r.n;
    EXPECT_EQ(trimmed(row(r.n).za_transform), r.za) << r.n;
  }
  // Compared without trimming, since these texts fill their columns to the last character.
  EXPECT_EQ(row(48).ml_transform, "x-1/4,y-1/4,z-1/4");
  EXPECT_EQ(row(70).bc_transform, " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8");
  EXPECT_EQ(row(227).ko_transform, " x+1/8,y+1/8,z+1/8");
  for (int n : {38, 39, 40, 41}) EXPECT_EQ(trimmed(row(n).ko_transform), " -z,y,x") << n;
  EXPECT_EQ(trimmed(row(57).ko_transform), " -z,-y-1/4,-x");
  // Row 146 was compared with literal texts above, so equality with it fixes all seven rows.
  for (int n : rhombohedral) {
    EXPECT_EQ(row(n).ml_transform, row(146).ml_transform);
    EXPECT_EQ(row(n).ko_transform, row(146).ko_transform);
    EXPECT_EQ(row(n).bc_transform, row(146).bc_transform);
    EXPECT_EQ(row(n).za_transform, row(146).za_transform);
  }
  // Rows with the standard setting in all four columns.
  std::set<int> identity;
  // Rows below 75 are not looked at, so the expected set starts there too.
  for (int n = 75; n <= 230; ++n) {
    const kst::system_equiv_row& r = row(n);
    if (trimmed(r.ml_transform) == "x,y,z" && trimmed(r.ko_transform) == " x,y,z" &&
        trimmed(r.bc_transform) == " x,y,z" && trimmed(r.za_transform) == " x,y,z")
      identity.insert(n);
  }
  const std::set<int> expected =
      span({{75, 78}, {81, 81}, {83, 83}, {89, 89}, {93, 93}, {99, 101}, {103, 106}, {111, 118}, {123, 123},
            {131, 131}, {143, 145}, {147, 147}, {149, 150}, {156, 159}, {162, 162}, {164, 164}, {168, 175},
            {177, 177}, {183, 187}, {189, 189}, {191, 191}, {194, 195}, {198, 198}, {200, 200}, {205, 205},
            {207, 208}, {212, 213}, {215, 215}, {218, 218}, {221, 221}, {223, 223}});
  EXPECT_EQ(identity, expected);
}

TEST_F(Equivalences, TextsReadAsInvertibleMaps) {
  for (int n = 1; n <= 230; ++n) {
    const kst::system_equiv_row& r = row(n);
    const std::pair<char, const std::string*> cols[] = {
        {'M', &r.ml_transform}, {'K', &r.ko_transform}, {'B', &r.bc_transform}, {'Z', &r.za_transform}};
    for (const auto& [code, text] : cols) {
      // Declared inside the loop so that each text is read into zeros.
      Map m;
      ASSERT_TRUE(read_map(*text, m)) << n << " " << code << " '" << *text << "'";
      EXPECT_EQ(det(m.p), expected_det(n, code)) << n << " " << code << " '" << *text << "'";
      // The shifts are kept as written and not reduced to one cell, so z-9/8 in row 142 stays at
      // -27.
      for (int v : m.t) {
        EXPECT_GE(v, -45) << n;  // -15/8
        EXPECT_LE(v, 18) << n;   // 3/4
      }
    }
  }
  Map m;
  ASSERT_TRUE(read_map(row(146).ko_transform, m));
  EXPECT_EQ(m.p, (std::array<std::array<int, 3>, 3>{{{-2, 1, 0}, {-1, -1, 0}, {0, 0, 1}}}));
  // Cleared before each further reading, because read_map adds to what is there.
  m = Map();
  ASSERT_TRUE(read_map(row(146).za_transform, m));
  EXPECT_EQ(m.p, (std::array<std::array<int, 3>, 3>{{{0, 1, 0}, {-1, 1, 0}, {0, 0, 3}}}));
  m = Map();
  ASSERT_TRUE(read_map(row(203).bc_transform, m));
  EXPECT_EQ(m.p, (std::array<std::array<int, 3>, 3>{{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}));
  // -21 is -7/8 in 24ths.
  EXPECT_EQ(m.t, (std::array<int, 3>{-21, -21, -21}));
  m = Map();
  ASSERT_TRUE(read_map(row(88).bc_transform, m));
  EXPECT_EQ(det(m.p), 2);
  EXPECT_EQ(m.t, (std::array<int, 3>{-39, -21, -18}));
  m = Map();
  ASSERT_TRUE(read_map(row(38).ko_transform, m));
  EXPECT_EQ(m.p, (std::array<std::array<int, 3>, 3>{{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}));

  // The ML text of row 3 as S turns the two-fold axis along y, -x,y,-z, into
  // one along z: S W S^-1 = -x,-y,z.
  m = Map();
  ASSERT_TRUE(read_map(row(3).ml_transform, m));
  // The rotation part of -x,y,-z; it has no shift, so matrices are enough.
  const std::array<std::array<int, 3>, 3> w = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  // S is a permutation here, so S^-1 is its transpose.
  std::array<std::array<int, 3>, 3> out{};
  // Sums S[i][k] W[k][l] S[j][l]; the swapped indices of the last factor make it the transpose.
  // This equals S W S^-1 only while S is orthogonal, so a row with another kind of matrix would
  // need a real inverse.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) out[i][j] += m.p[i][k] * w[k][l] * m.p[j][l];
  EXPECT_EQ(out, (std::array<std::array<int, 3>, 3>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
}

// The BC settings of the centred cubic and rhombohedral groups refer to a
// primitive cell: P sends every centring vector to a lattice vector.
TEST_F(Equivalences, PrimitiveCellsOfCentredGroups) {
  // Centring vectors in 24ths: 12 is 1/2, 8 is 1/3 and 16 is 2/3. The second rhombohedral vector
  // is the negative of the first modulo 24.
  const std::vector<std::array<int, 3>> face = {{0, 12, 12}, {12, 0, 12}, {12, 12, 0}};
  const std::vector<std::array<int, 3>> body = {{12, 12, 12}};
  const std::vector<std::array<int, 3>> rhomb = {{16, 8, 8}, {8, 16, 16}};
  const auto check = [](int n, const std::vector<std::array<int, 3>>& vs) {
    Map m;
    // A fatal failure leaves just the lambda, so the remaining rows are still checked.
    ASSERT_TRUE(read_map(row(n).bc_transform, m));
    for (const auto& v : vs)
      for (int i = 0; i < 3; ++i) {
        // The shift of the map is left out, because a centring vector is a difference of two
        // points and the shift cancels. For row 146, (16, 8, 8) under x+z,-x+y+z,-y+z gives 24, 0,
        // 0, which is a lattice vector.
        int s = 0;
        for (int j = 0; j < 3; ++j) s += m.p[i][j] * v[j];
        EXPECT_EQ(s % 24, 0) << "row " << n;
      }
  };
  for (int n : {196, 202, 203, 209, 210, 216, 219, 225, 226, 227, 228}) check(n, face);
  for (int n : {197, 199, 204, 206, 211, 214, 217, 220, 229, 230}) check(n, body);
  for (int n : rhombohedral) check(n, rhomb);
}

// Schoenflies symbols: point-group letter, serial number within the point
// group in group order, subscript.  The point group of each group comes from
// the settings table.
TEST_F(Equivalences, SchoenfliesSymbols) {
  // The fixture fills only the equivalences, so the settings table is filled here.
  kst::set_spgr_info();
  // Symbols that differ only in orientation share one value, such as -42m and -4m2, and so share
  // one serial count below.
  const std::map<std::string, std::string> schoenflies = {
      {"1", "C_1"},     {"-1", "C_i"},    {"2", "C_2"},     {"m", "C_s"},     {"2/m", "C_2h"},
      {"222", "D_2"},   {"mm2", "C_2v"},  {"mmm", "D_2h"},  {"4", "C_4"},     {"-4", "S_4"},
      {"4/m", "C_4h"},  {"422", "D_4"},   {"4mm", "C_4v"},  {"-42m", "D_2d"}, {"-4m2", "D_2d"},
      {"4/mmm", "D_4h"}, {"3", "C_3"},    {"-3", "C_3i"},   {"32", "D_3"},    {"312", "D_3"},
      {"3m", "C_3v"},   {"31m", "C_3v"},  {"-3m", "D_3d"},  {"-31m", "D_3d"}, {"6", "C_6"},
      {"-6", "C_3h"},   {"6/m", "C_6h"},  {"622", "D_6"},   {"6mm", "C_6v"},  {"-6m2", "D_3h"},
      {"-62m", "D_3h"}, {"6/mmm", "D_6h"}, {"23", "T"},     {"m-3", "T_h"},   {"432", "O"},
      {"-43m", "T_d"},  {"m-3m", "O_h"}};
  std::map<std::string, int> serial;
  for (int n = 1; n <= 230; ++n) {
    // Zero marks a group with no settings row. Point-group indices count from 1, hence the check
    // for a positive value and the minus one below.
    int pg = 0;
    for (const kst::spgr_info_row& s : kst::spgr_info)
      if (s.group_number == n) {
        pg = s.point_group_index;
        break;
      }
    ASSERT_GT(pg, 0);
    const std::string& pt = schoenflies.at(trimmed(kst::point_group[static_cast<size_t>(pg - 1)]));
    // A new key starts at zero, so the first group of a point group gets 1. The numbers come out
    // right only because n rises through the groups in order.
    const int k = ++serial[pt];
    const size_t bar = pt.find('_');
    // The serial number goes between the letter and the underscore: the tenth group of O_h gives
    // "O10_h". T and O have no subscript and end with the number.
    const std::string expected = pt.substr(0, 1) + std::to_string(k) + (bar == std::string::npos ? "" : pt.substr(bar));
    EXPECT_EQ(trimmed(row(n).schoenflies_symbol), expected) << n;
  }
}
