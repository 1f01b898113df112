// Operator sources: Hall symbols, Hermann-Mauguin symbols and their check.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "KVX_Math_Gen.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;

// Checks how Hall and Hermann-Mauguin symbols are turned into operators, and how malformed symbols
// are refused. Each symbol passes through a wrapper that collects the results of one call and,
// unless err_symm is set, turns the operators into texts that can be compared with lists worked
// out by hand. The operators form a reduced set: centring copies, and images by an inversion that
// is reported through centred, are not listed. Larger cases test closure over the whole settings
// table and the exactness of the translations; the last ones take the character checks and
// predicates on their own.
std::vector<std::string> texts(int n, const std::vector<M>& r, const std::vector<V>& t) {
  std::vector<std::string> out;
  for (int k = 0; k < n; ++k) {
    std::string s;
    get_symsymbi(r[static_cast<size_t>(k)], t[static_cast<size_t>(k)], s);
    out.push_back(s);
  }
  return out;
}

// The numbers start at 0 so that a field which a refused symbol leaves alone can be told. centred
// is 1 without an inversion, 2 with one at the origin and 0 with one elsewhere, whose place is
// then in centre.
struct hall_out {
  int32_t system = 0, centred = 0, lattice = 0, n = 0, ngen = 0;
  std::vector<M> r;
  std::vector<V> t;
  std::string bravais;
  V centre{};
  std::vector<std::string> ops;
};

// ops stays empty after a failure, so err_symm has to be looked at before it is indexed. The flag
// belongs to the latest call: a symbol read well after a refused one clears it.
hall_out hall(const char* symbol) {
  hall_out o;
  get_so_from_hall(o.system, o.centred, o.lattice, o.n, o.r, o.t, o.bravais, o.centre, o.ngen, symbol);
  if (!err_symm) o.ops = texts(o.n, o.r, o.t);
  return o;
}

TEST(HallSymbols, WorkedResults) {
  hall_out o = hall("-P 2ybc");
  EXPECT_EQ(o.centred, 2);
  EXPECT_EQ(o.lattice, 1);
  // 2y is a two-fold axis along y, and b and c add 1/2 along y and z. The minus sign shows up in
  // centred alone, so two of the group's four operators are listed.
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2"}));
  EXPECT_EQ(o.bravais, "mP");
  EXPECT_EQ(o.ngen, 1);
  EXPECT_EQ(o.system, 2);

  o = hall("P 3 2");
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-y,x-y,z", "-y,-x,-z", "-x+y,-x,z", "x,x-y,-z",
                                             "-x+y,y,-z"}));
  o = hall("P 3 2\"");
  ASSERT_EQ(o.n, 6);
  // The double prime turns the two-fold axis from a-b, as in the -y,-x,-z above, to a+b.
  EXPECT_EQ(o.ops[2], "y,x,-z");

  o = hall("P 61 2 (0 0 -1)");
  ASSERT_EQ(o.n, 12);
  EXPECT_EQ(o.ops[0], "x,y,z");
  EXPECT_EQ(o.ops[1], "x-y,x,z+1/6");
  // The shift is in twelfths: moving the origin by -1/12 along z changes a -z operator by twice
  // that, -1/6, which is reduced to 5/6. The six-fold operator keeps +z and is not changed.
  EXPECT_EQ(o.ops[2], "-y,-x,-z+5/6");

  o = hall("F 4d 2 3 -1d");
  EXPECT_EQ(o.centred, 0);
  // -1d is an inversion with translation 1/4 on each axis, so its centre lies at half of that,
  // 1/8.
  EXPECT_FLOAT_EQ(o.centre[0], 0.125f);
  EXPECT_FLOAT_EQ(o.centre[1], 0.125f);
  EXPECT_FLOAT_EQ(o.centre[2], 0.125f);
  EXPECT_EQ(o.lattice, 7);
  EXPECT_EQ(o.n, 24);
  EXPECT_EQ(o.bravais, "cF");
  EXPECT_EQ(o.ngen, 3);
  EXPECT_EQ(nlat, 4);

  o = hall("I 4bw -1bw");
  EXPECT_EQ(o.centred, 0);
  EXPECT_FLOAT_EQ(o.centre[0], 0.0f);
  // b and w add 1/2 along y and 1/4 along z, and the centre is at half of (0,1/2,1/4).
  EXPECT_FLOAT_EQ(o.centre[1], 0.25f);
  EXPECT_FLOAT_EQ(o.centre[2], 0.125f);
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-y,x+1/2,z+1/4", "-x,-y,z", "y,-x+1/2,z+1/4"}));
}

