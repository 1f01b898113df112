// Helpers shared by the topic files of the symmetry module (not public).
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Symmetry.h"

namespace kvx_symmetry_tables {
struct spgr_info_row;
}

namespace kvx_crystallographic_symmetry::detail {

using i3 = mat3<int32_t>;
using f3 = vec3<float>;

inline void set_err(std::string_view text) {
  kvx_base::set_error(err_symm, err_symm_mess, text);
}

// A text field of declared length: cut to len, trailing blanks dropped.
inline std::string cut(std::string_view s, int len) {
  if (static_cast<int>(s.size()) > len) s = s.substr(0, static_cast<size_t>(len));
  return kvx_base::trimmed(s);
}

// The terms of a row of rotation entries -1, 0 and 1 as the operator texts
// put them: "+x" or "-x" for each entry that is not 0, the "+" that would
// lead the field left out. Indexed by 9 (c1 + 1) + 3 (c2 + 1) + (c3 + 1).
struct unit_row {
  char text[8];
  uint8_t len;
};
inline constexpr std::array<unit_row, 27> unit_rows = [] {
  std::array<unit_row, 27> rows{};
  for (int k = 0; k < 27; ++k) {
    const int c[3] = {k / 9 - 1, k / 3 % 3 - 1, k % 3 - 1};
    unit_row& u = rows[static_cast<size_t>(k)];
    for (int j = 0; j < 3; ++j) {
      if (c[j] == 0) continue;
      if (c[j] < 0 || u.len > 0) u.text[u.len++] = c[j] < 0 ? '-' : '+';
      u.text[u.len++] = "xyz"[j];
    }
  }
  return rows;
}();

// Character at 1-based position p of s, blank beyond its end.
inline char at(std::string_view s, int p) {
  return (p >= 1 && p <= static_cast<int>(s.size())) ? s[static_cast<size_t>(p - 1)] : ' ';
}

// kvx_base::upper_char, inline for the loops over a symbol's characters.
inline char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Every blank removed.
inline std::string packed(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

inline std::string left(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

inline constexpr i3 unit_rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
inline constexpr i3 inversion_rotation = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
inline i3 identity3() { return unit_rotation; }
inline i3 neg(const i3& a) {
  i3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = -a[i][j];
  return m;
}
inline bool is_zero(const i3& a) { return a == i3{}; }
// Equality of rotations and of translations in 24ths, entry by entry:
// std::array's == compiles to calls of memcmp for these small arrays, and
// the Hall reader took twice as long with it (benchmark row
// hall_ops/P21/c, 380 against 180 ns).
inline bool same_rotation(const i3& a, const i3& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a[i][j] != b[i][j]) return false;
  return true;
}
inline bool same_translation(const vec3<int32_t>& a, const vec3<int32_t>& b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
inline bool is_zero(const vec3<int32_t>& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }
inline i3 mul(const i3& a, const i3& b) {
  i3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The low 32 bits, as 32-bit arithmetic gives them: each product fits
      // in 64 bits, their sum may not (rotations read from unchecked texts,
      // multiplied again and again), so it is summed modulo 2^64.
      uint64_t s = 0;
      for (int k = 0; k < 3; ++k) s += static_cast<uint64_t>(static_cast<int64_t>(a[i][k]) * b[k][j]);
      m[i][j] = kvx_base::wrap32(static_cast<int64_t>(s));
    }
  return m;
}
// R*t in single precision, accumulated over j = 1..3.
inline f3 mul(const i3& r, const f3& t) {
  f3 v{};
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) s += static_cast<float>(r[i][j]) * t[j];
    v[i] = s;
  }
  return v;
}
// The low 32 bits of the determinant, as 32-bit arithmetic gives them;
// worked modulo 2^64, where nothing overflows whatever the entries.
inline int32_t det(const i3& a) {
  auto u = [&](int i, int j) { return static_cast<uint64_t>(static_cast<int64_t>(a[i][j])); };
  const uint64_t d = u(0, 0) * (u(1, 1) * u(2, 2) - u(1, 2) * u(2, 1)) -
                     u(0, 1) * (u(1, 0) * u(2, 2) - u(1, 2) * u(2, 0)) +
                     u(0, 2) * (u(1, 0) * u(2, 1) - u(1, 1) * u(2, 0));
  return kvx_base::wrap32(static_cast<int64_t>(d));
}
inline int32_t trace(const i3& a) {
  return kvx_base::wrap32(static_cast<int64_t>(a[0][0]) + a[1][1] + a[2][2]);
}

