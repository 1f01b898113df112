// The group test of a build: a list of operators that no settings row
// vouches for must hold the identity, each operator once, its pure
// translations on its lattice, and every product of two of its operators.
#include <cmath>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

// A translation of whole cells.
bool whole_cells(const f3& d) {
  float dev = 0.0f;
  for (float x : d) dev += std::fabs(x - std::nearbyint(x));
  return dev < 0.0006f;
}

f3 minus(const f3& a, const f3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
f3 plus(const f3& a, const f3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
f3 column(const Mat<float>& lat, int c) { return {lat(0, c), lat(1, c), lat(2, c)}; }

// False, with the message followed by the operator's text.
bool refused(std::string_view message, const i3& r, const f3& t) {
  std::string text;
  get_symsymbi(r, t, text);
  set_err(std::string(message) + kvx_base::trimmed(text));
  return false;
}
bool not_a_group(const i3& r, const f3& t) { return refused(" The operators do not form a group: ", r, frac(t)); }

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

// The identity is there (a list of translations alone, "x,y,z+1/2", has
// none), no operator stands twice (whole cells apart), each pure translation
// is a vector of the lattice (a fixed list whose translation rounds to no
// twelfth, "x,y+1/44,z", finds no centring for it), and every rotation
// carries every centring vector onto a lattice vector, so that an operator
// after a centring translation stays in the group. For the last test the
// first operator of each rotation answers for the others.
bool operators_sound(const std::vector<symop_record>& ops, const rotation_classes& classes, const Mat<float>& lat) {
  const i3 one = identity3();
  bool has_identity = false;
  for (const symop_record& o : ops) has_identity = has_identity || (o.rot == one && whole_cells(o.tr));
  if (!has_identity) return not_a_group(one, {0.0f, 0.0f, 0.0f});
  for (const std::vector<size_t>& same : classes.with_rot)
    for (size_t a = 0; a < same.size(); ++a)
      for (size_t b = a + 1; b < same.size(); ++b)
        if (whole_cells(minus(ops[same[a]].tr, ops[same[b]].tr)))
          return refused(" The same operator is given twice: ", ops[same[b]].rot, ops[same[b]].tr);
  for (const symop_record& o : ops)
    if (o.rot == one && !on_lattice(o.tr, lat))
      return refused(" A pure translation is not a lattice translation: ", o.rot, o.tr);
  for (const std::vector<size_t>& same : classes.with_rot) {
    const symop_record& o = ops[same.front()];
    for (int c = 1; c < lat.cols(); ++c) {
      const f3 rc = mul(o.rot, column(lat, c));
      if (!on_lattice(rc, lat)) return not_a_group(o.rot, plus(o.tr, rc));
    }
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
std::vector<size_t> factors(const std::vector<symop_record>& ops, const rotation_classes& classes,
                            const Mat<float>& lat, bool products_in_list) {
  bool closed_lattice = !products_in_list;
  for (int c1 = 1; c1 < lat.cols() && closed_lattice; ++c1)
    for (int c2 = c1; c2 < lat.cols() && closed_lattice; ++c2)
      closed_lattice = on_lattice(plus(column(lat, c1), column(lat, c2)), lat);
  std::vector<size_t> firsts;
  std::vector<std::vector<size_t>> firsts_of_rot(classes.rots.size());
  for (size_t k = 0; k < ops.size(); ++k) {
    std::vector<size_t>& mine = firsts_of_rot[static_cast<size_t>(classes.rot_of[k])];
    bool again = false;
    if (closed_lattice)
      for (size_t j : mine)
        if (on_lattice(minus(ops[k].tr, ops[j].tr), lat)) {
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

// A vector of the lattice: whole cells, or a centring vector and whole cells.
bool on_lattice(const f3& d, const Mat<float>& lat) {
  if (whole_cells(d)) return true;
  for (int c = 0; c < lat.cols(); ++c)
    if (whole_cells(minus(d, column(lat, c)))) return true;
  return false;
}

// The list holds the identity, each operator once (whole cells apart), its
// pure translations on the lattice, and every product of two operators up to
// a lattice translation (whole cells and the centring vectors; whole cells
// only when products_in_list: a fixed list that implies its own centring
// holds every operator with every centring vector). False, with the first
// operator or product at fault in the message, when it does not.
bool is_group(const std::vector<symop_record>& ops, const Mat<float>& lat, bool products_in_list) {
  const rotation_classes classes(ops);
  if (!operators_sound(ops, classes, lat)) return false;
  const std::vector<size_t> firsts = factors(ops, classes, lat, products_in_list);
  for (size_t a : firsts)
    for (size_t b : firsts) {
      const f3 t = plus(mul(ops[a].rot, ops[b].tr), ops[a].tr);
      const int c = classes.product(a, b);
      bool found = false;
      if (c >= 0)
        for (size_t k : classes.with_rot[static_cast<size_t>(c)]) {
          const f3 d = minus(t, ops[k].tr);
          if (products_in_list ? whole_cells(d) : on_lattice(d, lat)) {
            found = true;
            break;
          }
        }
      if (!found) return not_a_group(mul(ops[a].rot, ops[b].rot), t);
    }
  return true;
}

}  // namespace kvx_crystallographic_symmetry::detail
