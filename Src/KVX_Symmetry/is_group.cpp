// The group test of a build: a list of operators that no settings row
// vouches for must hold the identity, each operator once, its pure
// translations on its lattice, and every product of two of its operators.
// The operators are taken in the Seitz form (translations on their nearest
// 24ths within the cell) and every comparison is exact.
#include <utility>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

using t24 = vec3<int32_t>;

// The lattice the test works modulo: the centring vectors of lat (its
// columns) on the grid, each once, the null vector left out, compared
// exactly.
centring_points lattice_of(const Mat<float>& lat) {
  std::vector<t24> vecs;
  for (int c = 0; c < lat.cols(); ++c) {
    const t24 v = cell_steps({lat(0, c), lat(1, c), lat(2, c)});
    if (is_zero(v)) continue;
    bool known = false;
    for (const t24& w : vecs) known = known || same_translation(w, v);
    if (!known) vecs.push_back(v);
  }
  return exact_centring_points(std::move(vecs));
}

// False, with the message followed by the operator's text.
bool refused(std::string_view message, const i3& r, const f3& t) {
  std::string text;
  get_symsymbi(r, t, text);
  set_err(std::string(message) + kvx_base::trimmed(text));
  return false;
}
bool not_a_group(const seitz& s) {
  return refused(" The operators do not form a group: ", s.r, fractions_of(s.t));
}

// The list as the test sees it: the operators in the Seitz form, the
// distinct rotations in the order they first appear, the rotation number of
// each operator, the operators of each rotation, and the number of the
// product of two rotations (-1 when the list has none), so that a product's
// rotation is looked up rather than searched.
struct seitz_list {
  const std::vector<symop_record>& given;
  std::vector<seitz> ops;
  std::vector<i3> rots;
  std::vector<int> rot_of;
  std::vector<std::vector<size_t>> with_rot;
  std::vector<int> prod;

  explicit seitz_list(const std::vector<symop_record>& o) : given(o), rot_of(o.size()) {
    ops.reserve(o.size());
    for (size_t k = 0; k < o.size(); ++k) {
      ops.push_back({o[k].rot, cell_steps(o[k].tr)});
      size_t r = 0;
      while (r < rots.size() && !same_rotation(rots[r], o[k].rot)) ++r;
      if (r == rots.size()) rots.push_back(o[k].rot);
      rot_of[k] = static_cast<int>(r);
    }
    with_rot.resize(rots.size());
    for (size_t k = 0; k < o.size(); ++k) with_rot[static_cast<size_t>(rot_of[k])].push_back(k);
    prod.assign(rots.size() * rots.size(), -1);
    for (size_t a = 0; a < rots.size(); ++a)
      for (size_t b = 0; b < rots.size(); ++b) {
        const i3 r = mul(rots[a], rots[b]);
        for (size_t c = 0; c < rots.size(); ++c)
          if (same_rotation(rots[c], r)) prod[a * rots.size() + b] = static_cast<int>(c);
      }
  }
  int product(size_t a, size_t b) const {
    return prod[static_cast<size_t>(rot_of[a]) * rots.size() + static_cast<size_t>(rot_of[b])];
  }
  // Whether the list holds an operator of rotation number c whose
  // translation differs from u by a point of the lattice (or equals it).
  bool holds(int c, const t24& u, const centring_points& lattice) const {
    for (size_t k : with_rot[static_cast<size_t>(c)])
      if (lattice.holds(cell_difference(u, ops[k].t))) return true;
    return false;
  }
};

