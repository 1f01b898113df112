// Lattice centring state, lattice translations and centring-vector lists.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using V = vec3<float>;

V col(int c) { return {ltr[0][c - 1], ltr[1][c - 1], ltr[2][c - 1]}; }

void expect_vec(const V& a, const V& b, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6f) << what << " component " << i;
}

Mat<float> list(const std::vector<V>& v, int cols = 192) {
  Mat<float> m(3, cols);
  for (size_t k = 0; k < v.size(); ++k)
    for (int i = 0; i < 3; ++i) m(i, static_cast<int>(k)) = v[k][i];
  return m;
}

TEST(Latsym, ConventionalLetters) {
  struct c {
    const char* symbol;
    char letter;
    int nlat, inlat;
    std::vector<V> vectors;
  };
  const float a = 2.0f / 3.0f, b = 1.0f / 3.0f;
  const c cases[] = {
      {"-P 2ybc", 'P', 1, 1, {}},
      {"  -I 4bd 2", 'I', 2, 5, {{0.5f, 0.5f, 0.5f}}},
      {"A", 'A', 2, 2, {{0, 0.5f, 0.5f}}},
      {"b 2", 'B', 2, 3, {{0.5f, 0, 0.5f}}},
      {"C 2/c", 'C', 2, 4, {{0.5f, 0.5f, 0}}},
      {"R 3", 'R', 3, 6, {{a, b, b}, {b, a, a}}},
      {"f", 'F', 4, 7, {{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}}},
  };
  for (const c& x : cases) {
    latsym(x.symbol);
    EXPECT_FALSE(err_symm) << x.symbol;
    EXPECT_EQ(lat_ch, x.letter) << x.symbol;
    EXPECT_EQ(nlat, x.nlat) << x.symbol;
    EXPECT_EQ(inlat, x.inlat) << x.symbol;
    expect_vec(col(1), {0, 0, 0}, x.symbol);
    for (size_t k = 0; k < x.vectors.size(); ++k) expect_vec(col(static_cast<int>(k) + 2), x.vectors[k], x.symbol);
  }
  latsym("R 3");
  EXPECT_EQ(ltr[0][1], 0.6666667f);
  EXPECT_EQ(ltr[1][1], 0.33333334f);
}

TEST(Latsym, UnconventionalVectorsAreCopiedUnchanged) {
  const Mat<float> v = list({{0.5f, 0, 0}, {1.25f, -0.5f, 0}}, 2);
  // The editor form takes the letter Z only.
  latsym("X", 2, &v);
  EXPECT_EQ(err_symm, kvx_base::editor_form);
  if (kvx_base::editor_form) {
    EXPECT_EQ(err_symm_mess, "Wrong Lattice Symbol X");
    EXPECT_EQ(nlat, 1);
  }
  const char* letter = kvx_base::editor_form ? "z" : "x";
  latsym(letter, 2, &v);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(lat_ch, 'Z');
  EXPECT_EQ(inlat, 8);
  EXPECT_EQ(nlat, 3);
  expect_vec(col(2), {0.5f, 0, 0}, letter);
  expect_vec(col(3), {1.25f, -0.5f, 0}, letter);
  EXPECT_TRUE(lattice_trans({1.5f, 0, 2}, "Z"));
  EXPECT_FALSE(lattice_trans({1.5f, 0, 2}, "z"));
}

TEST(Latsym, Failures) {
  latsym("P");
  latsym("Z");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, "Unconventional Lattice Symbol Z needs centring vectors");
  EXPECT_EQ(nlat, 1);
  EXPECT_EQ(inlat, 1);
  latsym("Q");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, "Wrong Lattice Symbol Q");
  EXPECT_EQ(lat_ch, 'Q');
  EXPECT_EQ(nlat, 1);
  EXPECT_FALSE(lattice_trans({0.5f, 0.5f, 0}, "Z"));
  latsym(" - ");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, "Wrong Lattice Symbol  ");
  const Mat<float> v(3, 200);
  latsym("Z", 192, &v);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(nlat, 1);
}

