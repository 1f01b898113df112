// IT generators: the look-up by number or symbol, and the rows themselves,
// checked by closing each generator list into its space group.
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

// The leading blank is part of the message and counts in the comparisons.
const std::string message = " Error in the symbol or number of the space group";

// Drops the ten symbol columns and the colon, which leaves 109 of the 120 characters, lead blank
// included. It fills the table first, so expected texts can be built before any look-up.
std::string piece_of(int n) {
  kst::set_it_gen();
  return kst::spg_gen[static_cast<size_t>(n - 1)].substr(11);
}

// An operator in twelfths of the cell edges: x' = R x + t.
struct Op {
  std::array<std::array<int, 3>, 3> r{};
  std::array<int, 3> t{};
  // The set in group_order takes two operators as equal when neither is less, that is when r and t
  // both agree. Translations must therefore be reduced to 0..11 before they are compared, as
  // parse_op and product do.
  bool operator<(const Op& o) const { return r != o.r ? r < o.r : t < o.t; }
};

// Reads one operator text "x,y+1/2,-z" (components of x, y, z with signs and
// fractions n/d); false when a component is empty or holds anything else.
bool parse_op(const std::string& s, Op& op) {
  // Adds into op, so the caller passes a fresh one. Blanks are not skipped here; split_generators
  // removes them beforehand.
  std::vector<std::string> comp(1);
  for (char c : s) {
    if (c == ',')
      comp.emplace_back();
    else
      comp.back() += c;
  }
  if (comp.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    const std::string& c = comp[static_cast<size_t>(i)];
    if (c.empty()) return false;
    size_t p = 0;
    bool any_letter = false;
    while (p < c.size()) {
      int sign = 1;
      if (c[p] == '+' || c[p] == '-') {
        sign = c[p] == '-' ? -1 : 1;
        ++p;
      }
      // A sign at the very end, as in "x+", has no term to belong to.
      if (p >= c.size()) return false;
      if (c[p] >= 'x' && c[p] <= 'z') {
        op.r[static_cast<size_t>(i)][static_cast<size_t>(c[p] - 'x')] += sign;
        any_letter = true;
        ++p;
      } else if (p + 2 < c.size() && c[p] >= '1' && c[p] <= '9' && c[p + 1] == '/') {
        const int num = c[p] - '0', den = c[p + 2] - '0';
        if (den <= 0 || 12 % den != 0) return false;
        // The remainder keeps the sign of its operand in C++, so 12 is added and the remainder
        // taken again: -1/4 gives -3 and is stored as 9.
        op.t[static_cast<size_t>(i)] = ((op.t[static_cast<size_t>(i)] + sign * num * (12 / den)) % 12 + 12) % 12;
        p += 3;
      } else {
        return false;
      }
    }
    if (!any_letter) return false;
  }
  return true;
}

// Applies b first and then a: the rotation is Ra Rb and the translation ta + Ra tb, modulo 12. For
// -x,y+1/2,-z+1/2 with itself, y gives 6 + 6 = 12 and z gives 6 - 6 = 0, so the result is the
// identity.
Op product(const Op& a, const Op& b) {
  Op c;
  for (int i = 0; i < 3; ++i) {
    int t = a.t[static_cast<size_t>(i)];
    for (int j = 0; j < 3; ++j) {
      t += a.r[static_cast<size_t>(i)][static_cast<size_t>(j)] * b.t[static_cast<size_t>(j)];
      for (int k = 0; k < 3; ++k)
        c.r[static_cast<size_t>(i)][static_cast<size_t>(j)] +=
            a.r[static_cast<size_t>(i)][static_cast<size_t>(k)] * b.r[static_cast<size_t>(k)][static_cast<size_t>(j)];
    }
    c.t[static_cast<size_t>(i)] = ((t % 12) + 12) % 12;
  }
  return c;
}

