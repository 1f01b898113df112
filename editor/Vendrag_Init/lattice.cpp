// The LATTICE value of the .cdr file and the group it carries.
#include "Vendrag_Init/lattice.h"

#include <algorithm>
#include <cmath>

#include "KVX_Base/texts.h"
#include "Vendrag_Init.h"

namespace vendrag_initialize {

namespace cs = kvx_crystallographic_symmetry;
using kvx_base::vec3;

namespace detail {

namespace {

// One centring translation in two forms that must agree: the text goes to the group builder, the
// vector is what group_lattice compares with the group.
struct centring_row {
  const char* text;
  vec3<float> vector;
};

// The centring rows of a lattice code, in the reader's order.
std::vector<centring_row> centring_rows(int64_t code) {
  // The thirds are held in single precision, so they are matched through same_translation and not
  // by equality.
  const float h = 0.5f, a = 2.0f / 3.0f, b = 1.0f / 3.0f;
  // The sign only tells of the inversion, so -7 gives the same rows as 7. With a 64-bit code even
  // the lowest 32-bit value can be negated without overflow.
  switch (code < 0 ? -code : code) {
    case 2: return {{"X,Y+1/2,Z+1/2", {0, h, h}}};
    case 3: return {{"X+1/2,Y,Z+1/2", {h, 0, h}}};
    case 4: return {{"X+1/2,Y+1/2,Z", {h, h, 0}}};
    case 5:
      return {{"X,Y+1/2,Z+1/2", {0, h, h}}, {"X+1/2,Y,Z+1/2", {h, 0, h}}, {"X+1/2,Y+1/2,Z", {h, h, 0}}};
    case 6: return {{"X+1/2,Y+1/2,Z+1/2", {h, h, h}}};
    case 7: return {{"X+2/3,Y+1/3,Z+1/3", {a, b, b}}, {"X+1/3,Y+2/3,Z+2/3", {b, a, a}}};
    default: return {};
  }
}

bool is_identity(const kvx_base::mat3<int32_t>& r) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (r[static_cast<size_t>(i)][static_cast<size_t>(j)] != (i == j ? 1 : 0)) return false;
  return true;
}

// Linear search with the tolerance of same_translation, so a vector shifted by whole cells counts
// as present.
bool holds(const std::vector<vec3<float>>& set, const vec3<float>& v) {
  for (const vec3<float>& w : set)
    if (same_translation(w, v)) return true;
  return false;
}

}  // namespace

std::vector<std::string> centring_texts(int64_t code) {
  std::vector<std::string> texts;
  for (const centring_row& r : centring_rows(code)) texts.emplace_back(r.text);
  return texts;
}

bool same_translation(const vec3<float>& a, const vec3<float>& b) {
  for (size_t i = 0; i < 3; ++i) {
    // Taking off the nearest whole number removes any cell shift: 0.6667 against -0.3333 differs
    // by 1.0 and leaves 0, while 0.5 against 0.0 leaves 0.5 and is told apart. The tolerance also
    // lets 0.333 pass for 1/3.
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    if (std::fabs(d - std::nearbyint(d)) > 2.0e-3) return false;
  }
  return true;
}

std::vector<size_t> centring_operators(const cs::spacegroup_record& group) {
  std::vector<size_t> found;
  std::vector<vec3<float>> vectors;
  // Both the list's size and multip bound the scan; a negative multip counts as 0 and gives an
  // empty result.
  const size_t n = std::min(group.symop.size(), static_cast<size_t>(std::max(group.multip, 0)));
  for (size_t k = 0; k < n; ++k) {
    const cs::symop_record& op = group.symop[k];
    if (!is_identity(op.rot) || same_translation(op.tr, {0.0f, 0.0f, 0.0f}) || holds(vectors, op.tr)) continue;
    vectors.push_back(op.tr);
    found.push_back(k);
  }
  return found;
}

std::vector<size_t> centring_generators(const cs::spacegroup_record& group) {
  const std::vector<size_t> all = centring_operators(group);
  std::vector<size_t> chosen;
  // The null vector is there from the start, so the first generator is reached as the sum of null
  // and itself.
  std::vector<vec3<float>> reached = {{0.0f, 0.0f, 0.0f}};
  for (size_t k : all) {
    if (holds(reached, group.symop[k].tr)) continue;
    chosen.push_back(k);
    // Every sum of a vector reached and a generator; the vectors all lie in
    // the group's finite set, so this ends (the bound only guards rounding).
    for (size_t i = 0; i < reached.size() && reached.size() <= all.size() + 1; ++i) {
      // The list grows while it is walked, hence indices and not iterators. With (0,1/2,1/2) and
      // (1/2,0,1/2) chosen, their sum (1/2,1/2,1) folds to (1/2,1/2,0), so the third vector of a
      // face-centred group is skipped and two generators are enough.
      for (size_t c : chosen) {
        vec3<float> w{};
        for (size_t j = 0; j < 3; ++j) {
          const float s = reached[i][j] + group.symop[c].tr[j];
          // Folds each component back into one cell, so repeated sums do not grow.
          w[j] = s - std::floor(s);
        }
        if (!holds(reached, w)) reached.push_back(w);
      }
    }
  }
  return chosen;
}

bool rebuilds(const std::vector<std::string>& lines, int32_t lattice, const cs::spacegroup_record& group) {
  std::vector<std::string> texts;
  for (const std::string& l : lines) texts.push_back(kvx_base::trimmed(l));
  for (std::string& t : centring_texts(lattice)) texts.push_back(std::move(t));
  if (lattice < 0) texts.emplace_back("-X,-Y,-Z");
  // Checked before the error pair is saved or the builder called, so this return has nothing to
  // restore.
  if (texts.size() > static_cast<size_t>(max_operator_texts)) return false;
  // A failed trial is normal here: the writer tries the document's LATTICE value first and then
  // another, so the builder's error must not outlive the call.
  const bool err = cs::err_symm;
  const std::string mess = cs::err_symm_mess;
  cs::spacegroup_record built;
  cs::set_spacegroup(" ", built, &texts, static_cast<int32_t>(texts.size()), "GEN");
  // Equal multiplicity is needed because the loop below only looks for the group's operators among
  // the built ones; extra built operators would go unnoticed. The size tests keep its indices
  // inside both lists.
  bool same = !cs::err_symm && built.multip == group.multip &&
              built.symop.size() >= static_cast<size_t>(std::max(built.multip, 0)) &&
              group.symop.size() >= static_cast<size_t>(std::max(group.multip, 0));
  for (int k = 0; same && k < group.multip; ++k) {
    const cs::symop_record& op = group.symop[static_cast<size_t>(k)];
    bool found = false;
    for (int j = 0; j < built.multip && !found; ++j) {
      const cs::symop_record& other = built.symop[static_cast<size_t>(j)];
      found = other.rot == op.rot && same_translation(other.tr, op.tr);
    }
    same = found;
  }
  cs::err_symm = err;
  cs::err_symm_mess = mess;
  return same;
}

}  // namespace detail

// The centring code whose texts give exactly the group's centring vectors
// (1 when none does: the vectors then go into the file as operators), with
// the sign of an inversion at the origin.
int32_t group_lattice(const cs::spacegroup_record& group) {
  std::vector<vec3<float>> vectors;
  for (size_t k : detail::centring_operators(group)) vectors.push_back(group.symop[k].tr);
  int32_t code = 1;
  for (int32_t c = 2; c <= 7 && code == 1; ++c) {
    const std::vector<detail::centring_row> rows = detail::centring_rows(c);
    // The vectors are distinct, so an equal count with each row found means the two sets are the
    // same. Two vectors can only match code 7, and only in its setting: (1/3,2/3,1/3) with
    // (2/3,1/3,2/3) stays at 1. A group without centring also stays at 1, as codes 2 to 7 all have
    // rows.
    if (rows.size() != vectors.size()) continue;
    bool all = true;
    for (const detail::centring_row& r : rows) all = all && detail::holds(vectors, r.vector);
    if (all) code = c;
  }
  return group.centred == 2 ? -code : code;
}

}  // namespace vendrag_initialize
