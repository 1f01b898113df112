// Groups built from generator texts: translations that round to zero
// twelfths, groups the naming cannot describe, Hall symbols that must build
// the group's operators, and the special positions of a named group. The
// fuzz targets' own group check agrees with the builder on the centre of a
// fixed list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/group_check.h"
#include "KVX_Base/texts.h"
#include "KVX_Symmetry.h"
#include "list_builds.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using list_builds::from_list;
using list_builds::texts;

texts positions(const spacegroup_record& g) {
  texts r;
  for (int k = 0; k < g.wyckoff.num_orbit; ++k) {
    const wyckoff_site_record& o = g.wyckoff.orbit[static_cast<size_t>(k)];
    std::string line = std::to_string(o.multp) + ":";
    for (int j = 0; j < o.norb; ++j) line += " " + o.str_orbit[static_cast<size_t>(j)];
    r.push_back(line);
  }
  return r;
}

// A translation a little below a whole cell is the same operator as one a
// little above zero: both round to zero twelfths.
TEST(GeneratorBuilds, TranslationsNearZeroRoundToTheOrigin) {
  struct named {
    texts gen;
    int number;
    const char* hm;
  };
  const named cases[] = {
      {{"-x-0.0007,-y,-z"}, 2, "P -1"},
      {{"-x+0.0007,-y,-z"}, 2, "P -1"},
      {{"-x+0.9993,-y,-z"}, 2, "P -1"},
      {{"x,y,z", "-x,y,-z", "-x-0.0007,-y,-z"}, 10, "P 1 2/m 1"},
      {{"x,y,z", "-x,y,-z", "-x+0.0007,-y,-z"}, 10, "P 1 2/m 1"},
      {{"-y,x-y,z", "-x-0.0004,-y,-z"}, 147, "P -3"},
      {{"-y,x-y,z", "-x+0.0004,-y,-z"}, 147, "P -3"},
  };
  for (const named& c : cases) {
    const spacegroup_record g = from_list(c.gen, "GEN");
    const std::string what = c.gen.back();
    ASSERT_FALSE(err_symm) << what << ": " << err_symm_mess;
    EXPECT_EQ(g.number, c.number) << what;
    EXPECT_EQ(g.hm_symbol, c.hm) << what;
    EXPECT_EQ(g.centred, 2) << what;
    // The full list: the reduced set and its inversion images.
    EXPECT_EQ(g.multip, 2 * g.num_ops) << what;
  }
}

// R -3 m on rhombohedral axes with the inversion at 1/4,1/4,1/4: the Hall
// notation would need five generators. The group is built and untabulated.
TEST(GeneratorBuilds, GroupTheNamingCannotDescribeIsUntabulated) {
  const spacegroup_record g = from_list({"-x+1/2,-y+1/2,-z+1/2", "z,x,y", "-y,-x,-z"}, "GEN");
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(kvx_base::trimmed(err_symm_mess), "");
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(g.hm_symbol, "Unknown");
  EXPECT_EQ(g.hall_symbol, "");
  EXPECT_FALSE(g.generalized_hall.empty());
  EXPECT_EQ(g.multip, 12);  // -3m: order 12, primitive
  EXPECT_EQ(g.centred, 0);
  EXPECT_EQ(g.laue, "-3m");
  EXPECT_EQ(g.wyckoff.num_orbit, 0);
}

