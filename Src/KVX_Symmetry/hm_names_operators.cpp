// Whether operators built from a Hermann-Mauguin symbol are the group the
// symbol names, decided from the symbol's letters alone: each symmetry
// direction's word names elements (a rotation, with its screw part; a
// rotoinversion; a mirror or glide plane normal to the direction, with its
// glide vector), each must be among the operators, and the point group they
// generate must be the operators' whole point group. Directions are lattice
// vectors: a, b, c; for the tetragonal, trigonal and hexagonal families
// [001], [100], [1-10]; for the cubic family [001], [111], [1-10].
// Translations are worked in 24ths.
#include <algorithm>
#include <array>
#include <vector>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

using v3 = vec3<int32_t>;

// One word of a symbol: its rotation part (order, rotoinversion, screw
// subscript; order 0 when there is none) and its plane letter (blank when
// none).
struct hm_word {
  int order = 0;
  bool inverted = false;
  int screw = 0;
  char plane = ' ';
};

hm_word parse_word(const std::array<char, 4>& w) {
  hm_word r;
  size_t p = 0;
  if (w[p] == '-') r.inverted = true, ++p;
  if (p < 4 && w[p] >= '1' && w[p] <= '6') {
    r.order = w[p] - '0';
    ++p;
    if (p < 4 && w[p] >= '1' && w[p] <= '6') r.screw = w[p] - '0', ++p;
  }
  if (p < 4 && w[p] == '/') ++p;
  if (p < 4 && w[p] != ' ') r.plane = w[p];
  return r;
}

// A symmetry direction: the lattice vector u, and two lattice vectors that
// span the lattice of the plane normal to it (for the n and d glides).
struct direction {
  v3 u, p1, p2;
};

