// The refill of the settings and Wyckoff tables against the rows stored the
// plain way (each text assigned from its constant row, the Wyckoff texts
// blank-padded to 15): every field of every row, on a fresh table and on one
// whose texts a caller lengthened, shortened or overwrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Sym_Table/table_rows.h"

namespace kst = kvx_symmetry_tables;

namespace {

void expect_plain_rows() {
  ASSERT_EQ(kst::spgr_info.size(), kst::detail::spgr_info_rows.size());
  for (size_t i = 0; i < kst::spgr_info.size(); ++i) {
    const auto& c = kst::detail::spgr_info_rows[i];
    const auto& r = kst::spgr_info[i];
    ASSERT_EQ(r.group_number, c.group_number) << i;
    ASSERT_EQ(r.hm_symbol, std::string(c.hm_symbol)) << i;
    ASSERT_EQ(r.hall_symbol, std::string(c.hall_symbol)) << i;
    ASSERT_EQ(r.laue_index, c.laue_index) << i;
    ASSERT_EQ(r.point_group_index, c.point_group_index) << i;
    ASSERT_EQ(r.asu_limits, c.asu_limits) << i;
    ASSERT_EQ(r.setting_code, std::string(c.setting_code)) << i;
  }
  ASSERT_EQ(kst::wyckoff_info.size(), kst::detail::wyckoff_rows.size());
  for (size_t i = 0; i < kst::wyckoff_info.size(); ++i) {
    const auto& c = kst::detail::wyckoff_rows[i];
    const auto& r = kst::wyckoff_info[i];
    ASSERT_EQ(r.hm, std::string(c.hm)) << i;
    ASSERT_EQ(r.num_orbit, c.num_orbit) << i;
    for (size_t k = 0; k < r.orbit.size(); ++k) {
      std::string plain = static_cast<int32_t>(k) < c.num_orbit ? std::string(c.orbit[k]) : std::string();
      plain.resize(15, ' ');
      ASSERT_EQ(r.orbit[k], plain) << i << " " << k;
    }
  }
}

}  // namespace

TEST(Refill, EveryFieldAsStoredPlainlyAlsoAfterEdits) {
  kst::set_spgr_info();
  kst::set_wyckoff_info();
  expect_plain_rows();
  // Edits of every kind on every row: longer, shorter, same width.
  for (size_t i = 0; i < kst::spgr_info.size(); ++i) {
    auto& r = kst::spgr_info[i];
    if (i % 3 == 0) r.hm_symbol = "X";
    if (i % 3 == 1) r.hall_symbol += "a much longer text than the field";
    if (i % 3 == 2) r.setting_code.assign(5, '*');
    r.group_number = -1;
    r.asu_limits[0] = 99;
  }
  for (size_t i = 0; i < kst::wyckoff_info.size(); ++i) {
    auto& r = kst::wyckoff_info[i];
    r.num_orbit = 26;
    r.hm[0] = '#';
    for (size_t k = 0; k < r.orbit.size(); ++k) {
      if ((i + k) % 3 == 0) r.orbit[k].clear();
      if ((i + k) % 3 == 1) r.orbit[k] = "x,y,z plus a long tail";
      if ((i + k) % 3 == 2) r.orbit[k].assign(15, '?');
    }
  }
  kst::set_spgr_info();
  kst::set_wyckoff_info();
  expect_plain_rows();
  // A table a caller shrank gets its rows back.
  kst::wyckoff_info.resize(5);
  kst::spgr_info.resize(7);
  kst::set_spgr_info();
  kst::set_wyckoff_info();
  expect_plain_rows();
}

// A fill that finds the table as the last fill left it may keep it as it is;
// a single character or number changed in place anywhere, without a change
// of any size, must still be undone.
TEST(Refill, SingleInPlaceEditUndone) {
  using edit = void (*)();
  const edit edits[] = {
      [] { kst::spgr_info[611].hall_symbol[3] = 'x'; },
      [] { kst::spgr_info[0].hall_symbol[15] = '!'; },
      [] { kst::spgr_info[300].hm_symbol[0] = 'Q'; },
      [] { kst::spgr_info[57].setting_code[4] = '2'; },
      [] { kst::spgr_info[400].asu_limits[5] += 1; },
      [] { kst::spgr_info[1].laue_index = 3; },
      [] { std::swap(kst::spgr_info[10].hall_symbol, kst::spgr_info[11].hall_symbol); },
      [] { kst::wyckoff_info[272].orbit[0][14] = 'z'; },
      [] { kst::wyckoff_info[100].orbit[25][0] = 'x'; },
      [] { kst::wyckoff_info[5].hm[11] = 'M'; },
      [] { kst::wyckoff_info[200].num_orbit -= 1; },
      [] { std::swap(kst::wyckoff_info[0], kst::wyckoff_info[1]); },
      // Row 2 (P -1) has eight texts: its last one, the blank one after it, a
      // text kept as it was but held outside the row, and two texts swapped.
      [] { kst::wyckoff_info[1].orbit[7].resize(14); },
      [] { kst::wyckoff_info[1].orbit[8][0] = 'x'; },
      [] { kst::wyckoff_info[1].orbit[25].reserve(64); },
      [] { std::swap(kst::wyckoff_info[1].orbit[0], kst::wyckoff_info[1].orbit[20]); },
      [] { kst::spgr_info[9].hall_symbol.reserve(64); },
      // The first and last bytes of each table.
      [] { kst::spgr_info[0].group_number = 2; },
      [] { kst::spgr_info[611].setting_code[4] = 'x'; },
      [] { kst::wyckoff_info[0].hm[0] = 'Q'; },
      [] { kst::wyckoff_info[272].orbit[25][14] = 'x'; },
  };
  for (size_t e = 0; e < std::size(edits); ++e) {
    kst::set_spgr_info();
    kst::set_wyckoff_info();
    kst::set_spgr_info();
    kst::set_wyckoff_info();
    edits[e]();
    kst::set_spgr_info();
    kst::set_wyckoff_info();
    SCOPED_TRACE(e);
    expect_plain_rows();
  }
  // After a release, a fill stores every row again.
  kst::remove_spgr_info();
  kst::remove_wyckoff_info();
  kst::set_spgr_info();
  kst::set_wyckoff_info();
  expect_plain_rows();
}

// The same, with the tables at other places: each fill may find them moved,
// and an edit near either end of either table is still undone.
TEST(Refill, EditsUndoneWhereverTheTablesLie) {
  std::vector<std::vector<char>> spacers;
  for (size_t k = 0; k < 8; ++k) {
    kst::remove_spgr_info();
    kst::remove_wyckoff_info();
    spacers.emplace_back(16 * k + 8);
    kst::set_spgr_info();
    kst::set_wyckoff_info();
    SCOPED_TRACE(k);
    kst::spgr_info[k].group_number = -1;
    kst::spgr_info[611 - k].setting_code[0] = '#';
    kst::wyckoff_info[k].num_orbit = 30;
    kst::wyckoff_info[272 - k].orbit[25 - k][14 - k] = '#';
    kst::set_spgr_info();
    kst::set_wyckoff_info();
    expect_plain_rows();
    // Found again as that fill left them, then an edit in the middle.
    kst::set_spgr_info();
    kst::set_wyckoff_info();
    kst::wyckoff_info[136].orbit[13][k] = '#';
    kst::set_wyckoff_info();
    expect_plain_rows();
  }
}
