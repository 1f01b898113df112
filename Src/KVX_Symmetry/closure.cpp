// The closure of operators in the Seitz form (integer rotation, translation
// in 24ths) under products, modulo a lattice of centring translations, and
// the lattices it works modulo.
#include <algorithm>
#include <utility>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

// ---- Rotation numbers ----

// Every rotation a Hall symbol that names a group can build lies in one of
// four finite groups: the 48 signed permutation matrices (all lattices but
// the hexagonal one, the body diagonal included) and the hexagonal group of
// order 24 with its six-fold axis along x, y or z; 96 rotations in all. The
// closure knows them by number and takes the number of a product from a
// table, so it multiplies and compares small numbers instead of 3x3
// matrices. A rotation outside the set (generators that form no group) has
// other_rotation and goes through the general product.
// Measured on the benchmark's "Hall symbol to full operator list" rows
// (medians, pinned, against the same closure with seitz_mul and whole
// matrices compared): F m -3 m 4.6-4.7 us against 8.5-8.6 us (1.8x),
// P 63/m m c 1.1 against 1.7 us (1.5x); 2.1x the peer's time on F m -3 m
// without it, 1.2x with it.
struct numbered_rotations {
  std::vector<i3> rot;
  // The number of rot[a]*rot[b], or other_rotation.
  std::array<std::array<uint8_t, numbered_rotation_count>, numbered_rotation_count> product{};
};

uint8_t number_in(const std::vector<i3>& rots, const i3& r) {
  for (size_t k = 0; k < rots.size(); ++k)
    if (same_rotation(rots[k], r)) return static_cast<uint8_t>(k);
  return other_rotation;
}

numbered_rotations make_numbered_rotations() {
  // Generators of each group: a four- or six-fold axis, a three- or
  // two-fold axis with it, the inversion.
  constexpr i3 gens[4][3] = {
      {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, inversion_rotation},     // z_4, xyz_3
      {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, inversion_rotation},  // z_6, z_2p
      {{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, inversion_rotation},  // x_6, x_2p
      {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, inversion_rotation},  // y_6, y_2p
  };
  numbered_rotations s;
  for (const auto& g : gens) {
    // The group of the generators, grown by products on the right.
    std::vector<i3> group;
    group.push_back(unit_rotation);
    for (size_t k = 0; k < group.size(); ++k)
      for (const i3& x : g) {
        const i3 p = mul(group[k], x);
        bool known = false;
        for (const i3& m : group) known = known || same_rotation(m, p);
        if (!known) group.push_back(p);
      }
    for (const i3& m : group)
      if (number_in(s.rot, m) == other_rotation) s.rot.push_back(m);
  }
  for (size_t a = 0; a < s.rot.size(); ++a)
    for (size_t b = 0; b < s.rot.size(); ++b) s.product[a][b] = number_in(s.rot, mul(s.rot[a], s.rot[b]));
  return s;
}

// Built once, on first use (a function-local static, so the first use from
// any thread waits for it), and only read afterwards: safe for threads.
const numbered_rotations& rotation_numbers() {
  static const numbered_rotations s = make_numbered_rotations();
  return s;
}


}  // namespace

// ---- Lattices ----

bool centring_points::holds(const vec3<int32_t>& d) const {
  if (is_zero(d)) return true;
  for (const vec3<int32_t>& v : vectors())
    if (d[0] == mod_grid(v[0]) && d[1] == mod_grid(v[1]) && d[2] == mod_grid(v[2])) return true;
  return false;
}

centring_points exact_centring_points(const conventional_centring& c) {
  centring_points p;
  p.letter_ = &c;
  return p;
}

centring_points exact_centring_points(std::vector<vec3<int32_t>> vectors) {
  centring_points p;
  p.list_ = std::move(vectors);
  return p;
}

// ---- The operator table ----

void seitz_table::push_back(const seitz& s) { push_back(s, number_in(rotation_numbers().rot, s.r)); }

bool seitz_table::holds(const centring_points& lattice, const seitz& p, uint8_t n) const {
  const auto end = numbers.end();
  for (auto e = std::find(numbers.begin(), end, n); e != end; e = std::find(e + 1, end, n)) {
    const seitz& m = ops[static_cast<size_t>(e - numbers.begin())];
    if (n == other_rotation && !same_rotation(m.r, p.r)) continue;
    if (same_translation(m.t, p.t) || lattice.holds(cell_difference(p.t, m.t))) return true;
  }
  return false;
}

bool seitz_table::holds(const centring_points& lattice, const seitz& p) const {
  return holds(lattice, p, number_in(rotation_numbers().rot, p.r));
}

// A pass multiplies the pairs i <= j of the table as it stood at the pass's
// start; the pairs of an earlier pass gave operators that are in the table
// since, so only pairs with a newer j are tried again. The first entry is the
// identity: its products are the other factor, in the table already (up to
// a centring vector), so the pairs start from the second entry. When both
// rotations are numbered the product's number comes from the table and only
// its translation is formed; the rotation is copied in when the product is
// new. Otherwise the general product, numbered by search.
bool close_seitz_table(seitz_table& table, const centring_points& lattice, size_t room) {
  const numbered_rotations& numbered = rotation_numbers();
  const std::span<const vec3<int32_t>> reduction = lattice.reduction();
  room = std::min(room, seitz_table_room);
  for (size_t tried = 0;;) {
    const size_t count = table.size();
    for (size_t i = 1; i < count; ++i)
      for (size_t j = std::max(i, tried); j < count; ++j) {
        const uint8_t ni = table.numbers[i], nj = table.numbers[j];
        uint8_t n = ni == other_rotation || nj == other_rotation ? other_rotation : numbered.product[ni][nj];
        seitz p;
        if (n == other_rotation) {
          p = seitz_mul(table[i], table[j]);
          n = number_in(numbered.rot, p.r);
        } else {
          p.t = moved_steps<int32_t>(table[i].r, table[j].t, table[i].t);
        }
        reduce_translation(reduction, p.t);
        if (table.holds(lattice, p, n)) continue;
        if (table.size() >= room) return false;
        if (n != other_rotation) p.r = numbered.rot[n];
        table.push_back(p, n);
      }
    if (table.size() == count) return true;
    tried = count;
  }
}

}  // namespace kvx_crystallographic_symmetry::detail