// Reduction into the cell, in single precision: (u + 10) - int(u + 10).
// Below 2^23 in magnitude the floor is the truncation, one less for a
// negative non-integer (w is never -0: u + 10 is +0 at the least). An
// infinite or NaN w fails that first test and gives 0.
inline float frac1(float u) {
  float w = u + 10.0f;
  if (std::fabs(w) < 8388608.0f) {
    float f = static_cast<float>(static_cast<int32_t>(w));
    if (f > w) f -= 1.0f;
    return w - f;
  }
  if (!std::isfinite(w)) return 0.0f;
  return w - std::floor(w);
}
inline f3 frac(const f3& v) { return {frac1(v[0]), frac1(v[1]), frac1(v[2])}; }

// ---- Translations on the grid of 24ths ----

// Every decision on a translation is taken on a grid of 24ths of the cell
// edges: halves, thirds, quarters, sixths, eighths and twelfths are exact on
// it, and so are the Hall notation's shifts. A translation component is a
// number of steps of 1/24.
inline constexpr int32_t grid = 24;
// A component within this distance of a multiple of 1/24 is that multiple: a
// print of any multiple to two decimals or more lies within 0.005 of it
// (0.33, 0.13, 0.125, 0.4998); the multiples are 0.0417 apart.
inline constexpr double grid_tolerance = 0.006;

// Reduction of steps into the cell, 0..23 (a true modulo for any value).
inline int32_t mod_grid(int32_t x) {
  int32_t r = x % grid;
  return r < 0 ? r + grid : r;
}

// Nearest number of steps of t, halves away from zero; 0 when t is not
// finite or the number lies beyond 32 bits (as kvx_base::nint gives it).
// Inline, as every comparison of two operator lists takes it for each
// component: 24 t is exact in double, and so is 24 t +- 1/2.
inline int32_t grid_steps(float t) {
  const double x = grid * static_cast<double>(t);
  if (!(x > -2147483648.5 && x < 2147483647.5)) return 0;
  return static_cast<int32_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}
// Whether t lies within grid_tolerance of its nearest step k.
inline bool on_grid(float t, int32_t& k) {
  k = grid_steps(t);
  return std::fabs(static_cast<double>(t) - static_cast<double>(k) / grid) <= grid_tolerance;
}

// A translation as every decision on it takes it: each component to its
// nearest step, reduced into the cell (0..23).
inline vec3<int32_t> cell_steps(const vec3<float>& t) {
  return {mod_grid(grid_steps(t[0])), mod_grid(grid_steps(t[1])), mod_grid(grid_steps(t[2]))};
}
inline vec3<int32_t> cell_sum(const vec3<int32_t>& a, const vec3<int32_t>& b) {
  return {mod_grid(a[0] + b[0]), mod_grid(a[1] + b[1]), mod_grid(a[2] + b[2])};
}
inline vec3<int32_t> cell_difference(const vec3<int32_t>& a, const vec3<int32_t>& b) {
  return {mod_grid(a[0] - b[0]), mod_grid(a[1] - b[1]), mod_grid(a[2] - b[2])};
}
// u + r t on the grid, reduced into the cell: the translation of a product
// (u, the first factor's translation; r its rotation; t the second's),
// summed in Sum. In 64 bits by default: a rotation read from an unchecked
// text can hold entries far beyond a crystallographic one. The closure's
// numbered rotations (entries -1..1, steps 0..23) sum in 32 bits.
template <class Sum = int64_t>
inline vec3<int32_t> moved_steps(const mat3<int32_t>& r, const vec3<int32_t>& t, const vec3<int32_t>& u) {
  const auto row = [&](size_t i) {
    const Sum s = static_cast<Sum>(u[i]) + static_cast<Sum>(r[i][0]) * t[0] + static_cast<Sum>(r[i][1]) * t[1] +
                  static_cast<Sum>(r[i][2]) * t[2];
    const int32_t m = static_cast<int32_t>(s % grid);
    return m < 0 ? m + grid : m;
  };
  return {row(0), row(1), row(2)};
}
inline vec3<int32_t> rotated_steps(const mat3<int32_t>& r, const vec3<int32_t>& t) {
  return moved_steps(r, t, {0, 0, 0});
}
// Steps back in fractions (k/24 is the single-precision value of the exact
// fraction, as 1/3 read from "1/3" is).
inline float fraction_of(int32_t k) { return static_cast<float>(k) / static_cast<float>(grid); }
inline vec3<float> fractions_of(const vec3<int32_t>& k) {
  return {fraction_of(k[0]), fraction_of(k[1]), fraction_of(k[2])};
}
// Each component on its nearest step, unreduced (x+1 stays x+1).
inline vec3<float> grid_values(const vec3<float>& t) {
  return {fraction_of(grid_steps(t[0])), fraction_of(grid_steps(t[1])), fraction_of(grid_steps(t[2]))};
}
// The translation t of the operator text `text` put on the grid (each
// component its nearest step, unreduced); false, with a message naming the
// text and the component, when a component lies off the grid.
bool put_on_grid(std::string_view text, vec3<float>& t);

