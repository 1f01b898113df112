// The settings and Wyckoff tables are open to callers, and every build
// brings them back to their stored rows: a build after a caller edited,
// moved, shrank or released them gives the record of untouched tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;
namespace tab = kvx_symmetry_tables;

namespace {

// What a caller reads from a record: names, classification, operators and
// special positions, one text a line.
std::vector<std::string> te_summary(const spacegroup_record& g) {
  std::vector<std::string> s = {std::to_string(g.number), g.hm_symbol,    g.hall_symbol,  g.crystal_system,
                                g.laue,                   g.point_group,  g.table_setting, g.centre,
                                std::to_string(g.multip), g.bravais};
  for (const auto& lim : g.asym_unit) s.push_back(std::to_string(lim[0]) + " " + std::to_string(lim[1]));
  s.insert(s.end(), g.symop_symb.begin(), g.symop_symb.end());
  for (int k = 0; k < g.wyckoff.num_orbit; ++k) {
    const wyckoff_site_record& o = g.wyckoff.orbit[static_cast<size_t>(k)];
    s.push_back("orbit " + std::to_string(o.multp));
    s.insert(s.end(), o.str_orbit.begin(), o.str_orbit.begin() + o.norb);
  }
  return s;
}

std::vector<std::string> te_build(const std::string& hm) {
  spacegroup_record g;
  set_spacegroup(hm, g);
  EXPECT_FALSE(err_symm) << hm << err_symm_mess;
  return te_summary(g);
}

// The settings row and the Wyckoff row spelled hm (tables filled).
size_t te_settings_row(const std::string& hm) {
  for (size_t i = 0; i < tab::spgr_info.size(); ++i)
    if (kvx_base::trimmed(tab::spgr_info[i].hm_symbol) == hm) return i;
  ADD_FAILURE() << hm;
  return 0;
}
size_t te_wyckoff_row(const std::string& hm) {
  for (size_t i = 0; i < tab::wyckoff_info.size(); ++i)
    if (kvx_base::trimmed(tab::wyckoff_info[i].hm) == hm) return i;
  ADD_FAILURE() << hm;
  return 0;
}

}  // namespace

TEST(TableEdits, BuildsAfterACallersEditsGiveTheRecordOfUntouchedTables) {
  using edit = void (*)(size_t s, size_t w);
  const edit edits[] = {
      // The setting's own rows, field by field.
      [](size_t s, size_t) { tab::spgr_info[s].group_number += 1; },
      [](size_t s, size_t) { tab::spgr_info[s].hm_symbol[0] = 'Q'; },
      [](size_t s, size_t) { tab::spgr_info[s].hall_symbol[1] = 'I'; },
      [](size_t s, size_t) { tab::spgr_info[s].hall_symbol += " 1"; },
      [](size_t s, size_t) { tab::spgr_info[s].laue_index = 1; },
      [](size_t s, size_t) { tab::spgr_info[s].point_group_index = 1; },
      [](size_t s, size_t) { tab::spgr_info[s].asu_limits = {0, 0, 0, 1, 1, 1}; },
      [](size_t s, size_t) { tab::spgr_info[s].setting_code = "xyz  "; },
      [](size_t, size_t w) { tab::wyckoff_info[w].num_orbit = 1; },
      [](size_t, size_t w) { tab::wyckoff_info[w].hm[0] = 'Q'; },
      [](size_t, size_t w) { tab::wyckoff_info[w].orbit[0] = "0,0,0          "; },
      [](size_t, size_t w) { tab::wyckoff_info[w].orbit[0].pop_back(); },
      // The setting's spelling given to the first row of each table.
      [](size_t s, size_t) { tab::spgr_info[0].hm_symbol = tab::spgr_info[s].hm_symbol; },
      [](size_t, size_t w) { tab::wyckoff_info[0].hm = tab::wyckoff_info[w].hm; },
      // Same values held elsewhere, rows moved, tables shrunk or released.
      [](size_t s, size_t) { tab::spgr_info[s].hall_symbol.reserve(100); },
      [](size_t s, size_t) { std::swap(tab::spgr_info[0], tab::spgr_info[s]); },
      [](size_t, size_t w) { std::swap(tab::wyckoff_info[0], tab::wyckoff_info[w]); },
      [](size_t, size_t) { tab::spgr_info = std::vector<tab::spgr_info_row>(tab::spgr_info); },
      [](size_t s, size_t w) { tab::spgr_info.resize(s), tab::wyckoff_info.resize(w); },
      [](size_t, size_t) { tab::remove_spgr_info(), tab::remove_wyckoff_info(); },
  };
  // Settings spelled as in the tables, and the spelling of their Wyckoff
  // rows (P 1 21/c 1 has none of its own).
  const struct {
    std::string hm, wyckoff_hm;
  } settings[] = {{"P 1 21/C 1", "P 21/C"}, {"F M -3 M", "F M -3 M"}, {"R -3 C", "R -3 C"}, {"I 41/A M D", "I 41/A M D"}};
  for (const auto& [hm, wyckoff_hm] : settings) {
    const std::vector<std::string> want = te_build(hm);
    ASSERT_GT(want.size(), 12u) << hm;
    for (size_t e = 0; e < std::size(edits); ++e) {
      SCOPED_TRACE(hm + ", edit " + std::to_string(e));
      te_build(hm);  // tables filled, as the last build left them
      const size_t s = te_settings_row(hm), w = te_wyckoff_row(wyckoff_hm);
      edits[e](s, w);
      EXPECT_EQ(te_build(hm), want);
      // And the build after that one, on the tables it left.
      EXPECT_EQ(te_build(hm), want);
    }
  }
}