// Number of operators of the group modulo integer lattice translations.
size_t group_order(const std::vector<Op>& gens) {
  Op e;
  for (int i = 0; i < 3; ++i) e.r[static_cast<size_t>(i)][static_cast<size_t>(i)] = 1;
  std::set<Op> g = {e};
  std::vector<Op> todo = {e};
  // Multiplies each operator found by each generator until nothing new turns up. Inverses need no
  // step of their own, since in a finite group they are powers. The bound stops a faulty list that
  // does not close; the largest order expected is 48 * 4 = 192.
  while (!todo.empty() && g.size() <= 400) {
    const Op a = todo.back();
    todo.pop_back();
    for (const Op& b : gens) {
      const Op c = product(a, b);
      // Only operators not seen before are queued, so each is expanded at most once.
      if (g.insert(c).second) todo.push_back(c);
    }
  }
  return g.size();
}

// Removing the blanks makes "; " and ";" split alike, which rows 227 and 228 need. A semicolon at
// the end would give an empty last text, which parse_op rejects.
std::vector<std::string> split_generators(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ';')
      out.emplace_back();
    else if (c != ' ')
      out.back() += c;
  }
  return out;
}

bool centrosymmetric(int g) {
  // Closed ranges of group numbers. They hold 92 groups in all, the count that
  // RowsGenerateTheirGroups expects at its end.
  const int ranges[][2] = {{2, 2},     {10, 15},   {47, 74},   {83, 88},   {123, 142}, {147, 148},
                           {162, 167}, {175, 176}, {191, 194}, {200, 206}, {221, 230}};
  for (const auto& r : ranges)
    if (g >= r[0] && g <= r[1]) return true;
  return false;
}

}  // namespace

// Must stay the first test of this file: the table starts empty.
TEST(Generators, FirstLookUpFillsTheTable) {
  EXPECT_FALSE(kst::it_set);
  EXPECT_TRUE(kst::spg_gen[0].empty());
  // The filler shows that the whole output is overwritten, the part behind the text included.
  std::string out(40, '#');
  kst::get_generators("2", out);
  EXPECT_TRUE(kst::it_set);
  EXPECT_FALSE(kst::err_symtab);
  EXPECT_EQ(out, kvx_base::fit(" -x,-y,-z", 40));
  EXPECT_EQ(kst::spg_gen[229].size(), 120u);
}

TEST(Generators, LookUpCases) {
  const std::string row14 = kvx_base::fit(" -x,y+1/2,-z+1/2; -x,-y,-z", 130);
  const std::string row1 = kvx_base::fit(" x,y,z", 130);
  // Two kinds of error differ here: a readable number outside 1..230 gives the text of row 1,
  // while input that is neither a number nor a known symbol leaves the output alone.
  const std::string untouched(130, '#');
  struct Case { std::string input; std::string expected; bool error; };
  // A number may be followed by a blank, comma or slash, but not by a letter or a point.
  // 2147483647 still reads as a number out of range, one more no longer reads at all. Symbols
  // match without regard to case, and also as the beginning of a longer symbol, but their blanks
  // must agree.
  const std::vector<Case> cases = {
      {"14", row14, false},
      {" 14 ", row14, false},
      {"+14", row14, false},
      {"014", row14, false},
      {"14 abc", row14, false},
      {"14/", row14, false},
      {"14,2", row14, false},
      {"14                  ", row14, false},
      {"0", row1, true},
      {"231", row1, true},
      {"-3", row1, true},
      {"2147483647", row1, true},
      {"-2147483648", row1, true},
      {"14a", untouched, true},
      {"14.0", untouched, true},
      {"99999999999", untouched, true},
      {"2147483648", untouched, true},
      {"P 21/c", row14, false},
      {"p 21/C", row14, false},
      {"P 21/C              ", row14, false},
      {" P 21/c", untouched, true},
      {"P21/C", untouched, true},
      {"P 1 21/C 1", untouched, true},
      {",14", untouched, true},
      {"/14", untouched, true},
      {" ,14", untouched, true},
      {"-", untouched, true},
      {"    ", untouched, true},
      {"P 21", piece_of(4).substr(0, 109) + std::string(21, ' '), false},
      {"P 21/", piece_of(11) + std::string(21, ' '), false},
      {"", piece_of(1) + std::string(21, ' '), false},
      {"f d -3 m", piece_of(227) + std::string(21, ' '), false},
      {"I A -3 D", piece_of(230) + std::string(21, ' '), false},
  };
  for (const Case& c : cases) {
    std::string out = untouched;
    // Starts the flag at the opposite value, so the case fails if the look-up does not write it.
    kst::err_symtab = !c.error;
    kst::get_generators(c.input, out);
    EXPECT_EQ(out, c.expected) << "'" << c.input << "'";
    EXPECT_EQ(out.size(), 130u);
    EXPECT_EQ(kst::err_symtab, c.error) << "'" << c.input << "'";
    if (c.error) {
      EXPECT_EQ(kst::err_symtab_mess, message);
    }
  }
  // "P 21" and "P 21/" are the first rows whose symbols begin so.
  EXPECT_EQ(kst::spg_gen[3].substr(0, 10), "P 21      ");
  EXPECT_EQ(kst::spg_gen[10].substr(0, 10), "P 21/m    ");
}

