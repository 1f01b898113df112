// Operators from Hall symbols. Translations are held in twelfths while the
// group is built, so every comparison is exact.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace detail {

namespace {

// Entry by entry, without a library call.
bool same_rotation(const i3& a, const i3& b) {
  int32_t differ = 0;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) differ |= a[i][j] ^ b[i][j];
  return differ == 0;
}

}  // namespace

// Reference rotations of the Hall notation, in the order the symbol writer
// searches them.
const std::array<hall_ref, 19> hall_refs = {{
    {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, 2, 'x', ' '},     // x_2
    {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 2, 'y', ' '},     // y_2
    {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 2, 'z', ' '},     // z_2
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}}, 3, 'x', ' '},     // x_3
    {{{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 3, 'y', ' '},     // y_3
    {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 3, 'z', ' '},     // z_3
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, 4, 'x', ' '},      // x_4
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 4, 'y', ' '},      // y_4
    {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 4, 'z', ' '},      // z_4
    {{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, 6, 'x', ' '},      // x_6
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, 6, 'y', ' '},      // y_6
    {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 6, 'z', ' '},      // z_6
    {{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, 2, '\'', 'x'},   // x_2p
    {{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, 2, '\'', 'y'},   // y_2p
    {{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, 2, '\'', 'z'},   // z_2p
    {{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, 2, '"', 'x'},      // x_2pp
    {{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}, 2, '"', 'y'},      // y_2pp
    {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, 2, '"', 'z'},      // z_2pp
    {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 3, '*', ' '},       // xyz_3
}};

const i3& ref_rot(int order, char axis, char axis2) {
  for (const hall_ref& r : hall_refs)
    if (r.order == order && r.axis == axis && r.axis2 == axis2) return r.rot;
  static const i3 none{};
  return none;
}

bool seitz_equal(const seitz& a, const seitz& b) { return same_rotation(a.r, b.r) && a.t == b.t; }

namespace {

// Entries from -4096 to 4095: every sum of the product below fits 32 bits.
bool small_seitz(const seitz& a) {
  uint32_t big = 0;
  for (const auto& row : a.r)
    for (int32_t x : row) big |= static_cast<uint32_t>(x) + 4096u;
  for (int32_t x : a.t) big |= static_cast<uint32_t>(x) + 4096u;
  return (big & ~8191u) == 0;
}

// The product of two small operators, formed in 32 bits.
seitz seitz_mul_small(const seitz& a, const seitz& b) {
  seitz p;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const int32_t a0 = a.r[i][0], a1 = a.r[i][1], a2 = a.r[i][2];
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) p.r[i][j] = a0 * b.r[0][j] + a1 * b.r[1][j] + a2 * b.r[2][j];
    p.t[static_cast<size_t>(i)] = mod12(a.t[static_cast<size_t>(i)] + a0 * b.t[0] + a1 * b.t[1] + a2 * b.t[2]);
  }
  return p;
}

// The translation of the product a*b, reduced into 0..11, formed in 32 bits
// (a's rotation and both translations small, see small_seitz).
vec3<int32_t> product_translation(const seitz& a, const seitz& b) {
  vec3<int32_t> t;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
    t[static_cast<size_t>(i)] =
        mod12(a.t[static_cast<size_t>(i)] + a.r[i][0] * b.t[0] + a.r[i][1] * b.t[1] + a.r[i][2] * b.t[2]);
  return t;
}

// ---- The common rotations ----
// A symbol that names a group builds all its rotations inside one of four
// finite groups: the 48 signed permutation matrices (every lattice but the
// hexagonal one, the body diagonal included) and the hexagonal group of
// order 24 with its six-fold axis along x, y or z. Together these hold 96
// rotations, every entry -1, 0 or 1. The closure knows them by number and
// takes the number of a product from a table; a rotation outside them
// (generators that form no group) goes through the general product.
constexpr size_t n_common = hall_table::other_rotation;

// A vector with entries -1, 0, 1 as a number 0..26 (base 3, the entries
// plus one as digits); a rotation with such entries as the numbers of its
// three columns in base 27, 0..19682; -1 for any other.
constexpr int32_t n_codes = 27 * 27 * 27;
int32_t vector_code(int32_t x, int32_t y, int32_t z) {
  if (x < -1 || x > 1 || y < -1 || y > 1 || z < -1 || z > 1) return -1;
  return 9 * (x + 1) + 3 * (y + 1) + (z + 1);
}
int32_t rotation_code(const i3& r) {
  int32_t c = 0;
  for (int j = 0; j < 3; ++j) {
    const int32_t v = vector_code(r[0][j], r[1][j], r[2][j]);
    if (v < 0) return -1;
    c = 27 * c + v;
  }
  return c;
}

struct common_rotation_set {
  std::array<i3, n_common> rot{};
  // The number of each rotation code, other_rotation for the codes of
  // rotations outside the set.
  std::array<uint8_t, n_codes> number;
  // The number of rot[a]*rot[b], or other_rotation.
  std::array<std::array<uint8_t, n_common>, n_common> product{};
};

// Built on first use, once per process.
common_rotation_set make_common_rotations() {
  constexpr i3 minus_one = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // Generators of each group: a four- or six-fold axis, a two-fold or
  // three-fold axis with it, the inversion.
  constexpr i3 gens[4][3] = {
      {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, minus_one},     // z_4, xyz_3
      {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, minus_one},  // z_6, z_2p
      {{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, minus_one},  // x_6, x_2p
      {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, minus_one},  // y_6, y_2p
  };
  common_rotation_set s;
  s.number.fill(hall_table::other_rotation);
  // The identity and the inversion first: their numbers are fixed.
  size_t n = 0;
  for (const i3& m : {identity3(), minus_one}) {
    s.number[static_cast<size_t>(rotation_code(m))] = static_cast<uint8_t>(n);
    s.rot[n++] = m;
  }
  static_assert(hall_table::identity_rotation == 0 && hall_table::inversion_rotation == 1);
  for (const auto& g : gens) {
    // The group of the generators, grown by products on the right.
    std::array<i3, 48> group{};
    std::array<int32_t, 48> codes{};
    size_t count = 0;
    group[0] = identity3();
    codes[count++] = rotation_code(identity3());
    for (size_t k = 0; k < count; ++k)
      for (const i3& x : g) {
        const i3 p = mul(group[k], x);
        const int32_t c = rotation_code(p);
        if (std::find(codes.begin(), codes.begin() + static_cast<ptrdiff_t>(count), c) !=
                codes.begin() + static_cast<ptrdiff_t>(count) ||
            count == group.size())
          continue;
        group[count] = p;
        codes[count++] = c;
      }
    for (size_t k = 0; k < count; ++k) {
      uint8_t& number = s.number[static_cast<size_t>(codes[k])];
      if (number != hall_table::other_rotation || n == n_common) continue;
      number = static_cast<uint8_t>(n);
      s.rot[n++] = group[k];
    }
  }
  // Column j of a product a*b is a times column j of b: the image under
  // each rotation of each vector with entries -1, 0, 1, by its code (-1
  // when the image has a larger entry), gives the product's code.
  std::array<std::array<int32_t, 27>, n_common> image{};
  for (size_t a = 0; a < n_common; ++a)
    for (int32_t v = 0; v < 27; ++v) {
      const int32_t x[3] = {v / 9 - 1, v / 3 % 3 - 1, v % 3 - 1};
      int32_t y[3];
      for (int i = 0; i < 3; ++i) y[i] = s.rot[a][i][0] * x[0] + s.rot[a][i][1] * x[1] + s.rot[a][i][2] * x[2];
      image[a][static_cast<size_t>(v)] = vector_code(y[0], y[1], y[2]);
    }
  for (size_t b = 0; b < n_common; ++b) {
    const int32_t cb = rotation_code(s.rot[b]);
    const size_t col[3] = {static_cast<size_t>(cb / 729), static_cast<size_t>(cb / 27 % 27),
                           static_cast<size_t>(cb % 27)};
    for (size_t a = 0; a < n_common; ++a) {
      const int32_t c0 = image[a][col[0]], c1 = image[a][col[1]], c2 = image[a][col[2]];
      s.product[a][b] = c0 < 0 || c1 < 0 || c2 < 0 ? hall_table::other_rotation
                                                   : s.number[static_cast<size_t>(729 * c0 + 27 * c1 + c2)];
    }
  }
  return s;
}

const common_rotation_set& common_rotations() {
  static const common_rotation_set s = make_common_rotations();
  return s;
}

}  // namespace

// Rotations of the notation have small entries and translations are
// twelfths, so the product is formed in 32 bits; larger entries (a symbol
// that names no group, multiplied on) take the general product and the
// 64-bit sum.
seitz seitz_mul(const seitz& a, const seitz& b) {
  if (small_seitz(a) && small_seitz(b)) return seitz_mul_small(a, b);
  seitz p;
  p.r = mul(a.r, b.r);
  for (int i = 0; i < 3; ++i) {
    int64_t s = a.t[static_cast<size_t>(i)];
    for (int k = 0; k < 3; ++k) s += static_cast<int64_t>(a.r[i][k]) * b.t[static_cast<size_t>(k)];
    p.t[static_cast<size_t>(i)] = mod12(static_cast<int32_t>(s % 12));
  }
  return p;
}

// Lattice test of a difference (or sum) of translations in twelfths.
bool centring_test(char lat, const vec3<int32_t>& d) {
  auto pair = [](int32_t a, int32_t b) { return (a == 0 && b == 0) || (a == 6 && b == 6); };
  switch (lat) {
    case 'A': return pair(d[1], d[2]);
    case 'B': return pair(d[0], d[2]);
    case 'C': return pair(d[0], d[1]);
    case 'I': return (d[0] == 0 && d[1] == 0 && d[2] == 0) || (d[0] == 6 && d[1] == 6 && d[2] == 6);
    case 'R':
      return (d[0] == 0 && d[1] == 0 && d[2] == 0) || (d[0] == 8 && d[1] == 4 && d[2] == 4) ||
             (d[0] == 4 && d[1] == 8 && d[2] == 8);
    case 'F': {
      int z = 0, s = 0;
      for (int32_t x : d) z += x == 0, s += x == 6;
      return z >= 2 || s >= 2;
    }
    default: return false;
  }
}

void reduce_hall(char lat, vec3<int32_t>& t) {
  switch (lat) {
    case 'A':
      if (t[1] >= 6 && t[2] >= 6) t[1] -= 6, t[2] -= 6;
      break;
    case 'B':
      if (t[0] >= 6 && t[2] >= 6) t[0] -= 6, t[2] -= 6;
      break;
    case 'C':
      if (t[0] >= 6 && t[1] >= 6) t[0] -= 6, t[1] -= 6;
      break;
    case 'I':
      if (t[0] >= 6 && t[1] >= 6 && t[2] >= 6) t[0] -= 6, t[1] -= 6, t[2] -= 6;
      break;
    case 'R':
      if (t[0] >= 8) {
        if (t[1] >= 4 && t[2] >= 4) t[0] -= 8, t[1] -= 4, t[2] -= 4;
      } else if (t[0] >= 4 && t[1] >= 8 && t[2] >= 8) {
        t[0] -= 4, t[1] -= 8, t[2] -= 8;
      }
      break;
    case 'F':
      if (t[1] >= 6 && t[2] >= 6) t[1] -= 6, t[2] -= 6;
      else if (t[1] >= 6 && t[0] >= 6) t[0] -= 6, t[1] -= 6;
      else if (t[1] < 6 && t[0] >= 6 && t[2] >= 6) t[0] -= 6, t[2] -= 6;
      break;
    default: break;
  }
}

uint8_t hall_table::rotation_number(const i3& r) {
  const int32_t c = rotation_code(r);
  return c < 0 ? other_rotation : common_rotations().number[static_cast<size_t>(c)];
}

bool hall_table::present(const seitz& p) const { return present(p, rotation_number(p.r)); }

// A common rotation has one number and every other rotation none, so the
// entries with p's rotation are all on p's chain: under a common number
// they have that rotation, under other_rotation they are compared whole.
bool hall_table::present(const seitz& p, uint8_t n) const {
  for (uint8_t e = first[n]; e != chain_end; e = next[e]) {
    const seitz& m = ops[e];
    if (n == other_rotation && !same_rotation(p.r, m.r)) continue;
    if (p.t[0] == m.t[0] && p.t[1] == m.t[1] && p.t[2] == m.t[2]) return true;
    vec3<int32_t> s, d;
    for (int i = 0; i < 3; ++i) {
      s[i] = mod12(p.t[i] + m.t[i]);
      d[i] = mod12(p.t[i] - m.t[i]);
    }
    if (centring_test(letter, s) || centring_test(letter, d)) return true;
  }
  return false;
}

void hall_table::add(const seitz& s) { add(s, rotation_number(s.r)); }

void hall_table::add(const seitz& s, uint8_t n) {
  if (ops.size() >= 24) return;
  const auto e = static_cast<uint8_t>(ops.size());
  ops.push_back(s);
  rot_no.push_back(n);
  next[e] = first[n];
  first[n] = e;
}

// A pass multiplies the pairs i <= j of the table as it stood at the pass's
// start. The pairs of an earlier pass gave operators that are in the table
// since, so each pass tries only the pairs with a newer j.
bool hall_table::close() {
  const common_rotation_set& common = common_rotations();
  // The identity alone is closed: its square is itself.
  if (ops.size() == 1 && rot_no[0] == identity_rotation && (ops[0].t[0] | ops[0].t[1] | ops[0].t[2]) == 0)
    return true;
  size_t tried = 0;
  for (;;) {
    const size_t c0 = ops.size();
    bool added = false;
    for (size_t i = 0; i < c0; ++i) {
      const uint8_t ni = rot_no[i];
      for (size_t j = std::max(i, tried); j < c0; ++j) {
        const uint8_t nj = rot_no[j];
        uint8_t n = ni == other_rotation || nj == other_rotation ? other_rotation : common.product[ni][nj];
        seitz p;
        if (n != other_rotation) {
          // Two common rotations whose product is common: its number is
          // looked up, and the matrix is needed only for a new entry.
          p.t = product_translation(ops[i], ops[j]);
          reduce_hall(letter, p.t);
          if (present(p, n)) continue;
          p.r = common.rot[n];
        } else {
          p = seitz_mul(ops[i], ops[j]);
          reduce_hall(letter, p.t);
          n = rotation_number(p.r);
          if (present(p, n)) continue;
        }
        if (ops.size() >= 24) return false;
        add(p, n);
        added = true;
      }
    }
    tried = c0;
    if (!added) return true;
  }
}

}  // namespace detail