TEST(HallSymbols, EdgeCases) {
  // The second value is centred: an inversion given as a leading minus or as the part -1 has the
  // same result, with the identity as the one operator listed.
  const std::pair<const char*, int> triclinic[] = {{"P 1", 1}, {"-P 1", 2}, {"P -1", 2}};
  for (const auto& c : triclinic) {
    const hall_out o = hall(c.first);
    EXPECT_FALSE(err_symm) << c.first;
    EXPECT_EQ(o.n, 1) << c.first;
    EXPECT_EQ(o.centred, c.second) << c.first;
    EXPECT_EQ(o.bravais, "aP");
    EXPECT_EQ(o.ngen, 1);
  }
  hall_out o = hall("  p 2yb");
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z"}));
  // The lattice letter stands apart: "P2" is no "P" with a part passed over.
  o = hall("P2");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Wrong Hall symbol: P2");
  o = hall("P 32 2c (0 0 -1)");
  EXPECT_EQ(o.centred, 1);
  o = hall("P 2 2 -1n");
  EXPECT_EQ(o.centred, 0);
  EXPECT_FLOAT_EQ(o.centre[0], 0.25f);
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}));
  // The inversion at the origin given as a part is carried by the code.
  o = hall("P 2 -1");
  EXPECT_EQ(o.centred, 2);
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,-y,z"}));
  // Read whole: the "2" after the blanks is a fourth part, which a cubic
  // symbol does not have.
  o = hall("P 2 2 3         2");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Wrong Hall symbol: P 2 2 3         2");
}

TEST(HallSymbols, Failures) {
  const std::pair<const char*, const char*> cases[] = {
      {"P 5", ""},
      {"P 21", ""},
      {"P 4'", ""},
      {"P 3' 2", ""},
      {"P 2*", ""},
      {"X 2", " Wrong Hall symbol: X 2"},
      // A second three-fold names its axis: the notation gives it none.
      {"P 4 3", " Wrong Hall symbol: P 4 3"},
      // Four-fold along z, three-fold along x: no finite group.
      {"P 4 3x", " Dimension of Table exceeded (II)"},
      {"P 2 2 2 2 2", " Wrong Hall symbol: P 2 2 2 2 2"},
      {"P 2 3' 2", ""},
      {"P 2 2 (1 2 3 4)", " Wrong Hall symbol: P 2 2 (1 2 3 4)"},
      // A change of basis gives its three components.
      {"P 2 2 ()", " Wrong Hall symbol: P 2 2 ()"},
      {"P 2 2 (1 2)", " Wrong Hall symbol: P 2 2 (1 2)"},
      // Characters the notation does not have are refused, not passed over.
      {"P 2/m", " Wrong Hall symbol: P 2/m"},
      {"P 2 -1n 2", " Wrong Hall symbol: P 2 -1n 2"},
      {"P 2 (0 0 1", " Wrong Hall symbol: P 2 (0 0 1"},
      {"P 2 (0 0 7)", " Wrong Hall symbol: P 2 (0 0 7)"},
      {"P 2 2 -1n (0 a 0)", " Wrong Hall symbol: P 2 2 -1n (0 a 0)"},
  };
  // An empty second text means that the symbol is refused with the flag set and no message.
  for (const auto& c : cases) {
    const hall_out o = hall(c.first);
    EXPECT_TRUE(err_symm) << c.first;
    EXPECT_EQ(err_symm_mess, c.second) << c.first;
  }
  EXPECT_EQ(hall("X 2").lattice, 0);
}

TEST(HallSymbols, ScrewOnlyAlongCoordinateAxes) {
  // The screw 31 runs along z, which is allowed; in the next symbol the * puts the three-fold axis
  // along the body diagonal, where a screw is refused.
  hall_out o = hall("P 31 2\"");
  EXPECT_FALSE(err_symm);
  o = hall("P 3*1");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Wrong Hall symbol: P 3*1");
}

