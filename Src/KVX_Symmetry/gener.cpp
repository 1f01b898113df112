// Groups from generators and from complete operator lists: the generator
// check, the lattice of the pure translations, and the closure of the
// generators into the reduced set (exact arithmetic in twelfths).
#include <algorithm>
#include <cmath>

#include "KVX_Base/format.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

constexpr int lattice12[6][3] = {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}};
constexpr int table_cap = 48;
const std::string_view red = "PABCIRFZ";

vec3<int32_t> to12(const f3& t) { return {twelfths(t[0]), twelfths(t[1]), twelfths(t[2])}; }

}  // namespace

std::string detail::table_overflow_message(int count) {
  if constexpr (kvx_base::editor_form) return " Dimension of Table exceeded (II)";
  return " Dimension of Table exceeded (II): " + kvx_base::fmt_i(count, 5);
}

bool detail::lattice_from_translations(const std::vector<f3>& pure, std::string& letter,
                                       int32_t& code, Mat<float>& vecs, int32_t& count) {
  vecs = Mat<float>(3, 192, 0.0f);
  count = 0;
  if (pure.size() > 191) {  // the columns of vecs; repeats are counted here
    set_err(too_many_centring_message());
    return false;
  }
  // Which conventional type each translation is (0 none; 1 A .. 5 R).
  int type = -1;
  bool mixed = false;
  for (const f3& t : pure) {
    const vec3<int32_t> tt = to12(t);
    int m = 0;
    for (int c = 0; c < 6 && m == 0; ++c)
      if (tt[0] == lattice12[c][0] && tt[1] == lattice12[c][1] && tt[2] == lattice12[c][2])
        m = c < 4 ? c + 1 : 5;
    if (m == 0 || (type >= 0 && m != type)) mixed = true;
    type = m;
  }
  if (pure.empty()) {
    letter = "P";
    code = 1;
    return true;
  }
  if (!mixed) {
    static const char* letters[6] = {"", "A", "B", "C", "I", "R"};
    letter = letters[type];
  } else {
    count = static_cast<int32_t>(pure.size());
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < 3; ++i) vecs(i, k) = pure[static_cast<size_t>(k)][static_cast<size_t>(i)];
    get_centring_vectors(count, vecs, letter);
    if (err_symm) return false;
  }
  const size_t pos = letter.empty() ? std::string_view::npos : red.find(letter[0]);
  if (pos == std::string_view::npos) {
    set_err(" Lattice Type couldn't be determined");
    return false;
  }
  code = static_cast<int32_t>(pos) + 1;
  if (code != 8) {
    // The conventional vectors.
    const float h = 0.5f, a = 2.0f / 3.0f, b = 1.0f / 3.0f;
    std::vector<f3> v;
    switch (letter[0]) {
      case 'A': v = {{0, h, h}}; break;
      case 'B': v = {{h, 0, h}}; break;
      case 'C': v = {{h, h, 0}}; break;
      case 'I': v = {{h, h, h}}; break;
      case 'R': v = {{a, b, b}, {b, a, a}}; break;
      case 'F': v = {{h, h, 0}, {h, 0, h}, {0, h, h}}; break;
      default: break;
    }
    count = static_cast<int32_t>(v.size());
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < 3; ++i) vecs(i, k) = v[static_cast<size_t>(k)][static_cast<size_t>(i)];
  }
  return true;
}

// ------------------------------------------------------------ generator check

