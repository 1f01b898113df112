// Groups from generators and from complete operator lists: the generator
// check, the lattice of the pure translations, and the closure of the
// generators into the reduced set (exact arithmetic in 24ths).
#include <algorithm>
#include <cmath>

#include "KVX_Base/format.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

// The code of a lattice letter: a conventional letter's from the centring
// table, 8 for Z; 0 for any other.
int32_t lattice_code(char letter) {
  if (const conventional_centring* c = conventional_centring_of(letter)) return c->code;
  return letter == 'Z' ? 8 : 0;
}

// Centring vectors in 24ths as the columns of a real matrix of 192
// columns (the centring state's and get_centring_vectors' form).
Mat<float> as_columns(std::span<const vec3<int32_t>> vecs) {
  Mat<float> m(3, 192, 0.0f);
  for (size_t k = 0; k < vecs.size() && k < 192; ++k) {
    const f3 v = fractions_of(vecs[k]);
    for (int i = 0; i < 3; ++i) m(i, static_cast<int>(k)) = v[static_cast<size_t>(i)];
  }
  return m;
}

}  // namespace

std::string detail::table_overflow_message(int count) {
  if constexpr (kvx_base::editor_form) return " Dimension of Table exceeded (II)";
  return " Dimension of Table exceeded (II): " + kvx_base::fmt_i(count, 5);
}

bool detail::lattice_from_translations(const std::vector<vec3<int32_t>>& pure, std::string& letter,
                                       int32_t& code, centring_points& lattice) {
  lattice = exact_centring_points(std::vector<vec3<int32_t>>{});
  if (pure.size() > 191) {  // the columns of the centring list; repeats are counted here
    set_err(too_many_centring_message());
    return false;
  }
  if (pure.empty()) {
    letter = "P";
    code = 1;
    return true;
  }
  // One conventional type for every translation keeps its letter.
  char type = conventional_letter_of(pure.front());
  for (const vec3<int32_t>& t : pure)
    if (conventional_letter_of(t) != type) type = ' ';
  if (type != ' ') {
    const conventional_centring* conv = conventional_centring_of(type);
    letter = std::string(1, type);
    code = conv->code;
    lattice = exact_centring_points(*conv);
    return true;
  }
  // Any other combination is closed and named by get_centring_vectors.
  Mat<float> latc = as_columns(pure);
  int32_t count = static_cast<int32_t>(pure.size());
  get_centring_vectors(count, latc, letter);
  if (err_symm) return false;
  code = letter.empty() ? 0 : lattice_code(letter[0]);
  if (code == 0) {
    set_err(" Lattice Type couldn't be determined");
    return false;
  }
  if (code != 8) {
    // A conventional centring reached by the closure: its own vectors.
    lattice = exact_centring_points(*conventional_centring_of(letter[0]));
    return true;
  }
  std::vector<vec3<int32_t>> vecs;
  for (int k = 0; k < count; ++k) vecs.push_back(cell_steps({latc(0, k), latc(1, k), latc(2, k)}));
  lattice = exact_centring_points(std::move(vecs));
  return true;
}

// ------------------------------------------------------------ generator check

namespace {

// The terms of a packed, lower-cased field that hold a letter, with their
// signs and in their order: the translation terms, however many, left out
// (the check reads the rotation only). "1/2-x" gives "-x", "x-y+1/4+1/4"
// gives "x-y".
std::string letter_terms(std::string_view field) {
  std::string out;
  for (size_t start = 0; start < field.size();) {
    size_t end = field.find_first_of("+-", start + 1);
    if (end == std::string_view::npos) end = field.size();
    const std::string_view term = field.substr(start, end - start);
    if (term.find_first_of("xyz") != std::string_view::npos) out += term;
    start = end;
  }
  if (!out.empty() && out[0] == '+') out.erase(0, 1);
  return out;
}

}  // namespace

