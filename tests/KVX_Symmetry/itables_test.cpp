// Whole records of standard groups against International Tables Vol. A:
// identification, lattice, classification, the general position and the
// multiplicities of the special positions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using texts = std::vector<std::string>;
using key = std::tuple<mat3<int32_t>, int, int, int>;

// An operator with its translation in twelfths, reduced into the cell.
key key_of(const mat3<int32_t>& r, const vec3<float>& t) {
  auto tw = [](float v) {
    int k = static_cast<int>(std::lround(12.0 * v)) % 12;
    return k < 0 ? k + 12 : k;
  };
  return {r, tw(t[0]), tw(t[1]), tw(t[2])};
}

// The coordinate triplets of International Tables, repeated by the centring
// vectors of the group (given as triplets of their own).
std::set<key> tables_set(const texts& ops, const texts& centring) {
  std::set<key> s;
  for (const std::string& c : centring) {
    mat3<int32_t> rc{};
    vec3<float> tc{};
    read_xsym(c, 1, rc, &tc);
    for (const std::string& o : ops) {
      mat3<int32_t> r{};
      vec3<float> t{};
      read_xsym(o, 1, r, &t);
      EXPECT_FALSE(err_symm) << o;
      s.insert(key_of(r, {t[0] + tc[0], t[1] + tc[1], t[2] + tc[2]}));
    }
  }
  return s;
}

struct group_case {
  const char* symbol;
  int number;
  const char* hall;
  const char* system;
  const char* laue;
  const char* point_group;
  int centred;
  texts centring;       // translations of the lattice, first the null one
  texts general;        // coordinate triplets of the general position
  std::vector<int> special;  // multiplicities of the special positions
};

TEST(InternationalTables, StandardGroups) {
  const texts p = {"x,y,z"};
  const texts c = {"x,y,z", "x+1/2,y+1/2,z"};
  const texts i = {"x,y,z", "x+1/2,y+1/2,z+1/2"};
  const texts r = {"x,y,z", "x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"};
  const group_case cases[] = {
      {"P -1", 2, "-P 1", "Triclinic", "-1", "-1", 2, p, {"x,y,z", "-x,-y,-z"}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"C 2/c", 15, "-C 2yc", "Monoclinic", "2/m", "2/m", 2, c,
       {"x,y,z", "-x,y,-z+1/2", "-x,-y,-z", "x,-y,z+1/2"}, {4, 4, 4, 4, 4}},
      {"P n m a", 62, "-P 2ac 2n", "Orthorhombic", "mmm", "mmm", 2, p,
       {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z", "x+1/2,-y+1/2,-z+1/2", "-x,-y,-z",
        "x+1/2,y,-z+1/2", "x,-y+1/2,z", "-x+1/2,y+1/2,z+1/2"},
       {4, 4, 4}},
      // Origin choice 2 (centre at the origin).
      {"I 41/a m d", 141, "-I 4bd 2", "Tetragonal", "4/mmm", "4/mmm", 2, i,
       {"x,y,z", "-x+1/2,-y,z+1/2", "-y+1/4,x+3/4,z+1/4", "y+1/4,-x+1/4,z+3/4", "-x+1/2,y,-z+1/2",
        "x,-y,-z", "y+1/4,x+3/4,-z+1/4", "-y+1/4,-x+1/4,-z+3/4", "-x,-y,-z", "x+1/2,y,-z+1/2",
        "y+3/4,-x+1/4,-z+3/4", "-y+3/4,x+3/4,-z+1/4", "x+1/2,-y,z+1/2", "-x,y,z",
        "-y+3/4,-x+1/4,z+3/4", "y+3/4,x+3/4,z+1/4"},
       {4, 4, 8, 8, 8, 16, 16, 16}},
      // Hexagonal axes.
      {"R -3 c", 167, "-R 3 2\"c", "Trigonal", "-3m1", "-3m", 2, r,
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z+1/2", "x-y,-y,-z+1/2", "-x,-x+y,-z+1/2",
        "-x,-y,-z", "y,-x+y,-z", "x-y,x,-z", "-y,-x,z+1/2", "-x+y,y,z+1/2", "x,x-y,z+1/2"},
       {6, 6, 12, 18, 18}},
      // Rhombohedral axes.
      {"R 3:R", 146, "P 3*", "Trigonal", "-3 R", "3", 1, p, {"x,y,z", "z,x,y", "y,z,x"}, {1}},
      {"P 63/m m c", 194, "-P 6c 2c", "Hexagonal", "6/mmm", "6/mmm", 2, p,
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z+1/2", "y,-x+y,z+1/2", "x-y,x,z+1/2",
        "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z", "-y,-x,-z+1/2", "-x+y,y,-z+1/2", "x,x-y,-z+1/2",
        "-x,-y,-z", "y,-x+y,-z", "x-y,x,-z", "x,y,-z+1/2", "-y,x-y,-z+1/2", "-x+y,-x,-z+1/2",
        "-y,-x,z", "-x+y,y,z", "x,x-y,z", "y,x,z+1/2", "x-y,-y,z+1/2", "-x,-x+y,z+1/2"},
       {2, 2, 2, 2, 4, 4, 6, 6, 12, 12, 12}},
  };
  for (const group_case& g : cases) {
    spacegroup_record s;
    set_spacegroup(g.symbol, s);
    ASSERT_FALSE(err_symm) << g.symbol << err_symm_mess;
    EXPECT_EQ(s.number, g.number) << g.symbol;
    EXPECT_EQ(s.hall_symbol, g.hall) << g.symbol;
    EXPECT_EQ(s.crystal_system, g.system) << g.symbol;
    EXPECT_EQ(s.laue, g.laue) << g.symbol;
    EXPECT_EQ(s.point_group, g.point_group) << g.symbol;
    EXPECT_EQ(s.centred, g.centred) << g.symbol;
    EXPECT_EQ(s.num_lattice, static_cast<int>(g.centring.size())) << g.symbol;
    const std::set<key> expected = tables_set(g.general, g.centring);
    ASSERT_EQ(s.multip, static_cast<int>(expected.size())) << g.symbol;
    std::set<key> built;
    for (const symop_record& o : s.symop) built.insert(key_of(o.rot, o.tr));
    EXPECT_EQ(built, expected) << g.symbol;
    ASSERT_EQ(s.wyckoff.num_orbit, static_cast<int>(g.special.size())) << g.symbol;
    for (size_t k = 0; k < g.special.size(); ++k)
      EXPECT_EQ(s.wyckoff.orbit[k].multp, g.special[k]) << g.symbol << " position " << k + 1;
  }
}