// Reference rotations of the Hall notation (x_2, y_2, z_2, x_3, ... x_2p,
// ..., z_2pp, xyz_3) with order, axis code and second axis code.
struct hall_ref {
  i3 rot;
  int order;
  char axis;
  char axis2;
};
extern const std::array<hall_ref, 19> hall_refs;
// Translation letters of the Hall notation and their vectors in 24ths, in
// the order the symbol writer tries them.
struct hall_translation {
  char letter;
  vec3<int32_t> t;
};
inline constexpr std::array<hall_translation, 8> hall_translations = {{
    {'n', {12, 12, 12}}, {'a', {12, 0, 0}}, {'b', {0, 12, 0}}, {'c', {0, 0, 12}},
    {'d', {6, 6, 6}},    {'u', {6, 0, 0}},  {'v', {0, 6, 0}},  {'w', {0, 0, 6}},
}};
const i3& ref_rot(int order, char axis, char axis2);

// The exact form of an operator inside the module (the Seitz form): integer
// rotation r and translation t in 24ths of the cell edges, x' = r x + t/24.
struct seitz {
  i3 r{};
  vec3<int32_t> t{};
  friend bool operator==(const seitz& a, const seitz& b) {
    return same_rotation(a.r, b.r) && same_translation(a.t, b.t);
  }
};
inline constexpr vec3<int32_t> null_t{0, 0, 0};  // the null translation
inline constexpr seitz identity_op{unit_rotation, null_t};
// Product a*b with the translation reduced into 0..23.
seitz seitz_mul(const seitz& a, const seitz& b);

// ---- The conventional centrings in 24ths (centring_table.cpp) ----

