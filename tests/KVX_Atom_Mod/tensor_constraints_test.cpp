// Site-symmetry constraints of a second-rank tensor: the relations of each
// site symmetry (International Tables, derived by hand from the invariance
// T = R T R^t), code numbering, the caller's site group and the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../KVX_Cryst_Types/test_files.h"
#include "KVX_Atom_Mod.h"
#include "symmetry_fixtures.h"

using namespace kvx_atom_typedef;
using namespace atom_fixtures;
using namespace cell_test_files;
namespace cs = kvx_crystallographic_symmetry;

namespace {

using t6 = std::array<float, 6>;
using c6 = std::array<int32_t, 6>;

// Components run 11, 22, 33, 12, 13, 23. All six values differ, so a component that takes over
// another's value shows which one it was copied from.
const t6 kInput = {0.011f, 0.013f, 0.017f, 0.002f, 0.003f, 0.005f};

// The arguments that one call reads and overwrites. With codes 0, multipliers 1 and last at 10,
// component i draws the number 10 + i, so an expected code of 13 points back to component 3.
struct result {
  t6 t = kInput;
  c6 codes{};
  t6 mult = {1, 1, 1, 1, 1, 1};
  int32_t last = 10;
};

// Starts from a new result on each call, so codes and numbers drawn for one site cannot carry over
// to the next.
result constrain(const spacegroup_record& g, vec3<float> x) {
  result r;
  get_atom_2nd_tensor_ctr(x, r.t, g, r.last, r.codes, r.mult);
  return r;
}

// R T R^t = T for every rotation of the site group of x.
void expect_invariant(const spacegroup_record& g, const vec3<float>& x, const t6& v) {
  // Unfolds the six stored numbers into the full symmetric matrix; indices 3, 4 and 5 are the 12,
  // 13 and 23 terms.
  const float t[3][3] = {{v[0], v[3], v[4]}, {v[3], v[1], v[5]}, {v[4], v[5], v[2]}};
  int32_t n = 0;
  std::vector<int32_t> ptr;
  Mat<float> atr;
  cs::get_stabilizer(x, g, n, ptr, atr);
  for (int32_t j = 1; j <= n; ++j) {
    // The stabilizer list holds operator numbers counted from 1, and j counts from 1 as well,
    // hence the two subtractions.
    const mat3<int32_t>& r = g.symop[static_cast<size_t>(ptr[static_cast<size_t>(j - 1)] - 1)].rot;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        float s = 0;
        for (int i = 0; i < 3; ++i)
          for (int k = 0; k < 3; ++k) s += r[a][i] * t[i][k] * r[b][k];
        // The tolerance leaves room for float rounding in the nine-term sum and is still far below
        // the smallest input component, 0.002, so a wrong tie or sign shows.
        EXPECT_NEAR(s, t[a][b], 1e-6f) << "operator " << ptr[static_cast<size_t>(j - 1)];
      }
  }
}

}  // namespace

