// The transformation search behind get_transfm_matrix, against a plain walk
// through all 5^9 candidate matrices in the search order: the same first
// match (or the same last candidate when nothing matches) for a thousand
// random cells and four tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

using namespace kvx_crystal_metrics;

namespace {

// Every candidate in turn; the trial cell holds the lengths and angles of
// the transformed metric (an angle below 1e-5 read as 90, as the cell
// record takes it). The result is the first candidate within tol, else the
// last candidate tried.
bool walk_all(const mat3<float>& gd, const vec3<float>& tcell, const vec3<float>& tang, float tol,
              mat3<float>& trm) {
  int m[3][3];
  for (m[0][0] = -2; m[0][0] <= 2; ++m[0][0])
    for (m[1][0] = -2; m[1][0] <= 2; ++m[1][0])
      for (m[2][0] = -2; m[2][0] <= 2; ++m[2][0])
        for (m[0][1] = -2; m[0][1] <= 2; ++m[0][1])
          for (m[1][1] = -2; m[1][1] <= 2; ++m[1][1])
            for (m[2][1] = -2; m[2][1] <= 2; ++m[2][1])
              for (m[0][2] = -2; m[0][2] <= 2; ++m[0][2])
                for (m[1][2] = -2; m[1][2] <= 2; ++m[1][2])
                  for (m[2][2] = -2; m[2][2] <= 2; ++m[2][2]) {
                    const int d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                  m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                  m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
                    if (d != 1) continue;
                    mat3<float> mf{};
                    for (int i = 0; i < 3; ++i)
                      for (int j = 0; j < 3; ++j) mf[i][j] = static_cast<float>(m[i][j]);
                    trm = mf;
                    mat3<float> g{}, x{};
                    for (int i = 0; i < 3; ++i)
                      for (int j = 0; j < 3; ++j)
                        x[i][j] = mf[i][0] * gd[0][j] + mf[i][1] * gd[1][j] + mf[i][2] * gd[2][j];
                    for (int i = 0; i < 3; ++i)
                      for (int j = 0; j < 3; ++j)
                        g[i][j] = x[i][0] * mf[j][0] + x[i][1] * mf[j][1] + x[i][2] * mf[j][2];
                    vec3<float> len{}, ang{};
                    detail::params_from_metric(g, len, ang);
                    for (float& a : ang)
                      if (a < 1.0e-5f) a = 90.0f;
                    const float measure =
                        std::fabs(len[0] - tcell[0]) + std::fabs(len[1] - tcell[1]) +
                        std::fabs(len[2] - tcell[2]) + std::fabs(ang[0] - tang[0]) +
                        std::fabs(ang[1] - tang[1]) + std::fabs(ang[2] - tang[2]);
                    if (tol > measure) return true;
                  }
  return false;
}

// A random lattice: a cell of edges 2..12 and angles 50..130 degrees, its
// basis mixed by a random unimodular matrix (a product of shears).
crystal_cell_record random_cell(std::mt19937& rng, bool mixed) {
  std::uniform_real_distribution<float> edge(2.0f, 12.0f), angle(50.0f, 130.0f);
  std::uniform_int_distribution<int> pick(0, 5), step(-1, 1);
  crystal_cell_record c;
  for (;;) {
    const vec3<float> ang = {angle(rng), angle(rng), angle(rng)};
    const double r = M_PI / 180, ca = std::cos(ang[0] * r), cb = std::cos(ang[1] * r),
                 cg = std::cos(ang[2] * r);
    if (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg < 0.05) continue;  // no such cell
    set_crystal_cell({edge(rng), edge(rng), edge(rng)}, ang, c);
    if (!err_crys) break;
  }
  if (!mixed) return c;
  mat3<float> m = identity;
  for (int s = 0; s < 3; ++s) {
    const int k = pick(rng), i = k / 2, j = (i + 1 + k % 2) % 3;
    const float f = static_cast<float>(step(rng));
    for (int col = 0; col < 3; ++col) m[i][col] += f * m[j][col];
  }
  mat3<float> g{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) g[i][j] += m[i][k] * c.GD[k][l] * m[j][l];
  vec3<float> len{}, ang{};
  detail::params_from_metric(g, len, ang);
  crystal_cell_record out;
  set_crystal_cell(len, ang, out);
  return out;
}

// Cells whose lengths repeat, where many rows fit and the order decides.
crystal_cell_record special_cell(int k) {
  static const float p[][6] = {{5, 5, 5, 90, 90, 90},   {4, 4, 4, 60, 60, 60},    {5, 5, 8, 90, 90, 120},
                               {3, 3, 3, 109.4712f, 109.4712f, 109.4712f},       {4, 4, 6, 90, 90, 90},
                               {5, 5, 5, 80, 80, 80},   {3.84f, 3.84f, 3.84f, 60, 60, 60}};
  crystal_cell_record c;
  set_crystal_cell({p[k][0], p[k][1], p[k][2]}, {p[k][3], p[k][4], p[k][5]}, c);
  return c;
}

}  // namespace