// The Hall symbol kept for a group built from generators builds exactly its
// operators.
TEST(GeneratorBuilds, HallSymbolKeptOnlyWhenItBuildsTheGroup) {
  // x,y,y-z is no rotation of the Hall notation: "P -2x" would describe the
  // subgroup of order 2 of this group of order 4.
  const spacegroup_record odd = from_list({"x,y,y-z", "-x,y,z"}, "GEN");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(odd.multip, 4);
  EXPECT_EQ(odd.number, 0);
  EXPECT_EQ(odd.hm_symbol, "Unknown");
  EXPECT_EQ(odd.hall_symbol, "");
  EXPECT_FALSE(odd.generalized_hall.empty());
  // An untabulated group that its derived symbol does describe keeps it:
  // a two-fold along z through (1/4,1/4,0).
  const spacegroup_record shifted = from_list({"x,y,z", "-x+1/2,-y+1/2,z"}, "GEN");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(shifted.number, 0);
  EXPECT_EQ(shifted.hall_symbol, " P 2ab");  // stored with a blank before the letter
  // A tabulated group keeps the table's symbol.
  const spacegroup_record p2 = from_list({"x,y,z", "-x,y,-z"}, "GEN");
  EXPECT_EQ(p2.number, 3);
  EXPECT_EQ(p2.hall_symbol, " P 2y");
}

// A group named from its generators gets the special positions of its
// setting (International Tables, Vol. A: P 1 2 1 1a-1d, C 1 2 1 2a-2b,
// A 1 2 1 2a-2b), as the same setting built from its symbol does.
TEST(GeneratorBuilds, NamedGroupGetsTheSpecialPositionsOfItsSetting) {
  struct setting {
    const char* hm;
    texts gen;
    texts expected;
  };
  const setting cases[] = {
      {"P 1 2 1", {"x,y,z", "-x,y,-z"}, {"1: 0,y,0", "1: 0,y,1/2", "1: 1/2,y,0", "1: 1/2,y,1/2"}},
      {"P 1 2 1", {"-x,y,-z"}, {"1: 0,y,0", "1: 0,y,1/2", "1: 1/2,y,0", "1: 1/2,y,1/2"}},
      {"C 1 2 1", {"x,y,z", "-x,y,-z", "x+1/2,y+1/2,z"}, {"2: 0,y,0", "2: 0,y,1/2"}},
      {"C 1 2 1", {"x+1/2,y+1/2,z", "-x,y,-z"}, {"2: 0,y,0", "2: 0,y,1/2"}},
      {"A 1 2 1", {"x,y,z", "-x,y,-z", "x,y+1/2,z+1/2"}, {"2: 0,y,0", "2: 1/2,y,1/2"}},
  };
  for (const setting& c : cases) {
    const spacegroup_record by_gen = from_list(c.gen, "GEN");
    ASSERT_FALSE(err_symm) << c.hm << ": " << err_symm_mess;
    EXPECT_EQ(by_gen.hm_symbol, c.hm);
    EXPECT_EQ(positions(by_gen), c.expected) << c.hm;
    spacegroup_record by_symbol;
    set_spacegroup(c.hm, by_symbol);
    ASSERT_FALSE(err_symm) << c.hm << ": " << err_symm_mess;
    EXPECT_EQ(positions(by_symbol), c.expected) << c.hm;
  }
}

// The centre of a fixed list: an inversion whose translation rounds to no
// 24th within the cell passes through the origin, as one a little below a
// whole cell does; 0.04 is 1/24 on the grid, a centre off the origin. The fuzz targets' label check agrees (it aborts when it
// does not).
TEST(GeneratorBuilds, FixedListCentreOnTheGrid) {
  struct fixed {
    texts ops;
    int centred;
  };
  const fixed cases[] = {
      {{"x,y,z", "-x,-y,-z+0.004"}, 2},
      {{"x,y,z", "-x,-y,-z+0.04"}, 0},
      {{"x,y,z", "-x,-y,-z+0.9991"}, 2},
      {{"x,y,z", "-x,-y,-z+1"}, 2},
      {{"x,y,z", "-x,-y,-z+1/2"}, 0},
      {{"x,y,z", "-x,-y,-z"}, 2},
  };
  for (const fixed& c : cases) {
    const spacegroup_record g = from_list(c.ops, "FIX", "P");
    ASSERT_FALSE(err_symm) << c.ops.back() << ": " << err_symm_mess;
    EXPECT_EQ(g.centred, c.centred) << c.ops.back();
    kvx_fuzz::require_group(g, c.ops.back());
    kvx_fuzz::require_label(g, c.ops.back());
  }
}

}  // namespace