void check_generator(std::string_view text, bool& ok, std::string* symbol) {
  init_err_symm();
  ok = false;
  // The text must read as an operator text, as the builder reads it: a
  // text the reader refuses keeps the reader's message (" The above
  // operator is wrong: ..." for a fourth field or a malformed number).
  {
    i3 rot{};
    f3 tr{};
    read_xsym(text, 1, rot, &tr, false);
    if (err_symm) return;
  }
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
  mat3<float> m{};
  for (int r = 0; r < 3; ++r) {
    const std::string c = letter_terms(kvx_base::lower(packed(comp[r])));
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

// Pure translations of the group that the lattice does not hold yet, each
// once, reduced into 0..23.
std::vector<vec3<int32_t>> implied_translations(const centring_points& L, const std::vector<seitz>& table,
                                                bool inversion, const vec3<int32_t>& inv_t) {
  std::vector<seitz> all = table;
  if (inversion) {
    const seitz inv{inversion_rotation, inv_t};
    for (const seitz& e : table) all.push_back(seitz_mul(inv, e));
  }
  std::vector<vec3<int32_t>> found;
  auto note = [&](const vec3<int32_t>& d) {
    const vec3<int32_t> r = {mod_grid(d[0]), mod_grid(d[1]), mod_grid(d[2])};
    if (L.holds(r)) return;
    for (const vec3<int32_t>& f : found)
      if (same_translation(f, r)) return;
    found.push_back(r);
  };
  // Two operators with one rotation.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (same_rotation(all[i].r, all[j].r)) note(cell_difference(all[j].t, all[i].t));
  // Products: the table is closed by construction; with the inversion the
  // products of the two halves are compared with the operator of their
  // rotation.
  if (inversion) {
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i < table.size() ? table.size() : 0; j < all.size(); ++j) {
        const seitz p = seitz_mul(all[i], all[j]);
        for (const seitz& e : all) {
          if (!same_rotation(e.r, p.r)) continue;
          note(cell_difference(p.t, e.t));
          break;
        }
      }
    }
  }
  // The centring vectors carried by every rotation.
  for (const seitz& e : all) {
    for (const vec3<int32_t>& c : L.vectors()) note(rotated_steps(e.r, c));
  }
  return found;
}

// The generators while they are prepared: operators in the exact form; a
// dropped generator has the zero rotation and translation.
using gen_list = std::vector<seitz>;

bool plain(const i3& r) { return is_zero(r) || same_rotation(r, unit_rotation) || same_rotation(r, inversion_rotation); }

// 2. Pairs with equal rotations: the second is the same operator (dropped)
// or a pure translation. Pairs with opposite rotations: the second becomes
// the inversion. Generators whose rotation is zero, the identity or the
// inversion take no part.
void pair_generators(gen_list& g) {
  for (size_t i = 0; i < g.size(); ++i)
    for (size_t j = i + 1; j < g.size() && !plain(g[i].r); ++j) {
      if (plain(g[j].r)) continue;
      const vec3<int32_t> T = g[i].t, U = g[j].t;
      if (same_rotation(g[j].r, g[i].r)) {
        if (same_translation(U, T)) g[j] = seitz{};
        else g[j] = seitz{unit_rotation, cell_difference(U, T)};
      } else if (same_rotation(g[j].r, neg(g[i].r))) {
        g[j] = seitz{inversion_rotation, same_translation(T, U) ? null_t : cell_sum(T, U)};
      }
    }
}

// Two inversions with different translations hold the pure translation
// between them, which the lattice must receive: one inversion is kept (the
// first at the origin, else the first), each other one becomes that
// translation, or is dropped when it is the same operator.
void one_inversion(gen_list& g) {
  size_t ref = g.size();
  for (size_t k = 0; k < g.size() && ref == g.size(); ++k)
    if (same_rotation(g[k].r, inversion_rotation) && is_zero(g[k].t)) ref = k;
  for (size_t k = 0; k < g.size() && ref == g.size(); ++k)
    if (same_rotation(g[k].r, inversion_rotation)) ref = k;
  if (ref == g.size()) return;
  for (size_t k = 0; k < g.size(); ++k) {
    if (k == ref || !same_rotation(g[k].r, inversion_rotation)) continue;
    const vec3<int32_t> D = cell_difference(g[k].t, g[ref].t);
    g[k] = is_zero(D) ? seitz{} : seitz{unit_rotation, D};
  }
}

// 3. Pure translations, taken out of the generators (a translation of a
// whole cell is no centring, and -1/4 is the centring vector 3/4).
std::vector<vec3<int32_t>> take_pure_translations(gen_list& g) {
  std::vector<vec3<int32_t>> pure;
  for (seitz& s : g) {
    if (!same_rotation(s.r, unit_rotation)) continue;
    if (!is_zero(s.t)) pure.push_back(s.t);
    s = seitz{};
  }
  return pure;
}