namespace {

// Translation letters and their vectors in twelfths.
bool tras_letter(char c, vec3<int32_t>& v) {
  switch (c) {
    case 'A': v = {6, 0, 0}; return true;
    case 'B': v = {0, 6, 0}; return true;
    case 'C': v = {0, 0, 6}; return true;
    case 'N': v = {6, 6, 6}; return true;
    case 'U': v = {3, 0, 0}; return true;
    case 'V': v = {0, 3, 0}; return true;
    case 'W': v = {0, 0, 3}; return true;
    case 'D': v = {3, 3, 3}; return true;
    default: return false;
  }
}

// Axis codes: 1 x, 2 y, 3 z, 4 prime, 5 double prime, 6 body diagonal.
int axis_code(char c) {
  switch (c) {
    case 'X': return 1;
    case 'Y': return 2;
    case 'Z': return 3;
    case '\'': return 4;
    case '"': return 5;
    case '*': return 6;
    default: return 0;
  }
}

// Rotation for order and axis; false when the pair has no matrix.
bool choose(int order, int axis, int first_axis, i3& r) {
  static const char names[4] = {'x', 'y', 'z', ' '};
  if (axis >= 1 && axis <= 3) {
    if (order == 1) {
      r = identity3();
      return true;
    }
    r = ref_rot(order, names[axis - 1], ' ');
    return true;
  }
  if (order == 2 && axis == 4) {
    if (first_axis == 1) r = ref_rot(2, '\'', 'x');
    else if (first_axis == 2) r = ref_rot(2, '\'', 'y');
    else if (first_axis == 3 || first_axis == 6) r = ref_rot(2, '\'', 'z');
    else return false;
    return true;
  }
  if (order == 2 && axis == 5) {
    if (first_axis >= 1 && first_axis <= 3) {
      r = ref_rot(2, '"', names[first_axis - 1]);
      return true;
    }
    return false;
  }
  if (order == 3 && axis == 6) {
    r = ref_rot(3, '*', ' ');
    return true;
  }
  return false;
}

}  // namespace