void check_generator(std::string_view text, bool& ok, std::string* symbol) {
  init_err_symm();
  ok = false;
  const int i1 = kvx_base::index(text, ",");
  const int i2 = kvx_base::rindex(text, ",");
  std::string comp[3];
  if (i1 == 0) {
    comp[2] = std::string(text);
  } else {
    comp[0] = std::string(text.substr(0, static_cast<size_t>(i1 - 1)));
    if (i2 > i1) comp[1] = std::string(text.substr(static_cast<size_t>(i1), static_cast<size_t>(i2 - i1 - 1)));
    comp[2] = std::string(text.substr(static_cast<size_t>(i2)));
  }
  auto has_letter = [](std::string_view s) {
    return s.find_first_of("xyz") != std::string_view::npos;
  };
  mat3<float> m{};
  for (int r = 0; r < 3; ++r) {
    std::string c = kvx_base::lower(packed(comp[r]));
    const size_t L = c.size();
    for (char sign : {'+', '-'}) {
      if (sign == '-' && c.size() != L) break;
      const size_t k = c.rfind(sign);
      if (k == std::string::npos) continue;
      if (!has_letter(std::string_view(c).substr(k + 1))) {
        c = c.substr(0, k);
      } else {
        const size_t j = c.find(sign);
        if (j > 0 && !has_letter(std::string_view(c).substr(0, j)))
          c = sign == '+' ? c.substr(j + 1) : c.substr(j);
      }
    }
    f3 row{};
    if (!c.empty()) num_string(c, row);
    m[static_cast<size_t>(r)] = {row[0], row[1], row[2]};
  }
  float diff = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      diff += std::fabs(static_cast<float>(kvx_base::nint(m[i][j])) - m[i][j]);
  const float d = determ_r(m);
  if (symbol) {
    const int t = kvx_base::nint(static_cast<double>(m[0][0] + m[1][1] + m[2][2]));
    const int di = kvx_base::nint(d);
    const char* name = nullptr;
    if (di == 1) {
      switch (t) {
        case 3: name = "1"; break;
        case 2: name = "6 or 61,62,..."; break;
        case 1: name = "4 or 41,42..."; break;
        case 0: name = "3 or 31/32"; break;
        case -1: name = "2 or 21"; break;
        default: break;
      }
    } else if (di == -1) {
      switch (t) {
        case 1: name = "m or g"; break;
        case 0: name = "-3"; break;
        case -1: name = "-4"; break;
        case -2: name = "-6"; break;
        case -3: name = "-1"; break;
        default: break;
      }
    }
    if (name) *symbol = name;
    *symbol = kvx_base::trimmed(*symbol) + "  [undet. loc.]";
  }
  if (diff > 0.0002f) {
    set_err("The matrix corresponding to a generator has non-integer values!");
    return;
  }
  if (std::fabs(std::fabs(d) - 1.0f) > 0.0002f) {
    set_err("The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
    return;
  }
  ok = true;
}

// ------------------------------------------------------------ closure

namespace {

struct closure_lattice {
  int code = 1;
  std::vector<vec3<int32_t>> z;    // Z centring vectors in twelfths (0..11)
  std::vector<vec3<int32_t>> set;  // every centring vector, the null one first
};

bool in_lattice(const closure_lattice& L, const vec3<int32_t>& t) {
  const vec3<int32_t> r = {mod12(t[0]), mod12(t[1]), mod12(t[2])};
  for (const vec3<int32_t>& v : L.set)
    if (v == r) return true;
  return false;
}

void reduce_gen(const closure_lattice& L, vec3<int32_t>& t) {
  int32_t& x = t[0];
  int32_t& y = t[1];
  int32_t& z = t[2];
  switch (L.code) {
    case 2:
      if (y >= 6 && z >= 6) y -= 6, z -= 6;
      break;
    case 3:
      if (x >= 6 && z >= 6) x -= 6, z -= 6;
      break;
    case 4:
      if (x >= 6 && y >= 6) x -= 6, y -= 6;
      break;
    case 5:
      if (x >= 6 && y >= 6 && z >= 6) x -= 6, y -= 6, z -= 6;
      break;
    case 6:
      if (x < 8) {
        if (x >= 4 && y >= 8 && z >= 8) x -= 4, y -= 8, z -= 8;
      } else if (y >= 4 && z >= 4) {
        x -= 8, y -= 4, z -= 4;
      }
      break;
    case 7:
      if (y < 6) {
        if (x >= 6 && z >= 6) x -= 6, z -= 6;
      } else if (z >= 6) {
        y -= 6, z -= 6;
      } else if (x >= 6) {
        x -= 6, y -= 6;
      }
      break;
    case 8:
      for (const vec3<int32_t>& v : L.z) {
        if (v == vec3<int32_t>{0, 0, 0}) continue;
        if (x >= v[0] && y >= v[1] && z >= v[2]) x -= v[0], y -= v[1], z -= v[2];
      }
      break;
    default: break;
  }
}

// The table holds m when an entry has its rotation and a translation that
// differs from its own by a lattice vector.
bool present_gen(const closure_lattice& L, const std::vector<seitz>& table, const seitz& m) {
  for (const seitz& e : table) {
    if (m.r != e.r) continue;
    if (in_lattice(L, {m.t[0] - e.t[0], m.t[1] - e.t[1], m.t[2] - e.t[2]})) return true;
  }
  return false;
}

// Pure translations of the group that the lattice does not hold yet, each
// once, reduced into 0..11.
std::vector<vec3<int32_t>> implied_translations(const closure_lattice& L, const std::vector<seitz>& table,
                                                bool inversion, const vec3<int32_t>& inv_t) {
  std::vector<seitz> all = table;
  if (inversion) {
    const seitz inv{neg(identity3()), inv_t};
    for (const seitz& e : table) all.push_back(seitz_mul(inv, e));
  }
  std::vector<vec3<int32_t>> found;
  auto note = [&](const vec3<int32_t>& d) {
    const vec3<int32_t> r = {mod12(d[0]), mod12(d[1]), mod12(d[2])};
    if (in_lattice(L, r)) return;
    for (const vec3<int32_t>& f : found)
      if (f == r) return;
    found.push_back(r);
  };
  // Two operators with one rotation.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (all[i].r == all[j].r)
        note({all[j].t[0] - all[i].t[0], all[j].t[1] - all[i].t[1], all[j].t[2] - all[i].t[2]});
  // Products: the table is closed by construction; with the inversion the
  // products of the two halves are compared with the operator of their
  // rotation.
  if (inversion) {
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i < table.size() ? table.size() : 0; j < all.size(); ++j) {
        const seitz p = seitz_mul(all[i], all[j]);
        for (const seitz& e : all) {
          if (e.r != p.r) continue;
          note({p.t[0] - e.t[0], p.t[1] - e.t[1], p.t[2] - e.t[2]});
          break;
        }
      }
    }
  }
  // The centring vectors carried by every rotation.
  for (const seitz& e : all) {
    for (const vec3<int32_t>& c : L.set) {
      // In 64 bits and reduced: a rotation read from an unchecked text can
      // hold coefficients far beyond a crystallographic one.
      vec3<int32_t> rc{};
      for (int i = 0; i < 3; ++i) {
        int64_t s = 0;
        for (int k = 0; k < 3; ++k) s += static_cast<int64_t>(e.r[i][k]) * c[static_cast<size_t>(k)];
        rc[i] = static_cast<int32_t>(s % 12);
      }
      note(rc);
    }
  }
  return found;
}

}  // namespace