// Each case: the relations a site symmetry imposes, written out from
// T = R T R^t for its rotations (hexagonal axes where the group has them).
TEST(TensorConstraints, SiteSymmetries) {
  const float a = kInput[0], b = kInput[1], c = kInput[2], d = kInput[3], e = kInput[4],
              f = kInput[5];
  // In each row tensor[i] equals mult[i] times the input component numbered codes[i] - 10, and a
  // component forced to zero has code 0 and multiplier 0. Keep the three columns consistent when
  // adding a row.
  struct Case {
    const char* symbol;
    vec3<float> x;
    const char* what;
    t6 tensor, mult;
    c6 codes;
  };
  // Worked row: the twofold axis along a in hexagonal axes maps (x,y,z) to (x-y,-y,-z). Then T12 =
  // T22 - T12 gives T12 = T22/2, and T13 = T23 - T13 gives T13 = T23/2. With the input this is
  // 0.0065 and 0.0025, with codes 12 and 16. Tied components take the value of the one that stays
  // free, not a mean: on the fourfold axis T22 becomes 0.011, not 0.012.
  const Case cases[] = {
      {"P 1", {0.1f, 0.2f, 0.3f}, "1", {a, b, c, d, e, f}, {1, 1, 1, 1, 1, 1},
       {11, 12, 13, 14, 15, 16}},
      {"P -1", {0, 0, 0}, "-1", {a, b, c, d, e, f}, {1, 1, 1, 1, 1, 1}, {11, 12, 13, 14, 15, 16}},
      {"P 1 2 1", {0, 0.3f, 0}, "2 along b", {a, b, c, 0, e, 0}, {1, 1, 1, 0, 1, 0},
       {11, 12, 13, 0, 15, 0}},
      {"P 1 1 2", {0, 0, 0.3f}, "2 along c", {a, b, c, d, 0, 0}, {1, 1, 1, 1, 0, 0},
       {11, 12, 13, 14, 0, 0}},
      {"P 2 1 1", {0.3f, 0, 0}, "2 along a", {a, b, c, 0, 0, f}, {1, 1, 1, 0, 0, 1},
       {11, 12, 13, 0, 0, 16}},
      {"P 2 2 2", {0, 0, 0}, "222", {a, b, c, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {11, 12, 13, 0, 0, 0}},
      {"P m m 2", {0, 0, 0.3f}, "mm2", {a, b, c, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
       {11, 12, 13, 0, 0, 0}},
      {"P 4", {0, 0, 0.3f}, "4 along c", {a, a, c, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
       {11, 11, 13, 0, 0, 0}},
      {"P 3", {0, 0, 0.3f}, "3 along c", {a, a, c, a / 2, 0, 0}, {1, 1, 1, 0.5f, 0, 0},
       {11, 11, 13, 11, 0, 0}},
      {"P 6", {0, 0, 0.3f}, "6 along c", {a, a, c, a / 2, 0, 0}, {1, 1, 1, 0.5f, 0, 0},
       {11, 11, 13, 11, 0, 0}},
      {"P 4 2 2", {0.3f, 0.3f, 0}, "2 along [110]", {a, a, c, d, e, -e}, {1, 1, 1, 1, 1, -1},
       {11, 11, 13, 14, 15, 15}},
      {"P 4 2 2", {0.3f, 0.7f, 0}, "2 along [1-10]", {a, a, c, d, e, e}, {1, 1, 1, 1, 1, 1},
       {11, 11, 13, 14, 15, 15}},
      {"P 3 2 1", {0.3f, 0, 0}, "2 along a, hexagonal", {a, b, c, b / 2, f / 2, f},
       {1, 1, 1, 0.5f, 0.5f, 1}, {11, 12, 13, 12, 16, 16}},
      {"P 6 2 2", {0.4f, 0.2f, 0}, "2 along [210]", {a, b, c, a / 2, 0, f}, {1, 1, 1, 0.5f, 0, 1},
       {11, 12, 13, 11, 0, 16}},
      {"P 6 2 2", {0.2f, 0.4f, 0}, "2 along [120]", {a, b, c, b / 2, e, 0}, {1, 1, 1, 0.5f, 1, 0},
       {11, 12, 13, 12, 15, 0}},
      {"P 4 3 2", {0.2f, 0, 0.2f}, "2 along [101]", {a, b, a, d, e, -d}, {1, 1, 1, 1, 1, -1},
       {11, 12, 11, 14, 15, 14}},
      {"P 4 3 2", {0, 0.2f, 0.2f}, "2 along [011]", {a, b, b, d, -d, f}, {1, 1, 1, 1, -1, 1},
       {11, 12, 12, 14, 14, 16}},
      {"P 2 3", {0.2f, 0.2f, 0.2f}, "3 along [111]", {a, a, a, d, d, d}, {1, 1, 1, 1, 1, 1},
       {11, 11, 11, 14, 14, 14}},
      {"P 2 3", {0.2f, 0.2f, 0.8f}, "3 along [11-1]", {a, a, a, d, -d, -d}, {1, 1, 1, 1, -1, -1},
       {11, 11, 11, 14, 14, 14}},
      {"P 2 3", {0.2f, 0.8f, 0.2f}, "3 along [1-11]", {a, a, a, d, -d, d}, {1, 1, 1, 1, -1, 1},
       {11, 11, 11, 14, 14, 14}},
      {"P 2 3", {0.8f, 0.2f, 0.2f}, "3 along [-111]", {a, a, a, d, d, -d}, {1, 1, 1, 1, 1, -1},
       {11, 11, 11, 14, 14, 14}},
      {"P 2 3", {0, 0, 0}, "23", {a, a, a, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {11, 11, 11, 0, 0, 0}},
      {"P m -3 m", {0.5f, 0.5f, 0.5f}, "m-3m", {a, a, a, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
       {11, 11, 11, 0, 0, 0}},
      {"F m -3 m", {0.25f, 0.25f, 0.25f}, "-43m", {a, a, a, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
       {11, 11, 11, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.symbol) + ", " + k.what);
    const spacegroup_record g = group(k.symbol);
    const result r = constrain(g, k.x);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(r.t[i], k.tensor[i]) << "component " << i + 1;
    EXPECT_EQ(r.mult, k.mult);
    EXPECT_EQ(r.codes, k.codes);
    EXPECT_EQ(r.last, 16);  // six numbers drawn, whatever the ties
    // Checks the result against the operators themselves, so a slip in the hand-written row cannot
    // pass together with the same slip in the routine.
    expect_invariant(g, k.x, r.t);
  }
}

// The first point is general in P 2 3, so only the numbering acts on the codes; the second adds
// the ties of the threefold axis.
TEST(TensorConstraints, CodeNumbering) {
  const spacegroup_record g = group("P 2 3");
  // Codes already held are kept; a small multiplier with no code draws none.
  result r;
  r.codes = {5, 0, 0, 0, 7, -1};
  // Component 3 shows that the size of the multiplier counts, not its sign: -0.5 draws a number
  // while 0.01 and 0.005 do not. Components 5 and 6 keep their codes although their multipliers
  // are 0.
  r.mult = {1, 0.01f, -0.5f, 0.005f, 0, 0};
  get_atom_2nd_tensor_ctr({0.1f, 0.2f, 0.3f}, r.t, g, r.last, r.codes, r.mult);
  EXPECT_EQ(r.last, 11);  // only component 3 draws a number
  EXPECT_EQ(r.codes, (c6{5, 0, 11, 0, 7, -1}));  // free components keep theirs
  EXPECT_EQ(r.mult, (t6{1, 1, 1, 1, 1, 1}));     // overwritten
  EXPECT_EQ(r.t, kInput);

  // On the threefold axis: component 2 and 3 follow 1, 5 and 6 follow 4.
  r = result{};
  r.codes = {0, 3, 0, 0, 0, 0};
  get_atom_2nd_tensor_ctr({0.2f, 0.2f, 0.2f}, r.t, g, r.last, r.codes, r.mult);
  EXPECT_EQ(r.last, 15);
  // Numbers are drawn before the ties apply: components 1, 3, 4, 5 and 6 get 11 to 15, then 2 and
  // 3 take 11, and 5 and 6 take 13. The 3 held by component 2 is lost, and 12, 14 and 15 end up
  // unused.
  EXPECT_EQ(r.codes, (c6{11, 11, 11, 13, 13, 13}));
}

TEST(TensorConstraints, CallersSiteGroup) {
  const spacegroup_record g = group("P 2 2 2");
  // The identity and the twofold axis along c, whatever x says.
  int32_t rz = 0;
  // Looks the axis up by its matrix, so the test does not depend on the order in which the group
  // lists its operators.
  for (int32_t k = 1; k <= g.multip; ++k) {
    const mat3<int32_t>& m = g.symop[static_cast<size_t>(k - 1)].rot;
    if (m[0][0] == -1 && m[1][1] == -1 && m[2][2] == 1) rz = k;
  }
  ASSERT_GT(rz, 1);
  const std::vector<int32_t> stab = {99, rz};  // entry 1 is not read
  result r;
  int32_t order = 2;
  // The point is general in P 2 2 2, so the zeros at 13 and 23 can come only from the list passed
  // in.
  get_atom_2nd_tensor_ctr({0.1f, 0.2f, 0.3f}, r.t, g, r.last, r.codes, r.mult, &order, &stab);
  EXPECT_EQ(r.codes, (c6{11, 12, 13, 14, 0, 0}));
  // An order of 1 or less: no relation.
  for (int32_t o : {1, 0, -3}) {
    result q;
    // The origin has site symmetry 222, which would zero the last three codes; six free codes show
    // that the order given overrides x.
    get_atom_2nd_tensor_ctr({0, 0, 0}, q.t, g, q.last, q.codes, q.mult, &o, &stab);
    EXPECT_EQ(q.codes, (c6{11, 12, 13, 14, 15, 16}));
  }
  // Only one of the two given: the site group of x (222 at the origin).
  r = result{};
  get_atom_2nd_tensor_ctr({0, 0, 0}, r.t, g, r.last, r.codes, r.mult, &order, nullptr);
  EXPECT_EQ(r.codes, (c6{11, 12, 13, 0, 0, 0}));
}

TEST(TensorConstraints, UnreadableSiteGroupsAreRefused) {
  const spacegroup_record g = group("P 2 2 2");
  const std::vector<int32_t> big(60, 1);
  struct Case {
    int32_t order;
    std::vector<int32_t> stab;
  };
  // In turn: an order above 48, the largest of a crystallographic point group, with a list long
  // enough for it; a list shorter than its order; and operator numbers 5, 0 and -4, outside the 1
  // to 4 of P 2 2 2.
  const Case cases[] = {{49, big}, {3, {1, 2}}, {2, {1, 5}}, {2, {1, 0}}, {3, {1, 2, -4}}};
  for (const Case& k : cases) {
    result r;
    r.codes = {1, 2, 0, 0, 0, 0};
    // Clears the flag for each case, so an error left by the previous one cannot make this one
    // pass.
    init_err_atmd();
    get_atom_2nd_tensor_ctr({0, 0, 0}, r.t, g, r.last, r.codes, r.mult, &k.order, &k.stab);
    EXPECT_TRUE(err_atmd);
    EXPECT_EQ(r.t, kInput);
    EXPECT_EQ(r.codes, (c6{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(r.mult, (t6{1, 1, 1, 1, 1, 1}));
    // Four codes were 0 and would have drawn numbers, so the refusal comes before any numbering.
    EXPECT_EQ(r.last, 10);
  }
  // The error flag is global; clearing it keeps the refusals from reaching later tests.
  init_err_atmd();
}

TEST(TensorConstraints, Listing) {
  const spacegroup_record g = group("P 2 2 2");
  result r;
  const auto lines = capture("tensor.txt", [&](int u) {
    get_atom_2nd_tensor_ctr({0, 0, 0}, r.t, g, r.last, r.codes, r.mult, nullptr, nullptr, u);
  });
  // bet summed over 222: the diagonal four times, the off-diagonal cancels.
  const std::string pad(22, ' ');
  // The diagonal is 4 x 17, 4 x 13 and 4 x 11. Each off-diagonal term keeps its sign under two of
  // the four rotations and changes it under the other two, so it sums to 0.
  const std::vector<std::string> expected = {
      "     Codes on TensVal       :     11   12   13    0    0    0",
      "     Codes and multipliers:  a b c 0 0 0   1.000  1.000  1.000  0.000  0.000  0.000",
      "     Tensor_TOT matrix:  ",
      pad + "     68.0000      0.0000      0.0000",
      pad + "      0.0000     52.0000      0.0000",
      pad + "      0.0000      0.0000     44.0000",
  };
  EXPECT_EQ(lines, expected);
}