void get_so_from_hall(int32_t& system_code, int32_t& centred, int32_t& lattice_index,
                      int32_t& n_ops, std::vector<mat3<int32_t>>& rotations,
                      std::vector<vec3<float>>& translations, std::string& lattice_symbol,
                      vec3<float>& centre_position, int32_t& n_gen, std::string_view symbol) {
  system_code = 0;
  centred = 1;
  lattice_index = 0;
  n_ops = 0;
  const size_t cap = std::max<size_t>(24, std::max(rotations.size(), translations.size()));
  // Both lists all zero (entries are plain numbers: a block of zero bytes).
  rotations.resize(cap);
  translations.resize(cap);
  std::memset(static_cast<void*>(rotations.data()), 0, cap * sizeof(i3));
  std::memset(static_cast<void*>(translations.data()), 0, cap * sizeof(f3));
  lattice_symbol.clear();
  centre_position = f3{};
  n_gen = 1;
  init_err_symm();
  // Cut or padded to 16, upper-cased, left-adjusted, in place; the same
  // pass finds the last non-blank character and the first "(" (positions
  // from 1, 0 when there is none).
  std::array<char, 16> group_text;
  group_text.fill(' ');
  int full_len = 0, paren = 0;
  {
    const std::string_view cut16 = symbol.substr(0, std::min<size_t>(16, symbol.size()));
    size_t lead = 0;
    while (lead < cut16.size() && cut16[lead] == ' ') ++lead;
    for (size_t i = lead; i < cut16.size(); ++i) {
      const char c = kvx_base::upper_char(cut16[i]);
      const int pos = static_cast<int>(i - lead) + 1;
      group_text[i - lead] = c;
      if (c != ' ') full_len = pos;
      if (c == '(' && paren == 0) paren = pos;
    }
  }
  const std::string_view group(group_text.data(), group_text.size());
  int L = full_len;
  auto G = [&](int p) { return at(group, p); };
  auto wrong = [&]() {
    set_err(std::string(" Wrong Hall symbol: ") + kvx_base::trimmed(symbol));
  };
  auto blank_error = [&]() {
    err_symm = true;
    err_symm_mess.clear();
  };

  // Inversion. jt is twice its centre in twelfths: the translation of the
  // inversion that the centring code carries, kept as the integer v that the
  // centre position v/24 (single precision) gives back as 24 times it,
  // rounded.
  vec3<int32_t> jt{};
  int lp = 1;
  if (G(1) == '-') {
    centred = 2;
    lp = 2;
  } else {
    // The last "-1" within positions 1 .. q.
    const int q = paren == 0 ? L : paren;
    int k = q - 1;
    while (k > 0 && !(G(k) == '-' && G(k + 1) == '1')) --k;
    if (k > 0) {
      vec3<int32_t> v{};
      for (int p = k + 2; p <= L; ++p) {
        vec3<int32_t> w;
        if (tras_letter(G(p), w))
          for (int i = 0; i < 3; ++i) v[i] += w[i];
      }
      for (int i = 0; i < 3; ++i) {
        v[i] = mod12(v[i]);
        centre_position[i] = (static_cast<float>(v[i]) / 12.0f) * 0.5f;
      }
      jt = v;
      if (v[0] != 0 || v[1] != 0 || v[2] != 0) {
        centred = 0;
        L = k - 2;
      } else {
        centred = 2;
      }
    }
  }
  const char letter = G(lp);
  constexpr std::string_view red = "PABCIRF";
  const auto li = std::find(red.begin(), red.end(), letter);
  if (letter == ' ' || li == red.end()) {
    set_err(" IBRAVL is Equal Zero");
    return;
  }
  lattice_index = static_cast<int32_t>(li - red.begin()) + 1;

  // Change of basis: up to three components in twelfths, from the "(" to
  // the last character.
  vec3<int32_t> basis{};
  bool has_basis = false;
  bool basis_applied = false;
  if (const int q = paren; q > lp) {
    has_basis = true;
    int nc = 0;
    bool minus = false;
    for (int p = q + 1; p <= full_len - 1; ++p) {
      const char c = G(p);
      if (c == ' ') continue;
      if (c == '-') {
        minus = true;
        continue;
      }
      if (nc >= 3) {
        wrong();
        return;
      }
      int val = 0;
      if (c >= '1' && c <= '5') val = c - '0';
      basis[static_cast<size_t>(nc++)] = minus ? -val : val;
      minus = false;
    }
  }

  // Rotation parts.
  fixed_list<seitz, 4> gen;
  int orders[4] = {0, 0, 0, 0};
  int axes[4] = {0, 0, 0, 0};
  int ng = 0;
  auto apply_basis = [&]() {
    for (int g = 0; g < ng; ++g) {
      for (int i = 0; i < 3; ++i) {
        int32_t rv = 0;
        for (int j = 0; j < 3; ++j) rv += gen[g].r[i][j] * basis[static_cast<size_t>(j)];
        gen[g].t[static_cast<size_t>(i)] += basis[static_cast<size_t>(i)] - rv;
      }
    }
    basis_applied = true;
  };
  int start = lp + 2;
  while (start <= L) {
    if (G(start) == '(') {
      apply_basis();
      break;
    }
    int e = start;
    while (e <= L && G(e) != ' ') ++e;
    if (ng >= 4) {
      wrong();
      return;
    }
    int c = start;
    bool improper = false;
    if (G(c) == '-') improper = true, ++c;
    const char od = G(c);
    if (c >= e || !(od == '1' || od == '2' || od == '3' || od == '4' || od == '6')) {
      blank_error();
      return;
    }
    const int order = od - '0';
    int axis = ng == 0 ? 3 : 0;
    vec3<int32_t> t{};
    auto default_axis = [&]() {
      if (axis != 0) return;
      if (ng == 1) axis = (order == 2 && (orders[0] == 3 || orders[0] == 6)) ? 4 : 1;
      else if (ng == 2) axis = order == 3 ? 6 : 1;
      else axis = 1;
    };
    if (c + 1 >= e) default_axis();
    for (int p = c + 1; p < e; ++p) {
      const char ch = G(p);
      const int ac = axis_code(ch);
      if (ac != 0) {
        axis = ac;
        continue;
      }
      default_axis();
      vec3<int32_t> w;
      if (tras_letter(ch, w)) {
        for (int i = 0; i < 3; ++i) t[i] += w[i];
      } else if (ch >= '1' && ch <= '5') {
        if (order != 3 && order != 4 && order != 6) {
          blank_error();
          return;
        }
        if (axis < 1 || axis > 3) {
          wrong();
          return;
        }
        t = {0, 0, 0};
        t[static_cast<size_t>(axis - 1)] = 12 * (ch - '0') / order;
      }
    }
    default_axis();
    i3 r{};
    if (!choose(order, axis, ng == 0 ? axis : axes[0], r)) {
      blank_error();
      return;
    }
    if (improper) r = neg(r);
    gen.push_back(seitz{r, t});
    orders[ng] = order;
    axes[ng] = axis;
    ++ng;
    start = e + 1;
  }
  n_gen = ng;

  // The change of basis moves the inversion centre too: the inversion at c
  // becomes the inversion at c + v. Its translation, in twelfths, is then
  // carried by the centring code and the centre position.
  if (has_basis && basis != vec3<int32_t>{0, 0, 0}) {
    if (!basis_applied) apply_basis();
    if (centred != 1) {
      for (int i = 0; i < 3; ++i) jt[i] = mod12(jt[i] + 2 * basis[i]);
      centred = jt == vec3<int32_t>{0, 0, 0} ? 2 : 0;
      for (int i = 0; i < 3; ++i) centre_position[i] = (static_cast<float>(jt[i]) / 12.0f) * 0.5f;
    }
  }

  // Operator table.
  static constexpr i3 minus_one = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  hall_table table;
  table.letter = letter;
  table.add(seitz{identity3(), {0, 0, 0}}, hall_table::identity_rotation);
  // "P 1" alone is the identity; a lone "-1" goes through, so that an
  // inversion away from the centre the symbol ends with is seen.
  if (!(ng == 1 && orders[0] == 1 && same_rotation(gen[0].r, identity3()))) {
    for (int g = 0; g < ng; ++g) {
      seitz s = gen[g];
      for (auto& x : s.t) x = mod12(x);
      // The inversion is carried by the centring code.
      if (centred != 1 && same_rotation(s.r, minus_one) && s.t == jt) continue;
      if (table.present(s)) continue;
      table.add(s);
    }
  }
  // Closure.
  if (!table.close()) {
    set_err(" Dimension of Table exceeded (II)");
    return;
  }
  // A symbol whose generators give a translation that its lattice letter
  // does not have ("R 3c": the cube of the three-fold is a translation of
  // c/2), or a second inversion centre besides the one the centring code
  // carries (two centres imply such a translation), names no group of that
  // lattice.
  auto on_lattice = [&](const vec3<int32_t>& d) {
    return d == vec3<int32_t>{0, 0, 0} || centring_test(letter, d);
  };
  // The identity and the inversion are common rotations: their entries are
  // found by number.
  bool has_centre = false;
  for (size_t e = 0; e < table.ops.size(); ++e) {
    const seitz& s = table.ops[e];
    if (table.rot_no[e] == hall_table::identity_rotation && !on_lattice(s.t)) {
      wrong();
      return;
    }
    if (centred != 1 && table.rot_no[e] == hall_table::inversion_rotation) {
      vec3<int32_t> d;
      for (int i = 0; i < 3; ++i) d[i] = mod12(s.t[i] - jt[i]);
      if (!on_lattice(d)) {
        wrong();
        return;
      }
      has_centre = true;
    }
  }
  // Generators can make the inversion without a "-" or a "-1" ("P 2 -2z"):
  // the centring code then follows the operators, at the origin when the
  // inversion's translation is a lattice translation, else at half of it.
  if (centred == 1) {
    for (size_t e = 0; e < table.ops.size(); ++e) {
      if (table.rot_no[e] != hall_table::inversion_rotation) continue;
      const seitz& s = table.ops[e];
      centred = on_lattice(s.t) ? 2 : 0;
      for (int i = 0; i < 3; ++i)
        centre_position[i] = centred == 2 ? 0.0f : (static_cast<float>(s.t[i]) / 12.0f) * 0.5f;
      has_centre = true;
      break;
    }
  }
  // An improper generator can bring in the inversion that the centring code
  // already carries ("-P -3", "P -3 -1"): the table then holds both halves of
  // the group, and the inversion images would give every operator twice.
  // The rotations (determinant +1) are one half, the other is the inversion
  // times them.
  if (has_centre) {
    hall_table half;
    half.letter = letter;
    for (size_t e = 0; e < table.ops.size(); ++e)
      if (det(table.ops[e].r) == 1) half.add(table.ops[e], table.rot_no[e]);
    table = std::move(half);
  }

  // Results.
  n_ops = static_cast<int32_t>(table.ops.size());
  for (int k = 0; k < n_ops; ++k) {
    rotations[static_cast<size_t>(k)] = table.ops[static_cast<size_t>(k)].r;
    for (int i = 0; i < 3; ++i)
      translations[static_cast<size_t>(k)][i] =
          static_cast<float>(table.ops[static_cast<size_t>(k)].t[i]) / 12.0f;
  }
  // The family letter is written into lattice_symbol (blank until here, and
  // left so when the classification fails), the lattice letter follows it.
  get_crystal_system_r_op(n_ops, std::span<const i3>(rotations.data(), static_cast<size_t>(n_ops)),
                          system_code, lattice_symbol);
  lattice_symbol += letter;
  latsym(std::string_view(&letter, 1));
}

}  // namespace kvx_crystallographic_symmetry
