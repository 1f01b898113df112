// The closure of a Hall operator table tries each pair once, knows the
// common rotations by number and takes their products from a table. Against
// the plain closure (every pair again in every pass, every product formed
// and every entry compared whole), written out here, on seeds taken from the
// operators of all 612 tabulated settings under every lattice letter and on
// seeds of mixed systems: the same operators in the same order, the same
// overflow.
#include <gtest/gtest.h>

#include <algorithm>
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

// Closes the seeds with the lattice letter both ways, the table and the plain
// closure; a failure names the first difference. `closed`: the table closed.
::testing::AssertionResult closes_as_plain(const std::vector<seitz>& seeds, char letter, bool& closed,
                                           std::vector<seitz>* result = nullptr) {
  detail::hall_table fast;
  fast.letter = letter;
  std::vector<seitz> plain;
  fast.add(seitz{detail::identity3(), {0, 0, 0}});
  plain.push_back(seitz{detail::identity3(), {0, 0, 0}});
  for (const seitz& s : seeds) {
    if (!fast.present(s)) fast.add(s);
    if (!plain_present(plain, letter, s)) plain.push_back(s);
  }
  closed = fast.close();
  if (closed != plain_close(plain, letter)) return ::testing::AssertionFailure() << "closed " << closed;
  if (fast.ops.size() != plain.size())
    return ::testing::AssertionFailure() << fast.ops.size() << " operators, plain " << plain.size();
  for (size_t k = 0; k < plain.size(); ++k)
    if (!detail::seitz_equal(fast.ops[k], plain[k])) return ::testing::AssertionFailure() << "operator " << k;
  if (result) *result = plain;
  return ::testing::AssertionSuccess();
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
        bool f = false;
        ASSERT_TRUE(closes_as_plain(seeds, letter, f)) << row.hall_symbol << " " << letter;
        (f ? closed : overflowed)++;
      }
    }
  }
  EXPECT_GT(closed, 10000);
  EXPECT_GT(overflowed, 10);
}

namespace {

using detail::i3;

// Every signed permutation matrix, written out (the cubic rotations).
std::vector<i3> signed_permutations() {
  std::vector<i3> out;
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& p : perms)
    for (int signs = 0; signs < 8; ++signs) {
      i3 m{};
      for (int i = 0; i < 3; ++i) m[i][p[i]] = (signs >> i) & 1 ? -1 : 1;
      out.push_back(m);
    }
  return out;
}

// The group generated by some matrices, by brute force.
std::vector<i3> rotation_group_of(const std::vector<i3>& gens) {
  std::vector<i3> g = {detail::identity3()};
  for (size_t k = 0; k < g.size(); ++k)
    for (const i3& x : gens) {
      const i3 p = detail::mul(g[k], x);
      if (std::find(g.begin(), g.end(), p) == g.end()) g.push_back(p);
    }
  return g;
}

}  // namespace

// The closure numbers the rotations of the cubic and the three hexagonal
// groups (six-fold along z, x, y) and no other: 96 in all, each its own
// number, the identity 0 and the inversion 1.
TEST(HallClosure, CommonRotationNumbers) {
  const i3 minus = detail::neg(detail::identity3());
  std::vector<i3> all = signed_permutations();
  ASSERT_EQ(all.size(), 48u);
  for (const char axis : {'z', 'x', 'y'}) {
    const std::vector<i3> hex = rotation_group_of({detail::ref_rot(6, axis, ' '), detail::ref_rot(2, '\'', axis), minus});
    ASSERT_EQ(hex.size(), 24u) << axis;
    for (const i3& m : hex)
      if (std::find(all.begin(), all.end(), m) == all.end()) all.push_back(m);
  }
  ASSERT_EQ(all.size(), 96u);
  std::vector<int> seen(96, 0);
  for (const i3& m : all) {
    const uint8_t n = detail::hall_table::rotation_number(m);
    ASSERT_LT(n, 96);
    ++seen[n];
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 96);
  EXPECT_EQ(detail::hall_table::rotation_number(detail::identity3()), detail::hall_table::identity_rotation);
  EXPECT_EQ(detail::hall_table::rotation_number(minus), detail::hall_table::inversion_rotation);
  // Rotations outside: a hexagonal three-fold about x times a four-fold
  // about z, a shear, entries beyond one, the zero matrix.
  const i3 mixed = detail::mul(detail::ref_rot(3, 'x', ' '), detail::ref_rot(4, 'z', ' '));
  ASSERT_EQ(std::find(all.begin(), all.end(), mixed), all.end());
  for (const i3& m : {mixed, i3{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, i3{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                      i3{{{-5, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, i3{}})
    EXPECT_EQ(detail::hall_table::rotation_number(m), detail::hall_table::other_rotation);
}

// Seeds from every reference rotation of the notation and its negative, of
// different systems mixed, with random translations: products leave the
// common rotations and come back (a rotation times its inverse), entries
// grow, tables overflow. Against the plain closure as above.
TEST(HallClosure, MixedSystemsAsThePlainClosure) {
  std::mt19937 rng(34);
  std::vector<i3> pool;
  for (const detail::hall_ref& r : detail::hall_refs) {
    pool.push_back(r.rot);
    pool.push_back(detail::neg(r.rot));
  }
  // A rotation outside the common ones and its inverse.
  const i3 mixed = detail::mul(detail::ref_rot(3, 'x', ' '), detail::ref_rot(4, 'z', ' '));
  pool.push_back(mixed);
  pool.push_back(detail::mul(detail::mul(mixed, mixed), mixed));
  pool.push_back(i3{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}});
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int32_t> twelfth(0, 11);
  int closed = 0, overflowed = 0, outside = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<seitz> seeds;
    const int count = 1 + trial % 3;
    for (int c = 0; c < count; ++c) {
      seitz s{pool[pick(rng)], {}};
      if (trial % 2 == 0)
        for (auto& x : s.t) x = twelfth(rng) / 3 * 3;  // 0, 3, 6, 9: centring vectors meet often
      else
        for (auto& x : s.t) x = twelfth(rng);
      seeds.push_back(s);
    }
    const char letter = "PABCIRF"[trial % 7];
    bool f = false;
    std::vector<seitz> ops;
    ASSERT_TRUE(closes_as_plain(seeds, letter, f, &ops)) << trial;
    for (const seitz& o : ops)
      if (detail::hall_table::rotation_number(o.r) == detail::hall_table::other_rotation) ++outside;
    (f ? closed : overflowed)++;
  }
  EXPECT_GT(closed, 300);
  EXPECT_GT(overflowed, 300);
  EXPECT_GT(outside, 1000);
}
