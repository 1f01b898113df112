// Relations that a site-symmetry operator imposes on the six anisotropic
// displacement parameters B11, B22, B33, B12, B13, B23.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

// An exact rational p/q, q > 0.
struct ratio {
  int64_t p = 0;
  int64_t q = 1;
};

ratio make(int64_t p, int64_t q) {
  if (q < 0) {
    p = -p;
    q = -q;
  }
  const int64_t g = std::gcd(p < 0 ? -p : p, q);
  if (g > 1) {
    p /= g;
    q /= g;
  }
  return {p, q};
}
ratio sub(ratio a, ratio b) { return make(a.p * b.q - b.p * a.q, a.q * b.q); }
ratio mulr(ratio a, ratio b) { return make(a.p * b.p, a.q * b.q); }
ratio divr(ratio a, ratio b) { return make(a.p * b.q, a.q * b.p); }

using table6 = std::array<std::array<int32_t, 6>, 6>;

// Equation i: component i of R^T B R minus component i of B, as
// coefficients of the six components. Called with the transpose of the
// operator's rotation, it gives the invariance R B R^T = B of a
// displacement tensor under x' = R x.
table6 relation_matrix(const mat3<int32_t>& r) {
  auto e = [&r](int i, int j) { return r[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)]; };
  table6 rb{};
  // Diagonal components (i,i) and off-diagonal (i,j) of R^T B R.
  const int pairs[6][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 3}};
  for (int q = 0; q < 6; ++q) {
    const int a = pairs[q][0], b = pairs[q][1];
    // (R^T B R)_ab = sum_kl r_ka B_kl r_lb
    for (int c = 0; c < 6; ++c) {
      const int k = pairs[c][0], l = pairs[c][1];
      int32_t v = e(k, a) * e(k, b);
      if (k != l) v = e(k, a) * e(l, b) + e(l, a) * e(k, b);
      rb[static_cast<size_t>(q)][static_cast<size_t>(c)] = v;
    }
    rb[static_cast<size_t>(q)][static_cast<size_t>(q)] -= 1;
  }
  return rb;
}

}  // namespace

void sym_b_relations_op(const symop_record& op, std::array<int32_t, 6>& codes,
                        std::array<float, 6>& multipliers) {
  init_err_symm();
  codes.fill(-1);
  multipliers.fill(0.0f);
  // Displacement tensors transform as B' = R B R^T (like x x^T): on
  // hexagonal axes a three-fold axis gives B12 = +B11/2, as the usual
  // tables of site constraints have it.
  mat3<int32_t> rt{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rt[static_cast<size_t>(i)][static_cast<size_t>(j)] = op.rot[static_cast<size_t>(j)][static_cast<size_t>(i)];
  const table6 rb = relation_matrix(rt);
  std::array<std::array<ratio, 6>, 6> a{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) a[static_cast<size_t>(i)][static_cast<size_t>(j)] = {rb[static_cast<size_t>(i)][static_cast<size_t>(j)], 1};
  // Row reduction, pivots taken from the highest-numbered column down, so
  // that each dependent component is expressed through lower-numbered free
  // components.
  std::array<int, 6> pivot_row{};
  pivot_row.fill(-1);
  std::array<bool, 6> used{};
  for (int c = 5; c >= 0; --c) {
    int pr = -1;
    for (int i = 0; i < 6 && pr < 0; ++i)
      if (!used[static_cast<size_t>(i)] && a[static_cast<size_t>(i)][static_cast<size_t>(c)].p != 0) pr = i;
    if (pr < 0) continue;
    used[static_cast<size_t>(pr)] = true;
    pivot_row[static_cast<size_t>(c)] = pr;
    auto& prow = a[static_cast<size_t>(pr)];
    const ratio pv = prow[static_cast<size_t>(c)];
    for (auto& x : prow) x = divr(x, pv);
    for (int i = 0; i < 6; ++i) {
      if (i == pr) continue;
      auto& row = a[static_cast<size_t>(i)];
      const ratio f = row[static_cast<size_t>(c)];
      if (f.p == 0) continue;
      for (int j = 0; j < 6; ++j)
        row[static_cast<size_t>(j)] = sub(row[static_cast<size_t>(j)], mulr(f, prow[static_cast<size_t>(j)]));
    }
  }
  bool unsettled = false;
  for (int k = 0; k < 6; ++k) {
    const int pr = pivot_row[static_cast<size_t>(k)];
    if (pr < 0) {  // free
      codes[static_cast<size_t>(k)] = k + 1;
      multipliers[static_cast<size_t>(k)] = 1.0f;
      continue;
    }
    // B_k + sum over free j of a_j B_j = 0.
    int count = 0, free_j = -1;
    for (int j = 0; j < 6; ++j)
      if (j != k && a[static_cast<size_t>(pr)][static_cast<size_t>(j)].p != 0) {
        ++count;
        free_j = j;
      }
    if (count == 0) {
      codes[static_cast<size_t>(k)] = k + 1;
      multipliers[static_cast<size_t>(k)] = 0.0f;
    } else if (count == 1) {
      const ratio r = a[static_cast<size_t>(pr)][static_cast<size_t>(free_j)];
      codes[static_cast<size_t>(k)] = free_j + 1;
      multipliers[static_cast<size_t>(k)] = -static_cast<float>(r.p) / static_cast<float>(r.q);
    } else {
      unsettled = true;
    }
  }
  if (unsettled) set_err("Symmetry relations in B Factors are wrong! ");
}

void sym_b_relations_st(std::string_view op_text, std::array<int32_t, 6>& codes,
                        std::array<float, 6>& multipliers) {
  symop_record op;
  read_xsym(op_text, 1, op.rot, &op.tr);
  if (err_symm) {
    codes.fill(-1);
    multipliers.fill(0.0f);
    return;
  }
  sym_b_relations_op(op, codes, multipliers);
}

}  // namespace kvx_crystallographic_symmetry