// A lattice letter with its centring vectors besides the null one, each
// component in 24ths (0..23).
struct conventional_centring {
  char letter;
  int32_t code;  // the centring code: P 1, A 2, B 3, C 4, I 5, R 6, F 7
  size_t count;
  // In the order the centring state lists them.
  std::array<vec3<int32_t>, 3> vectors;
  // The same vectors in the order a reduction tries them.
  std::array<vec3<int32_t>, 3> reduction;
  std::span<const vec3<int32_t>> listed() const { return {vectors.data(), count}; }
  std::span<const vec3<int32_t>> reduction_order() const { return {reduction.data(), count}; }
};
// The entry of one of the letters P, A, B, C, I, R, F (upper case); nullptr
// for any other character.
const conventional_centring* conventional_centring_of(char letter);
// The letter of a lattice code: P, A, B, C, I, R, F for 1 to 7, Z for any
// other.
char lattice_letter_of_code(int32_t code);
// The letter whose centring vector t is ('A', 'B', 'C', 'I' or 'R', tried in
// this order; t compared exactly, unreduced), blank when none.
char conventional_letter_of(const vec3<int32_t>& t);
// Reduction of a translation in 24ths (components 0..23) by a centring:
// each vector of `order` in turn is subtracted when every component of t is
// at least its own. For a conventional letter (its reduction_order) at most
// one vector applies. The closure reduces its products so.
inline void reduce_translation(std::span<const vec3<int32_t>> order, vec3<int32_t>& t) {
  for (const vec3<int32_t>& v : order)
    if (t[0] >= v[0] && t[1] >= v[1] && t[2] >= v[2])
      for (int i = 0; i < 3; ++i) t[i] -= v[i];
}
// The translation of the coset of t (components 0..23) by a centring with
// the smallest sum of components: t, or t - v reduced into 0..23 for a
// vector v of `vectors` (a letter's listed vectors), the first of equal sums
// (t before any). The Hall symbol writer spells a translation from it: the
// smallest components take the fewest letters.
// It takes a vector whose subtraction wraps a component, reduce_translation
// never does, so the two differ for I and R (for A, B and C they agree; for
// F equal sums can pick another vector than the reduction order would): I
// takes (12,0,12) to (0,12,0) and (18,18,6) to (6,6,18), which
// reduce_translation keeps. Neither choice serves both uses. The closure's
// is the translation a record stores: I 21 21 21 holds -x,y+1/2,-z+1/2,
// which this rule would store as -x+1/2,y,-z. The writer's is the spelling
// of a Hall symbol: the two-fold x,-y+1/2,-z+1/2 on an I lattice is
// "I 2xa", which reduce_translation's (0,12,12) would spell "I 2xbc"; for
// -x+3/4,y,-z+3/4 it is "I 2ybuw", where (18,0,18) would need four letters
// and the writer spells a translation with three at most.
inline void least_sum_translation(std::span<const vec3<int32_t>> vectors, vec3<int32_t>& t) {
  const vec3<int32_t> given = t;
  for (const vec3<int32_t>& v : vectors) {
    const vec3<int32_t> alt = {mod_grid(given[0] - v[0]), mod_grid(given[1] - v[1]), mod_grid(given[2] - v[2])};
    if (alt[0] + alt[1] + alt[2] < t[0] + t[1] + t[2]) t = alt;
  }
}

// ---- Closure of operators in the Seitz form (closure.cpp) ----

// The lattice of centring translations that a closure or a group test works
// modulo, on the grid of 24ths. Its vectors are a conventional letter's, read
// from the centring table, or a list held here (components 0..23; any value
// is taken modulo the cell when compared). A translation d (0..23) is on it
// exactly when d is null or one of the vectors. A product's translation is
// reduced by the letter's reduction order, or by the list in its order (see
// reduce_translation).
class centring_points {
 public:
  bool holds(const vec3<int32_t>& d) const;
  // The centring vectors besides the null one.
  std::span<const vec3<int32_t>> vectors() const { return letter_ ? letter_->listed() : list(); }
  // The vectors in the order a reduction tries them.
  std::span<const vec3<int32_t>> reduction() const { return letter_ ? letter_->reduction_order() : list(); }

  friend centring_points exact_centring_points(const conventional_centring& c);
  friend centring_points exact_centring_points(std::vector<vec3<int32_t>> vectors);

 private:
  const conventional_centring* letter_ = nullptr;
  std::vector<vec3<int32_t>> list_;
  std::span<const vec3<int32_t>> list() const { return list_; }
};
// The lattice of a letter, compared exactly.
centring_points exact_centring_points(const conventional_centring& c);
// The lattice of a list of centring vectors, compared exactly (whole cells
// only when the list is empty).
centring_points exact_centring_points(std::vector<vec3<int32_t>> vectors);

// Rotations known by number to the closure (see closure.cpp), and the
// number of any other rotation.
inline constexpr size_t numbered_rotation_count = 96;
inline constexpr uint8_t other_rotation = numbered_rotation_count;
// Most operators of a closure table.
inline constexpr size_t seitz_table_room = 48;