// The identity is there (a list of translations alone, "x,y,z+1/2", has
// none), no operator stands twice (whole cells apart), each pure translation
// is a vector of the lattice, and every rotation carries every centring
// vector onto a lattice vector, so that an operator after a centring
// translation stays in the group. For the last test the first operator of
// each rotation answers for the others. Operators given twice or off the
// lattice are named as given.
bool operators_sound(const seitz_list& L, const centring_points& lat) {
  bool has_identity = false;
  for (const seitz& s : L.ops) has_identity = has_identity || s == identity_op;
  if (!has_identity) return not_a_group(identity_op);
  for (const std::vector<size_t>& same : L.with_rot)
    for (size_t a = 0; a < same.size(); ++a)
      for (size_t b = a + 1; b < same.size(); ++b)
        if (same_translation(L.ops[same[a]].t, L.ops[same[b]].t))
          return refused(" The same operator is given twice: ", L.given[same[b]].rot, L.given[same[b]].tr);
  for (size_t k = 0; k < L.ops.size(); ++k)
    if (same_rotation(L.ops[k].r, unit_rotation) && !lat.holds(L.ops[k].t))
      return refused(" A pure translation is not a lattice translation: ", L.given[k].rot, L.given[k].tr);
  for (const std::vector<size_t>& same : L.with_rot) {
    const seitz& first = L.ops[same.front()];
    for (const t24& c : lat.vectors()) {
      const t24 rc = rotated_steps(first.r, c);
      if (!lat.holds(rc)) return not_a_group({first.r, cell_sum(first.t, rc)});
    }
  }
  return true;
}

// A whole list holds each operator with each centring vector; the first copy
// missing (operators in list order, centring vectors in order) is named.
bool centring_copies_held(const seitz_list& L, const centring_points& lat) {
  for (size_t k = 0; k < L.ops.size(); ++k)
    for (const t24& c : lat.vectors()) {
      const seitz copy{L.ops[k].r, cell_sum(L.ops[k].t, c)};
      bool held = false;
      for (size_t j : L.with_rot[static_cast<size_t>(L.rot_of[k])]) held = held || same_translation(L.ops[j].t, copy.t);
      if (!held) return not_a_group(copy);
    }
  return true;
}

// The operators whose products are formed. When the lattice is closed under
// addition, an operator one lattice vector away from an earlier one of the
// same rotation gives the same products up to a lattice vector (R L is one,
// as tested above), so only the first of each such class is multiplied. The
// first product at fault is the same: its two factors are always the first
// of their classes. A lattice centred by 144 vectors has thousands of
// operators otherwise.
std::vector<size_t> factors(const seitz_list& L, const centring_points& lat) {
  const std::span<const t24> vecs = lat.vectors();
  bool closed_lattice = true;
  for (size_t c1 = 0; c1 < vecs.size() && closed_lattice; ++c1)
    for (size_t c2 = c1; c2 < vecs.size() && closed_lattice; ++c2)
      closed_lattice = lat.holds(cell_sum(vecs[c1], vecs[c2]));
  std::vector<size_t> firsts;
  std::vector<std::vector<size_t>> firsts_of_rot(L.rots.size());
  for (size_t k = 0; k < L.ops.size(); ++k) {
    std::vector<size_t>& mine = firsts_of_rot[static_cast<size_t>(L.rot_of[k])];
    bool again = false;
    if (closed_lattice)
      for (size_t j : mine)
        if (lat.holds(cell_difference(L.ops[k].t, L.ops[j].t))) {
          again = true;
          break;
        }
    if (!again) {
      mine.push_back(k);
      firsts.push_back(k);
    }
  }
  return firsts;
}

}  // namespace

// A vector of the lattice: on the grid, whole cells, or a centring vector
// and whole cells.
bool on_lattice(const f3& d, const Mat<float>& lat) {
  return lattice_of(lat).holds(cell_steps(d));
}

// The list holds the identity, each operator once (whole cells apart), its
// pure translations on the lattice, and every product of two operators up to
// a lattice translation. A whole list (a fixed list, taken as the whole
// group) holds besides each operator with each centring vector, so that its
// products are in it as they stand. False, with the first operator or
// product at fault in the message, when it does not.
bool is_group(const std::vector<symop_record>& ops, const Mat<float>& lat, bool whole_list) {
  const seitz_list L(ops);
  const centring_points lattice = lattice_of(lat);
  if (!operators_sound(L, lattice)) return false;
  if (whole_list && !centring_copies_held(L, lattice)) return false;
  const std::vector<size_t> firsts = factors(L, lattice);
  for (size_t a : firsts)
    for (size_t b : firsts) {
      const int c = L.product(a, b);
      if (c < 0 || !L.holds(c, moved_steps(L.ops[a].r, L.ops[b].t, L.ops[a].t), lattice))
        return not_a_group(seitz_mul(L.ops[a], L.ops[b]));
    }
  return true;
}

}  // namespace kvx_crystallographic_symmetry::detail