// Every Hall symbol of the settings table gives a reduced set that starts
// with the identity, holds no rotation twice and is closed: the product of
// two operators is an operator of the set, or the inversion (through the
// centre given) times one, up to a centring vector of the lattice letter.
TEST(HallSymbols, EveryTabulatedSymbolGivesAClosedReducedSet) {
  kvx_symmetry_tables::set_spgr_info();
  ASSERT_EQ(kvx_symmetry_tables::spgr_info.size(), 612u);
  // Vectors in twelfths, so (8,4,4) is (2/3,1/3,1/3). The null vector is left out here and tested
  // apart.
  const std::map<char, std::vector<std::array<int, 3>>> centring = {
      {'P', {}}, {'A', {{0, 6, 6}}}, {'B', {{6, 0, 6}}}, {'C', {{6, 6, 0}}}, {'I', {{6, 6, 6}}},
      {'R', {{8, 4, 4}, {4, 8, 8}}}, {'F', {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}}}};
  for (const auto& row : kvx_symmetry_tables::spgr_info) {
    const hall_out o = hall(row.hall_symbol.c_str());
    ASSERT_FALSE(err_symm) << row.hall_symbol;
    ASSERT_GE(o.n, 1);
    // The 48 rotations of the cubic holohedry come in pairs R and -R, so a reduced set holds at
    // most 24.
    ASSERT_LE(o.n, 24);
    ASSERT_EQ(o.ops[0], "x,y,z") << row.hall_symbol;
    // Operators in twelfths: the set, then its inversion images.
    struct op12 {
      M r;
      std::array<int, 3> t;
    };
    std::vector<op12> all;
    for (int k = 0; k < o.n; ++k) {
      op12 e{o.r[static_cast<size_t>(k)], {}};
      // Whole numbers make the comparisons exact: 0.33333334 becomes 4.
      for (int i = 0; i < 3; ++i) e.t[i] = static_cast<int>(std::lround(12.0 * o.t[static_cast<size_t>(k)][i]));
      for (const op12& f : all) ASSERT_NE(f.r, e.r) << row.hall_symbol << " rotation twice";
      all.push_back(e);
    }
    if (o.centred != 1)
      for (int k = 0; k < o.n; ++k) {
        op12 e = all[static_cast<size_t>(k)];
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) e.r[i][j] = -e.r[i][j];
          // The inversion through c turns t into 2c - t, and 2c in twelfths is 24 times c: a
          // centre at 1/8 gives 3, a quarter.
          e.t[i] = static_cast<int>(std::lround(24.0 * o.centre[i])) - e.t[i];
        }
        all.push_back(e);
      }
    const auto& vecs = centring.at(o.bravais.back());
    auto same_mod_centring = [&](const std::array<int, 3>& a, const std::array<int, 3>& b) {
      auto zero = [&](const std::array<int, 3>& v) {
        // The remainder of a negative number is negative or 0 in C++, so 12 is added before the
        // second one is taken: -6 becomes 6, and -12 becomes 0.
        for (int i = 0; i < 3; ++i)
          if (((a[i] - b[i] - v[i]) % 12 + 12) % 12 != 0) return false;
        return true;
      };
      if (zero({0, 0, 0})) return true;
      // Testing a - b in one direction is enough: the R list holds both (8,4,4) and its negative
      // (4,8,8), and the other vectors are their own negatives modulo 12.
      for (const auto& v : vecs)
        if (zero(v)) return true;
      return false;
    };
    for (const op12& x : all)
      for (const op12& y : all) {
        // Starts at zero because the loops below add to p.r. The product applies y first and then
        // x: rotation x.r y.r, translation x.r y.t + x.t.
        op12 p{};
        for (int i = 0; i < 3; ++i) {
          p.t[i] = x.t[i];
          for (int k = 0; k < 3; ++k) p.t[i] += x.r[i][k] * y.t[k];
          for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) p.r[i][j] += x.r[i][k] * y.r[k][j];
        }
        bool found = false;
        for (const op12& e : all) found = found || (e.r == p.r && same_mod_centring(e.t, p.t));
        ASSERT_TRUE(found) << row.hall_symbol << ": a product outside the set";
      }
  }
}

struct hm_out {
  int32_t system = 0, centred = 0, lattice = 0, n = 0;
  std::vector<M> r;
  std::vector<V> t;
  std::string bravais;
  std::vector<std::string> ops;
};

hm_out hm(std::string_view symbol) {
  hm_out o;
  get_so_from_hms(o.system, o.centred, o.lattice, o.n, o.r, o.t, o.bravais, symbol);
  if (!err_symm) o.ops = texts(o.n, o.r, o.t);
  return o;
}