// The symmetry directions of the symbol's words; empty when the words give
// no family of conventional symbols (two words that are no cubic,
// tetragonal, trigonal or hexagonal symbol).
std::vector<direction> directions_of(const std::array<hm_word, 3>& w, int count) {
  const direction a{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, b{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      c{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, diagonal{{1, 1, 1}, {1, -1, 0}, {0, 1, -1}},
      across{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}, hexagonal_a{{1, 0, 0}, {1, 2, 0}, {0, 0, 1}};
  if (count >= 2 && w[1].order == 3) return {c, diagonal, across};
  const int principal = w[0].order;
  if (principal == 3 || principal == 6) return {c, hexagonal_a, across};
  if (principal == 4) return {c, a, across};
  if (count == 1) return {principal == 1 ? c : b};
  if (count == 3) return {a, b, c};
  return {};
}

v3 times(const i3& r, const v3& t) {
  v3 v{};
  for (int i = 0; i < 3; ++i) v[i] = r[i][0] * t[0] + r[i][1] * t[1] + r[i][2] * t[2];
  return v;
}
v3 steps_of(const f3& t) {
  return {grid_steps(t[0]), grid_steps(t[1]), grid_steps(t[2])};
}
bool divisible(const v3& v, int32_t by) { return v[0] % by == 0 && v[1] % by == 0 && v[2] % by == 0; }

// Whether r is the proper rotation of order n about u, turning
// counter-clockwise seen from u's tip when n is 3 or more.
bool rotation_about(const i3& r, int n, const v3& u) {
  if (axes_rotation(r) != n || times(r, u) != u) return false;
  if (n < 3) return true;
  for (const v3& x : {v3{1, 0, 0}, v3{0, 1, 0}, v3{0, 0, 1}}) {
    const v3 y = times(r, x);
    const int64_t d = static_cast<int64_t>(x[0]) * (y[1] * u[2] - y[2] * u[1]) -
                      static_cast<int64_t>(x[1]) * (y[0] * u[2] - y[2] * u[0]) +
                      static_cast<int64_t>(x[2]) * (y[0] * u[1] - y[1] * u[0]);
    if (d != 0) return d > 0;
  }
  return false;
}

// Whether the operator (r of order n, translation t in 24ths) has the
// intrinsic part g (in 24ths of a cell, times n): n g equals the sum of
// r^j t over j < n, up to the part (sum of r^j m) of a whole-cell shift m.
bool intrinsic_is(const i3& r, int n, const v3& t, const v3& n_g) {
  v3 sum{}, p = t;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < 3; ++i) sum[i] += p[i];
    p = times(r, p);
  }
  for (int m0 = 0; m0 < n; ++m0)
    for (int m1 = 0; m1 < n; ++m1)
      for (int m2 = 0; m2 < n; ++m2) {
        v3 shift{}, q{m0 * grid, m1 * grid, m2 * grid};
        for (int j = 0; j < n; ++j) {
          for (int i = 0; i < 3; ++i) shift[i] += q[i];
          q = times(r, q);
        }
        const v3 d{sum[0] - n_g[0] - shift[0], sum[1] - n_g[1] - shift[1], sum[2] - n_g[2] - shift[2]};
        if (divisible(d, n * grid)) return true;
      }
  return false;
}

// The glide vectors a plane letter stands for on the plane normal to a
// direction, in 24ths: the half axis of a, b, c; the half diagonal of the
// plane's lattice for n, its quarter diagonals for d. Those outside the
// plane (of reflection r) are left out.
std::vector<v3> glide_vectors(char letter, const i3& r, const direction& dir) {
  constexpr int32_t half = grid / 2, quarter = grid / 4;
  std::vector<v3> all;
  switch (letter) {
    case 'M': all = {{0, 0, 0}}; break;
    case 'A': all = {{half, 0, 0}}; break;
    case 'B': all = {{0, half, 0}}; break;
    case 'C': all = {{0, 0, half}}; break;
    case 'N':
      all = {{half * (dir.p1[0] + dir.p2[0]), half * (dir.p1[1] + dir.p2[1]), half * (dir.p1[2] + dir.p2[2])}};
      break;
    case 'D':
      for (int s1 : {1, -1})
        for (int s2 : {1, -1})
          all.push_back({quarter * (s1 * dir.p1[0] + s2 * dir.p2[0]), quarter * (s1 * dir.p1[1] + s2 * dir.p2[1]),
                         quarter * (s1 * dir.p1[2] + s2 * dir.p2[2])});
      break;
    default: break;
  }
  std::vector<v3> in_plane;
  for (const v3& g : all)
    if (times(r, g) == g) in_plane.push_back(g);
  return in_plane;
}

// The shortest lattice vector along u (of the lattice of whole cells and
// the centring vectors given), in 24ths.
v3 shortest_along(const v3& u, std::span<const v3> centring) {
  const v3 whole{grid * u[0], grid * u[1], grid * u[2]};
  for (const int32_t part : {3, 2}) {
    if (!divisible(whole, part)) continue;
    const v3 t{whole[0] / part, whole[1] / part, whole[2] / part};
    for (const v3& c : centring) {
      const v3 d{t[0] - c[0], t[1] - c[1], t[2] - c[2]};
      if (divisible(d, grid)) return t;
    }
  }
  return whole;
}

struct element_search {
  const std::vector<symop_record>& ops;
  std::span<const v3> centring;
  std::vector<i3> found;  // the rotation parts of the elements found

  // The first operator whose rotation passes `kind` and whose translation
  // passes `glide`; false when none.
  template <class K, class G>
  bool find(K kind, G glide) {
    for (const symop_record& o : ops) {
      if (!kind(o.rot) || !glide(o.rot, steps_of(o.tr))) continue;
      found.push_back(o.rot);
      return true;
    }
    return false;
  }

  bool word(const hm_word& w, const direction& dir) {
    const v3& u = dir.u;
    auto any = [](const i3&, const v3&) { return true; };
    if (w.order >= 2 && !w.inverted) {
      const int n = w.order;
      // A screw n_k moves by k/n of the shortest lattice vector along u.
      const v3 step = shortest_along(u, centring);
      const v3 n_g{w.screw * step[0], w.screw * step[1], w.screw * step[2]};
      if (!find([&](const i3& r) { return rotation_about(r, n, u); },
                [&](const i3& r, const v3& t) { return intrinsic_is(r, n, t, n_g); }))
        return false;
    }
    if (w.inverted && w.order == 1 && !find([](const i3& r) { return r == inversion_rotation; }, any)) return false;
    if (w.inverted && w.order >= 3 &&
        !find([&](const i3& r) { return det(r) == -1 && rotation_about(neg(r), w.order, u); }, any))
      return false;
    if (w.plane == ' ') return true;
    return find([&](const i3& r) { return det(r) == -1 && rotation_about(neg(r), 2, u); },
                [&](const i3& r, const v3& t) {
                  for (const v3& g : glide_vectors(w.plane, r, dir))
                    if (intrinsic_is(r, 2, t, {2 * g[0], 2 * g[1], 2 * g[2]})) return true;
                  return false;
                });
  }
};

// The number of rotations the given ones generate (at most 48 counted).
size_t generated_count(std::vector<i3> group) {
  group.push_back(unit_rotation);
  for (size_t i = 0; i < group.size() && group.size() <= 48; ++i)
    for (size_t j = 0; j <= i && group.size() <= 48; ++j)
      for (const i3& p : {mul(group[i], group[j]), mul(group[j], group[i])})
        if (std::find(group.begin(), group.end(), p) == group.end()) group.push_back(p);
  std::sort(group.begin(), group.end());
  return static_cast<size_t>(std::unique(group.begin(), group.end()) - group.begin());
}

// Whether the pure translations of the operators are the centring of the
// lattice letter.
bool centring_of_letter(char letter, const std::vector<symop_record>& ops) {
  const conventional_centring* c = conventional_centring_of(letter);
  if (c == nullptr) return false;
  const centring_points lattice = exact_centring_points(*c);
  size_t pure = 0;
  for (const symop_record& o : ops) {
    if (o.rot != unit_rotation) continue;
    const v3 t = cell_steps(o.tr);
    if (is_zero(t)) continue;
    ++pure;
    if (!lattice.holds(t)) return false;
  }
  return pure == c->count;
}

}  // namespace

bool hm_symbol_names_operators(std::string_view symbol, const std::vector<symop_record>& ops) {
  std::string group = kvx_base::upper(left(symbol));
  char lattice = ' ';
  hm_cut cells{};
  int count = 0;
  if (!cut_hm_symbol(group, lattice, cells, count) || !hm_words_read_whole(cells)) return false;
  if (!centring_of_letter(lattice, ops)) return false;
  std::array<hm_word, 3> words{};
  for (int d = 0; d < count; ++d) words[static_cast<size_t>(d)] = parse_word(cells[static_cast<size_t>(d)]);
  const std::vector<direction> dirs = directions_of(words, count);
  if (dirs.empty()) return false;
  element_search search{ops, conventional_centring_of(lattice)->listed(), {}};
  for (int d = 0; d < count && d < static_cast<int>(dirs.size()); ++d)
    if (!search.word(words[static_cast<size_t>(d)], dirs[static_cast<size_t>(d)])) return false;
  std::vector<i3> rotations;
  for (const symop_record& o : ops)
    if (std::find(rotations.begin(), rotations.end(), o.rot) == rotations.end()) rotations.push_back(o.rot);
  return generated_count(search.found) == rotations.size();
}

}  // namespace kvx_crystallographic_symmetry::detail
