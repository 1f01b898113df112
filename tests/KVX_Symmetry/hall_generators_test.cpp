// Hall symbols and generator texts: the axes a Hall symbol may leave out,
// the exact lattice of its closure, generator texts read as the operator
// reader reads them, and a refused build that leaves no label behind.
// Operators are compared with International Tables, Vol. A.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using texts = std::vector<std::string>;
using text_set = std::set<std::string>;

struct hall_read {
  int32_t system = 0, centred = 0, lattice = 0, n = 0, ngen = 0;
  std::vector<mat3<int32_t>> r;
  std::vector<vec3<float>> t;
  std::string bravais;
  vec3<float> centre{};
};

hall_read read_hall(std::string_view symbol) {
  hall_read o;
  get_so_from_hall(o.system, o.centred, o.lattice, o.n, o.r, o.t, o.bravais, o.centre, o.ngen, symbol);
  return o;
}

text_set operator_texts(const hall_read& o) {
  text_set s;
  for (int k = 0; k < o.n; ++k) {
    std::string text;
    get_symsymbi(o.r[static_cast<size_t>(k)], o.t[static_cast<size_t>(k)], text);
    s.insert(text);
  }
  return s;
}

spacegroup_record build(std::string_view text, std::optional<std::string_view> mode) {
  spacegroup_record g;
  set_spacegroup(text, g, nullptr, std::nullopt, mode);
  return g;
}

spacegroup_record build_gen(const texts& gen) {
  spacegroup_record g;
  set_spacegroup(" ", g, &gen, static_cast<int32_t>(gen.size()), "GEN");
  return g;
}