TEST(HermannMauguin, OperatorsOfInternationalTables) {
  struct c {
    const char* symbol;
    int system, centred;
    const char* bravais;
    std::vector<std::string> ops;  // without the identity
  };
  const c cases[] = {
      {"P 21/c", 2, 2, "mP", {"-x,y+1/2,-z+1/2"}},
      {"C 2/c", 2, 2, "mC", {"-x,y,-z+1/2"}},
      {"P 1 1", 2, 1, "mP", {"x,y,-z"}},
      {"P 21 21 21", 3, 1, "oP", {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}},
      {"P m n 21", 3, 1, "oP", {"-x,y,z", "x+1/2,-y,z+1/2", "-x+1/2,-y,z+1/2"}},
      {"P n m a", 3, 2, "oP", {"x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z", "-x+1/2,-y,z+1/2"}},
      {"F d d d", 3, 2, "oF", {"x,-y+1/4,-z+1/4", "-x+1/4,y,-z+1/4", "-x+1/4,-y+1/4,z"}},
      {"C m c a", 3, 2, "oC", {"x+1/2,-y+1/2,-z", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z+1/2"}},
      {"P 43 21 2", 4, 1, "tP",
       {"-y+1/2,x+1/2,z+3/4", "-x,-y,z+1/2", "y+1/2,-x+1/2,z+1/4", "y,x,-z", "x+1/2,-y+1/2,-z+1/4",
        "-y,-x,-z+1/2", "-x+1/2,y+1/2,-z+3/4"}},
      {"P 42/n", 4, 2, "tP", {"-y,x+1/2,z+1/2", "-x+1/2,-y+1/2,z", "y+1/2,-x,z+1/2"}},
      {"I 41/a", 4, 2, "tI", {"-y+3/4,x+1/4,z+1/4", "-x+1/2,-y,z+1/2", "y+3/4,-x+3/4,z+3/4"}},
      {"I 41/a m d", 4, 2, "tI",
       {"-y+1/4,x+3/4,z+1/4", "-x+1/2,-y,z+1/2", "y+1/4,-x+1/4,z+3/4", "-x,y,z", "y+3/4,x+3/4,z+1/4",
        "x+1/2,-y,z+1/2", "-y+3/4,-x+1/4,z+3/4"}},
      {"P -4", 4, 1, "tP", {"y,-x,-z", "-x,-y,z", "-y,x,-z"}},
      {"I 41", 4, 1, "tI", {"-y,x+1/2,z+1/4", "-x+1/2,-y+1/2,z+1/2", "y+1/2,-x,z+3/4"}},
      {"P 31 2 1", 5, 1, "hP", {"-y,x-y,z+1/3", "-x+y,-x,z+2/3", "y,x,-z", "x-y,-y,-z+2/3", "-x,-x+y,-z+1/3"}},
      {"R -3 c", 5, 2, "hR", {"-y,x-y,z", "-x+y,-x,z", "-y,-x,z+1/2", "-x+y,y,z+1/2", "x,x-y,z+1/2"}},
      {"R 3", 5, 1, "hR", {"-y,x-y,z", "-x+y,-x,z"}},
      {"P 61", 6, 1, "hP", {"x-y,x,z+1/6", "-y,x-y,z+1/3", "-x,-y,z+1/2", "-x+y,-x,z+2/3", "y,-x+y,z+5/6"}},
      {"P -6", 6, 1, "hP", {"-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z"}},
  };
  for (const c& x : cases) {
    const hm_out o = hm(x.symbol);
    ASSERT_FALSE(err_symm) << x.symbol << ": " << err_symm_mess;
    EXPECT_EQ(o.system, x.system) << x.symbol;
    EXPECT_EQ(o.centred, x.centred) << x.symbol;
    EXPECT_EQ(o.bravais, x.bravais) << x.symbol;
    ASSERT_EQ(o.n, static_cast<int>(x.ops.size()) + 1) << x.symbol;
    EXPECT_EQ(o.ops[0], "x,y,z");
    for (size_t k = 0; k < x.ops.size(); ++k) EXPECT_EQ(o.ops[k + 1], x.ops[k]) << x.symbol << " op " << k + 2;
  }
}

TEST(HermannMauguin, CountsAndSpecialOperators) {
  // The numbers leave out inversion images and centring copies: P m -3 m has 48 operators and
  // gives 24.
  const std::pair<const char*, int> counts[] = {{"P 4", 4},   {"P 4 2 2", 8},  {"P 4 m", 4},   {"P 2 3", 12},
                                                {"P m -3 m", 24}, {"P 1", 1}, {"P -1", 1}, {"P 1 1 1", 1},
                                                {"P -6 c 2", 12}, {"P 65 2 2", 12}};
  for (const auto& c : counts) {
    const hm_out o = hm(c.first);
    EXPECT_FALSE(err_symm) << c.first;
    EXPECT_EQ(o.n, c.second) << c.first;
  }
  EXPECT_EQ(hm("P m -3 m").centred, 2);
  EXPECT_EQ(hm("P 1").centred, 1);
  EXPECT_EQ(hm("P -1").centred, 2);
  EXPECT_EQ(hm("F d -3 m").ops[1], "x,-y+1/4,-z+1/4");
  const hm_out ia3d = hm("I a -3 d");
  EXPECT_EQ(ia3d.ops[1], "x+1/2,-y+1/2,-z");
  EXPECT_EQ(ia3d.ops[12], "y+1/4,x+1/4,z+1/4");
  const hm_out p4232 = hm("P 42 3 2");
  EXPECT_EQ(p4232.ops[12], "y+1/2,x+1/2,-z+1/2");
  const hm_out p6c2 = hm("P -6 c 2");
  EXPECT_EQ(p6c2.ops[3], "x,y,-z+1/2");
  EXPECT_EQ(p6c2.ops[6], "-y,-x,z+1/2");
  // Cutting: case, leading blanks, no blank after the letter, a fourth word.
  const hm_out ref = hm("P 21/C");
  // Case, leading blanks and the blank after the lattice letter make no difference to the
  // operators.
  EXPECT_EQ(hm("  p 21/c").ops, ref.ops);
  EXPECT_EQ(hm("P21/C").ops, ref.ops);
  // A symbol not read whole names no group: a fourth word, or a lattice
  // letter alone.
  for (const char* symbol : {"P 21/c 1 1 1", "P"}) {
    const hm_out o = hm(symbol);
    EXPECT_TRUE(err_symm) << symbol;
    EXPECT_EQ(err_symm_mess, std::string(" Wrong space-group symbol: ") + symbol);
    EXPECT_EQ(o.n, 1) << symbol;
  }
  for (int i = 0; i < hm("P 65 2 2").n; ++i)
    for (int k = 0; k < 3; ++k) {
      const hm_out o = hm("P 65 2 2");
      EXPECT_GE(o.t[static_cast<size_t>(i)][k], 0.0f);
      EXPECT_LT(o.t[static_cast<size_t>(i)][k], 1.0f);
    }
}

// Every translation is its exact fraction reduced into the cell as mod_trans
// reduces it, whatever the chain of products that led to the operator (the
// fifth power of 6_5 is z+25/6, of 6_4 z+20/6).
TEST(HermannMauguin, TranslationsAreTheReducedExactFractions) {
  for (const char* symbol : {"P 61", "P 62", "P 63", "P 64", "P 65", "P 31", "P 32", "P 65 2 2", "P 64 2 2",
                             "P 31 1 2", "P 43 21 2", "I 41/a", "I 41 3 2", "F d -3 m", "C m c a"}) {
    const hm_out o = hm(symbol);
    ASSERT_FALSE(err_symm) << symbol;
    for (int i = 0; i < o.n; ++i) {
      const V& t = o.t[static_cast<size_t>(i)];
      V exact{};
      // Rounds to the nearest 24th in double precision: 0.16666667 gives 4, and so 4/24. This
      // takes away errors collected in a chain of products.
      for (int k = 0; k < 3; ++k) exact[k] = static_cast<float>(std::nearbyint(24.0 * t[k]) / 24.0);
      const V want = kvx_math_general::modulo_lat(exact);
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t[k], want[k]) << symbol << " op " << i + 1 << " component " << k + 1;
    }
  }
}

TEST(HermannMauguin, Failures) {
  const std::pair<std::string, std::string> cases[] = {
      {"X 1", " Wrong space-group symbol: X 1"},
      {"   ", " Wrong space-group symbol: "},
      {"P 5", " The fivefold axis is not allowed"},
      {"P 6 22", " The symbol: 2 has been repeated within the same symmetry direction"},
      {"P n n n:1", " The symbol: : is not allowed"},
      {"P m m2", std::string(" A mirror plane cannot be immediately followed by a rotation axis") + '\r' +
                     " within the same symmetry direction"},
      {"P /3 2", " Wrong space-group symbol: P /3 2"},
  };
  for (const auto& c : cases) {
    hm_out o = hm(c.first);
    EXPECT_TRUE(err_symm) << c.first;
    EXPECT_EQ(err_symm_mess, c.second) << c.first;
    EXPECT_EQ(o.n, 1);
  }
  // The fields show how far the reading got: an unknown letter leaves the lattice at 0, while a
  // symbol refused for its axes already has its crystal system and Bravais symbol.
  hm_out o = hm("X 1");
  EXPECT_EQ(o.lattice, 0);
  o = hm("P 5");
  EXPECT_EQ(o.system, 2);
  EXPECT_EQ(o.bravais, "mP");
  o = hm("P n n n:1");
  EXPECT_EQ(o.system, 3);
}

using cut3 = hm_cut;
// Builds the three directions of a cut symbol, four characters each, with blanks behind the text;
// a longer text would be cut off.
cut3 cut_of(const char* d1, const char* d2, const char* d3) {
  cut3 h;
  const char* d[3] = {d1, d2, d3};
  for (int i = 0; i < 3; ++i) {
    h[static_cast<size_t>(i)].fill(' ');
    for (int p = 0; p < 4 && d[i][p]; ++p) h[static_cast<size_t>(i)][static_cast<size_t>(p)] = d[i][p];
  }
  return h;
}

TEST(CheckSymbolHm, Rules) {
  // Letters count in upper case only, so m is refused where M is read. In the last row the unknown
  // Q is reported although 22 repeats a symbol, so unknown characters in the three directions come
  // before repetitions.
  const std::tuple<const char*, const char*, const char*, std::string> cases[] = {
      {"", "", "", ""},
      {"1", "21/C", "1", ""},
      {"1", "2/M", "1", ""},
      {"65", "", "", ""},
      {"5", "", "", " The fivefold axis is not allowed"},
      {"1", "", "5", " The fivefold axis is not allowed"},
      {"MN", "", "", " There is more than one plane within the same symmetry direction"},
      {"MM", "", "", " The symbol: M has been repeated within the same symmetry direction"},
      {"2M", "", "", std::string(" A rotation axis cannot be immediately followed by a plane") + '\r' +
                         " within the same symmetry direction"},
      {"12", "", "", " Screw axis: 1 2 not allowed"},
      {"21", "", "", ""},
      {"m", "", "", " The symbol: m is not allowed"},
      {"22", "", "Q", " The symbol: Q is not allowed"},
  };
  for (const auto& [a, b, c, mess] : cases) {
    check_symbol_hm(cut_of(a, b, c));
    // The flag has to follow the message in both directions, so a valid symbol after a refused one
    // also shows that the check clears the old error.
    EXPECT_EQ(err_symm, !mess.empty()) << a << "|" << b << "|" << c;
    EXPECT_EQ(err_symm_mess, mess) << a << "|" << b << "|" << c;
  }
}

TEST(Predicates, CharactersAndOperators) {
  EXPECT_TRUE(is_axis("6 "));
  EXPECT_FALSE(is_axis("7"));
  EXPECT_TRUE(is_plane("D"));
  EXPECT_FALSE(is_plane("d"));
  EXPECT_TRUE(is_digit("0"));
  EXPECT_FALSE(is_digit("a"));
  EXPECT_TRUE(is_xyz("Y"));
  EXPECT_FALSE(is_xyz("w"));
  const std::vector<M> hex = {M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, M{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}};
  EXPECT_TRUE(is_hexa(2, hex));
  // Only the first n matrices are looked at, and the identity alone does not make hexagonal axes.
  EXPECT_FALSE(is_hexa(1, hex));
  const std::vector<M> cub = {hex[0], M{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}};
  EXPECT_FALSE(is_hexa(2, cub));
  const symop_record a{hex[0], {0.5f, 0, 0}};
  const std::vector<symop_record> l = {{hex[0], {1.5f, 0, 0}}, {hex[0], {0.5001f, 0, 0}}};
  // Translations are compared as they stand, not modulo 1, so 1.5 differs from 0.5. With two
  // entries 0.5001 matches within the tolerance, and with none a is new.
  EXPECT_TRUE(is_new_op(a, 1, l));
  EXPECT_FALSE(is_new_op(a, 2, l));
  EXPECT_TRUE(is_new_op(a, 0, l));
}

}  // namespace
