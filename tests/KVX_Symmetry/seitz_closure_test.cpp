// The closure of operators in the Seitz form (rotation, translation in
// 24ths) modulo a lattice: results and their order worked by hand, the
// lattice test, and the room of the table.
#include <gtest/gtest.h>

#include <vector>

#include "KVX_Symmetry/internal.h"

namespace {

namespace d = kvx_crystallographic_symmetry::detail;
using v24 = kvx_base::vec3<int32_t>;
using d::i3;

const i3 z4 = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};     // -y,x,z
const i3 z2 = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};    // -x,-y,z
const i3 z4c = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};    // y,-x,z
const i3 z3 = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};    // -y,x-y,z
const i3 xyz3 = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};    // z,x,y

d::seitz_table table_of(const std::vector<d::seitz>& gens) {
  d::seitz_table t;
  t.push_back(d::identity_op);
  for (const d::seitz& g : gens) t.push_back(g);
  return t;
}

std::vector<d::seitz> ops_of(const d::seitz_table& t) { return {t.begin(), t.end()}; }

// Passes over the pairs i <= j: the square of the generator first, then the
// product of the generator with the square.
TEST(SeitzClosure, OrderOfTheProducts) {
  struct c {
    const char* what;
    char letter;
    std::vector<d::seitz> gens;
    std::vector<d::seitz> closed;
  };
  const c cases[] = {
      {"P 4", 'P', {{z4, {0, 0, 0}}}, {d::identity_op, {z4, {0, 0, 0}}, {z2, {0, 0, 0}}, {z4c, {0, 0, 0}}}},
      // 41: the screw 1/4 along z doubles and triples.
      {"P 41", 'P', {{z4, {0, 0, 6}}}, {d::identity_op, {z4, {0, 0, 6}}, {z2, {0, 0, 12}}, {z4c, {0, 0, 18}}}},
      // I 41 (-y,x+1/2,z+1/4): the square's translation (6,6,6) is the
      // centring vector, reduced away: the two-fold passes through the
      // origin, and the cube is y,-x+1/2,z+1/4 (y+1/2,-x,z+3/4 in ITA, the
      // same modulo the centring).
      {"I 41", 'I', {{z4, {0, 12, 6}}}, {d::identity_op, {z4, {0, 12, 6}}, {z2, {0, 0, 0}}, {z4c, {0, 12, 6}}}},
  };
  for (const c& x : cases) {
    d::seitz_table t = table_of(x.gens);
    const d::conventional_centring& lat = *d::conventional_centring_of(x.letter);
    ASSERT_TRUE(d::close_seitz_table(t, d::exact_centring_points(lat), 24)) << x.what;
    EXPECT_EQ(ops_of(t), x.closed) << x.what;
  }
}

TEST(SeitzClosure, RoomOfTheTable) {
  // 4 along z and 3 along the body diagonal: the 24 rotations of 432.
  d::seitz_table cubic = table_of({{z4, {0, 0, 0}}, {xyz3, {0, 0, 0}}});
  const d::centring_points p = d::exact_centring_points(*d::conventional_centring_of('P'));
  ASSERT_TRUE(d::close_seitz_table(cubic, p, 24));
  EXPECT_EQ(cubic.size(), 24u);
  // With one room less it fails, the table full.
  d::seitz_table small = table_of({{z4, {0, 0, 0}}, {xyz3, {0, 0, 0}}});
  EXPECT_FALSE(d::close_seitz_table(small, p, 23));
  EXPECT_EQ(small.size(), 23u);
  // A four-fold and a three-fold about one axis form no finite group.
  d::seitz_table none = table_of({{z4, {0, 0, 0}}, {z3, {0, 0, 0}}});
  EXPECT_FALSE(d::close_seitz_table(none, p, 48));
  EXPECT_EQ(none.size(), 48u);
}

// Two operators of one rotation are one when their translations differ by a
// lattice vector, exactly: a sum on the lattice does not make them one, nor
// does a difference that only agrees with a vector on some components.
TEST(SeitzClosure, LatticesOfTheClosure) {
  const d::conventional_centring& i = *d::conventional_centring_of('I');
  d::seitz_table t = table_of({{z2, {2, 2, 2}}});
  const d::seitz other{z2, {10, 10, 10}};  // sum (12,12,12), difference (8,8,8)
  EXPECT_FALSE(t.holds(d::exact_centring_points(i), other));
  EXPECT_TRUE(t.holds(d::exact_centring_points(i), {z2, {14, 14, 14}}));
  EXPECT_FALSE(t.holds(d::exact_centring_points(i), {z4, {2, 2, 2}}));
  // An unconventional list, (0,0,1/2) and (0,0,-1/4) unreduced.
  const d::centring_points zp = d::exact_centring_points(std::vector<v24>{{0, 0, 12}, {0, 0, -6}});
  EXPECT_TRUE(zp.holds({0, 0, 0}));
  EXPECT_TRUE(zp.holds({0, 0, 18}));
  EXPECT_FALSE(zp.holds({0, 0, 6}));
  // A holds its vector (0,1/2,1/2) and nothing else; P and F hold the null
  // vector; F holds (1/2,1/2,0) but not (1/2,0,0).
  const d::conventional_centring& a = *d::conventional_centring_of('A');
  EXPECT_FALSE(d::exact_centring_points(a).holds({12, 0, 0}));
  EXPECT_TRUE(d::exact_centring_points(a).holds({0, 12, 12}));
  EXPECT_FALSE(d::exact_centring_points(a).holds({12, 12, 12}));
  EXPECT_TRUE(d::exact_centring_points(*d::conventional_centring_of('P')).holds({0, 0, 0}));
  const d::centring_points f = d::exact_centring_points(*d::conventional_centring_of('F'));
  EXPECT_TRUE(f.holds({0, 0, 0}));
  EXPECT_TRUE(f.holds({12, 12, 0}));
  EXPECT_FALSE(f.holds({12, 0, 0}));
  // An F two-fold with (1/2,0,0) and one without are two operators.
  d::seitz_table ft = table_of({{z2, {0, 0, 0}}});
  EXPECT_FALSE(ft.holds(f, {z2, {12, 0, 0}}));
  EXPECT_TRUE(ft.holds(f, {z2, {0, 12, 12}}));
}

// A product's translation is reduced by the letter's order: F tries (0,1/2,1/2) first, so (1/2,3/4,3/4) becomes
// (1/2,1/4,1/4), where (1/2,1/2,0) first would leave (0,1/4,3/4).
TEST(SeitzClosure, ReductionByTheLetter) {
  const d::conventional_centring& f = *d::conventional_centring_of('F');
  const d::centring_points lat = d::exact_centring_points(f);
  v24 t{12, 18, 18};
  d::reduce_translation(lat.reduction(), t);
  EXPECT_EQ(t, (v24{12, 6, 6}));
}

}  // namespace
