// The conventional centrings in 24ths and what is decided on them: the
// vectors against International Tables Vol. A (Table 1.2.1.1), reductions and
// Hall's lattice test worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KVX_Symmetry/internal.h"

namespace {

namespace d = kvx_crystallographic_symmetry::detail;
using v24 = kvx_base::vec3<int32_t>;

TEST(CentringTable, VectorsOfEachLetter) {
  struct c {
    char letter;
    std::vector<v24> vectors;  // in the order the centring state lists them
  };
  const c cases[] = {
      {'P', {}},
      {'A', {{0, 12, 12}}},
      {'B', {{12, 0, 12}}},
      {'C', {{12, 12, 0}}},
      {'I', {{12, 12, 12}}},
      {'R', {{16, 8, 8}, {8, 16, 16}}},  // obverse: (2/3,1/3,1/3), (1/3,2/3,2/3)
      {'F', {{12, 12, 0}, {12, 0, 12}, {0, 12, 12}}},
  };
  for (const c& x : cases) {
    const d::conventional_centring* e = d::conventional_centring_of(x.letter);
    ASSERT_NE(e, nullptr) << x.letter;
    EXPECT_EQ(std::vector<v24>(e->listed().begin(), e->listed().end()), x.vectors) << x.letter;
    // The reduction tries the same vectors, in its own order.
    std::vector<v24> order(e->reduction_order().begin(), e->reduction_order().end());
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), x.vectors.begin(), x.vectors.end()));
  }
  for (char other : {'Z', 'X', 'p', ' ', 'S'}) EXPECT_EQ(d::conventional_centring_of(other), nullptr) << other;
}

TEST(CentringTable, LetterOfAVector) {
  const std::pair<v24, char> cases[] = {
      {{0, 12, 12}, 'A'}, {{12, 0, 12}, 'B'}, {{12, 12, 0}, 'C'}, {{12, 12, 12}, 'I'},
      {{16, 8, 8}, 'R'}, {{8, 16, 16}, 'R'}, {{8, 8, 16}, ' '}, {{12, 0, 0}, ' '},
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
    v24 t, reduced;
  };
  const c cases[] = {
      {'P', {14, 16, 18}, {14, 16, 18}},  {'A', {10, 14, 18}, {10, 2, 6}},  {'A', {10, 14, 6}, {10, 14, 6}},
      {'B', {12, 2, 12}, {0, 2, 0}},  {'C', {22, 12, 4}, {10, 0, 4}}, {'I', {12, 10, 12}, {12, 10, 12}},
      {'I', {18, 12, 14}, {6, 0, 2}},  {'R', {16, 16, 16}, {0, 8, 8}},  {'R', {8, 16, 16}, {0, 0, 0}},
      {'R', {10, 18, 16}, {2, 2, 0}},  {'R', {16, 6, 18}, {16, 6, 18}},  {'F', {12, 12, 12}, {12, 0, 0}},
      {'F', {12, 12, 6}, {0, 0, 6}},  {'F', {14, 6, 12}, {2, 6, 0}},  {'F', {6, 12, 12}, {6, 0, 0}},
  };
  for (const c& x : cases) {
    v24 t = x.t;
    d::reduce_translation(d::conventional_centring_of(x.letter)->reduction_order(), t);
    EXPECT_EQ(t, x.reduced) << x.letter << " " << x.t[0] << x.t[1] << x.t[2];
  }
  // A list of vectors in its own order: each one that fits is subtracted.
  const v24 fine[] = {{6, 0, 0}, {0, 12, 0}, {6, 0, 0}};
  v24 t = {14, 12, 2};
  d::reduce_translation(fine, t);
  EXPECT_EQ(t, (v24{2, 0, 2}));
}

// The translation of least component sum beside the one reduce_translation
// keeps, worked by hand: they part where a vector applies only with a wrap
// (I, R) or where equal sums meet another order (F).
TEST(CentringTable, LeastSumBesideReduction) {
  struct c {
    char letter;
    v24 t, least, reduced;
  };
  const c cases[] = {
      {'P', {14, 16, 18}, {14, 16, 18}, {14, 16, 18}},
      {'A', {10, 14, 6}, {10, 14, 6}, {10, 14, 6}},  // (10,2,18) sums as much: t stays
      {'C', {22, 12, 4}, {10, 0, 4}, {10, 0, 4}},
      {'I', {18, 12, 14}, {6, 0, 2}, {6, 0, 2}},
      {'I', {12, 0, 12}, {0, 12, 0}, {12, 0, 12}},
      {'I', {18, 18, 6}, {6, 6, 18}, {18, 18, 6}},
      {'I', {12, 10, 12}, {0, 22, 0}, {12, 10, 12}},
      {'I', {6, 6, 18}, {6, 6, 18}, {6, 6, 18}},
      {'R', {16, 16, 16}, {8, 0, 0}, {0, 8, 8}},
      {'R', {8, 16, 16}, {0, 0, 0}, {0, 0, 0}},
      {'R', {4, 2, 2}, {4, 2, 2}, {4, 2, 2}},
      {'F', {12, 12, 12}, {0, 0, 12}, {12, 0, 0}},  // three sums of 12: the first listed
      {'F', {6, 12, 12}, {6, 0, 0}, {6, 0, 0}},
  };
  for (const c& x : cases) {
    const d::conventional_centring& e = *d::conventional_centring_of(x.letter);
    v24 least = x.t, reduced = x.t;
    d::least_sum_translation(e.listed(), least);
    d::reduce_translation(e.reduction_order(), reduced);
    EXPECT_EQ(least, x.least) << x.letter << " " << x.t[0] << "," << x.t[1] << "," << x.t[2];
    EXPECT_EQ(reduced, x.reduced) << x.letter << " " << x.t[0] << "," << x.t[1] << "," << x.t[2];
  }
}

// A difference of two translations is on a letter's lattice exactly when it
// is null or one of the letter's vectors (International Tables: A adds
// (0,1/2,1/2), I (1/2,1/2,1/2), R (2/3,1/3,1/3) and (1/3,2/3,2/3), F the
// three face centres).
TEST(CentringTable, ExactLatticeTest) {
  struct c {
    char letter;
    v24 d;
    bool passes;
  };
  const c cases[] = {
      {'P', {0, 0, 0}, true},   {'P', {12, 12, 12}, false}, {'A', {0, 12, 12}, true},  {'A', {12, 0, 0}, false},
      {'A', {0, 12, 0}, false}, {'B', {6, 22, 6}, false},   {'B', {12, 0, 12}, true},  {'B', {12, 10, 12}, false},
      {'C', {0, 0, 8}, false},  {'C', {12, 12, 0}, true},   {'I', {0, 0, 0}, true},    {'I', {12, 12, 0}, false},
      {'R', {8, 16, 16}, true}, {'R', {16, 8, 16}, false},  {'F', {0, 0, 10}, false},  {'F', {12, 12, 2}, false},
      {'F', {12, 2, 0}, false}, {'F', {12, 0, 12}, true},   {'F', {12, 0, 0}, false},  {'F', {0, 12, 12}, true},
  };
  for (const c& x : cases)
    EXPECT_EQ(d::exact_centring_points(*d::conventional_centring_of(x.letter)).holds(x.d), x.passes)
        << x.letter << " " << x.d[0] << "," << x.d[1] << "," << x.d[2];
}

}  // namespace