TEST(LatticeTrans, Table) {
  latsym("P");
  struct c {
    V v;
    const char* letter;
    bool result;
  };
  const c cases[] = {
      {{1, 0, -2}, "P", true},
      {{0.5f, 0.5f, 0}, "C", true},
      {{0.5f, 0.5f, 0}, "c", true},
      {{0.5f, 0.5f, 0}, "A", false},
      {{0.5f, 1.5f, -0.5f}, "I", true},
      {{1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}, "R", true},
      {{0.5f, 0.5f, 0.5f}, "z", false},
      {{0.500004f, 0.5f, 0}, "C", true},
      {{0.50002f, 0.5f, 0}, "C", false},
      {{0, 0.5f, 0.5f}, "F", true},
      {{0.5f, 0.5f, 0.5f}, "F", false},
      {{0.5f, 0.5f, 0}, "P", false},
      {{0.5f, 0.5f, 0}, " C", false},
      {{0.5f, 0.5f, 0}, "CC", false},
  };
  for (const c& x : cases) EXPECT_EQ(lattice_trans(x.v, x.letter), x.result) << x.letter;
}

TEST(AllocateLatticeCentring, Shapes) {
  lattice_centring_record r;
  allocate_lattice_centring(r, 5);
  EXPECT_EQ(r.vectors.rows(), 3);
  EXPECT_EQ(r.vectors.cols(), 5);
  EXPECT_EQ(r.num_lattice, 5);
  EXPECT_FALSE(r.set_flag);
  allocate_lattice_centring(r, 5, true);
  EXPECT_EQ(r.vectors.rows(), 4);
  allocate_lattice_centring(r, -2);
  EXPECT_EQ(r.vectors.cols(), 0);
  EXPECT_EQ(r.num_lattice, -2);
}

TEST(GetCentringVectors, CleaningClosureAndNaming) {
  struct c {
    std::vector<V> in;
    int count;
    const char* letter;
    std::vector<V> out;
  };
  const float h = 0.5f;
  const c cases[] = {
      {{{h, h, 0}}, 1, "C", {{h, h, 0}}},
      {{{h, h, h}}, 1, "I", {{h, h, h}}},
      {{{h, h, h}, {0.5002f, h, h}}, 1, "I", {{h, h, h}}},
      {{{0, h, h}, {h, 0, h}}, 3, "F", {{0, h, h}, {h, 0, h}, {h, h, 0}}},
      {{{2.0f / 3, 1.0f / 3, 1.0f / 3}}, 2, "R", {{2.0f / 3, 1.0f / 3, 1.0f / 3}, {1.0f / 3, 2.0f / 3, 2.0f / 3}}},
      {{{0, 0, 0}}, 0, "P", {}},
      {{{0.25f, 0, 0}}, 3, "Z", {{0.25f, 0, 0}, {h, 0, 0}, {0.75f, 0, 0}}},
      // A given vector outside the cell stays as given; its reduction
      // (1/2,1/2,0) is the same lattice translation and is not added.
      {{{1.5f, h, 0}}, 1, "Z", {{1.5f, h, 0}}},
      {{{1.5f, h, 0}, {h, h, 0}}, 1, "Z", {{1.5f, h, 0}}},
      {{{h, h, 0}, {h, h, h}}, 3, "Z", {{h, h, 0}, {h, h, h}, {0, 0, h}}},
      // A negative component is completed like its positive twin: the
      // given vector stays unreduced, and 3/4, the same translation modulo
      // a whole cell, is not added a second time.
      {{{-0.25f, 0, 0}}, 3, "Z", {{-0.25f, 0, 0}, {h, 0, 0}, {0.25f, 0, 0}}},
      // Found by fuzzing: a vector beyond two cells, (0, 41/4, 0), is
      // completed like (0, 1/4, 0) (it once took part in no combination).
      {{{0, 10.25f, 0}}, 3, "Z", {{0, 10.25f, 0}, {0, h, 0}, {0, 0.75f, 0}}},
      // Found by fuzzing: (0, 1/3, 1/2) generates six translations. With
      // 1/3 as a reduction into the cell leaves it in single precision
      // (0.33333302), 1/3 + 2/3 falls just below 1: a whole cell, so
      // (0, 0, 1/2) is kept (the whole vector was once dropped).
      {{{0, 0.33333302f, h}}, 5, "Z", {{0, 1.0f / 3, h}, {0, 2.0f / 3, 0}, {0, 0, h}, {0, 1.0f / 3, 0}, {0, 2.0f / 3, h}}},
      // Translations of whole cells are no centring vectors.
      {{{1, 0, 0}, {0, 0.99999994f, 0}}, 0, "P", {}},
      {{{h, h, 0}, {h, h, 0.99999994f}}, 1, "C", {{h, h, 0}}},
  };
  for (const c& x : cases) {
    Mat<float> m = list(x.in);
    int32_t n = static_cast<int32_t>(x.in.size());
    std::string letter;
    get_centring_vectors(n, m, letter);
    EXPECT_EQ(letter, x.letter);
    ASSERT_EQ(n, x.count) << x.letter;
    for (int k = 0; k < n; ++k) {
      bool found = false;
      for (const V& v : x.out) {
        bool eq = true;
        for (int i = 0; i < 3; ++i) eq = eq && std::fabs(m(i, k) - v[i]) < 1e-5f;
        found = found || eq;
      }
      EXPECT_TRUE(found) << x.letter << " vector " << k + 1;
    }
  }
  Mat<float> untouched = list({{9, 9, 9}});
  int32_t zero = 0;
  std::string letter = "X";
  get_centring_vectors(zero, untouched, letter);
  EXPECT_EQ(letter, "P");
  EXPECT_EQ(untouched(0, 0), 9.0f);
}