// 4-5. The lattice of the pure translations, its centring vectors in
// 24ths, the optional outputs and the module's centring state. False
// with the error pair set when the lattice cannot be described.
bool set_closure_lattice(const std::vector<vec3<int32_t>>& pure, centring_points& L, int32_t& lattice_code,
                         std::string& lattice_letter, int32_t* n_centring, Mat<float>* centring_vectors) {
  std::string letter;
  int32_t code = 0;
  if (!lattice_from_translations(pure, letter, code, L)) return false;
  lattice_code = code;
  lattice_letter = letter;
  const std::span<const vec3<int32_t>> vecs = L.vectors();
  const int32_t count = static_cast<int32_t>(vecs.size());
  const Mat<float> latc = as_columns(vecs);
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
// in 24ths) and inv_t, the inversion's translation.
void take_inversions(gen_list& g, int32_t& centre, f3& centre_coord, vec3<int32_t>& inv_t) {
  inv_t = null_t;
  for (seitz& s : g) {
    if (!same_rotation(s.r, inversion_rotation)) continue;
    if (is_zero(s.t)) {
      centre = 2;
      inv_t = null_t;
    } else if (centre != 2) {
      centre = 0;
      inv_t = s.t;
      const f3 t = fractions_of(s.t);
      for (int c = 0; c < 3; ++c) centre_coord[c] = t[c] / 2.0f;
    }
    s = seitz{};
  }
}

// 7. The generators left close up in their order.
gen_list compact(const gen_list& g) {
  gen_list kept;
  for (const seitz& s : g)
    if (!is_zero(s.r)) kept.push_back(s);
  return kept;
}

enum class closure_end { closed, overflow, failed };

// 8-10. The table of the generators (given empty), their powers, then the
// shared closure under products of pairs. `overflow`: the table would
// outgrow its room while products are stored; `failed`: while powers are
// (error pair set).
closure_end close_generators(const centring_points& L, const gen_list& gens, seitz_table& table) {
  // 8. Table.
  table.push_back(identity_op);
  for (const seitz& g : gens) table.push_back(g);
  // 9. Powers of the generators.
  const size_t t0 = table.size();
  for (size_t i = 1; i < t0; ++i) {
    const seitz m1 = table[i];
    const int code = axes_rotation(m1.r);
    const int q = code == -1 ? 2 : code == -3 ? 6 : std::abs(code);
    seitz m2 = identity_op;
    for (int p = 1; p < q; ++p) {
      m2 = seitz_mul(m2, m1);
      if (table.holds(L, m2)) continue;
      reduce_translation(L.reduction(), m2.t);
      if (table.size() >= seitz_table_room) {
        set_err(" Dimension of Table exceeded (I)");
        return closure_end::failed;
      }
      table.push_back(m2);
    }
  }
  // 10. Products until closed.
  if (table.size() <= 1) return closure_end::closed;
  return close_seitz_table(table, L, seitz_table_room) ? closure_end::closed : closure_end::overflow;
}

// 11. The reduced set: with the inversion in the table, the first operator
// of each pair +R / -R is kept, and the first inversion fixes a centre not
// known yet.
std::vector<seitz> reduced_set(const std::vector<seitz>& table, int32_t& centre, f3& centre_coord) {
  const seitz* inv = nullptr;
  for (const seitz& e : table)
    if (inv == nullptr && same_rotation(e.r, inversion_rotation)) inv = &e;
  if (inv == nullptr) return table;
  std::vector<seitz> reduced;
  for (const seitz& e : table) {
    const i3 minus = neg(e.r);
    bool seen = false;
    for (const seitz& r : reduced) seen = seen || same_rotation(r.r, minus);
    if (!seen) reduced.push_back(e);
  }
  if (centre == 1) {
    centre = is_zero(inv->t) ? 2 : 0;
    if (centre == 0) {
      const f3 t = fractions_of(inv->t);
      for (int c = 0; c < 3; ++c) centre_coord[c] = t[c] / 2.0f;
    }
  }
  return reduced;
}

// Operators written back as rotations and real translations, from index 0;
// the places after them, up to `clear`, are zeroed.
void write_ops(const std::vector<seitz>& ops, std::vector<mat3<int32_t>>& rot, std::vector<vec3<float>>& tr,
               size_t clear) {
  if (rot.size() < ops.size()) rot.resize(ops.size());
  if (tr.size() < ops.size()) tr.resize(ops.size());
  for (size_t k = 0; k < ops.size(); ++k) {
    rot[k] = ops[k].r;
    tr[k] = fractions_of(ops[k].t);
  }
  for (size_t k = ops.size(); k < clear && k < rot.size() && k < tr.size(); ++k) {
    rot[k] = i3{};
    tr[k] = f3{};
  }
}

}  // namespace

