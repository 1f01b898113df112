// Full operator lists from a reduced set, and the equality of two lists
// modulo whole cells, against lists worked out by hand.
#include <gtest/gtest.h>

#include <climits>

#include "KVX_Symmetry.h"
#include "KVX_Symmetry/internal.h"

using namespace kvx_crystallographic_symmetry;
using detail::f3;
using detail::i3;

namespace {

const i3 ident = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const i3 two_z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const i3 four_z = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};

void expect_op(const symop_record& o, const i3& rot, const f3& tr) {
  EXPECT_EQ(o.rot, rot);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(o.tr[i], tr[i], 1e-6f) << "component " << i;
}

// C-centred, inversion at (1/4,0,0): the reduced set first, then the
// inversion images (translation 2c - t), then the same four shifted by
// (1/2,1/2,0), each translation in [0,1).
TEST(OperatorLists, ExpansionByInversionAndCentring) {
  const std::vector<i3> rot = {ident, two_z};
  const std::vector<f3> tr = {{0.0f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.75f}};
  kvx_base::Mat<float> lat(3, 2);
  lat(0, 1) = 0.5f;
  lat(1, 1) = 0.5f;
  const std::vector<symop_record> ops = detail::expand_ops(2, rot, tr, 0, {0.25f, 0.0f, 0.0f}, lat);
  ASSERT_EQ(ops.size(), 8u);
  expect_op(ops[0], ident, {0.0f, 0.0f, 0.0f});
  expect_op(ops[1], two_z, {0.1f, 0.2f, 0.75f});
  expect_op(ops[2], detail::neg(ident), {0.5f, 0.0f, 0.0f});
  expect_op(ops[3], detail::neg(two_z), {0.4f, 0.8f, 0.25f});
  expect_op(ops[4], ident, {0.5f, 0.5f, 0.0f});
  expect_op(ops[5], two_z, {0.6f, 0.7f, 0.75f});
  expect_op(ops[6], detail::neg(ident), {0.0f, 0.5f, 0.0f});
  expect_op(ops[7], detail::neg(two_z), {0.9f, 0.3f, 0.25f});
  // Inversion at the origin, no centring vectors at all: one block of two.
  const std::vector<symop_record> plain = detail::expand_ops(1, rot, tr, 2, {0.3f, 0.3f, 0.3f}, {});
  ASSERT_EQ(plain.size(), 2u);
  expect_op(plain[1], detail::neg(ident), {0.0f, 0.0f, 0.0f});
}

// Order does not count, whole cells and differences within a step of the
// grid of 24ths do not count; another translation, another rotation or
// another count does.
TEST(OperatorLists, SameSetsModuloWholeCells) {
  const std::vector<symop_record> a = {{ident, {0.0f, 0.0f, 0.0f}},
                                       {two_z, {0.5f, 0.0f, 0.25f}},
                                       {four_z, {0.0f, 0.5f, 0.75f}},
                                       {two_z, {0.0f, 0.5f, 0.25f}}};
  const std::vector<symop_record> b = {{two_z, {0.0f, -0.5f, 1.25f}},
                                       {four_z, {1.0f, 0.50015f, -0.25f}},
                                       {ident, {0.99995f, 2.0f, 0.0f}},
                                       {two_z, {-0.5f, 0.0f, 0.25f}}};
  EXPECT_TRUE(detail::same_op_sets(a, b));
  EXPECT_TRUE(detail::same_op_sets(b, a));
  std::vector<symop_record> c = b;
  c[1].tr[1] = 0.54f;  // 13/24
  EXPECT_FALSE(detail::same_op_sets(a, c));
  c = b;
  c[1].rot = detail::neg(four_z);
  EXPECT_FALSE(detail::same_op_sets(a, c));
  c = b;
  c.pop_back();
  EXPECT_FALSE(detail::same_op_sets(a, c));
}

// Rotations are told apart entry by entry whatever their entries: at the
// ends of the range packed in the sorting keys (-64 and 63), beyond them,
// and at the ends of the integers.
TEST(OperatorLists, RotationsWithLargeEntries) {
  const int32_t entries[] = {-64, 63, -65, 64, 127, 128, INT_MIN, INT_MAX};
  for (int32_t e : entries) {
    i3 big = ident;
    big[1][2] = e;
    i3 other = big;
    other[2][0] = 1;  // a rotation that differs elsewhere
    const std::vector<symop_record> a = {{ident, {}}, {big, {0.5f, 0.0f, 0.0f}}};
    const std::vector<symop_record> b = {{big, {-0.5f, 1.0f, 0.0f}}, {ident, {}}};
    const std::vector<symop_record> c = {{other, {0.5f, 0.0f, 0.0f}}, {ident, {}}};
    EXPECT_TRUE(detail::same_op_sets(a, b)) << e;
    EXPECT_TRUE(detail::same_op_sets(b, a)) << e;
    EXPECT_FALSE(detail::same_op_sets(a, c)) << e;
    EXPECT_FALSE(detail::same_op_sets(c, a)) << e;
    // The large entry in one list only.
    const std::vector<symop_record> d = {{two_z, {0.5f, 0.0f, 0.0f}}, {ident, {}}};
    EXPECT_FALSE(detail::same_op_sets(a, d)) << e;
    EXPECT_FALSE(detail::same_op_sets(d, a)) << e;
    // An entry equal to e in its low 7 bits only is another entry.
    const int32_t low = static_cast<int32_t>((static_cast<uint32_t>(e) + 64u) & 127u) - 64;
    if (low == e) continue;
    i3 alias = big;
    alias[1][2] = low;
    const std::vector<symop_record> f = {{ident, {}}, {alias, {0.5f, 0.0f, 0.0f}}};
    EXPECT_FALSE(detail::same_op_sets(a, f)) << e;
    EXPECT_FALSE(detail::same_op_sets(f, a)) << e;
  }
}

}  // namespace