// A part names its axis unless the notation gives one: the first part c, a
// second two-fold a after a two- or four-fold and a-b after a three- or
// six-fold, a third three-fold the body diagonal.
TEST(HallAxes, DefaultAxesOfTheNotation) {
  struct c {
    const char* symbol;
    text_set ops;  // the reduced set, International Tables
  };
  const c cases[] = {
      {"P 2", {"x,y,z", "-x,-y,z"}},  // P 1 1 2 (No. 3, unique axis c)
      {"P 4 2",  // P 4 2 2 (No. 89)
       {"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z"}},
      {"P 6 2",  // P 6 2 2 (No. 177)
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z", "y,-x+y,z", "x-y,x,z", "y,x,-z", "x-y,-y,-z",
        "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}},
      {"P 2 2 3",  // P 2 3 (No. 195)
       {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x", "-y,z,-x",
        "y,-z,-x", "-y,-z,x"}},
  };
  for (const c& x : cases) {
    const hall_read o = read_hall(x.symbol);
    ASSERT_FALSE(err_symm) << x.symbol << ": " << err_symm_mess;
    EXPECT_EQ(operator_texts(o), x.ops) << x.symbol;
  }
}

// Any other part without an axis symbol is refused, by the reader and by
// the builder (it would otherwise take x: "C 1 1 2" gave C 2 1 1, "F 2 2 2a"
// two two-folds along x).
TEST(HallAxes, PartsWithoutTheirAxisRefused) {
  for (const char* symbol : {"C 1 1 2", "F 2 2 2a", "P 1 2", "P 4 3", "P 2 2 2", "P 6 2 2", "P 2 2 3 2"}) {
    const hall_read o = read_hall(symbol);
    EXPECT_TRUE(err_symm) << symbol;
    EXPECT_EQ(err_symm_mess, std::string(" Wrong Hall symbol: ") + symbol);
    EXPECT_EQ(o.n, 0) << symbol;
    // The builder reads the symbol upper-cased.
    const spacegroup_record g = build(symbol, "HAL");
    EXPECT_TRUE(err_symm) << symbol;
    std::string upper = symbol;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(err_symm_mess, " Wrong Hall symbol: " + upper);
    EXPECT_TRUE(g.symop.empty()) << symbol;
  }
  // Named, the axis builds: C 1 1 2 is "C 2", its two-fold along c.
  EXPECT_EQ(operator_texts(read_hall("C 2")), (text_set{"x,y,z", "-x,-y,z"}));
}

// Two operators of one rotation are one only when their translations differ
// by a vector of the lattice. Two-folds along x that differ by (1/2,0,0)
// imply that pure translation, which neither A nor F has: refused, where a
// test of some components ("F: two components 0", "A: the second and third
// 0") took them for one operator and built another group.
TEST(HallAxes, OneOperatorOnlyModuloTheLattice) {
  for (const char* symbol : {"F 2 2x 2xa", "A 2x 2xa", "C 2 2xa 2x"}) {
    const hall_read o = read_hall(symbol);
    EXPECT_TRUE(err_symm) << symbol;
    EXPECT_EQ(err_symm_mess, std::string(" Wrong Hall symbol: ") + symbol);
    EXPECT_EQ(o.n, 0) << symbol;
  }
  // Translations that differ by a centring vector are one operator: F 2 2
  // with its x two-fold given twice, once moved by (0,1/2,1/2).
  const hall_read f = read_hall("F 2 2x 2xbc");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(operator_texts(f), (text_set{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}));
}

// Every tabulated Hall symbol builds: its reduced set holds each rotation
// once and counts the point group's order (International Tables), halved
// for a group with an inversion the centring code carries.
TEST(HallAxes, EveryTabulatedSymbolBuilds) {
  const std::map<std::string, int> order = {
      {"1", 1},     {"-1", 2},     {"2", 2},     {"m", 2},     {"2/m", 4},    {"222", 4},   {"mm2", 4},
      {"m2m", 4},   {"2mm", 4},    {"mmm", 8},   {"4", 4},     {"-4", 4},     {"4/m", 8},   {"422", 8},
      {"4mm", 8},   {"-42m", 8},   {"-4m2", 8},  {"4/mmm", 16}, {"3", 3},      {"-3", 6},    {"32", 6},
      {"3m", 6},    {"-3m", 12},   {"312", 6},   {"31m", 6},   {"-31m", 12},  {"6", 6},     {"-6", 6},
      {"6/m", 12},  {"622", 12},   {"6mm", 12},  {"-62m", 12}, {"-6m2", 12},  {"6/mmm", 24}, {"23", 12},
      {"m-3", 24},  {"432", 24},   {"-43m", 24}, {"m-3m", 48}, {"m3", 24},    {"m3m", 48},  {"321", 6},
      {"3m1", 6},   {"-3m1", 12},
  };
  kvx_symmetry_tables::set_spgr_info();
  std::set<std::string> seen;
  for (const kvx_symmetry_tables::spgr_info_row& row : kvx_symmetry_tables::spgr_info) {
    std::string hall = row.hall_symbol;
    while (!hall.empty() && hall.back() == ' ') hall.pop_back();
    if (!seen.insert(hall).second) continue;
    std::string pg(kvx_symmetry_tables::point_group[static_cast<size_t>(row.point_group_index - 1)]);
    while (!pg.empty() && pg.back() == ' ') pg.pop_back();
    const auto it = order.find(pg);
    ASSERT_NE(it, order.end()) << pg;
    const hall_read o = read_hall(hall);
    ASSERT_FALSE(err_symm) << hall << ": " << err_symm_mess;
    EXPECT_EQ(o.n, it->second / (o.centred == 1 ? 1 : 2)) << hall;
    for (int a = 0; a < o.n; ++a)
      for (int b = 0; b < a; ++b)
        EXPECT_NE(o.r[static_cast<size_t>(a)], o.r[static_cast<size_t>(b)]) << hall;
  }
  EXPECT_GT(seen.size(), 500u);
}

// Generator texts with several translation terms read as the operator
// reader reads them; texts the reader refuses carry its message.
TEST(GeneratorTexts, ReadAsTheOperatorReaderReads) {
  struct c {
    texts gen;
    text_set ops;  // worked by hand
  };
  const c cases[] = {
      // A three-fold about z with (0,3/4,0): its square is -x+y,-x,z with
      // R t + t = (-3/4,0,0), that is (1/4,0,0).
      {{"-y,x-y+1/4+1/4+1/4,z"}, {"x,y,z", "-y,x-y+3/4,z", "-x+y+1/4,-x,z"}},
      // 2_1 along z: P 1 1 21 (No. 4).
      {{"-x,-y,z+1/8+1/8+1/8+1/8"}, {"x,y,z", "-x,-y,z+1/2"}},
      {{"1/2-x,y,z"}, {"x,y,z", "-x+1/2,y,z"}},
  };
  for (const c& x : cases) {
    const spacegroup_record g = build_gen(x.gen);
    ASSERT_FALSE(err_symm) << x.gen[0] << ": " << err_symm_mess;
    EXPECT_EQ(text_set(g.symop_symb.begin(), g.symop_symb.end()), x.ops) << x.gen[0];
  }
  for (const char* text : {"-x,-y,-z,x", "x,y,z+0,5"}) {
    const spacegroup_record g = build_gen({text});
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(err_symm_mess, std::string(" The above operator is wrong: ") + text);
    EXPECT_TRUE(g.symop.empty()) << text;
  }
}

// A refused build leaves none of the texts a build sets: no partial
// generalized Hall symbol, no symbol or label of the route taken.
TEST(RefusedBuilds, LeaveNoTexts) {
  struct c {
    const char* text;
    std::optional<std::string_view> mode;
    texts gen;
  };
  const c cases[] = {
      {" ", "GEN", {"-x+0.3,-y,-z"}},  // off the grid of 24ths
      {" ", "GEN", {"-y,x,z", "-y,x-y,z"}},  // four- and three-fold about z: no group
      {"C 1 1 2", std::nullopt, {}},
      {"F 2 2 2a", "HAL", {}},
      {"P 4 3x", std::nullopt, {}},  // no finite group
      {"P 5", "HMS", {}},
  };
  for (const c& x : cases) {
    spacegroup_record g;
    if (x.gen.empty())
      set_spacegroup(x.text, g, nullptr, std::nullopt, x.mode);
    else
      set_spacegroup(x.text, g, &x.gen, static_cast<int32_t>(x.gen.size()), x.mode);
    const std::string what = x.gen.empty() ? x.text : x.gen[0];
    EXPECT_TRUE(err_symm) << what;
    for (const std::string* t : {&g.hm_symbol, &g.hall_symbol, &g.generalized_hall, &g.crystal_system, &g.laue,
                                 &g.point_group, &g.table_setting, &g.setting_type, &g.lattice_char,
                                 &g.lattice_symbol, &g.bravais, &g.centre})
      EXPECT_EQ(*t, "") << what;
    EXPECT_TRUE(g.symop_symb.empty()) << what;
  }
}

}  // namespace
