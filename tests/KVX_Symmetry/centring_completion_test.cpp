// The completion of centring-vector lists (get_centring_vectors): lists on a
// fine grid complete quickly, and every list completes to the same vectors,
// bit for bit and in the same order, as the plain procedure written out
// below (each combination compared with every vector held, every pair tried
// on every pass).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "KVX_Base/numeric.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using V = vec3<float>;

double cpu_seconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

// ---- The plain procedure ----

// u + 10 less its floor; a component that is no number, or infinite, is 0.
float cell(float u) {
  const float w = u + 10.0f;
  return std::isfinite(w) ? w - std::floor(w) : 0.0f;
}
float distance_mod1(const V& u, const V& w) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i) s += std::fabs((u[i] - w[i]) - std::nearbyint(u[i] - w[i]));
  return s;
}
bool is_null(const V& u) { return std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2]) < 0.0006f; }
int multiplier(const V& v) {
  int n = 0;
  for (float x : v)
    if (std::fabs(x) > 0.0006f) n = std::max(n, kvx_base::nint(1.0 / std::fabs(static_cast<double>(x))));
  return n == 0 && !is_null(v) ? 1 : n;
}

struct completion {
  std::vector<V> vectors;
  bool refused = false;
};

completion plainly(const std::vector<V>& given, int room) {
  completion c;
  std::vector<V> work = given;
  for (size_t i = 0; i + 1 < work.size(); ++i)
    if (!is_null(work[i]))
      for (size_t j = i + 1; j < work.size(); ++j)
        if (distance_mod1(work[j], work[i]) < 0.0006f) work[j] = V{};
  for (const V& v : work)
    if (!is_null(v) && !(distance_mod1(v, V{}) < 0.0006f)) c.vectors.push_back(v);
  for (bool grew = !c.vectors.empty(); grew;) {
    grew = false;
    const size_t l0 = c.vectors.size();
    for (size_t i = 0; i < l0; ++i)
      for (size_t j = i; j < c.vectors.size(); ++j) {
        const V p = c.vectors[i], q = c.vectors[j];
        for (int a = 0; a <= multiplier(p); ++a)
          for (int b = 0; b <= multiplier(q); ++b) {
            V w;
            for (int k = 0; k < 3; ++k) {
              w[k] = cell(static_cast<float>(a) * p[k] + static_cast<float>(b) * q[k]);
              if (w[k] > 0.9994f) w[k] = 0.0f;
            }
            if (is_null(w)) continue;
            bool held = false;
            for (const V& m : c.vectors) held = held || distance_mod1(w, m) < 0.0006f;
            if (held) continue;
            if (static_cast<int>(c.vectors.size()) >= room) {
              c.refused = true;
              return c;
            }
            c.vectors.push_back(w);
            grew = true;
          }
      }
  }
  return c;
}

completion by_the_library(const std::vector<V>& given, std::string& letter) {
  Mat<float> m(3, 192, 0.0f);
  for (size_t k = 0; k < given.size(); ++k)
    for (int i = 0; i < 3; ++i) m(i, static_cast<int>(k)) = given[k][static_cast<size_t>(i)];
  int32_t n = static_cast<int32_t>(given.size());
  init_err_symm();
  get_centring_vectors(n, m, letter);
  completion c;
  c.refused = err_symm;
  for (int k = 0; k < n; ++k) c.vectors.push_back({m(0, k), m(1, k), m(2, k)});
  return c;
}