TEST(Generators, OutputKeepsItsLength) {
  const std::string full = piece_of(14);
  ASSERT_EQ(full.size(), 109u);
  // The lengths lie on both sides of the 109 characters a row supplies, so the text is cut, fits
  // exactly or is padded, and the empty output is tried as well.
  for (size_t len : {0u, 5u, 20u, 108u, 109u, 110u, 130u}) {
    std::string out(len, '#');
    kst::get_generators("14", out);
    ASSERT_EQ(out.size(), len);
    EXPECT_EQ(out, kvx_base::fit(" -x,y+1/2,-z+1/2; -x,-y,-z", static_cast<int>(len))) << len;
  }
}

TEST(Generators, MessageOutlivesALaterSuccess) {
  std::string out(130, ' ');
  // Cleared first, so the text found at the end must come from the failed look-up. Since success
  // leaves it standing, callers have to go by the flag and not by the message.
  kst::err_symtab_mess.clear();
  kst::get_generators("0", out);
  EXPECT_TRUE(kst::err_symtab);
  kst::get_generators("P 1", out);
  EXPECT_FALSE(kst::err_symtab);
  EXPECT_EQ(kst::err_symtab_mess, message);
}

TEST(Generators, RowLayout) {
  kst::set_it_gen();
  int full_symbols = 0;
  size_t longest = 0;
  for (int n = 1; n <= 230; ++n) {
    const std::string& r = kst::spg_gen[static_cast<size_t>(n - 1)];
    ASSERT_EQ(r.size(), 120u) << n;
    // Columns 0 to 9 hold the symbol, 10 the colon, 11 a blank, and the generators start at 12.
    // The other tests cut the rows at these places.
    EXPECT_EQ(r[10], ':') << n;
    EXPECT_EQ(r[11], ' ') << n;
    EXPECT_NE(r[12], ' ') << n;
    EXPECT_NE(r[0], ' ') << n;
    if (r[9] != ' ') ++full_symbols;
    longest = std::max(longest, trimmed(r).size());
    // Separators: "; " everywhere, except after the second generator of
    // rows 227 and 228, which use a bare ";".
    const std::string gens = trimmed(r.substr(12));
    int sep = 0;
    for (size_t p = gens.find(';'); p != std::string::npos; p = gens.find(';', p + 1)) {
      ++sep;
      // sep counts from 1, so the first separator of these two rows still has its blank.
      const bool bare = (n == 227 || n == 228) && sep >= 2;
      EXPECT_EQ(gens[p + 1] == ' ', !bare) << "row " << n << " separator " << sep;
    }
    // Separators are one fewer than generators, so no row has more than seven.
    EXPECT_LE(sep + 1, 7) << n;
  }
  EXPECT_EQ(full_symbols, 14);
  EXPECT_EQ(longest, 114u);
  EXPECT_EQ(trimmed(kst::spg_gen[13]), "P 21/c    : -x,y+1/2,-z+1/2; -x,-y,-z");
  EXPECT_EQ(trimmed(kst::spg_gen[0]), "P 1       : x,y,z");
  EXPECT_EQ(kst::spg_gen[229].substr(0, 12), "I a -3 d  : ");
}

