// Orbits of points, site multiplicities, stabilizers and the splitting of an
// orbit into the orbits of a subgroup.
#include <algorithm>
#include <vector>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

// Reduced image of x under operator k (1-based).
f3 image(const spacegroup_record& spg, int k, const f3& x) {
  return frac(applyso(spg.symop[static_cast<size_t>(k - 1)], x));
}

f3 diff(const f3& a, const f3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

int op_count(const spacegroup_record& spg) {
  return std::clamp(spg.multip, 0, static_cast<int>(spg.symop.size()));
}

// Distinct positions of x: x itself, then the reduced images under the
// operators 2 to multip that are no site already listed (by same_site, the
// centring copies one only with by_centring); ops receives the operator of
// each.
std::vector<f3> distinct_images(const f3& x, const spacegroup_record& spg, bool by_centring,
                                std::vector<int32_t>* ops = nullptr) {
  std::vector<f3> list{x};
  if (ops) ops->assign(1, 1);
  const int n = op_count(spg);
  for (int k = 2; k <= n; ++k) {
    const f3 y = image(spg, k, x);
    bool known = false;
    for (const f3& p : list)
      if (same_site(p, y, spg, by_centring)) {
        known = true;
        break;
      }
    if (known) continue;
    list.push_back(y);
    if (ops) ops->push_back(k);
  }
  return list;
}

void to_columns(const std::vector<f3>& pos, Mat<float>& orb) {
  const int mult = static_cast<int>(pos.size());
  orb = Mat<float>(3, mult);
  for (int j = 0; j < mult; ++j)
    for (int i = 0; i < 3; ++i) orb(i, j) = pos[static_cast<size_t>(j)][static_cast<size_t>(i)];
}

// Number of distinct positions of x (centring copies taken as one), times
// the number of centring vectors.
int32_t multiplicity(const f3& x, const spacegroup_record& spg) {
  return static_cast<int32_t>(distinct_images(x, spg, true).size()) * spg.num_lattice;
}

}  // namespace

int32_t get_multip_pos(const vec3<float>& x, const spacegroup_record& spg) {
  return multiplicity(x, spg);
}

float get_occ_site(const vec3<float>& x, const spacegroup_record& spg) {
  if (spg.multip <= 0) return 0.0f;  // a record never built
  const int32_t m = multiplicity(x, spg);
  return static_cast<float>(m) / static_cast<float>(spg.multip);
}

void get_orbit(const vec3<float>& x, const spacegroup_record& spg, int32_t& mult,
               Mat<float>& orb, std::vector<int32_t>* ptr, std::optional<bool> by_centring,
               std::optional<bool> half_box) {
  std::vector<int32_t> ops;
  std::vector<f3> pos = distinct_images(x, spg, by_centring.has_value(), &ops);
  if (half_box)
    for (f3& p : pos)
      for (float& c : p)
        if (c >= 0.5f) c -= 1.0f;
  mult = static_cast<int32_t>(pos.size());
  to_columns(pos, orb);
  if (ptr) *ptr = ops;
}

void get_stabilizer(const vec3<float>& x, const spacegroup_record& spg, int32_t& order,
                    std::vector<int32_t>& ptr, Mat<float>& atr) {
  struct entry {
    vec3<int32_t> t;
    int32_t k;
  };
  std::vector<entry> found;
  const int n = op_count(spg);
  for (int k = 2; k <= n; ++k) {
    const f3 y = applyso(spg.symop[static_cast<size_t>(k - 1)], x);
    if (!same_site(y, x, spg, false)) continue;
    const f3 d = diff(y, x);
    entry e{{}, k};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      bool good = false;
      e.t[static_cast<size_t>(i)] = -kvx_base::nint(d[static_cast<size_t>(i)], &good);
      ok = ok && good;
    }
    if (ok) found.push_back(e);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const entry& a, const entry& b) { return a.t < b.t; });
  order = 1 + static_cast<int32_t>(found.size());
  ptr.assign(static_cast<size_t>(order), 0);
  atr = Mat<float>(3, order, 0.0f);
  ptr[0] = 1;
  for (size_t j = 0; j < found.size(); ++j) {
    ptr[j + 1] = found[j].k;
    for (int i = 0; i < 3; ++i)
      atr(i, static_cast<int>(j) + 1) = static_cast<float>(found[j].t[static_cast<size_t>(i)]);
  }
}

void get_suborbits(const vec3<float>& x, const spacegroup_record& spg,
                   const std::vector<int32_t>& ptr, int32_t& mult, Mat<float>& orb,
                   std::vector<int32_t>& ind, std::optional<bool> primitive) {
  const bool by_centring = !primitive.has_value();
  const std::vector<f3> pos = distinct_images(x, spg, by_centring);
  const int n = op_count(spg);
  mult = static_cast<int32_t>(pos.size());
  to_columns(pos, orb);
  ind.assign(static_cast<size_t>(mult), 0);
  int32_t s = 1;
  for (int l = 0; l < mult; ++l) {
    if (ind[static_cast<size_t>(l)] != 0) continue;
    for (size_t w = 0; w < ptr.size() && w < static_cast<size_t>(std::max(spg.multip, 0)); ++w) {
      const int32_t k = ptr[w];
      if (k == 0) break;
      if (k < 1 || k > n) continue;
      const f3 y = image(spg, k, pos[static_cast<size_t>(l)]);
      for (int h = 0; h < mult; ++h) {
        if (ind[static_cast<size_t>(h)] != 0) continue;
        if (same_site(pos[static_cast<size_t>(h)], y, spg, by_centring)) {
          ind[static_cast<size_t>(h)] = s;
          break;
        }
      }
    }
    ++s;
  }
}

}  // namespace kvx_crystallographic_symmetry