namespace {

using rot_list = std::vector<mat3<int32_t>>;
using tr_list = std::vector<vec3<float>>;

const i3 unit_rot = identity3(), minus_rot = neg(identity3());

// A generator is dropped by setting its rotation and translation to zero.
void drop(rot_list& rot, tr_list& tr, int k) {
  rot[static_cast<size_t>(k)] = i3{};
  tr[static_cast<size_t>(k)] = f3{};
}

bool same12(const vec3<int32_t>& a, const vec3<int32_t>& b) {
  return (a[0] - b[0]) % 12 == 0 && (a[1] - b[1]) % 12 == 0 && (a[2] - b[2]) % 12 == 0;
}

// 2. Pairs with equal rotations: the second is the same operator (dropped)
// or a pure translation. Pairs with opposite rotations: the second becomes
// the inversion. Generators whose rotation is zero, the identity or the
// inversion take no part.
void pair_generators(int N, rot_list& rot, tr_list& tr) {
  auto special = [](const i3& r) { return is_zero(r) || r == unit_rot || r == minus_rot; };
  for (int i = 0; i < N; ++i) {
    const size_t si = static_cast<size_t>(i);
    for (int j = i + 1; j < N && !special(rot[si]); ++j) {
      const size_t sj = static_cast<size_t>(j);
      if (special(rot[sj])) continue;
      const vec3<int32_t> T = to12(tr[si]), U = to12(tr[sj]);
      if (rot[sj] == rot[si]) {
        if (same12(U, T)) {
          drop(rot, tr, j);
        } else {
          rot[sj] = unit_rot;
          for (int c = 0; c < 3; ++c) tr[sj][c] = static_cast<float>(mod12(U[c] - T[c])) / 12.0f;
        }
      } else if (rot[sj] == neg(rot[si])) {
        rot[sj] = minus_rot;
        const bool same = same12(T, U);
        for (int c = 0; c < 3; ++c) tr[sj][c] = same ? 0.0f : static_cast<float>(mod12(T[c] + U[c])) / 12.0f;
      }
    }
  }
}

// Two inversions with different translations hold the pure translation
// between them, which the lattice must receive: one inversion is kept (the
// first at the origin, else the first), each other one becomes that
// translation, or is dropped when it is the same operator.
void one_inversion(int N, rot_list& rot, tr_list& tr) {
  int ref = -1;
  for (int k = 0; k < N && ref < 0; ++k)
    if (rot[static_cast<size_t>(k)] == minus_rot && to12(tr[static_cast<size_t>(k)]) == vec3<int32_t>{0, 0, 0})
      ref = k;
  for (int k = 0; k < N && ref < 0; ++k)
    if (rot[static_cast<size_t>(k)] == minus_rot) ref = k;
  if (ref < 0) return;
  const vec3<int32_t> T = to12(tr[static_cast<size_t>(ref)]);
  for (int k = 0; k < N; ++k) {
    const size_t sk = static_cast<size_t>(k);
    if (k == ref || rot[sk] != minus_rot) continue;
    const vec3<int32_t> U = to12(tr[sk]);
    const vec3<int32_t> D = {mod12(U[0] - T[0]), mod12(U[1] - T[1]), mod12(U[2] - T[2])};
    if (D == vec3<int32_t>{0, 0, 0}) {
      drop(rot, tr, k);
    } else {
      rot[sk] = unit_rot;
      for (int c = 0; c < 3; ++c) tr[sk][c] = static_cast<float>(D[c]) / 12.0f;
    }
  }
}

// 3. Pure translations, taken out of the generators (their translations are
// on twelfths within the cell: a translation of a whole cell is no
// centring, and -1/4 is the centring vector 3/4).
std::vector<f3> take_pure_translations(int N, rot_list& rot, tr_list& tr) {
  std::vector<f3> pure;
  for (int k = 0; k < N; ++k) {
    const size_t sk = static_cast<size_t>(k);
    if (rot[sk] != unit_rot) continue;
    if (to12(tr[sk]) != vec3<int32_t>{0, 0, 0}) pure.push_back(tr[sk]);
    drop(rot, tr, k);
  }
  return pure;
}

// 4-5. The lattice of the pure translations, its centring vectors in
// twelfths, the optional outputs and the module's centring state. False
// with the error pair set when the lattice cannot be described.
bool set_closure_lattice(const std::vector<f3>& pure, closure_lattice& L, int32_t& lattice_code,
                         std::string& lattice_letter, int32_t* n_centring, Mat<float>* centring_vectors) {
  L = closure_lattice{};
  Mat<float> latc;
  int32_t count = 0;
  std::string letter;
  if (!lattice_from_translations(pure, letter, L.code, latc, count)) return false;
  lattice_code = L.code;
  lattice_letter = letter;
  L.set.push_back({0, 0, 0});
  for (int k = 0; k < count; ++k) {
    vec3<int32_t> v{};
    for (int i = 0; i < 3; ++i) {
      const float x = latc(i, k);
      const int32_t t = twelfths(x);
      if (std::fabs(x - static_cast<float>(t) / 12.0f) > 0.0006f) {
        set_err(" Lattice Type couldn't be determined");
        return false;
      }
      v[static_cast<size_t>(i)] = mod12(t);
    }
    L.set.push_back(v);
    if (L.code == 8) L.z.push_back(v);
  }
  if (n_centring && centring_vectors) {
    *n_centring = count;
    *centring_vectors = Mat<float>(3, count);
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < 3; ++i) (*centring_vectors)(i, k) = latc(i, k);
  }
  if (kvx_base::trimmed(letter).empty()) {
    set_err(" Lattice Type couldn't be determined");
    return false;
  }
  latsym(letter, count, &latc);
  return !err_symm;
}