// Operators in the Seitz form (translations 0..23) with the numbers of their
// rotations beside them.
struct seitz_table {
  std::vector<seitz> ops;
  std::vector<uint8_t> numbers;
  seitz_table() {
    ops.reserve(seitz_table_room);
    numbers.reserve(seitz_table_room);
  }
  size_t size() const { return ops.size(); }
  const seitz& operator[](size_t k) const { return ops[k]; }
  auto begin() const { return ops.begin(); }
  auto end() const { return ops.end(); }
  void push_back(const seitz& s, uint8_t n) {
    ops.push_back(s);
    numbers.push_back(n);
  }
  void push_back(const seitz& s);
  // Whether an entry has p's rotation and p's translation, or one that
  // differs from it by a lattice translation.
  // n is the number of p's rotation.
  bool holds(const centring_points& lattice, const seitz& p, uint8_t n) const;
  bool holds(const centring_points& lattice, const seitz& p) const;
};
// Closes the table under products: passes over the pairs i <= j (i from the
// second entry on), each product's translation reduced by the lattice, a
// product the table does not hold appended, until a pass appends nothing.
// The table must start with the identity, translations in 0..23. Results in
// order: the entries given, then the products in the order found. False,
// the table holding what it found, when an entry beyond `room` (at most
// seitz_table_room) would be needed.
bool close_seitz_table(seitz_table& table, const centring_points& lattice, size_t room);

// Full operator list from a reduced set: inversion images, then one block
// per centring vector (columns 2.. of lat), translations reduced into [0,1).
std::vector<symop_record> expand_ops(int n, std::span<const i3> rot, std::span<const f3> tr,
                                     int centred, const f3& centre, const Mat<float>& lat);
bool same_op_sets(const std::vector<symop_record>& a, const std::vector<symop_record>& b);
// The centring vectors of the module state, 3 x nlat.
Mat<float> current_lattice();

// Lattice of a list of pure translations in 24ths (0..23; generators or
// a complete list): a single conventional type keeps its letter; any other
// combination is closed and named by get_centring_vectors. lattice receives
// its centring vectors, compared exactly (a letter's from the centring
// table, the closed list's for Z). False with the error pair set when the
// list cannot be described.
bool lattice_from_translations(const std::vector<vec3<int32_t>>& pure, std::string& letter, int32_t& code,
                               centring_points& lattice);

// Points where the editor's build of this module differs are kept in these
// small functions.
// Most centring vectors besides the null vector (ltr holds 192 columns; the
// editor form's record has room for 12).
inline constexpr int max_centring = kvx_base::editor_form ? 11 : 191;
inline std::string too_many_centring_message() {
  return " Too many centring vectors (at most " + std::to_string(max_centring) +
         " besides the null vector)";
}
// Letters that name an unconventional centring (X not in the editor form).
inline bool z_letter(char c) {
  if constexpr (kvx_base::editor_form) return c == 'Z' || c == 'z';
  return c == 'Z' || c == 'z' || c == 'X' || c == 'x';
}
// Most operators of a group record: the editor form's record has room for
// 192; the full library's has no fixed bound.
inline constexpr int max_group_ops = kvx_base::editor_form ? 192 : 0;
inline std::string too_many_ops_message() {
  return " Too many operators for the group record (at most " + std::to_string(max_group_ops) + ")";
}
// The "GEN" route of the full library checks each generator text, writes the
// generalized Hall symbol and names the group from its derived Hall symbol;
// the editor form does none of these (the editor names the group itself).
inline constexpr bool gen_route_describes = !kvx_base::editor_form;
// Labels of a group whose derived Hall symbol no settings row holds (the
// editor form writes none).
inline void label_untabulated(spacegroup_record& group) {
  if constexpr (kvx_base::editor_form) return;
  group.hm_symbol = "Unknown";
  group.table_setting = "User-";
}
// Declared width of an operator text: the full library cuts the texts it
// writes at 50; the editor form (declared 40) never cuts one.
inline constexpr int symop_text_cut = kvx_base::editor_form ? 0 : 50;
// Message of a closure table that overflows while products are stored.
std::string table_overflow_message(int count);
// Text of an integer coefficient other than 0 and +-1 before its letter.
std::string coefficient_text(int32_t c, char letter);
// Text of a translation term of an operator row.
std::string translation_text(float t);