TEST(TransformationSearch, SameFirstMatchAsTheWalkThroughEveryCandidate) {
  std::mt19937 rng(25);
  int matched = 0, unmatched = 0;
  auto compare = [&](const crystal_cell_record& from, const vec3<float>& tcell, const vec3<float>& tang,
                     float tol) {
    mat3<float> fast{}, slow{};
    const bool f = detail::search_transformation(from.GD, tcell, tang, tol, fast);
    const bool s = walk_all(from.GD, tcell, tang, tol, slow);
    ASSERT_EQ(f, s) << from.cell[0] << " " << from.cell[1] << " " << from.cell[2] << " tol " << tol;
    ASSERT_EQ(fast, slow) << from.cell[0] << " " << from.cell[1] << " " << from.cell[2] << " tol " << tol;
    (f ? matched : unmatched)++;
  };
  // Random lattices onto their own reduced cell, at several tolerances;
  // the wide ones let many rows fit.
  const float tols[] = {0.3f, 0.05f, 1.0f, 3.0f};
  for (int n = 0; n < 1000; ++n) {
    const crystal_cell_record c = random_cell(rng, n % 4 != 0);
    niggli_matrix nm = {{{c.GD[0][0], c.GD[1][1], c.GD[2][2]}, {c.GD[1][2], c.GD[0][2], c.GD[0][1]}}};
    crystal_cell_record r;
    niggli_cell(nm, nullptr, &r);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    compare(c, r.cell, r.ang, tols[n % 4]);
  }
  // Onto another random cell: mostly no match, the last candidate stays.
  for (int n = 0; n < 20; ++n) {
    const crystal_cell_record a = random_cell(rng, true), b = random_cell(rng, false);
    compare(a, b.cell, b.ang, 0.3f);
  }
  // Lattices of high symmetry onto themselves and onto each other.
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      const crystal_cell_record a = special_cell(i), b = special_cell(j);
      compare(a, b.cell, b.ang, i == j ? 0.3f : 2.0f);
    }
  EXPECT_GT(matched, 500);
  EXPECT_GT(unmatched, 10);
}

namespace {

void expect_same_search_as_walk(const crystal_cell_record& from, const vec3<float>& tcell,
                                const vec3<float>& tang, float tol, bool& matched) {
  mat3<float> slow{}, fast{};
  const bool s = walk_all(from.GD, tcell, tang, tol, slow);
  const bool f = detail::search_transformation(from.GD, tcell, tang, tol, fast);
  const std::string where = std::to_string(from.cell[0]) + " " + std::to_string(from.cell[1]) + " " +
                            std::to_string(from.cell[2]) + " " + std::to_string(from.ang[0]) + " " +
                            std::to_string(from.ang[1]) + " " + std::to_string(from.ang[2]);
  EXPECT_EQ(f, s) << where;
  EXPECT_EQ(fast, slow) << where;
  matched = s;
}

}  // namespace

// Awkward lattices onto their own reduced cells: tiny and huge, flat and
// needle-like, angles a hair off 90, 60 and 120, primitive cells of
// centred lattices, and bases whose reduction needs entries beyond 2, so
// that nothing lies within reach and the last candidate stays.
TEST(TransformationSearch, AwkwardCellsAsTheWalkThroughEveryCandidate) {
  static const float p[][6] = {
      {1.0e-3f, 1.0e-3f, 1.0e-3f, 60, 60, 60},     {1.0e4f, 1.0e4f, 1.0e4f, 90, 90, 90},
      {5, 5, 5, 119.9f, 119.9f, 119.9f},           {10, 10, 10, 1.0f, 1.0f, 1.5f},
      {1, 1, 100, 90, 90, 90},                     {0.5f, 50, 80, 90, 95, 90},
      {5, 5, 5, 89.99f, 90.01f, 90},               {4, 4, 7, 90, 90, 119.99f},
      {3, 3, 3, 60.01f, 59.99f, 60},               {3.4641016f, 3.4641016f, 3.4641016f, 109.47122f, 109.47122f, 109.47122f},
      {3.6055513f, 3.6055513f, 5, 90, 90, 112.61986f}, {5.2068331f, 5.2068331f, 5.2068331f, 57.390536f, 57.390536f, 57.390536f},
      {3, 15.524175f, 5, 90, 90, 14.931417f},      {3, 4, 25.5f, 90, 90, 90},
  };
  int matched = 0, unmatched = 0;
  for (const auto& q : p) {
    crystal_cell_record c;
    set_crystal_cell({q[0], q[1], q[2]}, {q[3], q[4], q[5]}, c);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    niggli_matrix nm = {{{c.GD[0][0], c.GD[1][1], c.GD[2][2]}, {c.GD[1][2], c.GD[0][2], c.GD[0][1]}}};
    crystal_cell_record r;
    niggli_cell(nm, nullptr, &r);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    bool m = false;
    expect_same_search_as_walk(c, r.cell, r.ang, 0.3f, m);
    (m ? matched : unmatched)++;
  }
  // Two bases reach their reduced cells only through larger entries: b of
  // 15.5 is b + 5 a, and c of the 0.5 x 50 x 80 cell is about c + 14 a.
  EXPECT_EQ(unmatched, 2);
  EXPECT_EQ(matched, 12);
}