// 6. Inversion generators: taken out, they set the centre code (2 at the
// origin wins) and, away from the origin, the centre (half the translation
// on its twelfths) and inv_t, the inversion's translation in twelfths.
void take_inversions(int N, rot_list& rot, tr_list& tr, int32_t& centre, f3& centre_coord,
                     vec3<int32_t>& inv_t) {
  inv_t = {0, 0, 0};
  for (int k = 0; k < N; ++k) {
    const size_t sk = static_cast<size_t>(k);
    if (rot[sk] != minus_rot) continue;
    const vec3<int32_t> T = to12(tr[sk]);
    if (T == vec3<int32_t>{0, 0, 0}) {
      centre = 2;
      inv_t = T;
    } else if (centre != 2) {
      centre = 0;
      inv_t = {mod12(T[0]), mod12(T[1]), mod12(T[2])};
      for (int c = 0; c < 3; ++c) centre_coord[c] = tr[sk][c] / 2.0f;
    }
    drop(rot, tr, k);
  }
}

// 7. The generators left close up in their order; their number.
int compact(int N, rot_list& rot, tr_list& tr) {
  int g = 0;
  for (int k = 0; k < N; ++k) {
    if (is_zero(rot[static_cast<size_t>(k)])) continue;
    rot[static_cast<size_t>(g)] = rot[static_cast<size_t>(k)];
    tr[static_cast<size_t>(g)] = tr[static_cast<size_t>(k)];
    ++g;
  }
  for (int k = g; k < N; ++k) drop(rot, tr, k);
  return g;
}

