// The closure of a Hall operator table tries each pair once and compares
// rotations by key first. Against the plain closure (every pair again in
// every pass, every entry compared whole), written out here, on seeds taken
// from the operators of all 612 tabulated settings under every lattice
// letter: the same operators in the same order, the same overflow.
#include <gtest/gtest.h>

#include <random>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "KVX_Symmetry/internal.h"

using namespace kvx_crystallographic_symmetry;
using detail::seitz;
namespace tab = kvx_symmetry_tables;

namespace {

bool plain_present(const std::vector<seitz>& table, char letter, const seitz& p) {
  for (const seitz& m : table) {
    if (detail::seitz_equal(p, m)) return true;
    if (p.r == m.r) {
      vec3<int32_t> s, d;
      for (int i = 0; i < 3; ++i) {
        s[i] = detail::mod12(p.t[i] + m.t[i]);
        d[i] = detail::mod12(p.t[i] - m.t[i]);
      }
      if (detail::centring_test(letter, s) || detail::centring_test(letter, d)) return true;
    }
  }
  return false;
}

bool plain_close(std::vector<seitz>& table, char letter) {
  for (;;) {
    const size_t c0 = table.size();
    bool added = false;
    for (size_t i = 0; i < c0; ++i)
      for (size_t j = i; j < c0; ++j) {
        seitz p = detail::seitz_mul(table[i], table[j]);
        detail::reduce_hall(letter, p.t);
        if (plain_present(table, letter, p)) continue;
        if (table.size() >= 24) return false;
        table.push_back(p);
        added = true;
      }
    if (!added) return true;
  }
}

}  // namespace

TEST(HallClosure, SameTableAsThePlainClosure) {
  tab::set_spgr_info();
  std::mt19937 rng(14);
  int closed = 0, overflowed = 0;
  for (const auto& row : tab::spgr_info) {
    int32_t sys = 0, cen = 0, lat = 0, n = 0, ngen = 0;
    std::vector<mat3<int32_t>> rot;
    std::vector<vec3<float>> tr;
    std::string lsym;
    vec3<float> centre{};
    get_so_from_hall(sys, cen, lat, n, rot, tr, lsym, centre, ngen, row.hall_symbol);
    ASSERT_FALSE(err_symm) << row.hall_symbol << err_symm_mess;
    std::vector<seitz> ops;
    for (int k = 0; k < n; ++k) {
      seitz s{rot[static_cast<size_t>(k)], {}};
      for (int i = 0; i < 3; ++i) s.t[i] = detail::mod12(detail::twelfths(tr[static_cast<size_t>(k)][i]));
      ops.push_back(s);
    }
    // Seeds: the first operators, then random picks, each with the
    // inversion added now and then (which may overflow the table).
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<seitz> seeds;
      const int count = 1 + trial % 3;
      for (int c = 0; c < count && n > 1; ++c)
        seeds.push_back(trial == 0 ? ops[static_cast<size_t>(1 + c % (n - 1))]
                                   : ops[std::uniform_int_distribution<size_t>(0, ops.size() - 1)(rng)]);
      if (trial == 3) seeds.push_back(seitz{detail::neg(detail::identity3()), {0, 0, 0}});
      for (char letter : {'P', 'A', 'B', 'C', 'I', 'R', 'F'}) {
        detail::hall_table fast;
        fast.letter = letter;
        std::vector<seitz> plain;
        fast.add(seitz{detail::identity3(), {0, 0, 0}});
        plain.push_back(seitz{detail::identity3(), {0, 0, 0}});
        for (const seitz& s : seeds) {
          if (!fast.present(s)) fast.add(s);
          if (!plain_present(plain, letter, s)) plain.push_back(s);
        }
        const bool f = fast.close();
        const bool p = plain_close(plain, letter);
        ASSERT_EQ(f, p) << row.hall_symbol << " " << letter;
        ASSERT_EQ(fast.ops.size(), plain.size()) << row.hall_symbol << " " << letter;
        for (size_t k = 0; k < plain.size(); ++k)
          ASSERT_TRUE(detail::seitz_equal(fast.ops[k], plain[k])) << row.hall_symbol << " " << letter << " " << k;
        (f ? closed : overflowed)++;
      }
    }
  }
  EXPECT_GT(closed, 10000);
  EXPECT_GT(overflowed, 10);
}
