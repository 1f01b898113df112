// Point operators of m-3m and 6/mmm: matrices against triplets, the inversion
// pairing, the geometric symbols checked against the matrices, the label
// numbering rules and the padding of every notation.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"

namespace kst = kvx_symmetry_tables;

namespace {

using M3 = std::array<std::array<int, 3>, 3>;

// A triplet "( x-y, -y,-z)" or "Mx-My,..." read as a matrix; constants are
// not allowed, a digit before a letter is a multiplier ("2x").
bool read_triplet(std::string_view text, M3& m) {
  // The matrix is cleared first because terms are added to it below. After a false return it may
  // be partly filled, so callers have to look at the result.
  m = M3{};
  std::string s;
  // Dropping blanks, brackets and the letters M and D brings coordinate, moment and displacement
  // triplets to one form: "( Mx, My, Mz)" becomes "x,y,z".
  for (char c : text)
    if (c != ' ' && c != '(' && c != ')' && c != 'M' && c != 'D') s += c;
  int comp = 0;
  // Sign and multiplier wait for the next letter and are reset once it is stored. Thus "x-y,-y,-z"
  // gives the rows (1,-1,0), (0,-1,0) and (0,0,-1).
  int sign = 1, mult = 1;
  bool any = false;
  for (char c : s) {
    if (c == ',') {
      // A comma is refused after a component without a letter, and so is a third comma, which
      // would move comp past the last row of the matrix.
      if (!any || ++comp > 2) return false;
      any = false;
    } else if (c == '+' || c == '-') {
      sign = c == '-' ? -1 : 1;
    } else if (c >= '1' && c <= '9') {
      mult = c - '0';
    } else if (c >= 'x' && c <= 'z') {
      m[static_cast<size_t>(comp)][static_cast<size_t>(c - 'x')] += sign * mult;
      sign = 1;
      mult = 1;
      any = true;
    } else {
      return false;
    }
  }
  // Exactly three components are required, and the last one, which no comma closes, must have a
  // letter as well.
  return comp == 2 && any;
}

// Takes the row number counted from 1, like the operator lists. Rows 1 to 24 are compared with the
// cubic list, rows 25 to 36 with the hexagonal one.
M3 mod6_matrix(int k) {
  M3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[static_cast<size_t>(i)][static_cast<size_t>(j)] = kst::mod6[k - 1][i][j];
  return m;
}

// Works on its own copy of the argument. Changing all signs equals a product with the inversion,
// and in three dimensions it also flips the sign of the determinant.
M3 neg(M3 m) {
  for (auto& r : m)
    for (int& v : r) v = -v;
  return m;
}

M3 mul(const M3& a, const M3& b) {
  M3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// Expands along the first row in exact integers. Besides telling proper from improper operators it
// serves check_symbol as the triple product of three row vectors.
int det(const M3& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

const M3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Returns the smallest n for which the n-th power of m is the identity. At the test in step n, p
// holds that power: a twofold rotation fails at n = 1, is squared, and returns 2. Zero means no
// such n up to 12 and matches no symbol digit.
int order(const M3& m) {
  M3 p = m;
  for (int n = 1; n <= 12; ++n) {
    if (p == identity) return n;
    p = mul(p, m);
  }
  return 0;
}

// Takes k from 1 to 48. The check is an EXPECT because the fatal ASSERT macros need a function
// returning void; a text that cannot be read is reported and the matrix still returned.
M3 cubic(int k) {
  M3 m;
  EXPECT_TRUE(read_triplet(kst::x_oh[static_cast<size_t>(k - 1)], m)) << k;
  return m;
}

// Counterpart of cubic() for k from 1 to 24. These matrices refer to hexagonal axes, where a
// component such as x-y gives a row with two entries.
M3 hexagonal(int k) {
  M3 m;
  EXPECT_TRUE(read_triplet(kst::x_d6h[static_cast<size_t>(k - 1)], m)) << k;
  return m;
}

// Checks a geometric symbol and location ("3+", "( x,-x,-x)") against the
// matrix: the location's points are fixed by the rotation part, the order
// matches the symbol and the sense follows det(u, v, R v).
void check_symbol(const std::string& entry, const M3& w, const std::string& where) {
  // The width is asserted first because the fixed positions below rely on it: 3 characters of
  // symbol, a blank, then 10 of location.
  ASSERT_EQ(entry.size(), 14u) << where;
  const std::string sym = kvx_base::trimmed(kvx_base::adjustl(entry.substr(0, 3)));
  EXPECT_EQ(entry[3], ' ') << where;
  EXPECT_NE(entry[2], ' ') << where;  // right-aligned
  const std::string loc = entry.substr(4);
  // Identity and inversion have no axis or plane, so their location is blank, and they must leave
  // before the parsing that expects brackets.
  if (sym == "1" || sym == "-1") {
    EXPECT_EQ(w, sym == "1" ? identity : neg(identity)) << where;
    EXPECT_EQ(loc, std::string(10, ' ')) << where;
    return;
  }
  // The point-forming part: R itself, or -R for a rotoinversion.
  const bool inversion = sym[0] == '-';
  // For "-4+" the matrix w is minus a fourfold rotation, so r is that rotation. For a mirror r
  // stays w, and the places that need a rotation negate it themselves.
  const M3 r = inversion ? neg(w) : w;
  EXPECT_EQ(det(w), sym == "m" || inversion ? -1 : 1) << where;
  // A mirror counts as twofold, since its negative is the twofold rotation about the plane normal:
  // w = diag(1,1,-1) gives -w = diag(-1,-1,1), of order 2. In "-3+" the digit stands one place
  // later, after the sign.
  const char digit = sym == "m" ? '2' : sym[inversion ? 1 : 0];
  EXPECT_EQ(order(sym == "m" ? neg(w) : r), digit - '0') << where;
  // Location: each component 0 or a free letter with a sign or factor;
  // every distinct letter spans one direction.
  ASSERT_EQ(loc.front(), '(') << where;
  ASSERT_EQ(loc.back(), ')') << where;
  std::vector<std::string> comps(1);
  // Only the 8 characters between the brackets are read. Blanks are dropped, so "( x,-x,-x)"
  // splits into "x", "-x" and "-x".
  for (char c : loc.substr(1, 8)) {
    if (c == ',')
      comps.emplace_back();
    else if (c != ' ')
      comps.back() += c;
  }
  ASSERT_EQ(comps.size(), 3u) << where;
  std::array<std::array<int, 3>, 3> by_letter{};  // direction of letter x, y, z
  for (size_t i = 0; i < 3; ++i) {
    const std::string& c = comps[i];
    // A zero component adds nothing to the direction of any letter.
    if (c == "0") continue;
    size_t p = 0;
    int sgn = 1, mlt = 1;
    if (c[p] == '-') {
      sgn = -1;
      ++p;
    }
    if (c[p] >= '1' && c[p] <= '9') mlt = c[p++] - '0';
    ASSERT_TRUE(p + 1 == c.size() && c[p] >= 'x' && c[p] <= 'z') << where;
    // The first index is the letter, the second the component. "( x,-x,-x)" fills row x with
    // (1,-1,-1), one axis direction, while "( x, y, 0)" fills rows x and y with (1,0,0) and
    // (0,1,0), which span a plane.
    by_letter[static_cast<size_t>(c[p] - 'x')][i] = sgn * mlt;
  }
  std::vector<std::array<int, 3>> dirs;
  for (const auto& d : by_letter)
    if (d != std::array<int, 3>{}) dirs.push_back(d);
  // An axis has one free letter and a plane two. This must be fatal, as dirs[0] is used below.
  ASSERT_EQ(dirs.size(), sym == "m" ? 2u : 1u) << where;
  // Every direction of the location is fixed by the point-forming part
  // (for a mirror: by w itself, whose fixed points form the plane).
  const M3 f = sym == "m" ? w : r;
  for (const auto& d : dirs) {
    if (d == std::array<int, 3>{}) continue;
    for (int i = 0; i < 3; ++i) {
      // Here s is component i of f times d. By linearity, fixing the spanning directions fixes
      // every point of the axis or plane.
      int s = 0;
      for (int j = 0; j < 3; ++j) s += f[i][j] * d[j];
      EXPECT_EQ(s, d[i]) << where;
    }
  }
  // Sense of rotation: + when det(u, v, R v) > 0 for v off the axis.
  if (sym.back() == '+' || sym.back() == '-') {
    // The direction is taken with the signs as written, because reversing u would reverse the
    // sense found.
    const auto& u = dirs[0];
    // At most one of the three unit vectors lies on the axis, so one of them decides. For cubic
    // operator 20, "4+" along x, v = (1,0,0) gives determinant 0 and is skipped; v = (0,1,0) goes
    // to (0,0,1), the determinant is 1, and the sense is "+".
    for (const std::array<int, 3>& v : {std::array<int, 3>{1, 0, 0}, std::array<int, 3>{0, 1, 0},
                                        std::array<int, 3>{0, 0, 1}}) {
      std::array<int, 3> rv{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rv[i] += r[i][j] * v[j];
      const M3 m = {{u, v, rv}};
      const int d = det(m);
      if (d == 0) continue;
      // The sense is that of r, so for a rotoinversion it describes the rotation before the
      // inversion is applied.
      EXPECT_EQ(d > 0, sym.back() == '+') << where;
      break;
    }
  }
}

}  // namespace

TEST(PointOps, EveryEntryHasItsWidth) {
  const auto widths = [](const auto& table, size_t w, const char* name) {
    for (size_t k = 0; k < table.size(); ++k) EXPECT_EQ(table[k].size(), w) << name << " " << k + 1;
  };
  widths(kst::x_oh, 10, "x_oh");
  widths(kst::x_d6h, 14, "x_d6h");
  widths(kst::intsymoh, 14, "intsymoh");
  widths(kst::intsymd6h, 14, "intsymd6h");
  widths(kst::kov_oh, 3, "kov_oh");
  widths(kst::kov_d6h, 3, "kov_d6h");
  widths(kst::ml_oh, 2, "ml_oh");
  widths(kst::ml_d6h, 2, "ml_d6h");
  widths(kst::bc_oh, 5, "bc_oh");
  widths(kst::bc_d6h, 5, "bc_d6h");
  widths(kst::zak_oh, 11, "zak_oh");
  widths(kst::zak_d6h, 7, "zak_d6h");
  widths(kst::magmat, 19, "magmat");
  widths(kst::depmat, 19, "depmat");
  widths(kst::litvin_point_op, 8, "litvin_point_op");
  widths(kst::litvin_point_op_label, 8, "litvin_point_op_label");
  widths(kst::litvin_point_op_hex, 10, "litvin_point_op_hex");
  widths(kst::litvin_point_op_hex_label, 5, "litvin_point_op_hex_label");
  // Entries 1 to 48 use the cubic form of 13 characters and are padded with six blanks to 19;
  // entries 49 to 72 use the wider hexagonal form, which reaches the last column.
  for (size_t k = 0; k < 48; ++k) EXPECT_EQ(kst::magmat[k].substr(13), "      ") << k + 1;
  for (size_t k = 48; k < 72; ++k) EXPECT_NE(kst::magmat[k].back(), ' ') << k + 1;
}

TEST(PointOps, MatricesAgreeWithTriplets) {
  // Equal matrices collapse in a set, so the sizes 48 and 24 checked after the loops show that no
  // operator is listed twice.
  std::set<M3> seen_c, seen_h;
  for (int k = 1; k <= 24; ++k) {
    EXPECT_EQ(mod6_matrix(k), cubic(k)) << k;
    // The second half of each list repeats the first half times the inversion, in the same order:
    // cubic k pairs with k + 24, hexagonal k with k + 12. Since mod6 stores only the proper
    // halves, the improper ones are compared with its negatives.
    EXPECT_EQ(neg(mod6_matrix(k)), cubic(k + 24)) << k;
    EXPECT_EQ(det(cubic(k)), 1) << k;
    seen_c.insert(cubic(k));
    seen_c.insert(cubic(k + 24));
  }
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(mod6_matrix(k + 24), hexagonal(k)) << k;
    EXPECT_EQ(neg(mod6_matrix(k + 24)), hexagonal(k + 12)) << k;
    EXPECT_EQ(det(hexagonal(k)), 1) << k;
    seen_h.insert(hexagonal(k));
    seen_h.insert(hexagonal(k + 12));
  }
  EXPECT_EQ(seen_c.size(), 48u);
  EXPECT_EQ(seen_h.size(), 24u);
  // Each list is closed under products: it is a group.
  for (const M3& a : seen_c)
    for (const M3& b : seen_c) EXPECT_TRUE(seen_c.count(mul(a, b)));
  for (const M3& a : seen_h)
    for (const M3& b : seen_h) EXPECT_TRUE(seen_h.count(mul(a, b)));
  // Rows 25, 28, 31 and 34 repeat rows 1, 2, 13 and 14: an upward scan of
  // all 36 rows never stops at them.
  const int repeats[][2] = {{25, 1}, {28, 2}, {31, 13}, {34, 14}};
  for (const auto& r : repeats) EXPECT_EQ(mod6_matrix(r[0]), mod6_matrix(r[1]));
  for (int k = 1; k <= 36; ++k) {
    const M3 m = mod6_matrix(k);
    int first = 0;
    // The scan stops at the lowest matching row. For k = 28 it stops at 2, while for k = 26 it
    // reaches 26 itself.
    for (int j = 1; j <= 36 && !first; ++j)
      if (mod6_matrix(j) == m) first = j;
    if (k == 25 || k == 28 || k == 31 || k == 34)
      EXPECT_LT(first, k);
    else
      EXPECT_EQ(first, k);
  }
  // The sign columns of the triplets.
  EXPECT_EQ(kst::x_oh[24], "(-x,-y,-z)");
  EXPECT_EQ(kst::x_oh[25], "( x, y,-z)");
  EXPECT_EQ(kst::x_d6h[0], "( x  ,   y, z)");
}

// The assertions in check_symbol leave only that helper, so one bad entry does not keep the later
// ones from being checked; the text passed along names the operator in the message.
TEST(PointOps, GeometricSymbols) {
  for (int k = 1; k <= 48; ++k)
    check_symbol(std::string(kst::intsymoh[static_cast<size_t>(k - 1)]), cubic(k), "cubic " + std::to_string(k));
  for (int k = 1; k <= 24; ++k)
    check_symbol(std::string(kst::intsymd6h[static_cast<size_t>(k - 1)]), hexagonal(k),
                 "hexagonal " + std::to_string(k));
  EXPECT_EQ(kst::intsymoh[0], "  1           ");
  EXPECT_EQ(kst::intsymoh[24], " -1           ");
  EXPECT_EQ(kst::intsymoh[19], " 4+ ( x, 0, 0)");
  EXPECT_EQ(kst::intsymoh[9], " 3- ( x,-x,-x)");
}

TEST(PointOps, MomentsAndDisplacements) {
  for (int k = 1; k <= 72; ++k) {
    const std::string_view mag = kst::magmat[static_cast<size_t>(k - 1)];
    M3 m;
    ASSERT_TRUE(read_triplet(mag, m)) << k;
    // One table serves both lists, so entry 49 is hexagonal operator 1. The moment components are
    // compared with the coordinate matrix itself, without a factor for its determinant.
    EXPECT_EQ(m, k <= 48 ? cubic(k) : hexagonal(k - 48)) << k;
    std::string d(mag);
    for (char& c : d)
      if (c == 'M') c = 'D';
    // Whole texts are compared, so the displacement table must match the moment table in blanks
    // and signs as well as in its matrices.
    EXPECT_EQ(kst::depmat[static_cast<size_t>(k - 1)], d) << k;
  }
  EXPECT_EQ(kst::magmat[0], "( Mx, My, Mz)      ");
  EXPECT_EQ(kst::magmat[48], "( Mx   ,    My, Mz)");
}

TEST(PointOps, LabelNumbering) {
  const auto kov = [](std::string_view s) {
    const std::string t = kvx_base::adjustl(s);
    // Left alignment puts the letter first, and the number follows it: " h4" gives 4 and "h10"
    // gives 10.
    return std::stoi(t.substr(1));
  };
  std::set<int> kc, mc, kh, mh;
  for (int k = 1; k <= 48; ++k) {
    const int kv = kov(kst::kov_oh[static_cast<size_t>(k - 1)]);
    const int ml = std::stoi(std::string(kst::ml_oh[static_cast<size_t>(k - 1)]));
    EXPECT_EQ(kv, ml) << k;
    if (k > 24) {
      // Operator k - 24 has index k - 25, so the label of operator 25 is compared with the first
      // entry plus 24.
      EXPECT_EQ(kv, kov(kst::kov_oh[static_cast<size_t>(k - 25)]) + 24) << k;
    }
    kc.insert(kv);
    mc.insert(ml);
  }
  for (int k = 1; k <= 24; ++k) {
    const int kv = kov(kst::kov_d6h[static_cast<size_t>(k - 1)]);
    const int ml = std::stoi(std::string(kst::ml_d6h[static_cast<size_t>(k - 1)]));
    // The two numberings part at operators 7 to 12 and, since both add 12 for the inversion
    // partner, also at 19 to 24.
    const bool differ = (k >= 7 && k <= 12) || k >= 19;
    EXPECT_EQ(kv != ml, differ) << k;
    if (k > 12) {
      EXPECT_EQ(kv, kov(kst::kov_d6h[static_cast<size_t>(k - 13)]) + 12) << k;
      EXPECT_EQ(ml, std::stoi(std::string(kst::ml_d6h[static_cast<size_t>(k - 13)])) + 12) << k;
    }
    kh.insert(kv);
    mh.insert(ml);
  }
  // The set size shows that no number is used twice; with positive numbers, a largest value of 48
  // then leaves no gap.
  EXPECT_EQ(kc.size(), 48u);
  EXPECT_EQ(*kc.rbegin(), 48);
  EXPECT_EQ(mc.size(), 48u);
  EXPECT_EQ(kh.size(), 24u);
  EXPECT_EQ(*kh.rbegin(), 24);
  EXPECT_EQ(mh.size(), 24u);
  EXPECT_EQ(kst::kov_oh[1], " h4");
  EXPECT_EQ(kst::kov_oh[5], "h10");
  EXPECT_EQ(kst::ml_oh[1], " 4");
}

TEST(PointOps, CentredSymbols) {
  // Centred in the field, an odd blank to the left; the listed Zak entries
  // stand one column further right.
  const auto centred = [](std::string_view s, bool shifted) {
    const std::string t = kvx_base::trimmed(kvx_base::adjustl(s));
    const size_t spare = s.size() - t.size();
    // Rounding up puts an odd blank on the left: " C_2z" has 1 spare blank and left = 1. The
    // shifted "      I    " has 10 spare, so left = 5 + 1 = 6 and 4 follow. A shifted entry needs
    // at least 2 spare blanks, or spare - left would wrap below zero.
    size_t left = (spare + 1) / 2 + (shifted ? 1 : 0);
    return std::string(left, ' ') + t + std::string(spare - left, ' ') == s;
  };
  // These are operator numbers counted from 1, not indices.
  const std::set<int> zak_shift = {13, 15, 17, 18, 22, 23, 25, 37, 42, 46};
  for (int k = 1; k <= 48; ++k) {
    EXPECT_TRUE(centred(kst::bc_oh[static_cast<size_t>(k - 1)], false)) << k;
    EXPECT_TRUE(centred(kst::zak_oh[static_cast<size_t>(k - 1)], zak_shift.count(k) > 0)) << k;
  }
  for (int k = 1; k <= 24; ++k) {
    EXPECT_TRUE(centred(kst::bc_d6h[static_cast<size_t>(k - 1)], false)) << k;
    EXPECT_TRUE(centred(kst::zak_d6h[static_cast<size_t>(k - 1)], k == 7)) << k;
    const std::string_view bc = kst::bc_d6h[static_cast<size_t>(k - 1)];
    // Operators 7 to 9 carry an apostrophe and 10 to 12 a backquote after the C. Zero marks the
    // operators that this prefix check passes over.
    const char mark = k >= 7 && k <= 9 ? '\'' : k >= 10 && k <= 12 ? '`' : 0;
    if (mark != 0) {
      EXPECT_EQ(bc.substr(0, 3), std::string("C") + mark + "_") << k;
    }
  }
  EXPECT_EQ(kst::zak_oh[24], "      I    ");
  EXPECT_EQ(kst::bc_oh[0], "  E  ");
  EXPECT_EQ(kst::bc_oh[1], " C_2z");
  EXPECT_EQ(kst::bc_oh[4], "C+_31");
  EXPECT_EQ(kst::bc_d6h[3], " C_2 ");
  EXPECT_EQ(kst::bc_d6h[15], " s_h ");
}

TEST(PointOps, LitvinOrder) {
  // Each text is looked up by its matrix in the standard list, which list_op supplies as cubic()
  // or hexagonal(), so the two orders can differ freely.
  const auto check = [](const auto& ops, const auto& labels, int n, auto list_op) {
    std::set<int> entries;
    for (int k = 1; k <= n; ++k) {
      const std::string_view t = ops[static_cast<size_t>(k - 1)];
      EXPECT_NE(t[0], ' ') << k;
      EXPECT_EQ(kvx_base::trimmed(t).find(' '), std::string::npos) << k;
      M3 m;
      ASSERT_TRUE(read_triplet(t, m)) << k;
      int entry = 0;
      // The loop runs on after a match, which changes nothing as the matrices of a list are
      // distinct. If none matches, entry stays 0 and the assertion below fails.
      for (int j = 1; j <= n; ++j)
        if (list_op(j) == m) entry = j;
      ASSERT_GT(entry, 0) << k;
      entries.insert(entry);
      if (k > n / 2) {
        M3 first;
        // The inversion partner stands n / 2 places earlier in this order too: with n = 48, entry
        // 25 is compared with the negative of entry 1.
        ASSERT_TRUE(read_triplet(ops[static_cast<size_t>(k - n / 2 - 1)], first));
        EXPECT_EQ(m, neg(first)) << k;
      }
      EXPECT_NE(labels[static_cast<size_t>(k - 1)][0], ' ') << k;
    }
    // As n texts hit n different operators, the table is a complete reordering of the standard
    // list.
    EXPECT_EQ(entries.size(), static_cast<size_t>(n));
  };
  check(kst::litvin_point_op, kst::litvin_point_op_label, 48, cubic);
  check(kst::litvin_point_op_hex, kst::litvin_point_op_hex_label, 24, hexagonal);
  // Litvin entry 2, "x,-z,y" labelled "4x", is cubic entry 20; entry 19 is 10.
  M3 m;
  ASSERT_TRUE(read_triplet(kst::litvin_point_op[1], m));
  EXPECT_EQ(m, cubic(20));
  EXPECT_EQ(kvx_base::trimmed(kst::litvin_point_op_label[1]), "4x");
  ASSERT_TRUE(read_triplet(kst::litvin_point_op[18], m));
  EXPECT_EQ(m, cubic(10));
  EXPECT_EQ(kvx_base::trimmed(kst::litvin_point_op_label[18]), "3-xyz");
}