enum class closure_end { closed, overflow, failed };

// 8-10. The table of the g generators, their powers, then products of pairs
// until none is new. `overflow`: the table would outgrow its room while
// products are stored; `failed`: while powers are (error pair set).
closure_end close_generators(const closure_lattice& L, const rot_list& rot, const tr_list& tr, int g,
                             std::vector<seitz>& table) {
  // 8. Table.
  table.clear();
  table.push_back(seitz{unit_rot, {0, 0, 0}});
  for (int k = 0; k < g; ++k) {
    seitz s{rot[static_cast<size_t>(k)], to12(tr[static_cast<size_t>(k)])};
    for (auto& x : s.t) x = mod12(x);
    table.push_back(s);
  }
  // 9. Powers of the generators.
  const size_t t0 = table.size();
  for (size_t i = 1; i < t0; ++i) {
    const seitz m1 = table[i];
    const int code = axes_rotation(m1.r);
    const int q = code == -1 ? 2 : code == -3 ? 6 : std::abs(code);
    seitz m2{unit_rot, {0, 0, 0}};
    for (int p = 1; p < q; ++p) {
      m2 = seitz_mul(m2, m1);
      if (present_gen(L, table, m2)) continue;
      reduce_gen(L, m2.t);
      if (static_cast<int>(table.size()) >= table_cap) {
        set_err(" Dimension of Table exceeded (I)");
        return closure_end::failed;
      }
      table.push_back(m2);
    }
  }
  // 10. Products until closed.
  if (table.size() <= 1) return closure_end::closed;
  for (;;) {
    const size_t t1 = table.size();
    for (size_t i = 0; i < t1; ++i)
      for (size_t j = i; j < t1; ++j) {
        seitz m2 = seitz_mul(table[i], table[j]);
        reduce_gen(L, m2.t);
        if (present_gen(L, table, m2)) continue;
        if (static_cast<int>(table.size()) >= table_cap) return closure_end::overflow;
        table.push_back(m2);
      }
    if (table.size() == t1) return closure_end::closed;
  }
}