// Both origin choices of F d -3 m: the centre at 1/8,1/8,1/8 for choice 1
// and at the origin for choice 2; the diamond sites 8a and 8b exchange their
// places accordingly.
TEST(InternationalTables, OriginChoicesOfFd3m) {
  spacegroup_record one, two;
  set_spacegroup("F D -3 M:1", one, nullptr, std::nullopt, "HMS");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  set_spacegroup("F D -3 M", two);
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(one.centred, 0);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(one.centre_coord[k], 0.125f);
  EXPECT_EQ(two.centred, 2);
  EXPECT_EQ(one.multip, 192);
  EXPECT_EQ(two.multip, 192);
  EXPECT_EQ(one.wyckoff.orbit[0].str_orbit[0], "0,0,0");
  EXPECT_EQ(two.wyckoff.orbit[0].str_orbit[0], "1/8,1/8,1/8");
  const std::vector<int> multp = {8, 8, 16, 16, 32, 48, 96, 96};
  ASSERT_EQ(one.wyckoff.num_orbit, 8);
  ASSERT_EQ(two.wyckoff.num_orbit, 8);
  for (size_t k = 0; k < multp.size(); ++k) {
    EXPECT_EQ(one.wyckoff.orbit[k].multp, multp[k]) << k + 1;
    EXPECT_EQ(two.wyckoff.orbit[k].multp, multp[k]) << k + 1;
  }
}

// Full Hermann-Mauguin symbols of International Tables give the operators of
// the Hall symbol tabulated for the short symbol (origin choice 2 where there
// are two): the secondary and tertiary directions, and the first direction of
// a cubic symbol, are read by their plane letters.
TEST(InternationalTables, FullSymbols) {
  namespace tab = kvx_symmetry_tables;
  tab::set_spgr_info();
  const std::pair<const char*, const char*> cases[] = {
      {"P 2/n -3", "P N -3"},           {"F 2/d -3", "F D -3"},
      {"P 21/a -3", "P A -3"},          {"P 4/m -3 2/m", "P M -3 M"},
      {"P 4/n -3 2/n", "P N -3 N"},     {"P 42/n -3 2/m", "P N -3 M"},
      {"F 4/m -3 2/m", "F M -3 M"},     {"F 4/m -3 2/c", "F M -3 C"},
      {"F 41/d -3 2/c", "F D -3 C"},    {"I 41/a -3 2/d", "I A -3 D"},
      {"P 4/m 21/b 2/m", "P 4/M B M"},  {"P 42/n 2/b 2/c", "P 42/N B C"},
      {"P 4/n 21/c 2/c", "P 4/N C C"},  {"I 41/a 2/m 2/d", "I 41/A M D"},
      {"P 63/m 2/m 2/c", "P 63/M M C"}, {"P -3 1 2/c", "P -3 1 C"},
      {"R -3 2/c", "R -3 C"},           {"P 21/n 21/m 21/a", "P N M A"},
  };
  auto op_set = [](const spacegroup_record& g) {
    std::set<key> s;
    for (const symop_record& o : g.symop) s.insert(key_of(o.rot, o.tr));
    return s;
  };
  for (const auto& [full, short_symbol] : cases) {
    const tab::spgr_info_row* row = nullptr;
    for (const tab::spgr_info_row& r : tab::spgr_info)
      if (r.hm_symbol.rfind(short_symbol, 0) == 0 && r.hm_symbol[std::string(short_symbol).size()] == ' ') {
        row = &r;
        break;
      }
    ASSERT_NE(row, nullptr) << short_symbol;
    spacegroup_record h, g;
    set_spacegroup(row->hall_symbol, h, nullptr, std::nullopt, "HAL");
    ASSERT_FALSE(err_symm) << row->hall_symbol;
    set_spacegroup(full, g, nullptr, std::nullopt, "HMS");
    ASSERT_FALSE(err_symm) << full << err_symm_mess;
    EXPECT_EQ(g.crystal_system, h.crystal_system) << full;
    EXPECT_EQ(g.multip, h.multip) << full;
    EXPECT_EQ(op_set(g), op_set(h)) << full;
  }
}

}  // namespace