// Lists of one to three vectors, components j/d for small d, some a whole
// cell or more out, some a rounding off, some on no grid at all.
std::vector<std::vector<V>> sample_lists() {
  uint32_t seed = 12345u;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const int denominators[] = {2, 3, 4, 6, 12, 8, 5};
  std::vector<std::vector<V>> lists;
  for (int c = 0; c < 60; ++c) {
    std::vector<V> l(1 + next(3));
    for (V& v : l) {
      const int d = denominators[next(c < 40 ? 5 : 7)];
      for (float& x : v) {
        if (next(3) == 0) continue;
        x = static_cast<float>(static_cast<int>(next(3 * d)) - d) / static_cast<float>(d);
        if (next(6) == 0) x += (next(2) ? 1.0f : -1.0f) * 2.0e-6f;
      }
    }
    lists.push_back(l);
  }
  lists.push_back({{0.1234f, 0.0f, 0.5f}});
  lists.push_back({{0.0f, 0.33333302f, 0.5f}, {0.5f, 0.5f, 0.0f}});
  lists.push_back({{1.5f, 0.5f, 0.0f}, {0.0f, 10.25f, 0.0f}});
  // Components that are no numbers lie on no grid.
  const float nan = std::nanf(""), inf = HUGE_VALF;
  lists.push_back({{nan, 0.0f, 0.5f}, {0.5f, 0.5f, 0.0f}});
  lists.push_back({{inf, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}});
  lists.push_back({{0.5f, -inf, nan}});
  return lists;
}

}  // namespace

TEST(CentringCompletion, SameVectorsAsThePlainProcedure) {
  for (const std::vector<V>& given : sample_lists()) {
    std::string letter;
    const completion mine = by_the_library(given, letter);
    const completion plain = plainly(given, 191);
    std::string what;
    for (const V& v : given) what += "(" + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + ")";
    EXPECT_EQ(mine.refused, plain.refused) << what;
    ASSERT_EQ(mine.vectors.size(), plain.vectors.size()) << what;
    for (size_t k = 0; k < mine.vectors.size(); ++k)
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(mine.vectors[k][i]), std::bit_cast<uint32_t>(plain.vectors[k][i]))
            << what << " vector " << k + 1;
  }
}

// (1/162, 1/2, 0): its multiples k/162, the second component 1/2 for odd k,
// found in that order by the multiples of the vector itself; the
// comparisons took 0.3 s over them.
TEST(CentringCompletion, AFineGridCompletesQuickly) {
  const std::clock_t t0 = std::clock();
  std::string letter;
  const completion c = by_the_library({{1.0f / 162.0f, 0.5f, 0.0f}}, letter);
  const double secs = cpu_seconds(t0);
  EXPECT_FALSE(c.refused);
  EXPECT_EQ(letter, "Z");
  ASSERT_EQ(c.vectors.size(), 161u);
  for (size_t k = 0; k < c.vectors.size(); ++k) {
    const int j = static_cast<int>(k) + 1;
    EXPECT_NEAR(c.vectors[k][0], j / 162.0, 1.0e-5) << j;
    EXPECT_EQ(c.vectors[k][1], j % 2 == 1 ? 0.5f : 0.0f) << j;
    EXPECT_EQ(c.vectors[k][2], 0.0f) << j;
  }
  EXPECT_LT(secs, 0.1);
}

// The generator text x+1/+1/6/2 is a malformed number, and x+1/162 a
// translation off the grid of 24ths (1/162 is farther than 0.006 from 0):
// both are refused at once, in either order of the generators, with a
// message that names the text.
TEST(CentringCompletion, GeneratorsOffTheGridAreRefusedQuickly) {
  struct refused {
    std::vector<std::string> gens;
    const char* mess;
  };
  const refused cases[] = {
      {{"x+1/+1/6/2,y+1/2,z", "-y,x-2,z+1/3"}, " The above operator is wrong: x+1/+1/6/2,y+1/2,z"},
      {{"-y,x-2,z+1/3", "x+1/+1/6/2,y+1/2,z"}, " The above operator is wrong: x+1/+1/6/2,y+1/2,z"},
      {{"x+1/162,y+1/2,z", "-y,x-2,z+1/3"},
       " Translation component 1 (0.0062) is no multiple of 1/24 in operator x+1/162,y+1/2,z"},
      {{"-y,x-2,z+1/3", "x+1/162,y+1/2,z"},
       " Translation component 1 (0.0062) is no multiple of 1/24 in operator x+1/162,y+1/2,z"},
  };
  const std::clock_t t0 = std::clock();
  for (const refused& c : cases) {
    spacegroup_record g;
    set_spacegroup(" ", g, &c.gens, 2, "GEN");
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, c.mess);
    EXPECT_EQ(g.multip, 0);
  }
  EXPECT_LT(cpu_seconds(t0), 0.4);
}