// 11. The reduced set: with the inversion in the table, the first operator
// of each pair +R / -R is kept, and the first inversion fixes a centre not
// known yet.
std::vector<seitz> reduced_set(const std::vector<seitz>& table, int32_t& centre, f3& centre_coord) {
  int inv = -1;
  for (size_t k = 0; k < table.size() && inv < 0; ++k)
    if (table[k].r == minus_rot) inv = static_cast<int>(k);
  if (inv < 0) return table;
  std::vector<seitz> reduced;
  for (const seitz& e : table) {
    bool seen = false;
    for (const seitz& r : reduced)
      if (r.r == neg(e.r)) seen = true;
    if (!seen) reduced.push_back(e);
  }
  if (centre == 1) {
    const seitz& e = table[static_cast<size_t>(inv)];
    if (e.t == vec3<int32_t>{0, 0, 0}) {
      centre = 2;
    } else {
      centre = 0;
      for (int c = 0; c < 3; ++c) centre_coord[c] = (static_cast<float>(e.t[c]) / 12.0f) / 2.0f;
    }
  }
  return reduced;
}

}  // namespace

void get_so_from_gener(int32_t& crystal_system, int32_t& centre, int32_t& lattice_code,
                       int32_t& n, std::vector<mat3<int32_t>>& rot, std::vector<vec3<float>>& tr,
                       std::string& lattice_symbol, vec3<float>& centre_coord, int32_t& num_gen,
                       std::string& lattice_letter, int32_t* n_centring,
                       Mat<float>* centring_vectors) {
  // 1. Entry.
  if (centring_vectors) *centring_vectors = Mat<float>();
  const int N = std::max(0, std::min<int>(n, static_cast<int>(std::min(rot.size(), tr.size()))));
  crystal_system = 0;
  centre = 1;
  lattice_code = 0;
  centre_coord = f3{};
  lattice_symbol.clear();
  lattice_letter.clear();
  nlat = 0;
  for (auto& r : ltr) r.fill(0.0f);
  // Every translation goes to its nearest twelfth within the cell before
  // anything is decided on it: 0.4998 is 1/2, 0.333 is 1/3, and -0.0003 and
  // 0.9997 are 0. The pure translations and the centre keep these values.
  for (int k = 0; k < N; ++k) tr[static_cast<size_t>(k)] = fractions_of(cell_twelfths(tr[static_cast<size_t>(k)]));
  // 2-3. Generators paired, pure translations taken out.
  pair_generators(N, rot, tr);
  one_inversion(N, rot, tr);
  std::vector<f3> pure = take_pure_translations(N, rot, tr);

  // Rounds of steps 4 to 10, each from the generators as prepared: the
  // translations that a round's operators imply (two operators with one
  // rotation whose translations differ by no lattice vector, the conjugates
  // of the centring vectors and, with an inversion generator, the products
  // with the inversion) join the pure translations, and the next round
  // starts with them. A table that overflows while it holds such a
  // translation starts again before the overflow is reported.
  const rot_list prep_rot(rot.begin(), rot.begin() + N);
  const tr_list prep_tr(tr.begin(), tr.begin() + N);
  std::vector<seitz> table;
  closure_lattice L;
  for (;;) {
    std::copy(prep_rot.begin(), prep_rot.end(), rot.begin());
    std::copy(prep_tr.begin(), prep_tr.end(), tr.begin());
    centre = 1;
    centre_coord = f3{};
    if (!set_closure_lattice(pure, L, lattice_code, lattice_letter, n_centring, centring_vectors)) return;
    vec3<int32_t> inv_t{};
    take_inversions(N, rot, tr, centre, centre_coord, inv_t);
    const int g = compact(N, rot, tr);
    if (g > 23) {
      set_err(" Dimension of Table exceeded (I)");
      return;
    }
    num_gen = g;
    const closure_end end = close_generators(L, rot, tr, g, table);
    if (end == closure_end::failed) return;
    const std::vector<vec3<int32_t>> implied = implied_translations(L, table, centre != 1, inv_t);
    if (end == closure_end::overflow && implied.empty()) {
      set_err(table_overflow_message(static_cast<int>(table.size()) + 1));
      return;
    }
    if (implied.empty()) break;
    for (const vec3<int32_t>& d : implied) {
      // The store of the lattice (192 columns); repeats count here, the
      // bound on distinct vectors is get_centring_vectors' own.
      if (pure.size() >= 191) {
        set_err(too_many_centring_message());
        return;
      }
      pure.push_back({static_cast<float>(d[0]) / 12.0f, static_cast<float>(d[1]) / 12.0f,
                      static_cast<float>(d[2]) / 12.0f});
    }
  }

  // 11. Results.
  const std::vector<seitz> reduced = reduced_set(table, centre, centre_coord);
  if (reduced.size() > 24) {
    set_err(table_overflow_message(static_cast<int>(reduced.size())));
    return;
  }
  n = static_cast<int32_t>(reduced.size());
  if (rot.size() < reduced.size()) rot.resize(reduced.size());
  if (tr.size() < reduced.size()) tr.resize(reduced.size());
  for (size_t k = 0; k < reduced.size(); ++k) {
    rot[k] = reduced[k].r;
    for (int c = 0; c < 3; ++c) tr[k][c] = static_cast<float>(reduced[k].t[c]) / 12.0f;
  }

  // 12. Crystal system and lattice symbol.
  std::string family;
  get_crystal_system_r_op(n, std::span<const i3>(rot.data(), static_cast<size_t>(n)), crystal_system, family);
  lattice_symbol = family + red[static_cast<size_t>(lattice_code - 1)];
}