TEST(GetCentringVectors, CapacityIsNeverExceeded) {
  Mat<float> m = list({{1.0f / 200.0f, 0, 0}}, 8);
  int32_t n = 1;
  std::string letter;
  get_centring_vectors(n, m, letter);
  EXPECT_TRUE(err_symm);
  EXPECT_LE(n, 8);
}

TEST(LatticeTypes, ExactTwelfths) {
  struct c {
    std::vector<V> v;
    const char* type;
    const char* max_conv;
  };
  const float h = 0.5f, q = 0.25f;
  const c cases[] = {
      {{{0, h, h}, {h, h, h}}, "I", "I"},
      {{{0, h, h}, {h, 0, h}}, "F", "F"},
      {{{q, q, q}}, "Z", "P"},
      {{{q, q, q}, {h, h, h}}, "Z", "I"},
      {{{0.52f, 0.5f, 0.48f}}, "I", "I"},
      {{{2.0f / 3, 1.0f / 3, 1.0f / 3}, {0, h, h}, {h, h, 0}}, "F", "F"},
      {{{h, h, -h}}, "Z", "P"},
      {{{h, h, 0}, {h, h, 0}, {h, h, 0}, {h, h, 0}}, "Z", "C"},
      {{}, "P", "P"},
  };
  for (const c& x : cases) {
    const Mat<float> m = list(x.v);
    std::string l1, l2;
    get_lattice_type(static_cast<int32_t>(x.v.size()), m, l1);
    max_conv_lattice_type(static_cast<int32_t>(x.v.size()), m, l2);
    EXPECT_EQ(l1, x.type);
    EXPECT_EQ(l2, x.max_conv);
  }
}

}  // namespace

// Found by fuzzing the .cdr reader: translations of 1/12 along the three
// axes close on 1728 points; the closure used to try every pair again on
// every pass before it reached the limit (seconds), and now stops at the
// limit at once with the same refusal.
TEST(GetCentringVectors, TwelfthsAlongThreeAxesReachTheLimitQuickly) {
  Mat<float> v(3, 192);
  v(0, 0) = 1.0f / 12;
  v(1, 1) = 1.0f / 12;
  v(2, 2) = 1.0f / 12;
  int32_t n = 3;
  std::string letter;
  init_err_symm();
  get_centring_vectors(n, v, letter);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(letter, "Z");
  EXPECT_EQ(n, kvx_base::editor_form ? 11 : 191);
}
