// The symbol route of the builder: records built in turn (storage kept from
// build to build and shared by the records of a thread), and how a symbol is
// told from a group number.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "KVX_String_Util.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

// Every field of a record built into g (a record used before) next to the
// same build into a fresh record.
void expect_like_fresh_record(const spacegroup_record& g, std::string_view text) {
  spacegroup_record f;
  set_spacegroup(text, f);
  SCOPED_TRACE(std::string(text));
  EXPECT_EQ(std::tie(g.number, g.hm_symbol, g.hall_symbol, g.generalized_hall, g.crystal_system, g.laue,
                     g.point_group, g.table_setting, g.setting_type, g.hexa, g.lattice_char, g.lattice_symbol,
                     g.num_lattice, g.bravais, g.centre, g.centred, g.num_ops, g.multip, g.num_gen, g.symop_symb,
                     g.asym_unit),
            std::tie(f.number, f.hm_symbol, f.hall_symbol, f.generalized_hall, f.crystal_system, f.laue,
                     f.point_group, f.table_setting, f.setting_type, f.hexa, f.lattice_char, f.lattice_symbol,
                     f.num_lattice, f.bravais, f.centre, f.centred, f.num_ops, f.multip, f.num_gen, f.symop_symb,
                     f.asym_unit));
  EXPECT_TRUE(g.lattice_trans == f.lattice_trans);
  ASSERT_EQ(g.symop.size(), f.symop.size());
  for (size_t k = 0; k < g.symop.size(); ++k) {
    EXPECT_EQ(g.symop[k].rot, f.symop[k].rot) << k;
    EXPECT_EQ(g.symop[k].tr, f.symop[k].tr) << k;
  }
  EXPECT_EQ(g.wyckoff.num_orbit, f.wyckoff.num_orbit);
  for (size_t k = 0; k < g.wyckoff.orbit.size(); ++k) {
    const wyckoff_site_record &a = g.wyckoff.orbit[k], &b = f.wyckoff.orbit[k];
    EXPECT_EQ(std::tie(a.multp, a.site, a.norb, a.str_orig), std::tie(b.multp, b.site, b.norb, b.str_orig)) << k;
    EXPECT_TRUE(a.str_orbit == b.str_orbit) << "orbit " << k + 1;
  }
}

}  // namespace

TEST(HmRoute, RecordsBuiltInTurnAreLikeFreshOnes) {
  // Two records of one thread, built in turn with groups of 1 to 192
  // operators and 1 to 4 lattice points, with failed builds and builds from
  // operator lists in between.
  spacegroup_record a, b;
  const std::vector<std::string> gen = {"-x,y+1/2,-z+1/2", "-x,-y,-z"};
  const char* const order[] = {"F m -3 m", "P 1",  "I a -3 d", "R -3 c",  "A m a a", "P 63/m m c",
                               "C 1 2 1",  "P -1", "P b n m",  "F d d 2", "P 1 21/a 1"};
  for (size_t k = 0; k + 1 < std::size(order); ++k) {
    set_spacegroup(order[k], a);
    set_spacegroup(order[k + 1], b);
    expect_like_fresh_record(a, order[k]);
    expect_like_fresh_record(b, order[k + 1]);
    spacegroup_record c;
    set_spacegroup("", c, &gen, static_cast<int32_t>(gen.size()), "GEN");
    ASSERT_EQ(c.multip, 4);
    // A failed build gives no operators.
    set_spacegroup(k % 2 == 0 ? "Q 9" : "X 1", b);
    EXPECT_TRUE(err_symm);
    EXPECT_TRUE(b.symop.empty());
    EXPECT_TRUE(b.symop_symb.empty());
  }
  // Hand values after a larger group: A m a a (No. 66, A-centred, 16
  // operators), then P -1.
  set_spacegroup("F m -3 m", a);
  set_spacegroup("A m a a", a);
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(a.number, 66);
  EXPECT_EQ(a.multip, 16);
  EXPECT_EQ(a.lattice_trans.cols(), 2);
  EXPECT_EQ(a.symop_symb.front(), "x,y,z");
  EXPECT_EQ(a.symop_symb[8], "x,y+1/2,z+1/2");
  set_spacegroup("P -1", a);
  EXPECT_EQ(a.symop_symb, (std::vector<std::string>{"x,y,z", "-x,-y,-z"}));
  EXPECT_EQ(a.lattice_trans.cols(), 1);
}

TEST(HmRoute, ScribbledRecordBuildsAsAFreshOne) {
  // A group with many special positions leaves long texts behind; a caller
  // may have written into any field, down to the last text of the last
  // position; a failed build leaves the record as it starts.
  spacegroup_record g;
  set_spacegroup("F d -3 m", g);
  ASSERT_GT(g.wyckoff.num_orbit, 5);
  for (const std::string_view next : {"P 1", "P 4/n n c", "X 9 9", "C 1 2/c 1", "I a -3 d"}) {
    set_spacegroup(next, g);
    expect_like_fresh_record(g, next);
    set_spacegroup("F d -3 m", g);
  }
  for (int how = 0; how < 4; ++how) {
    set_spacegroup("P m -3 m", g);
    wyckoff_site_record& last = g.wyckoff.orbit.back();
    if (how == 0) last.str_orbit.back() = "x,y,z";
    if (how == 1) last.site = "a";
    if (how == 2) last.str_orig = "0,0,0 and more than fifteen";
    if (how == 3)
      for (wyckoff_site_record& o : g.wyckoff.orbit) {
        o.multp = 3;
        o.norb = 2;
        for (std::string& t : o.str_orbit) t = "a text longer than fifteen characters";
      }
    set_spacegroup("P 1", g);
    expect_like_fresh_record(g, "P 1");
  }
}

TEST(HmRoute, NumbersAndSymbolsAreToldApart) {
  // A text that is one whole number in 1..230 names the group by number;
  // any other text is read as a symbol.
  struct text_case {
    const char* text;
    int number;
    bool by_number;
  };
  const text_case cases[] = {
      {"14", 14, true},          {"  14  ", 14, true},    {"230", 230, true},  {"p 21/c", 14, false},
      {"  P 21/C   ", 14, false}, {"p 1 21/a 1", 14, false}, {"a m a a", 66, false}, {"e 1", 0, false},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.text);
    spacegroup_record g;
    set_spacegroup(c.text, g);
    if (c.number == 0) {
      EXPECT_TRUE(err_symm);
      continue;
    }
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(g.number, c.number);
    EXPECT_EQ(g.setting_type == "Generated from Hall symbol", c.by_number) << g.setting_type;
  }
  spacegroup_record g;
  set_spacegroup("231", g);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Number of Space Group out of limits");
}
