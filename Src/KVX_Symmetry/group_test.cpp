// The group test of a build: a list of operators that no settings row
// vouches for must hold the identity, each operator once, its pure
// translations on its lattice, and every product of two of its operators.
// Translations are taken on their nearest 24ths within the cell, and
// every comparison is exact.
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

using t12 = vec3<int32_t>;

// The lattice in 24ths: the null vector, then each further centring
// vector (a column of lat) in its order.
struct lattice12 {
  std::vector<t12> vecs{null_t};
  explicit lattice12(const Mat<float>& lat) {
    for (int c = 0; c < lat.cols(); ++c) {
      const t12 v = cell_steps({lat(0, c), lat(1, c), lat(2, c)});
      if (!holds(v)) vecs.push_back(v);
    }
  }
  bool holds(const t12& d) const {
    for (const t12& v : vecs)
      if (v == d) return true;
    return false;
  }
  bool holds_difference(const t12& a, const t12& b) const { return holds(cell_difference(a, b)); }
};

// False, with the message followed by the operator's text.
bool refused(std::string_view message, const i3& r, const f3& t) {
  std::string text;
  get_symsymbi(r, t, text);
  set_err(std::string(message) + kvx_base::trimmed(text));
  return false;
}
bool not_a_group(const i3& r, const t12& t) {
  return refused(" The operators do not form a group: ", r, fractions_of(t));
}

// The distinct rotations of a list in the order they first appear, the
// rotation number of each operator, the operators of each rotation, and the
// number of the product of two rotations (-1 when the list has none).
struct rotation_classes {
  std::vector<i3> rots;
  std::vector<int> rot_of;
  std::vector<std::vector<size_t>> with_rot;
  std::vector<int> prod;

  explicit rotation_classes(const std::vector<symop_record>& ops) : rot_of(ops.size()) {
    for (size_t k = 0; k < ops.size(); ++k) {
      size_t r = 0;
      while (r < rots.size() && rots[r] != ops[k].rot) ++r;
      if (r == rots.size()) rots.push_back(ops[k].rot);
      rot_of[k] = static_cast<int>(r);
    }
    with_rot.resize(rots.size());
    for (size_t k = 0; k < ops.size(); ++k) with_rot[static_cast<size_t>(rot_of[k])].push_back(k);
    prod.assign(rots.size() * rots.size(), -1);
    for (size_t a = 0; a < rots.size(); ++a)
      for (size_t b = 0; b < rots.size(); ++b) {
        const i3 r = mul(rots[a], rots[b]);
        for (size_t c = 0; c < rots.size(); ++c)
          if (rots[c] == r) prod[a * rots.size() + b] = static_cast<int>(c);
      }
  }
  int product(size_t a, size_t b) const {
    return prod[static_cast<size_t>(rot_of[a]) * rots.size() + static_cast<size_t>(rot_of[b])];
  }
};

// The list as the test sees it: rotations, translations in 24ths.
struct list12 {
  const std::vector<symop_record>& ops;
  std::vector<t12> t;
  rotation_classes classes;
  explicit list12(const std::vector<symop_record>& o) : ops(o), classes(o) {
    t.reserve(o.size());
    for (const symop_record& x : o) t.push_back(cell_steps(x.tr));
  }
  // Whether the list holds the operator of rotation class c and translation u.
  bool holds(int c, const t12& u) const {
    for (size_t k : classes.with_rot[static_cast<size_t>(c)])
      if (t[k] == u) return true;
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
bool operators_sound(const list12& L, const lattice12& lat) {
  const i3 one = identity3();
  bool has_identity = false;
  for (size_t k = 0; k < L.ops.size(); ++k) has_identity = has_identity || (L.ops[k].rot == one && L.t[k] == null_t);
  if (!has_identity) return not_a_group(one, null_t);
  for (const std::vector<size_t>& same : L.classes.with_rot)
    for (size_t a = 0; a < same.size(); ++a)
      for (size_t b = a + 1; b < same.size(); ++b)
        if (L.t[same[a]] == L.t[same[b]])
          return refused(" The same operator is given twice: ", L.ops[same[b]].rot, L.ops[same[b]].tr);
  for (size_t k = 0; k < L.ops.size(); ++k)
    if (L.ops[k].rot == one && !lat.holds(L.t[k]))
      return refused(" A pure translation is not a lattice translation: ", L.ops[k].rot, L.ops[k].tr);
  for (const std::vector<size_t>& same : L.classes.with_rot) {
    const size_t k = same.front();
    for (size_t c = 1; c < lat.vecs.size(); ++c) {
      const t12 rc = rotated_steps(L.ops[k].rot, lat.vecs[c]);
      if (!lat.holds(rc)) return not_a_group(L.ops[k].rot, cell_sum(L.t[k], rc));
    }
  }
  return true;
}

// A whole list holds each operator with each centring vector; the first copy
// missing (operators in list order, centring vectors in order) is named.
bool centring_copies_held(const list12& L, const lattice12& lat) {
  for (size_t k = 0; k < L.ops.size(); ++k)
    for (size_t c = 1; c < lat.vecs.size(); ++c) {
      const t12 u = cell_sum(L.t[k], lat.vecs[c]);
      if (!L.holds(L.classes.rot_of[k], u)) return not_a_group(L.ops[k].rot, u);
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
std::vector<size_t> factors(const list12& L, const lattice12& lat) {
  bool closed_lattice = true;
  for (size_t c1 = 1; c1 < lat.vecs.size() && closed_lattice; ++c1)
    for (size_t c2 = c1; c2 < lat.vecs.size() && closed_lattice; ++c2)
      closed_lattice = lat.holds(cell_sum(lat.vecs[c1], lat.vecs[c2]));
  std::vector<size_t> firsts;
  std::vector<std::vector<size_t>> firsts_of_rot(L.classes.rots.size());
  for (size_t k = 0; k < L.ops.size(); ++k) {
    std::vector<size_t>& mine = firsts_of_rot[static_cast<size_t>(L.classes.rot_of[k])];
    bool again = false;
    if (closed_lattice)
      for (size_t j : mine)
        if (lat.holds_difference(L.t[k], L.t[j])) {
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

// A vector of the lattice: on its 24ths, whole cells, or a centring
// vector and whole cells.
bool on_lattice(const f3& d, const Mat<float>& lat) { return lattice12(lat).holds(cell_steps(d)); }

// The list holds the identity, each operator once (whole cells apart), its
// pure translations on the lattice, and every product of two operators up to
// a lattice translation. A whole list (a fixed list, taken as the whole
// group) holds besides each operator with each centring vector, so that its
// products are in it as they stand. False, with the first operator or
// product at fault in the message, when it does not.
bool is_group(const std::vector<symop_record>& ops, const Mat<float>& lat, bool whole_list) {
  const list12 L(ops);
  const lattice12 lattice(lat);
  if (!operators_sound(L, lattice)) return false;
  if (whole_list && !centring_copies_held(L, lattice)) return false;
  const std::vector<size_t> firsts = factors(L, lattice);
  for (size_t a : firsts)
    for (size_t b : firsts) {
      const t12 t = cell_sum(rotated_steps(ops[a].rot, L.t[b]), L.t[a]);
      const int c = L.classes.product(a, b);
      bool found = false;
      if (c >= 0)
        for (size_t k : L.classes.with_rot[static_cast<size_t>(c)])
          if (lattice.holds_difference(t, L.t[k])) {
            found = true;
            break;
          }
      if (!found) return not_a_group(mul(ops[a].rot, ops[b].rot), t);
    }
  return true;
}

}  // namespace kvx_crystallographic_symmetry::detail