// Every row, closed under products modulo lattice translations, gives as many
// operators as the point group's order times the centring multiplicity; the
// symbol is a settings-table symbol of the same group; centring translations
// come first and only the centrosymmetric groups end with the inversion.
TEST(Generators, RowsGenerateTheirGroups) {
  kst::set_it_gen();
  kst::set_spgr_info();
  const std::map<std::string, size_t> pg_order = {
      {"1", 1},    {"-1", 2},    {"2", 2},    {"m", 2},     {"2/m", 4},  {"222", 4},  {"mm2", 4},
      {"mmm", 8},  {"4", 4},     {"-4", 4},   {"4/m", 8},   {"422", 8},  {"4mm", 8},  {"-42m", 8},
      {"-4m2", 8}, {"4/mmm", 16}, {"3", 3},   {"-3", 6},    {"32", 6},   {"3m", 6},   {"-3m", 12},
      {"312", 6},  {"31m", 6},   {"-31m", 12}, {"6", 6},    {"-6", 6},   {"6/m", 12}, {"622", 12},
      {"6mm", 12}, {"-62m", 12}, {"-6m2", 12}, {"6/mmm", 24}, {"23", 12}, {"m-3", 24}, {"432", 24},
      {"-43m", 24}, {"m-3m", 48}};
  // Only the translations needed as generators are listed. For F the two add up to (1, 1/2, 1/2),
  // which is the third one, (0, 1/2, 1/2), modulo the lattice; for R the second is twice the
  // first.
  const std::map<char, std::vector<std::string>> centring = {
      {'P', {}},
      {'A', {"x,y+1/2,z+1/2"}},
      {'C', {"x+1/2,y+1/2,z"}},
      {'I', {"x+1/2,y+1/2,z+1/2"}},
      {'R', {"x+1/3,y+2/3,z+2/3"}},
      {'F', {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"}}};
  const std::map<char, size_t> mult = {{'P', 1}, {'A', 2}, {'C', 2}, {'I', 2}, {'R', 3}, {'F', 4}};
  int centro = 0;
  for (int n = 1; n <= 230; ++n) {
    const std::string& r = kst::spg_gen[static_cast<size_t>(n - 1)];
    const std::string symbol = trimmed(r.substr(0, 10));
    const std::vector<std::string> texts = split_generators(trimmed(r.substr(12)));
    std::vector<Op> gens;
    for (const std::string& t : texts) {
      // A fresh operator for each text, because parse_op adds to what it is given.
      Op op;
      ASSERT_TRUE(parse_op(t, op)) << "row " << n << " '" << t << "'";
      gens.push_back(op);
    }
    // The settings-table row of this group with the same symbol.
    const kst::spgr_info_row* match = nullptr;
    // The generator rows write symbols in mixed case, so the symbol is put in upper case before it
    // is compared with the settings table.
    for (const kst::spgr_info_row& s : kst::spgr_info)
      if (s.group_number == n && trimmed(s.hm_symbol) == kvx_base::upper(symbol)) match = &s;
    ASSERT_NE(match, nullptr) << "row " << n << " " << symbol;
    const std::string pg = trimmed(kst::point_group[static_cast<size_t>(match->point_group_index - 1)]);
    const char lattice = symbol[0];
    ASSERT_TRUE(mult.count(lattice)) << n;
    // Row 14 has point group 2/m and a P lattice, so 4 * 1: the identity, the screw rotation, the
    // inversion and their product.
    EXPECT_EQ(group_order(gens), pg_order.at(pg) * mult.at(lattice)) << "row " << n << " " << symbol;
    const std::vector<std::string>& c = centring.at(lattice);
    for (size_t k = 0; k < c.size(); ++k) EXPECT_EQ(texts[k], c[k]) << n;
    // Tests both directions: a centrosymmetric group must end with the inversion and no other
    // group may.
    EXPECT_EQ(texts.back() == "-x,-y,-z", centrosymmetric(n)) << n;
    if (texts.back() == "-x,-y,-z") ++centro;
  }
  // Counted from the texts themselves.
  EXPECT_EQ(centro, 92);
}
