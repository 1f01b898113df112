// The conventional centrings in twelfths and what is decided on them: the
// vectors against International Tables Vol. A (Table 1.2.1.1), reductions and
// Hall's lattice test worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KVX_Symmetry/internal.h"

namespace {

namespace d = kvx_crystallographic_symmetry::detail;
using v12 = kvx_base::vec3<int32_t>;

TEST(CentringTable, VectorsOfEachLetter) {
  struct c {
    char letter;
    std::vector<v12> vectors;  // in the order the centring state lists them
  };
  const c cases[] = {
      {'P', {}},
      {'A', {{0, 6, 6}}},
      {'B', {{6, 0, 6}}},
      {'C', {{6, 6, 0}}},
      {'I', {{6, 6, 6}}},
      {'R', {{8, 4, 4}, {4, 8, 8}}},  // obverse: (2/3,1/3,1/3), (1/3,2/3,2/3)
      {'F', {{6, 6, 0}, {6, 0, 6}, {0, 6, 6}}},
  };
  for (const c& x : cases) {
    const d::conventional_centring* e = d::conventional_centring_of(x.letter);
    ASSERT_NE(e, nullptr) << x.letter;
    EXPECT_EQ(std::vector<v12>(e->listed().begin(), e->listed().end()), x.vectors) << x.letter;
    // The reduction tries the same vectors, in its own order.
    std::vector<v12> order(e->reduction_order().begin(), e->reduction_order().end());
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), x.vectors.begin(), x.vectors.end()));
  }
  for (char other : {'Z', 'X', 'p', ' ', 'S'}) EXPECT_EQ(d::conventional_centring_of(other), nullptr) << other;
}

TEST(CentringTable, LetterOfAVector) {
  const std::pair<v12, char> cases[] = {
      {{0, 6, 6}, 'A'}, {{6, 0, 6}, 'B'}, {{6, 6, 0}, 'C'}, {{6, 6, 6}, 'I'},
      {{8, 4, 4}, 'R'}, {{4, 8, 8}, 'R'}, {{4, 4, 8}, ' '}, {{6, 0, 0}, ' '},
      {{0, 0, 0}, ' '}, {{-6, 6, 0}, ' '},  // compared unreduced
  };
  for (const auto& [t, letter] : cases) EXPECT_EQ(d::conventional_letter_of(t), letter);
}

// The reduction of a translation by the centring, worked by hand: at most
// one vector is subtracted, and the order decides which (R: (8,4,4) before
// (4,8,8); F: (0,6,6) before the other two).
TEST(CentringTable, ReductionByTheLetter) {
  struct c {
    char letter;
    v12 t, reduced;
  };
  const c cases[] = {
      {'P', {7, 8, 9}, {7, 8, 9}},  {'A', {5, 7, 9}, {5, 1, 3}},  {'A', {5, 7, 3}, {5, 7, 3}},
      {'B', {6, 1, 6}, {0, 1, 0}},  {'C', {11, 6, 2}, {5, 0, 2}}, {'I', {6, 5, 6}, {6, 5, 6}},
      {'I', {9, 6, 7}, {3, 0, 1}},  {'R', {8, 8, 8}, {0, 4, 4}},  {'R', {4, 8, 8}, {0, 0, 0}},
      {'R', {5, 9, 8}, {1, 1, 0}},  {'R', {8, 3, 9}, {8, 3, 9}},  {'F', {6, 6, 6}, {6, 0, 0}},
      {'F', {6, 6, 3}, {0, 0, 3}},  {'F', {7, 3, 6}, {1, 3, 0}},  {'F', {3, 6, 6}, {3, 0, 0}},
  };
  for (const c& x : cases) {
    v12 t = x.t;
    d::reduce_translation(d::conventional_centring_of(x.letter)->reduction_order(), t);
    EXPECT_EQ(t, x.reduced) << x.letter << " " << x.t[0] << x.t[1] << x.t[2];
  }
  // A list of vectors in its own order: each one that fits is subtracted.
  const v12 fine[] = {{3, 0, 0}, {0, 6, 0}, {3, 0, 0}};
  v12 t = {7, 6, 1};
  d::reduce_translation(fine, t);
  EXPECT_EQ(t, (v12{1, 0, 1}));
}

// Hall's test of a sum or difference of two translations: the components a
// centring vector moves agree with it or are all zero; the others are free.
TEST(CentringTable, HallLatticeTest) {
  struct c {
    char letter;
    v12 d;
    bool passes;
  };
  const c cases[] = {
      {'P', {0, 0, 0}, false}, {'P', {6, 6, 6}, false}, {'A', {0, 6, 6}, true},  {'A', {6, 0, 0}, true},
      {'A', {0, 6, 0}, false}, {'B', {3, 11, 3}, false}, {'B', {6, 5, 6}, true}, {'C', {0, 0, 4}, true},
      {'I', {0, 0, 0}, true},  {'I', {6, 6, 0}, false}, {'R', {4, 8, 8}, true},  {'R', {8, 4, 8}, false},
      {'F', {0, 0, 5}, true},  {'F', {6, 6, 1}, true},  {'F', {6, 1, 0}, false}, {'F', {6, 0, 6}, true},
  };
  for (const c& x : cases)
    EXPECT_EQ(d::centring_test(*d::conventional_centring_of(x.letter), x.d), x.passes)
        << x.letter << " " << x.d[0] << "," << x.d[1] << "," << x.d[2];
}

}  // namespace
