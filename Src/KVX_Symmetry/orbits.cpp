// Orbits of points, site multiplicities, stabilizers and the splitting of an
// orbit into the orbits of a subgroup.
#include <algorithm>
#include <vector>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

// Column j of orb is pos[j], so the columns keep the order of the operator list and of the
// sub-orbit labels that go with them.
void to_columns(const std::vector<f3>& pos, Mat<float>& orb) {
  const int mult = static_cast<int>(pos.size());
  orb = Mat<float>(3, mult);
  for (int j = 0; j < mult; ++j)
    for (int i = 0; i < 3; ++i) orb(i, j) = pos[static_cast<size_t>(j)][static_cast<size_t>(i)];
}

// multip over the order of the site-symmetry group of x.
int32_t multiplicity(const f3& x, const spacegroup_record& spg) {
  site_images_record site;
  get_site_images(x, spg, false, 0, site);
  // An empty stabilizer would make the division below one by zero, so the multiplicity is then
  // given as 0.
  if (site.stabilizer.empty()) return 0;
  // With multip 8, eight stored operators and a stabilizer of order 2 the result is 8 / 2 = 4. The
  // clamp keeps the group order within the operators really stored.
  return std::clamp(spg.multip, 0, static_cast<int>(spg.symop.size())) /
         static_cast<int32_t>(site.stabilizer.size());
}

}  // namespace

int32_t get_multip_pos(const vec3<float>& x, const spacegroup_record& spg) {
  return multiplicity(x, spg);
}

// The fraction of the general multiplicity that the site has: 4 positions out of 8 give 0.5, a
// general point gives 1.
float get_occ_site(const vec3<float>& x, const spacegroup_record& spg) {
  if (spg.multip <= 0) return 0.0f;  // a record never built
  const int32_t m = multiplicity(x, spg);
  return static_cast<float>(m) / static_cast<float>(spg.multip);
}

// The optional arguments count by their presence alone: by_centring or half_box passed as false
// acts like true.
void get_orbit(const vec3<float>& x, const spacegroup_record& spg, int32_t& mult,
               Mat<float>& orb, std::vector<int32_t>* ptr, std::optional<bool> by_centring,
               std::optional<bool> half_box) {
  site_images_record site;
  get_site_images(x, spg, by_centring.has_value(), -1, site);
  std::vector<f3> pos = site.positions;
  // Without any position the orbit is x itself under operator 1, so mult is at least 1 and pos[0]
  // exists below.
  if (pos.empty()) {
    pos.push_back(x);
    site.operators.assign(1, 1);
  }
  pos[0] = x;  // the point itself, unreduced
  // Moves coordinates from the upper half of the cell down by one: 0.75 becomes -0.25 and 0.5
  // becomes -0.5. It runs after pos[0] is set, so x is shifted too.
  if (half_box)
    for (f3& p : pos)
      for (float& c : p)
        if (c >= 0.5f) c -= 1.0f;
  mult = static_cast<int32_t>(pos.size());
  to_columns(pos, orb);
  if (ptr) *ptr = site.operators;
}

void get_stabilizer(const vec3<float>& x, const spacegroup_record& spg, int32_t& order,
                    std::vector<int32_t>& ptr, Mat<float>& atr) {
  struct entry {
    vec3<int32_t> t;
    int32_t k;
  };
  site_images_record site;
  get_site_images(x, spg, false, 0, site);
  std::vector<entry> found;
  // Entry 0 is kept out of the sort and written below as operator 1 with zero translation, so that
  // it stays in front.
  for (size_t j = 1; j < site.stabilizer.size(); ++j)
    found.push_back({site.translations[j], site.stabilizer[j]});
  // Translations decide first and the operator number breaks ties, which makes the order
  // independent of the search.
  std::sort(found.begin(), found.end(), [](const entry& a, const entry& b) {
    return a.t < b.t || (a.t == b.t && a.k < b.k);
  });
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

// Labels each position with its sub-orbit under the operators numbered in ptr, a list that ends at
// its first 0 or at its size. Here a missing primitive turns by_centring on, the reverse of the
// presence test in get_orbit.
void get_suborbits(const vec3<float>& x, const spacegroup_record& spg,
                   const std::vector<int32_t>& ptr, int32_t& mult, Mat<float>& orb,
                   std::vector<int32_t>& ind, std::optional<bool> primitive) {
  const bool by_centring = !primitive.has_value();
  site_images_record site;
  get_site_images(x, spg, by_centring, -1, site);
  std::vector<f3> pos = site.positions;
  if (!pos.empty()) pos[0] = x;  // the point itself, unreduced
  const int n = std::clamp(spg.multip, 0, static_cast<int>(spg.symop.size()));
  mult = static_cast<int32_t>(pos.size());
  to_columns(pos, orb);
  ind.assign(static_cast<size_t>(mult), 0);
  int32_t s = 1;
  for (int l = 0; l < mult; ++l) {
    // A position reached from an earlier one already belongs to that sub-orbit and starts no new
    // one.
    if (ind[static_cast<size_t>(l)] != 0) continue;
    const symop_record& g = spg.symop[static_cast<size_t>(site.operators[static_cast<size_t>(l)] - 1)];
    for (size_t w = 0; w < ptr.size() && w < static_cast<size_t>(std::max(spg.multip, 0)); ++w) {
      const int32_t k = ptr[w];
      if (k == 0) break;
      if (k < 1 || k > n) continue;
      // Operator k after the operator of position l: the position of that
      // product is the image.
      const int32_t m = operator_number(spg, product_symop(spg.symop[static_cast<size_t>(k - 1)], g));
      if (m < 1) continue;
      // position_of is 1-based, so an entry of 0 becomes -1 and is passed over. Position l gets
      // its own label only through these products, hence ptr should contain the identity.
      const int h = site.position_of[static_cast<size_t>(m - 1)] - 1;
      if (h >= 0 && ind[static_cast<size_t>(h)] == 0) ind[static_cast<size_t>(h)] = s;
    }
    ++s;
  }
}

}  // namespace kvx_crystallographic_symmetry