// ------------------------------------------------------------ fixed lists

void get_so_from_fix(int32_t& system_code, int32_t& centred, int32_t& lattice_index,
                     int32_t n_ops, std::span<const mat3<int32_t>> rot,
                     std::span<const vec3<float>> tr, std::string& lattice_symbol,
                     vec3<float>& inversion_centre, std::string& lattice_letter,
                     std::optional<std::string_view> given_lattice) {
  system_code = 0;
  centred = 1;
  lattice_index = 0;
  inversion_centre = f3{};
  lattice_symbol.clear();
  const int n = std::max(0, std::min<int>(n_ops, static_cast<int>(std::min(rot.size(), tr.size()))));
  lattice_letter.clear();
  if (given_lattice && !given_lattice->empty()) {
    const char c = (*given_lattice)[0];
    if (c != 'P' && c != 'p' && c != ' ') lattice_letter = std::string(1, c);
  }
  // The list is taken as given; its translations are decided on their
  // nearest twelfths within the cell (x+1,y,z is the identity, 0.333 is 1/3).
  const i3 I = identity3(), mI = neg(I);
  const vec3<int32_t> none{0, 0, 0};
  if (lattice_letter.empty()) {
    std::vector<f3> pure;
    for (int k = 0; k < n; ++k) {
      const vec3<int32_t> T = cell_twelfths(tr[static_cast<size_t>(k)]);
      if (rot[static_cast<size_t>(k)] == I && T != none) pure.push_back(fractions_of(T));
    }
    Mat<float> latc;
    int32_t count = 0;
    if (!lattice_from_translations(pure, lattice_letter, lattice_index, latc, count)) return;
    latsym(lattice_letter, count, &latc);
  } else {
    Mat<float> none(3, 0);
    latsym(lattice_letter, 0, &none);
    lattice_index = inlat;
  }
  // Inversion.
  for (int k = 0; k < n; ++k) {
    if (rot[static_cast<size_t>(k)] != mI) continue;
    const vec3<int32_t> T = cell_twelfths(tr[static_cast<size_t>(k)]);
    if (T != none) {
      centred = 0;
      const f3 t = fractions_of(T);
      for (int c = 0; c < 3; ++c) inversion_centre[c] = t[c] / 2.0f;
    } else {
      centred = 2;
    }
  }
  // Classification on the reduced set of the list.
  std::vector<i3> reduced;
  for (int k = 0; k < n; ++k) {
    const i3& r = rot[static_cast<size_t>(k)];
    bool seen = false;
    for (const i3& o : reduced)
      if (o == r || (centred != 1 && o == neg(r))) seen = true;
    if (!seen) reduced.push_back(r);
  }
  const bool e = err_symm;
  const std::string em = err_symm_mess;
  std::string family;
  get_crystal_system_r_op(static_cast<int32_t>(reduced.size()), reduced, system_code, family);
  if (e) err_symm = e, err_symm_mess = em;
  if (lattice_index >= 1 && lattice_index <= 8)
    lattice_symbol = family + red[static_cast<size_t>(lattice_index - 1)];
}

}  // namespace kvx_crystallographic_symmetry