void get_so_from_gener(int32_t& crystal_system, int32_t& centre, int32_t& lattice_code,
                       int32_t& n, std::vector<mat3<int32_t>>& rot, std::vector<vec3<float>>& tr,
                       std::string& lattice_symbol, vec3<float>& centre_coord, int32_t& num_gen,
                       std::string& lattice_letter, int32_t* n_centring,
                       Mat<float>* centring_vectors) {
  // 1. Entry.
  if (centring_vectors) *centring_vectors = Mat<float>();
  const size_t N = static_cast<size_t>(std::max(0, std::min<int>(n, static_cast<int>(std::min(rot.size(), tr.size())))));
  crystal_system = 0;
  centre = 1;
  lattice_code = 0;
  centre_coord = f3{};
  lattice_symbol.clear();
  lattice_letter.clear();
  nlat = 0;
  for (auto& r : ltr) r.fill(0.0f);
  // The generators in the exact form: every translation goes to its nearest
  // 24th within the cell before anything is decided on it (0.4998 is
  // 1/2, 0.333 is 1/3, -0.0003 and 0.9997 are 0); the pure translations and
  // the centre keep these values.
  gen_list prepared(N);
  for (size_t k = 0; k < N; ++k) prepared[k] = seitz{rot[k], cell_steps(tr[k])};
  // 2-3. Generators paired, pure translations taken out.
  pair_generators(prepared);
  one_inversion(prepared);
  std::vector<vec3<int32_t>> pure = take_pure_translations(prepared);

  // Rounds of steps 4 to 10, each from the generators as prepared: the
  // translations that a round's operators imply (two operators with one
  // rotation whose translations differ by no lattice vector, the conjugates
  // of the centring vectors and, with an inversion generator, the products
  // with the inversion) join the pure translations, and the next round
  // starts with them. A table that overflows while it holds such a
  // translation starts again before the overflow is reported. On a failure
  // rot and tr hold the generators as far as they were prepared.
  std::vector<seitz> closed;
  centring_points L;
  for (;;) {
    centre = 1;
    centre_coord = f3{};
    gen_list g = prepared;
    if (!set_closure_lattice(pure, L, lattice_code, lattice_letter, n_centring, centring_vectors)) {
      write_ops(g, rot, tr, N);
      return;
    }
    vec3<int32_t> inv_t{};
    take_inversions(g, centre, centre_coord, inv_t);
    const gen_list gens = compact(g);
    write_ops(gens, rot, tr, N);
    if (gens.size() > 23) {
      set_err(" Dimension of Table exceeded (I)");
      return;
    }
    num_gen = static_cast<int32_t>(gens.size());
    seitz_table table;
    const closure_end end = close_generators(L, gens, table);
    if (end == closure_end::failed) return;
    closed.assign(table.begin(), table.end());
    const std::vector<vec3<int32_t>> implied = implied_translations(L, closed, centre != 1, inv_t);
    if (end == closure_end::overflow && implied.empty()) {
      set_err(table_overflow_message(static_cast<int>(closed.size()) + 1));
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
      pure.push_back(d);
    }
  }

  // 11. Results.
  const std::vector<seitz> reduced = reduced_set(closed, centre, centre_coord);
  if (reduced.size() > 24) {
    set_err(table_overflow_message(static_cast<int>(reduced.size())));
    return;
  }
  n = static_cast<int32_t>(reduced.size());
  write_ops(reduced, rot, tr, 0);

  // 12. Crystal system and lattice symbol.
  std::string family;
  get_crystal_system_r_op(n, std::span<const i3>(rot.data(), static_cast<size_t>(n)), crystal_system, family);
  lattice_symbol = family + lattice_letter_of_code(lattice_code);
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
  // nearest 24ths within the cell (x+1,y,z is the identity, 0.333 is 1/3).
  if (lattice_letter.empty()) {
    std::vector<vec3<int32_t>> pure;
    for (int k = 0; k < n; ++k) {
      const vec3<int32_t> T = cell_steps(tr[static_cast<size_t>(k)]);
      if (same_rotation(rot[static_cast<size_t>(k)], unit_rotation) && !is_zero(T)) pure.push_back(T);
    }
    centring_points lattice;
    if (!lattice_from_translations(pure, lattice_letter, lattice_index, lattice)) return;
    const Mat<float> latc = as_columns(lattice.vectors());
    latsym(lattice_letter, static_cast<int32_t>(lattice.vectors().size()), &latc);
  } else {
    Mat<float> none(3, 0);
    latsym(lattice_letter, 0, &none);
    lattice_index = inlat;
  }
  // Inversion.
  for (int k = 0; k < n; ++k) {
    if (!same_rotation(rot[static_cast<size_t>(k)], inversion_rotation)) continue;
    const vec3<int32_t> T = cell_steps(tr[static_cast<size_t>(k)]);
    if (!is_zero(T)) {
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
    lattice_symbol = family + lattice_letter_of_code(lattice_index);
}

}  // namespace kvx_crystallographic_symmetry
