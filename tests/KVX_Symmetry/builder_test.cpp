// The space-group builder: routes, completed records, failures, and a sweep
// of every tabulated setting.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "KVX_Symmetry/space_group_text.h"

using namespace kvx_crystallographic_symmetry;
namespace tab = kvx_symmetry_tables;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;
using texts = std::vector<std::string>;

spacegroup_record build(std::string_view text, std::optional<std::string_view> mode = std::nullopt) {
  spacegroup_record g;
  set_spacegroup(text, g, nullptr, std::nullopt, mode);
  return g;
}

spacegroup_record build_gen(const texts& gen, std::string_view mode = "GEN", std::string_view text = " ") {
  spacegroup_record g;
  set_spacegroup(text, g, &gen, static_cast<int32_t>(gen.size()), mode);
  return g;
}

texts orbit(const spacegroup_record& g, int k) {
  const wyckoff_site_record& o = g.wyckoff.orbit[static_cast<size_t>(k - 1)];
  return texts(o.str_orbit.begin(), o.str_orbit.begin() + o.norb);
}

TEST(Builder, P21cByHermannMauguinSymbol) {
  for (const char* text : {"P 21/c", "p 21/c", "  P 21/C"}) {
    const spacegroup_record g = build(text);
    ASSERT_FALSE(err_symm) << text << err_symm_mess;
    EXPECT_EQ(g.number, 14);
    EXPECT_EQ(g.hm_symbol, "P 21/c");
    EXPECT_EQ(g.hall_symbol, "-P 2ybc");
    EXPECT_EQ(g.setting_type, "IT (Generated from Hermann-Mauguin symbol)");
    EXPECT_EQ(g.crystal_system, "Monoclinic");
    EXPECT_EQ(g.laue, "2/m");
    EXPECT_EQ(g.point_group, "2/m");
    EXPECT_EQ(g.table_setting, "b1");
    EXPECT_EQ(g.lattice_char, "P");
    EXPECT_EQ(g.lattice_symbol, "mP");
    EXPECT_EQ(g.bravais, "  P: { 000 }");
    EXPECT_EQ(g.centred, 2);
    EXPECT_EQ(g.centre, "Centric (-1 at origin)");
    EXPECT_EQ(g.num_lattice, 1);
    EXPECT_EQ(g.num_ops, 2);
    EXPECT_EQ(g.multip, 4);
    EXPECT_EQ(g.num_gen, 1);
    EXPECT_FALSE(g.hexa);
    EXPECT_EQ(g.symop_symb, (texts{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
    EXPECT_FLOAT_EQ(g.asym_unit[1][1], 0.25f);
    EXPECT_FLOAT_EQ(g.asym_unit[0][1], 1.0f);
    // Wyckoff positions 2a, 2b, 2c, 2d.
    ASSERT_EQ(g.wyckoff.num_orbit, 4);
    EXPECT_EQ(orbit(g, 1), (texts{"0,0,0", "0,1/2,1/2"}));
    EXPECT_EQ(orbit(g, 2), (texts{"1/2,0,0", "1/2,1/2,1/2"}));
    EXPECT_EQ(orbit(g, 3), (texts{"0,0,1/2", "0,1/2,0"}));
    EXPECT_EQ(orbit(g, 4), (texts{"1/2,0,1/2", "1/2,1/2,0"}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.wyckoff.orbit[static_cast<size_t>(k)].multp, 2);
    EXPECT_TRUE(hexa == false);
    EXPECT_EQ(nlat, 1);
  }
}

TEST(Builder, NumberAndHallSymbol) {
  for (const char* text : {"14", "14.7", "-P 2ybc", "-p 2YBC"}) {
    const spacegroup_record g = build(text);
    ASSERT_FALSE(err_symm) << text;
    EXPECT_EQ(g.number, 14);
    EXPECT_EQ(g.hm_symbol, "P 1 21/c 1");
    EXPECT_EQ(g.hall_symbol, "-P 2ybc");
    EXPECT_EQ(g.table_setting, "b1");
    EXPECT_EQ(g.setting_type, "Generated from Hall symbol");
    EXPECT_EQ(g.symop_symb, (texts{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
    // The full symbol has no Wyckoff row of its own: it takes the row of
    // "P 21/C", the settings table's other spelling of -P 2ybc.
    EXPECT_EQ(g.wyckoff.num_orbit, 4);
    EXPECT_EQ(orbit(g, 1), (texts{"0,0,0", "0,1/2,1/2"}));
  }
  // An H-M symbol with force_hall, whatever its value.
  spacegroup_record g;
  set_spacegroup("P 21/c", g, nullptr, std::nullopt, std::nullopt, false);
  EXPECT_EQ(g.setting_type, "Generated from Hall symbol");
  EXPECT_EQ(g.number, 14);
  // Rows built from their Hall symbols without a mode.
  g = build("P N M 21");
  EXPECT_EQ(g.hall_symbol, "P 2bc -2bc");
  EXPECT_EQ(g.setting_type, "Generated from Hall symbol");
  EXPECT_EQ(g.number, 31);
  // In the H-M mode too.
  g = build("P N M 21", "HMS");
  EXPECT_EQ(g.hall_symbol, "P 2bc -2bc");
  EXPECT_EQ(g.setting_type, "Generated from Hall symbol");
  // An untabulated Hall symbol.
  g = build("p 2n 2n");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.hall_symbol, "P 2N 2N");
  EXPECT_EQ(g.hm_symbol, "");
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(g.laue, "mmm");
  EXPECT_EQ(g.point_group, "222");
}

TEST(Builder, OriginChoicesOfFd3m) {
  spacegroup_record g = build("F D -3 M:1", "HMS");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.number, 227);
  EXPECT_EQ(g.hall_symbol, "F 4d 2 3 -1d");
  EXPECT_EQ(g.hm_symbol, "F d -3 m:1");
  EXPECT_EQ(g.table_setting, "1");
  EXPECT_EQ(g.setting_type, "Generated from Hall symbol");
  EXPECT_EQ(g.centred, 0);
  EXPECT_FLOAT_EQ(g.centre_coord[0], 0.125f);
  EXPECT_EQ(g.centre, "Centric (-1 not at origin)  Gen(-1):-x+1/4,-y+1/4,-z+1/4");
  EXPECT_EQ(g.num_lattice, 4);
  EXPECT_EQ(g.multip, 192);
  EXPECT_EQ(g.lattice_symbol, "cF");
  EXPECT_EQ(g.bravais, "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+");
  // F centring blocks follow (1/2,1/2,0), (1/2,0,1/2), (0,1/2,1/2).
  EXPECT_EQ(g.symop_symb[48], "x+1/2,y+1/2,z");
  EXPECT_EQ(g.symop_symb[96], "x+1/2,y,z+1/2");
  EXPECT_EQ(g.symop_symb[144], "x,y+1/2,z+1/2");
  // Special positions 8a ... 96h of International Tables.
  const int multp[8] = {8, 8, 16, 16, 32, 48, 96, 96};
  ASSERT_EQ(g.wyckoff.num_orbit, 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(g.wyckoff.orbit[static_cast<size_t>(k)].multp, multp[k]) << k;
  EXPECT_EQ(orbit(g, 1), (texts{"0,0,0", "1/4,1/4,1/4"}));

  g = build("F D -3 M");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.number, 227);
  EXPECT_EQ(g.table_setting, "2");
  EXPECT_EQ(g.centred, 2);
  EXPECT_EQ(g.setting_type, "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(g.num_gen, 3);
  EXPECT_EQ(g.hm_symbol, "F d -3 m");
}

TEST(Builder, HexagonalAndRhombohedral) {
  spacegroup_record g = build("R 3");
  EXPECT_TRUE(g.hexa);
  EXPECT_TRUE(hexa);
  EXPECT_EQ(g.num_lattice, 3);
  EXPECT_EQ(g.multip, 9);
  EXPECT_EQ(g.crystal_system, "Trigonal");
  EXPECT_EQ(g.lattice_symbol, "hR");
  g = build("P 63/m m c");
  EXPECT_EQ(g.number, 194);
  EXPECT_TRUE(g.hexa);
  EXPECT_EQ(g.multip, 24);
  EXPECT_EQ(g.crystal_system, "Hexagonal");
  g = build("R 3:R", "HMS");
  EXPECT_EQ(g.number, 146);
  EXPECT_EQ(g.num_lattice, 1);
  EXPECT_EQ(g.lattice_char, "P");
  EXPECT_FALSE(g.hexa);
  g = build("P 4/m m m");
  EXPECT_FALSE(g.hexa);
  EXPECT_FALSE(hexa);
}

// Multiplicities of the special positions, International Tables Vol. A.
TEST(Builder, SpecialPositionMultiplicities) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"P 63/m m c", {2, 2, 2, 2, 4, 4, 6, 6, 12, 12, 12}},
      {"I a -3 d", {16, 16, 24, 24, 32, 48, 48}},
      {"P m -3 m", {1, 1, 3, 3, 6, 6, 8, 12, 12, 12, 24, 24, 24}},
      {"R -3 m", {3, 3, 6, 9, 9, 18, 18, 18}},
      {"F m -3 m", {4, 4, 8, 24, 24, 32, 48, 48, 48, 96, 96}},
      {"P 4/n m m", {2, 2, 2, 4, 4, 4, 8, 8, 8, 8}},
      {"P 21 21 21", {}},
      {"P n m a", {4, 4, 4}},
      {"C m c m", {4, 4, 4, 8, 8, 8, 8}},
      {"P 6 2 2", {1, 1, 2, 2, 2, 3, 3, 4, 6, 6, 6, 6, 6}},
      {"P 3 2 1", {1, 1, 2, 2, 3, 3}},
      {"P 3 1 2", {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3}},
      {"I 41/a m d", {4, 4, 8, 8, 8, 16, 16, 16}},
      {"P 4 2 2", {1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4}},
  };
  for (const auto& [symbol, multp] : cases) {
    const spacegroup_record g = build(symbol);
    ASSERT_FALSE(err_symm) << symbol;
    ASSERT_EQ(g.wyckoff.num_orbit, static_cast<int>(multp.size())) << symbol;
    for (size_t k = 0; k < multp.size(); ++k) EXPECT_EQ(g.wyckoff.orbit[k].multp, multp[k]) << symbol << " " << k;
  }
}

TEST(Builder, CentredGroupBlocks) {
  const spacegroup_record g = build("C 2/c");
  ASSERT_EQ(g.multip, 8);
  EXPECT_EQ(g.symop_symb, (texts{"x,y,z", "-x,y,-z+1/2", "-x,-y,-z", "x,-y,z+1/2", "x+1/2,y+1/2,z",
                                 "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y+1/2,-z", "x+1/2,-y+1/2,z+1/2"}));
  // 4e: 0,y,1/4 and 0,-y,3/4.
  ASSERT_EQ(g.wyckoff.num_orbit, 5);
  EXPECT_EQ(orbit(g, 5), (texts{"0,y,1/4", "0,-y,3/4"}));
  EXPECT_EQ(g.wyckoff.orbit[4].multp, 4);
}

TEST(Builder, InternationalTablesGenerators) {
  spacegroup_record g = build("14", "ITC");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(g.setting_type, "Generated from explicit IT generators");
  EXPECT_EQ(g.multip, 4);
  g = build("P 21/C", "itc");
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(g.hm_symbol, "P 21/c");
  // The generators give origin choice 2; the record names that row.
  g = build("227", "ITC");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.table_setting, "2");
  EXPECT_EQ(g.centred, 2);
  EXPECT_EQ(g.multip, 192);
  g = build("85", "ITC");
  EXPECT_EQ(g.table_setting, "2");
  EXPECT_EQ(g.hm_symbol.substr(0, 6), "P 4/n");
  g = build("230", " itc");
  EXPECT_EQ(g.number, 230);
  EXPECT_EQ(g.multip, 96);
}

// Full library: the "GEN" route checks, describes and names the group.
// Editor form: the group stays "unknown" until the caller's own
// get_hallsymb_from_gener.
const char* ed(const char* full, const char* editor) { return kvx_base::editor_form ? editor : full; }
int ed(int full, int editor) { return kvx_base::editor_form ? editor : full; }

TEST(Builder, Generators) {
  spacegroup_record g = build_gen({"-x,y+1/2,-z+1/2", "-x,-y,-z"});
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.hall_symbol, ed("-P 2ybc", ""));
  EXPECT_EQ(g.number, ed(14, 0));
  EXPECT_EQ(g.hm_symbol, ed("P 1 21/c 1", "unknown"));
  EXPECT_EQ(g.table_setting, ed("b1", ""));
  EXPECT_EQ(g.generalized_hall, ed("-P 2(0,1/2,0)", ""));
  EXPECT_EQ(g.setting_type, "Non-Conventional (user-given operators)");
  EXPECT_EQ(g.num_gen, 1);
  EXPECT_EQ(g.symop_symb, (texts{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
  // The caller's naming gives the table's spelling in both forms.
  std::string sym;
  get_hallsymb_from_gener(g, &sym);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(sym, "-P 2ybc");
  EXPECT_EQ(g.hall_symbol, "-P 2ybc");
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(g.hm_symbol, "P 1 21/C 1");
  EXPECT_EQ(g.table_setting, "b1");

  g = build_gen({"x,y,z", "-x+1/2,-y+1/2,z"}, "gen");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.hall_symbol, ed(" P 2ab", ""));
  EXPECT_EQ(g.hm_symbol, ed("Unknown", "unknown"));
  EXPECT_EQ(g.table_setting, ed("User-", ""));
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(g.laue, "2/m");
  EXPECT_EQ(g.point_group, "2");
  EXPECT_EQ(g.crystal_system, "Monoclinic");

  // An untabulated Hall symbol: the editor form writes no name.
  get_hallsymb_from_gener(g, &sym);
  EXPECT_EQ(sym, " P 2ab");
  EXPECT_EQ(g.hall_symbol, " P 2ab");
  EXPECT_EQ(g.hm_symbol, ed("Unknown", "unknown"));
  EXPECT_EQ(g.table_setting, ed("User-", ""));

  // Triclinic groups count no generator.
  g = build_gen({"-x,-y,-z"});
  EXPECT_EQ(g.number, ed(2, 0));
  EXPECT_EQ(g.num_gen, 0);

  // No mode and an untabulated text: the generators decide.
  const texts gen = {"-y,x,z", "x+1/2,y+1/2,z+1/2"};
  set_spacegroup("my group", g, &gen, 2);
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.number, ed(79, 0));
  EXPECT_EQ(g.lattice_char, "I");
  EXPECT_EQ(g.multip, 8);
}

TEST(Builder, FixedOperatorList) {
  const texts p21c = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
  spacegroup_record g = build_gen(p21c, "FIX");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.hm_symbol, "unknown");
  EXPECT_EQ(g.hall_symbol, "unknown");
  EXPECT_EQ(g.table_setting, "Fixed");
  EXPECT_EQ(g.setting_type, "Non-Conventional (user-given operators)");
  EXPECT_EQ(g.crystal_system, "");
  EXPECT_EQ(g.num_ops, 4);
  EXPECT_EQ(g.multip, 4);
  EXPECT_EQ(g.num_gen, 3);
  EXPECT_EQ(g.centred, 2);
  EXPECT_EQ(g.lattice_symbol, "mP");
  EXPECT_EQ(g.laue, "2/m");
  EXPECT_EQ(g.point_group, "2/m");
  EXPECT_EQ(g.symop_symb, p21c);

  // With a centring letter the list is still the whole group: it holds
  // the centring copies.
  g = build_gen({"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}, "FIX", "C");
  EXPECT_EQ(g.lattice_char, "C");
  EXPECT_EQ(g.num_lattice, 2);
  EXPECT_EQ(g.multip, 4);

  g = build_gen({"x,y,z", "-x+1/2,-y,-z"}, "FIX");
  EXPECT_EQ(g.centred, 0);
  EXPECT_EQ(g.centre, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y,-z");
  EXPECT_EQ(g.laue, "-1");
  EXPECT_EQ(g.point_group, "-1");
  EXPECT_EQ(g.num_gen, 0);
}

TEST(Builder, Failures) {
  struct c {
    const char* text;
    std::optional<std::string_view> mode;
    const char* mess;
  };
  const c cases[] = {
      {"231", std::nullopt, " Number of Space Group out of limits"},
      {"0", std::nullopt, " Number of Space Group out of limits"},
      {"P 21/c", "ABC", " Problems in SpaceGroup"},
      {"P 21/c", " fix", " Generators should be provided if FIX option is Used"},
      {" ", "GEN", " Generators should be provided in GEN calling Set_SpaceGroup"},
      {"231", "ITC", " Problems in SpaceGroup: 231 => the HM symbol or the number is incorrect "},
      {"Q 1", "ITC", " Problems in SpaceGroup: Q 1 => the HM symbol or the number is incorrect "},
      {"P 4 3", std::nullopt, " Wrong Hall symbol: P 4 3"},
      {"P 4 3x", std::nullopt, " Dimension of Table exceeded (II)"},
      {"X 2", std::nullopt, " Wrong Hall symbol: X 2"},
      {"P 5", "HMS", " The fivefold axis is not allowed"},
  };
  for (const c& x : cases) {
    hexa = true;
    const spacegroup_record g = build(x.text, x.mode);
    EXPECT_TRUE(err_symm) << x.text;
    EXPECT_EQ(err_symm_mess, x.mess) << x.text;
    EXPECT_EQ(g.multip, 0);
    EXPECT_TRUE(g.symop.empty());
    EXPECT_TRUE(hexa);  // unchanged by a failed build
  }
  hexa = false;
  // The generator check reads the text as the operator reader does (the
  // editor form has no check and reads it): the reader refuses it.
  spacegroup_record g = build_gen({"x,y"});
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Blank operator field");
  EXPECT_EQ(g.multip, 0);
  g = build_gen({"x,y,z", "x+a,y,z"}, "FIX");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Invalid character... a in operator string");
  EXPECT_EQ(g.multip, 0);
  const texts one = {"x,y,z"};
  set_spacegroup(" ", g, &one, 2, "GEN");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Too many generators given (at most 384 and no more than the list holds)");
  EXPECT_EQ(g.multip, 0);
  const texts many(385, "x,y,z");
  set_spacegroup(" ", g, &many, 385, "FIX");
  EXPECT_EQ(err_symm_mess, " Too many operators given (at most 384 and no more than the list holds)");
}

// ---------------------------------------------------------------- sweep

using key = std::tuple<M, int, int, int>;

key key_of(const M& r, const V& t) {
  auto k24 = [](float x) {
    const int n = kvx_base::nint(x * 24.0);
    return ((n % 24) + 24) % 24;
  };
  return {r, k24(t[0]), k24(t[1]), k24(t[2])};
}

std::set<key> op_set(const spacegroup_record& g) {
  std::set<key> s;
  for (const symop_record& o : g.symop) s.insert(key_of(o.rot, o.tr));
  return s;
}

// Every tabulated setting builds from its Hall symbol into a closed group
// whose record satisfies the invariants of the record.
TEST(Builder, EverySettingFromItsHallSymbol) {
  tab::set_spgr_info();
  const std::vector<tab::spgr_info_row> rows = tab::spgr_info;
  ASSERT_EQ(rows.size(), 612u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const tab::spgr_info_row& r = rows[i];
    const spacegroup_record g = build(r.hall_symbol, "HAL");
    ASSERT_FALSE(err_symm) << i + 1 << ": " << err_symm_mess;
    EXPECT_EQ(g.number, r.group_number) << i + 1;
    const int k = g.centred == 1 ? 1 : 2;
    EXPECT_EQ(g.multip, g.num_lattice * g.num_ops * k) << i + 1;
    ASSERT_EQ(static_cast<int>(g.symop.size()), g.multip);
    ASSERT_EQ(static_cast<int>(g.symop_symb.size()), g.multip);
    EXPECT_EQ(g.lattice_trans.cols(), g.num_lattice);
    EXPECT_EQ(g.symop[0].rot, (M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(g.symop_symb[0], "x,y,z");
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.lattice_trans(c, 0), 0.0f);
    const std::set<key> ops = op_set(g);
    EXPECT_EQ(static_cast<int>(ops.size()), g.multip) << i + 1 << " repeated operators";
    for (const symop_record& a : g.symop) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(a.tr[c], 0.0f);
        EXPECT_LT(a.tr[c], 1.0f);
      }
      for (const symop_record& b : g.symop) {
        const symop_record p = sym_prod(a, b);
        if (!ops.count(key_of(p.rot, p.tr))) {
          ADD_FAILURE() << i + 1 << " " << r.hall_symbol << " not closed";
          goto next_row;
        }
      }
    }
    // The Laue class and point group found from the operators are those of
    // the table (trigonal Laue classes are written without "1" and "R";
    // rows 457 and 463 are tetragonal groups on cells turned by 45 degrees).
    std::string laue, pg;
    get_laue_pg(g, laue, pg);
    std::string table_laue = g.laue;
    if (table_laue == "-3m1" || table_laue == "-3m R") table_laue = "-3m";
    if (table_laue == "-3 R") table_laue = "-3";
    EXPECT_EQ(laue, table_laue) << i + 1;
    if (i + 1 != 457 && i + 1 != 463) {
      EXPECT_EQ(pg, g.point_group) << i + 1 << " " << r.hall_symbol;
    }
    for (int o = 0; o < g.wyckoff.num_orbit; ++o)
      EXPECT_EQ(g.wyckoff.orbit[static_cast<size_t>(o)].multp,
                g.num_lattice * g.wyckoff.orbit[static_cast<size_t>(o)].norb);
  next_row:;
  }
}

// Hermann-Mauguin symbols give the operators of their Hall symbols, and the
// operators given back as generators rebuild and name the same group.
TEST(Builder, SymbolsAndGeneratorsAgreeWithHallSymbols) {
  tab::set_spgr_info();
  const std::vector<tab::spgr_info_row> rows = tab::spgr_info;
  const std::set<size_t> hall_rows = {211, 213, 215, 429, 457, 463};
  for (size_t i = 0; i < rows.size(); ++i) {
    const tab::spgr_info_row& r = rows[i];
    const spacegroup_record h = build(r.hall_symbol, "HAL");
    if (r.hm_symbol.find(':') == std::string::npos && !hall_rows.count(i + 1)) {
      const spacegroup_record m = build(r.hm_symbol, "HMS");
      ASSERT_FALSE(err_symm) << r.hm_symbol;
      EXPECT_EQ(op_set(m), op_set(h)) << i + 1 << " " << r.hm_symbol;
    }
    texts gen(h.symop_symb.begin(), h.symop_symb.begin() + h.num_ops);
    if (h.centred != 1) gen.push_back(h.symop_symb[static_cast<size_t>(h.num_ops)]);
    const int block = h.multip / h.num_lattice;
    for (int c = 1; c < h.num_lattice; ++c) gen.push_back(h.symop_symb[static_cast<size_t>(c * block)]);
    spacegroup_record g = build_gen(gen);
    ASSERT_FALSE(err_symm) << i + 1 << " " << err_symm_mess;
    EXPECT_EQ(op_set(g), op_set(h)) << i + 1 << " " << r.hall_symbol;
    if (kvx_base::editor_form) {
      // The editor names the group itself.
      EXPECT_EQ(g.number, 0);
      get_hallsymb_from_gener(g);
    }
    // Not derived from operators: settings with a change of basis, on
    // rhombohedral axes, and two origin rows whose inversion centre lies on
    // a centring translation (their symbols write the centre, the operators
    // reduce it away).
    const bool derived = r.hall_symbol.find('(') == std::string::npos &&
                         r.hall_symbol.find('*') == std::string::npos && i + 1 != 362 && i + 1 != 365;
    if (derived) {
      EXPECT_EQ(g.number, r.group_number) << i + 1;
    }
  }
}

}  // namespace

namespace {

// The generators of International Tables build every group by its number,
// named by the row whose operators they give.
TEST(Builder, EveryNumberFromItsTablesGenerators) {
  for (int n = 1; n <= 230; ++n) {
    const spacegroup_record g = build(kvx_base::fmt_i(n, 3), "ITC");
    ASSERT_FALSE(err_symm) << n << ": " << err_symm_mess;
    EXPECT_EQ(g.number, n);
    const spacegroup_record h = build(g.hall_symbol, "HAL");
    EXPECT_EQ(op_set(g), op_set(h)) << n << " " << g.hall_symbol;
  }
}

}  // namespace

// ------------------------------------------------- symbols without blanks

namespace {

// Two builds of one setting agree field by field and operator by operator.
void expect_same_record(const spacegroup_record& a, const spacegroup_record& b, std::string_view what) {
  SCOPED_TRACE(std::string(what));
  EXPECT_EQ(std::tie(a.number, a.hm_symbol, a.hall_symbol, a.table_setting, a.setting_type, a.lattice_char,
                     a.num_lattice, a.centred, a.centre, a.num_ops, a.multip, a.num_gen, a.symop_symb),
            std::tie(b.number, b.hm_symbol, b.hall_symbol, b.table_setting, b.setting_type, b.lattice_char,
                     b.num_lattice, b.centred, b.centre, b.num_ops, b.multip, b.num_gen, b.symop_symb));
  EXPECT_EQ(a.centre_coord, b.centre_coord);
  ASSERT_EQ(a.symop.size(), b.symop.size());
  for (size_t k = 0; k < a.symop.size(); ++k) {
    EXPECT_EQ(a.symop[k].rot, b.symop[k].rot) << k;
    EXPECT_EQ(a.symop[k].tr, b.symop[k].tr) << k;
  }
  EXPECT_EQ(a.wyckoff.num_orbit, b.wyckoff.num_orbit);
}

// The symbol without its blanks, as people type it.
std::string without_blanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

}  // namespace

TEST(Builder, SymbolsWrittenWithoutBlanks) {
  // Each text builds the record of its spelling with blanks: the number and
  // general-position multiplicity are those of International Tables.
  struct c {
    const char* compact;
    const char* spaced;
    int number;
    int multip;
    std::optional<std::string_view> mode;
  };
  const c cases[] = {
      {"P21/c", "P 21/c", 14, 4, {}},          {"Fm-3m", "F m -3 m", 225, 192, {}},
      {"I41/amd", "I 41/a m d", 141, 32, {}},  {"R-3c", "R -3 c", 167, 36, {}},
      {"P6322", "P 63 2 2", 182, 12, {}},      {"P212121", "P 21 21 21", 19, 4, {}},
      {"C2/c", "C 2/c", 15, 8, {}},            {"P-1", "P -1", 2, 2, {}},
      {"P1211", "P 1 21 1", 4, 2, {}},         {"  p21/C ", "P 21/c", 14, 4, {}},
      {"Fd-3m:1", "F d -3 m:1", 227, 192, {}}, {"Fd-3m", "F d -3 m", 227, 192, {}},
      {"R3:R", "R 3:R", 146, 3, {}},           {"Pnm21", "P n m 21", 31, 4, {}},
      {"P21/c", "P 21/c", 14, 4, "HMS"},       {"Pnma", "P n m a", 62, 8, "ITC"},
  };
  for (const c& x : cases) {
    const spacegroup_record s = build(x.spaced, x.mode);
    ASSERT_FALSE(err_symm) << x.spaced << err_symm_mess;
    const spacegroup_record g = build(x.compact, x.mode);
    ASSERT_FALSE(err_symm) << x.compact << err_symm_mess;
    EXPECT_EQ(kvx_base::trim_len(err_symm_mess), 0) << x.compact;
    EXPECT_EQ(g.number, x.number) << x.compact;
    EXPECT_EQ(g.multip, x.multip) << x.compact;
    expect_same_record(g, s, x.compact);
  }
}

TEST(Builder, SymbolsThatNoRouteReadsWholeAreRefused) {
  // Texts without blanks that no tabulated symbol is, and texts whose
  // characters the Hall reader would pass over ("P 2/q" read as "P 2", "P 2
  // -1n 2" without its last part, an unclosed change of basis, a shift of
  // 7/12 read as 0): each refusal names the text.
  struct c {
    const char* text;
    std::optional<std::string_view> mode;
  };
  const c cases[] = {
      {"P21/q", {}},          {"Fm-3q", {}},      {"P", {}},          {"-P", {}},
      {"P 99/q", {}},         {"P 21/c 1 2", {}}, {"P 2/q", {}},      {"P 4/m 2/m 2/q", {}},
      {"P 2 -1n 2", {}},      {"P 2 (0 0 1", {}}, {"P 2 (0 0 7)", {}}, {"P2 2", {}},
      {"P 2 2 -1n (0 0 a)", {}}, {"P 2/q", "HAL"},
  };
  for (const c& x : cases) {
    const spacegroup_record g = build(x.text, x.mode);
    EXPECT_TRUE(err_symm) << x.text;
    const std::string want = kvx_base::upper(kvx_base::trimmed(kvx_base::adjustl(x.text)));
    EXPECT_NE(kvx_base::upper(err_symm_mess).find(want), std::string::npos) << x.text << ": " << err_symm_mess;
    EXPECT_EQ(g.multip, 0) << x.text;
    EXPECT_TRUE(g.symop.empty()) << x.text;
  }
  // Generators given: a text that is no symbol leaves the build to them.
  const texts gen = {"-x,y+1/2,-z+1/2", "-x,-y,-z"};
  spacegroup_record g;
  set_spacegroup("P21/q", g, &gen, 2);
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.multip, 4);
}

TEST(Builder, SuccessLeavesNoMessage) {
  // Each build follows a refused one, so a message left from either would
  // show; the special positions of these groups are read on the way.
  for (const char* text : {"P 21/c", "F m -3 m", "14", "-P 2ybc", "P21/c"}) {
    build("P 99/q");
    ASSERT_TRUE(err_symm);
    const spacegroup_record g = build(text);
    EXPECT_FALSE(err_symm) << text;
    EXPECT_EQ(kvx_base::trim_len(err_symm_mess), 0) << text << ":" << err_symm_mess;
    EXPECT_GT(g.wyckoff.num_orbit, 0) << text;
  }
}

// Every tabulated H-M spelling, its blanks taken out, builds the group of the
// spelling, unless another tabulated spelling leaves the same text: then
// the text names neither and is refused. The spellings that share a text are
// found from the table itself.
TEST(Builder, EverySettingWrittenWithoutBlanks) {
  tab::set_spgr_info();
  const std::vector<tab::spgr_info_row> rows = tab::spgr_info;
  std::map<std::string, std::set<std::string>> spellings;  // text -> spellings that leave it
  for (const tab::spgr_info_row& r : rows) spellings[without_blanks(r.hm_symbol)].insert(kvx_base::trimmed(r.hm_symbol));
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string spaced = kvx_base::trimmed(rows[i].hm_symbol);
    const std::string compact = without_blanks(spaced);
    std::string spelling;
    const detail::compact_match m = detail::usual_spelling(compact, spelling);
    EXPECT_EQ(m, spellings[compact].size() > 1 ? detail::compact_match::several : detail::compact_match::one);
    if (m == detail::compact_match::one) {
      EXPECT_EQ(spelling, spaced) << i + 1;
    }
    const spacegroup_record g = build(compact);
    if (spellings[compact].size() > 1) {
      EXPECT_TRUE(err_symm) << compact;
      EXPECT_NE(err_symm_mess.find(compact), std::string::npos) << err_symm_mess;
      EXPECT_EQ(g.multip, 0);
      continue;
    }
    ASSERT_FALSE(err_symm) << i + 1 << " " << compact << ": " << err_symm_mess;
    const spacegroup_record s = build(spaced);
    ASSERT_FALSE(err_symm) << i + 1 << " " << spaced << ": " << err_symm_mess;
    expect_same_record(g, s, compact);
  }
}

TEST(Builder, SymbolWithoutBlanksThatTwoSpellingsLeave) {
  // With a row spelled "P 2 1" beside the row "P 21", the text "P21" names
  // neither; the refusal names the text and both spellings.
  tab::set_spgr_info();
  tab::spgr_info[0].hm_symbol = kvx_base::fit("P 2 1", tab::hm_symbol_len);
  std::string spelling;
  EXPECT_EQ(detail::usual_spelling(" p21 ", spelling), detail::compact_match::several);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Space-group symbol p21 stands for several symbols: P 2 1, P 21");
  EXPECT_EQ(spelling, "");
  init_err_symm();
  EXPECT_EQ(detail::usual_spelling("P1211", spelling), detail::compact_match::one);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(spelling, "P 1 21 1");
  EXPECT_EQ(detail::usual_spelling("P21/q", spelling), detail::compact_match::none);
  EXPECT_FALSE(err_symm);
  tab::set_spgr_info();
}
