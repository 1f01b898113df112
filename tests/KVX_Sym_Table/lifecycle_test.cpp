// Filling and release of the run-time tables: absent at start, complete after
// every fill, caller edits undone by the next fill, release idempotent.
#include <gtest/gtest.h>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"

namespace kst = kvx_symmetry_tables;

// Must stay the first test of this file.
TEST(Lifecycle, TablesAbsentAtStart) {
  // The tables are globals shared by all tests of the process, so these checks hold only while
  // nothing has filled a table before this test runs.
  EXPECT_TRUE(kst::spgr_info.empty());
  EXPECT_TRUE(kst::system_equiv.empty());
  EXPECT_TRUE(kst::wyckoff_info.empty());
  EXPECT_FALSE(kst::it_set);
  EXPECT_FALSE(kst::err_symtab);
  EXPECT_TRUE(kvx_base::trimmed(kst::err_symtab_mess).empty());
  // Releasing absent tables does nothing.
  kst::remove_spgr_info();
  // The release calls come before any fill, so they meet empty vectors; the checks are then
  // repeated to show that nothing was created.
  kst::remove_system_equiv();
  kst::remove_wyckoff_info();
  EXPECT_TRUE(kst::spgr_info.empty());
  EXPECT_TRUE(kst::system_equiv.empty());
  EXPECT_TRUE(kst::wyckoff_info.empty());
}

TEST(Lifecycle, SettingsTable) {
  kst::set_spgr_info();
  ASSERT_EQ(kst::spgr_info.size(), 612u);
  // The address is kept to show that a second fill writes into the existing rows. The reference
  // taken next depends on this, as it is read again after that fill.
  const kst::spgr_info_row* storage = kst::spgr_info.data();
  kst::spgr_info_row& r = kst::spgr_info[124];
  r.group_number = 99;
  r.hm_symbol = "X";
  r.hall_symbol.clear();
  r.laue_index = 0;
  r.point_group_index = 0;
  r.asu_limits = {1, 2, 3, 4, 5, 6};
  r.setting_code = "zz";
  kst::set_spgr_info();
  EXPECT_EQ(kst::spgr_info.data(), storage);  // no new allocation
  EXPECT_EQ(r.group_number, 14);
  EXPECT_EQ(r.hm_symbol, "P 1 21/C 1  ");
  EXPECT_EQ(r.hall_symbol, "-P 2ybc         ");
  EXPECT_EQ(r.laue_index, 2);
  EXPECT_EQ(r.point_group_index, 5);
  // The three lower limits come first, then the three upper ones, in 24ths of the cell edge: x
  // from 0 to 24/24, y from 0 to 6/24 = 1/4, z from 0 to 24/24.
  EXPECT_EQ(r.asu_limits, (std::array<int32_t, 6>{0, 0, 0, 24, 6, 24}));
  EXPECT_EQ(r.setting_code, "b1   ");
  kst::remove_spgr_info();
  EXPECT_TRUE(kst::spgr_info.empty());
  // Size zero alone would also hold after clear(), which keeps the memory; capacity zero shows
  // that the storage was given back. From here on r and storage dangle and must not be used.
  EXPECT_EQ(kst::spgr_info.capacity(), 0u);
  kst::remove_spgr_info();
  kst::set_spgr_info();
  EXPECT_EQ(kst::spgr_info.size(), 612u);
  EXPECT_EQ(kst::spgr_info[611].hm_symbol, "I A 3 D     ");
}

TEST(Lifecycle, EquivalenceTable) {
  kst::set_system_equiv();
  ASSERT_EQ(kst::system_equiv.size(), 230u);
  // This is a copy by value, so the edit of row 0 below leaves it intact as the reference for the
  // refilled text.
  const kst::system_equiv_row first = kst::system_equiv[0];
  kst::system_equiv[0].ko_transform = "garbage";
  kst::system_equiv[229].schoenflies_symbol.clear();
  kst::set_system_equiv();
  ASSERT_EQ(kst::system_equiv.size(), 230u);
  EXPECT_EQ(kst::system_equiv[0].ko_transform, first.ko_transform);
  EXPECT_EQ(kst::system_equiv[0].ko_transform, " x,y,z            ");
  EXPECT_EQ(kst::system_equiv[229].schoenflies_symbol, "O10_h ");
  kst::remove_system_equiv();
  kst::remove_system_equiv();
  EXPECT_TRUE(kst::system_equiv.empty());
  kst::set_system_equiv();
  EXPECT_EQ(kst::system_equiv[0].ml_transform, "x,y,z            ");
  // Filling touches no error state.
  EXPECT_FALSE(kst::err_symtab);
}

TEST(Lifecycle, WyckoffTable) {
  kst::set_wyckoff_info();
  ASSERT_EQ(kst::wyckoff_info.size(), 273u);
  // A deep copy of the first fill, which outlives both the edits and the release and serves as the
  // reference for the later fills.
  const std::vector<kst::wyckoff_info_row> once = kst::wyckoff_info;
  kst::set_wyckoff_info();
  ASSERT_EQ(kst::wyckoff_info.size(), 273u);
  for (size_t i = 0; i < 273; ++i) {
    EXPECT_EQ(kst::wyckoff_info[i].hm, once[i].hm);
    EXPECT_EQ(kst::wyckoff_info[i].num_orbit, once[i].num_orbit);
    EXPECT_EQ(kst::wyckoff_info[i].orbit, once[i].orbit);
  }
  // Edits, a text past num_orbit included, are undone.
  kst::wyckoff_info_row& r = kst::wyckoff_info[2];  // "P 2"
  r.hm = "Q";
  r.num_orbit = 26;
  r.orbit[0] = "1,1,1";
  r.orbit[10] = "x,y,z";
  kst::set_wyckoff_info();
  EXPECT_EQ(r.hm, "P 2         ");
  EXPECT_EQ(r.num_orbit, 4);
  EXPECT_EQ(r.orbit[0], "0,y,0          ");
  // Slot 10 lies past the 4 orbits in use, so a fill that wrote only those would leave "x,y,z"
  // here. Unused slots hold 15 blanks, not an empty string.
  EXPECT_EQ(r.orbit[10], std::string(15, ' '));
  kst::remove_wyckoff_info();
  EXPECT_TRUE(kst::wyckoff_info.empty());
  kst::remove_wyckoff_info();
  kst::set_wyckoff_info();
  ASSERT_EQ(kst::wyckoff_info.size(), 273u);
  for (size_t i = 0; i < 273; ++i) {
    EXPECT_EQ(kst::wyckoff_info[i].hm, once[i].hm);
    EXPECT_EQ(kst::wyckoff_info[i].orbit, once[i].orbit);
  }
}

TEST(Lifecycle, GeneratorTable) {
  kst::set_it_gen();
  EXPECT_TRUE(kst::it_set);
  kst::spg_gen[13] = "edited";
  // The flag it_set is already true here, and the fill must still rewrite the table; returning
  // early on the flag would leave "edited" in place.
  kst::set_it_gen();
  EXPECT_EQ(kvx_base::trimmed(kst::spg_gen[13]), "P 21/c    : -x,y+1/2,-z+1/2; -x,-y,-z");
  EXPECT_EQ(kst::spg_gen[13].size(), 120u);
}
