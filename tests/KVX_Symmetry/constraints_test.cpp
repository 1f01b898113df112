// Symmetry constraints on the anisotropic displacement parameters.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using codes6 = std::array<int32_t, 6>;
using mult6 = std::array<float, 6>;

// B as a symmetric matrix from its six components 11, 22, 33, 12, 13, 23.
std::array<std::array<double, 3>, 3> tensor(const std::array<double, 6>& b) {
  return {{{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}}};
}

// Rank of the 6 x 6 system R B R^T - B = 0, by elimination in doubles.
int constraint_rank(const M& r) {
  double a[6][6];
  for (int c = 0; c < 6; ++c) {
    std::array<double, 6> e{};
    e[static_cast<size_t>(c)] = 1.0;
    const auto b = tensor(e);
    double t[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) t[i][j] += r[i][k] * b[k][l] * r[j][l];
    const double comp[6] = {t[0][0] - b[0][0], t[1][1] - b[1][1], t[2][2] - b[2][2],
                            t[0][1] - b[0][1], t[0][2] - b[0][2], t[1][2] - b[1][2]};
    for (int i = 0; i < 6; ++i) a[i][c] = comp[i];
  }
  int rank = 0;
  for (int c = 0; c < 6 && rank < 6; ++c) {
    int p = -1;
    for (int i = rank; i < 6; ++i)
      if (std::fabs(a[i][c]) > 1e-9 && (p < 0 || std::fabs(a[i][c]) > std::fabs(a[p][c]))) p = i;
    if (p < 0) continue;
    std::swap(a[p], a[rank]);
    for (int i = 0; i < 6; ++i)
      if (i != rank) {
        const double f = a[i][c] / a[rank][c];
        for (int j = 0; j < 6; ++j) a[i][j] -= f * a[rank][j];
      }
    ++rank;
  }
  return rank;
}

TEST(BConstraints, TabulatedCases) {
  struct c {
    M r;
    codes6 codes;
    mult6 mult;
  };
  const c cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
      {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 1, 0}},
      // Four-fold axis along z: B11 = B22, B12 = B13 = B23 = 0.
      {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}},
      // Three-fold axis along [111]: B11 = B22 = B33, B12 = B13 = B23.
      {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, {1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}},
      // Three-fold axis along c on hexagonal axes: B22 = B11, B12 = B11/2
      // (International Tables Vol. C, constraints on anisotropic
      // displacement parameters, point group 3).
      {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
      // Two-fold axis along [110]: B22 = B11, B23 = -B13.
      {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, -1}},
  };
  for (const c& x : cases) {
    codes6 codes{};
    mult6 mult{};
    sym_b_relations_op({x.r, {0.3f, 0.1f, 0.7f}}, codes, mult);
    EXPECT_FALSE(err_symm);
    EXPECT_EQ(codes, x.codes);
    EXPECT_EQ(mult, x.mult);
  }
  codes6 codes{};
  mult6 mult{};
  sym_b_relations_st("-y+1/2,x,z+1/4", codes, mult);
  EXPECT_EQ(codes, (codes6{1, 1, 3, 4, 5, 6}));
  sym_b_relations_st("-y,x,q", codes, mult);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(codes, (codes6{-1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(mult, (mult6{0, 0, 0, 0, 0, 0}));
}

// For all 72 point operations of m-3m and 6/mmm the codes describe exactly
// the solutions of R B R^T = B.
TEST(BConstraints, EveryTabulatedPointOperation) {
  for (int k = 0; k < 36; ++k)
    for (int sign : {1, -1}) {
      M r{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = sign * kvx_symmetry_tables::mod6[k][i][j];
      codes6 codes{};
      mult6 mult{};
      sym_b_relations_op({r, {0, 0, 0}}, codes, mult);
      ASSERT_FALSE(err_symm) << k << " " << sign;
      int free = 0;
      for (int c = 0; c < 6; ++c) {
        const int j = codes[static_cast<size_t>(c)];
        ASSERT_GE(j, 1);
        // Codes point only at free components.
        if (j != c + 1) {
          EXPECT_EQ(codes[static_cast<size_t>(j - 1)], j);
          EXPECT_EQ(mult[static_cast<size_t>(j - 1)], 1.0f);
        }
        if (j == c + 1 && mult[static_cast<size_t>(c)] == 1.0f) ++free;
      }
      EXPECT_EQ(free, 6 - constraint_rank(r)) << k << " " << sign;
      // Free values chosen at will give an invariant tensor.
      const double values[6] = {1.3, 0.7, 2.1, 0.37, -0.21, 0.55};
      std::array<double, 6> b{};
      for (int c = 0; c < 6; ++c) {
        const int j = codes[static_cast<size_t>(c)];
        b[static_cast<size_t>(c)] = mult[static_cast<size_t>(c)] * values[j - 1];
      }
      const auto t = tensor(b);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double s = 0;
          for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) s += r[i][p] * t[p][q] * r[j][q];
          EXPECT_NEAR(s, t[i][j], 1e-6) << k << " " << sign;
        }
    }
}

}  // namespace