// The centring state of the module, kept across a look-up that sets it.
struct centring_saved {
  int32_t nlat, inlat;
  char lat_ch;
  std::array<std::array<float, 192>, 3> ltr;
};
centring_saved save_centring_state();
void restore_centring_state(const centring_saved& s);
// The first settings row, among those the candidate test admits, whose Hall
// symbol builds the operators ops (whole list, centring included, compared
// modulo whole cells); 0 when none does. The centring state and the error
// pair are left as they were.
int first_row_with_ops(const std::vector<symop_record>& ops,
                       const std::function<bool(const kvx_symmetry_tables::spgr_info_row&)>& candidate);
// Whether the Hall symbol of settings row `row` builds ops, as
// first_row_with_ops admitting that row alone (false for a row outside the
// table).
bool row_builds_ops(int row, const std::vector<symop_record>& ops);
// The same for a Hall symbol given as text (leading blanks allowed); false
// for a symbol the reader refuses.
bool hall_builds_ops(std::string_view symbol, const std::vector<symop_record>& ops);
// A vector of the lattice, on its 24ths: whole cells, or a centring
// vector (a column of lat) and whole cells.
bool on_lattice(const f3& d, const Mat<float>& lat);
// The group test of a list that no settings row vouches for, translations on
// their 24ths: the identity, each operator once (whole cells apart), its
// pure translations on the lattice, each operator with each centring vector
// when whole_list (a fixed list is the whole group), and every product of
// two operators up to a lattice translation. False, with the first operator
// or product at fault in the error message, when it fails.
bool is_group(const std::vector<symop_record>& ops, const Mat<float>& lat, bool whole_list);
// The first settings row whose Hall symbol builds the operators of a record
// (symop complete, multip entries, lattice_char set); 0 when none does.
int row_by_operator_set(const spacegroup_record& group);

// ---- Hermann-Mauguin symbols read whole (hm_grammar.cpp, hm_names_operators.cpp) ----

// Cuts a symbol (upper case, left-adjusted) into its lattice letter and up
// to three words of up to four cells each, one word per symmetry direction;
// the first word may follow the letter without a blank. False for a blank
// symbol, a first character that is no lattice letter, a word longer than
// four cells, a fourth word, or no word after the letter: such a symbol is
// not read whole.
bool cut_hm_symbol(std::string_view group, char& lattice, hm_cut& cells, int& directions);
// Whether every word of a cut symbol is one symmetry element as the symbol
// writes it: a rotation "n", a screw "nk" (k below n), a rotoinversion
// "-n", a plane letter, or a rotation or screw of even order with its plane
// ("2/m", "21/c", "42/n"). Blank words pass.
bool hm_words_read_whole(const hm_cut& cells);
// Whether the operators (the full list, with centring and inversion) are
// the group a symbol names: for each symmetry direction the operator of the
// symbol's kind (rotation with its screw part, rotoinversion, mirror or
// glide with its glide vector), the point group those operators generate
// as large as the operators', and the centring of the lattice letter.
bool hm_symbol_names_operators(std::string_view symbol, const std::vector<symop_record>& ops);

// The number (1-based) of the operator of spg equal to op up to whole
// cells; 0 when none is.
int32_t operator_number(const spacegroup_record& spg, const symop_record& op);

// ---- services of the foundation (one place for their calling forms) ----
std::string fraction_2dig(float v);    // "+1/2", "-3/4", "+1", "0", "+0.1234"
// Its first 25 characters without their blanks, valid until the next call
// of either in this thread.
const std::string& fraction_2dig_packed(float v);
std::string frac_trans_2dig(const f3& v);  // "(1/2,0,1/4)"
float determ_r(const mat3<float>& a);
void resolv_sist(const i3& w, const f3& t, f3& ts, f3& x, vec3<int32_t>& ix);
// getnum on a text: number of values read and the first integer part.
int getnum_count(std::string_view text, int32_t& first_int);
// Coefficients of x, y, z of one expression (get_num_string).
void num_string(std::string_view text, f3& coeffs);
bool invert_r(const mat3<float>& a, mat3<float>& b);
// Equality of two lists of texts in any order (equal_sets_text).
bool equal_sets(const std::vector<std::string>& a, int na, const std::vector<std::string>& b, int nb);

}  // namespace kvx_crystallographic_symmetry::detail
