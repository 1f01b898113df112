// Operators from Hall symbols: the symbol is cut into its words (lattice,
// rotation parts, an explicit inversion, a change of basis), the words give
// the generators, and the generators are closed into the operator table.
// Translations are held in 24ths while the group is built, so every
// comparison is exact.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "KVX_Symmetry/space_group_text.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

// Most rotation parts of a symbol, and most operators of its table.
constexpr size_t max_parts = 4;
constexpr size_t max_table = 24;

// Axis codes of a rotation part; no_axis until one is read or defaulted.
enum axis_code : int { no_axis = 0, axis_x, axis_y, axis_z, axis_prime, axis_double_prime, axis_diagonal };

axis_code axis_of(char c) {
  switch (c) {
    case 'X': return axis_x;
    case 'Y': return axis_y;
    case 'Z': return axis_z;
    case '\'': return axis_prime;
    case '"': return axis_double_prime;
    case '*': return axis_diagonal;
    default: return no_axis;
  }
}

// The entry of each upper-case letter in hall_translations, -1 for none:
// a look-up per character of the symbol instead of a search.
constexpr std::array<int8_t, 26> translation_entry = [] {
  std::array<int8_t, 26> e{};
  e.fill(-1);
  for (size_t k = 0; k < hall_translations.size(); ++k) e[static_cast<size_t>(hall_translations[k].letter - 'a')] = static_cast<int8_t>(k);
  return e;
}();

// The vector of a translation letter (upper case, as the symbol is read).
bool translation_letter(char c, vec3<int32_t>& v) {
  if (c < 'A' || c > 'Z') return false;
  const int8_t k = translation_entry[static_cast<size_t>(c - 'A')];
  if (k < 0) return false;
  v = hall_translations[static_cast<size_t>(k)].t;
  return true;
}

// How a symbol fails: a plain "Wrong Hall symbol", the flag with a blank
// message (a part without its order digit, a screw digit out of place, an
// order and axis with no matrix), or a table that outgrows its room.
enum class hall_fault { none, wrong, blank, overflow };

// ---- Words ----

// The words of a symbol, views into its text (see symbol_text).
struct hall_words {
  bool leading_minus = false;  // "-" before the lattice letter
  char letter = ' ';
  // An explicit inversion "-1" (without the leading minus): found, and twice
  // its centre in 24ths (the sum of the letters after it).
  bool explicit_inversion = false;
  vec3<int32_t> inversion_t{};
  // The rotation parts, up to a "(" part; more than four are refused.
  std::vector<std::string_view> parts;
  bool has_basis = false;
  std::string_view basis;               // inside the parentheses
  // A character outside the rotation parts that the reader would pass
  // over: no blank after the lattice letter, something other than
  // translation letters after an inversion "-1" that ends the parts, a
  // change of basis not closed by ")" or holding other than the digits 0
  // to 5, signs and blanks. (The parts' own characters are checked as they are read.)
  bool unread = false;
};

// The text of a symbol in its normal form (upper case, tabs as blanks, runs
// of blanks as one, outer blanks dropped), read whole.
using symbol_buffer = std::string;

std::string_view symbol_text(std::string_view symbol, symbol_buffer& buffer) {
  hall_normal_form(symbol, buffer);
  return buffer;
}

// The position of c in t from `from` on, or the text's length when it is
// not there.
size_t position_of(std::string_view t, char c, size_t from = 0) {
  return static_cast<size_t>(std::find(t.begin() + static_cast<std::ptrdiff_t>(from), t.end(), c) - t.begin());
}

// One blank is expected after the lattice letter; parts are separated by
// exactly one blank, so two blanks in a row make an empty part.
// The words are written over w, whose list of parts keeps its room.
void split_symbol(std::string_view t, hall_words& w) {
  std::vector<std::string_view> room = std::move(w.parts);
  room.clear();
  w = hall_words{};
  w.parts = std::move(room);
  const size_t paren = position_of(t, '(');
  w.leading_minus = !t.empty() && t[0] == '-';
  const size_t at_letter = w.leading_minus ? 1 : 0;
  w.letter = at_letter < t.size() ? t[at_letter] : ' ';
  if (at_letter + 1 < t.size() && t[at_letter + 1] != ' ') w.unread = true;
  // The rotation parts end with the text, or before the blank ahead of an
  // inversion "-1" whose translation is not zero; the last "-1" before any
  // "(" is the inversion.
  size_t parts_end = t.size();
  if (!w.leading_minus) {
    size_t k = t.size();
    for (size_t i = 0; i + 1 < paren && i + 1 < t.size(); ++i)
      if (t[i] == '-' && t[i + 1] == '1') k = i;
    if (k < t.size()) {
      w.explicit_inversion = true;
      for (char c : t.substr(k + 2)) {
        vec3<int32_t> v;
        if (translation_letter(c, v))
          for (int i = 0; i < 3; ++i) w.inversion_t[i] += v[i];
      }
      for (int32_t& x : w.inversion_t) x = mod_grid(x);
      if (!is_zero(w.inversion_t)) {
        parts_end = k - 1;
        std::string_view tail = t.substr(k + 2, std::min(paren, t.size()) - (k + 2));
        while (!tail.empty() && tail.back() == ' ') tail.remove_suffix(1);
        vec3<int32_t> v;
        for (char c : tail)
          if (!translation_letter(c, v)) w.unread = true;
      }
    }
  }
  // The change of basis runs from the "(" to the character before the last.
  if (paren < t.size() && paren > at_letter) {
    w.has_basis = true;
    if (paren + 2 < t.size()) w.basis = t.substr(paren + 1, t.size() - paren - 2);
    if (t.back() != ')') w.unread = true;
    for (char c : w.basis)
      if (c != ' ' && c != '-' && (c < '0' || c > '5')) w.unread = true;
  }
  for (size_t start = at_letter + 2; start < parts_end;) {
    const size_t blank = std::min(position_of(t, ' ', start), parts_end);
    const std::string_view part = t.substr(start, blank - start);
    if (!part.empty() && part[0] == '(') break;
    w.parts.push_back(part);
    start = blank + 1;
  }
}

// The change of basis: three components in twelfths, held in 24ths. A
// digit 1 to 5 is the component, negative after a "-"; any other character
// gives 0.
hall_fault read_basis(std::string_view text, vec3<int32_t>& basis) {
  size_t count = 0;
  bool minus = false;
  for (char c : text) {
    if (c == ' ') continue;
    if (c == '-') {
      minus = true;
      continue;
    }
    if (count == 3) return hall_fault::wrong;
    const int32_t value = c >= '1' && c <= '5' ? (c - '0') * (grid / 12) : 0;
    basis[count++] = minus ? -value : value;
    minus = false;
  }
  // A change of basis gives all three components.
  return count == 3 && !minus ? hall_fault::none : hall_fault::wrong;
}

// ---- Generators ----

struct hall_generator {
  seitz op;
  int order = 0;
  axis_code axis = no_axis;
};

// The rotation of an order about an axis (the first part's axis decides the
// diagonal two-folds); false when the notation has none.
bool reference_rotation(int order, axis_code axis, axis_code first_axis, i3& r) {
  static constexpr char names[3] = {'x', 'y', 'z'};
  if (axis >= axis_x && axis <= axis_z) {
    r = order == 1 ? unit_rotation : ref_rot(order, names[axis - axis_x], ' ');
    return true;
  }
  if (order == 2 && axis == axis_prime) {
    if (first_axis == axis_diagonal) first_axis = axis_z;
    if (first_axis < axis_x || first_axis > axis_z) return false;
    r = ref_rot(2, '\'', names[first_axis - axis_x]);
    return true;
  }
  if (order == 2 && axis == axis_double_prime) {
    if (first_axis < axis_x || first_axis > axis_z) return false;
    r = ref_rot(2, '"', names[first_axis - axis_x]);
    return true;
  }
  if (order == 3 && axis == axis_diagonal) {
    r = ref_rot(3, '*', ' ');
    return true;
  }
  return false;
}

// The axis a part takes when it names none, where the notation gives one:
// the first part's is c (set before the part is read); a second two-fold
// is along a after a two- or four-fold and along the prime axis after a
// three- or six-fold; a third three-fold is along the body diagonal. A
// one-fold needs no axis. Any other part must name its axis: no_axis.
axis_code default_axis(size_t index, int order, int first_order) {
  if (order == 1) return axis_x;
  if (index == 1 && order == 2) {
    if (first_order == 2 || first_order == 4) return axis_x;
    if (first_order == 3 || first_order == 6) return axis_prime;
  }
  if (index == 2 && order == 3) return axis_diagonal;
  return no_axis;
}

// Rotation part number `index`: an optional "-", the order digit, then axis
// symbols, translation letters and screw digits in any order. A part that
// names no axis where the notation gives none is refused.
hall_fault read_part(std::string_view part, size_t index, const hall_generator* first, hall_generator& g) {
  const bool improper = !part.empty() && part[0] == '-';
  if (improper) part.remove_prefix(1);
  constexpr std::string_view orders = "12346";
  if (part.empty() || position_of(orders, part[0]) == orders.size()) return hall_fault::blank;
  g.order = part[0] - '0';
  g.axis = index == 0 ? axis_z : no_axis;
  vec3<int32_t> t{};
  for (char c : part.substr(1)) {
    if (const axis_code a = axis_of(c); a != no_axis) {
      g.axis = a;
      continue;
    }
    if (g.axis == no_axis) g.axis = default_axis(index, g.order, first->order);
    vec3<int32_t> v;
    if (translation_letter(c, v)) {
      for (int i = 0; i < 3; ++i) t[i] += v[i];
    } else if (c >= '1' && c <= '5') {
      if (g.order != 3 && g.order != 4 && g.order != 6) return hall_fault::blank;
      if (g.axis < axis_x || g.axis > axis_z) return hall_fault::wrong;
      t = {0, 0, 0};
      t[g.axis - axis_x] = grid * (c - '0') / g.order;
    } else {
      return hall_fault::wrong;  // a character the notation does not have
    }
  }
  if (g.axis == no_axis) g.axis = default_axis(index, g.order, first->order);
  if (g.axis == no_axis) return hall_fault::wrong;
  i3 r{};
  if (!reference_rotation(g.order, g.axis, index == 0 ? g.axis : first->axis, r)) return hall_fault::blank;
  g.op = seitz{improper ? neg(r) : r, t};
  return hall_fault::none;
}

using generator_list = std::vector<hall_generator>;

hall_fault read_generators(const hall_words& w, generator_list& gens) {
  const auto& parts = w.parts;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k == max_parts) return hall_fault::wrong;
    gens.push_back(hall_generator{});  // read in place
    if (const hall_fault f = read_part(parts[k], k, &gens[0], gens[k]); f != hall_fault::none) return f;
  }
  return hall_fault::none;
}

// ---- The operator table ----

// The inversion that the centring code carries: the code (1 none, 2 at the
// origin, 0 elsewhere) and twice its centre, exact in 24ths.
struct hall_centre {
  int32_t centred = 1;
  vec3<int32_t> twice{};
};

// The centre's position: half of `twice`, in cell fractions.
f3 centre_position_of(const hall_centre& c) {
  f3 p{};
  if (is_zero(c.twice)) return p;  // the usual case, without three divisions
  for (int i = 0; i < 3; ++i) p[i] = fraction_of(c.twice[i]) * 0.5f;
  return p;
}

// The inversion the words give: a leading "-" puts it at the origin; an
// explicit "-1" at half the translation after it.
hall_centre centre_of_words(const hall_words& w) {
  hall_centre c;
  if (w.leading_minus) {
    c.centred = 2;
  } else if (w.explicit_inversion) {
    c.centred = is_zero(w.inversion_t) ? 2 : 0;
    c.twice = w.inversion_t;
  }
  return c;
}

// The rotation parts and the change of basis. With V the translation by a
// basis vector v, each generator S becomes V S V^-1: its translation
// t + v - R v. The inversion at c moves to c + v.
hall_fault read_generators_in_basis(const hall_words& w, generator_list& gens, hall_centre& c) {
  vec3<int32_t> basis{};
  if (w.has_basis)
    if (const hall_fault f = read_basis(w.basis, basis); f != hall_fault::none) return f;
  if (const hall_fault f = read_generators(w, gens); f != hall_fault::none) return f;
  if (is_zero(basis)) return hall_fault::none;
  for (hall_generator& g : gens) g.op.t = cell_sum(g.op.t, cell_difference(basis, rotated_steps(g.op.r, basis)));
  if (c.centred != 1) {
    for (int i = 0; i < 3; ++i) c.twice[i] = mod_grid(c.twice[i] + 2 * basis[i]);
    c.centred = is_zero(c.twice) ? 2 : 0;
  }
  return hall_fault::none;
}

// The table of the generators: the identity first, each generator once
// (translations reduced into 0..23), the inversion that the centring code
// carries left out. "P 1" alone is the identity; a lone "-1" goes in, so
// that an inversion away from the centre the symbol ends with is seen.
// The table is filled in place: it starts empty.
void generator_table(const generator_list& gens, const centring_points& lattice, const hall_centre& c,
                     seitz_table& table) {
  table.push_back(identity_op);
  if (gens.size() == 1 && gens[0].order == 1 && same_rotation(gens[0].op.r, unit_rotation)) return;
  for (const hall_generator& g : gens) {
    seitz s = g.op;
    for (auto& x : s.t) x = mod_grid(x);
    if (c.centred != 1 && same_rotation(s.r, inversion_rotation) && same_translation(s.t, c.twice)) continue;
    if (!table.holds(lattice, s)) table.push_back(s);
  }
}

// A closed table names a group of its lattice unless it holds a translation
// that the letter does not have ("R 3c": the cube of the three-fold is a
// translation of c/2), or an inversion centre besides the one the centring
// code carries (two centres imply such a translation). has_centre: the
// table holds the inversion.
bool lattice_holds(const seitz_table& table, const centring_points& lattice, const hall_centre& c,
                   bool& has_centre) {
  has_centre = false;
  for (const seitz& s : table) {
    if (same_rotation(s.r, unit_rotation) && !lattice.holds(s.t)) return false;
    if (c.centred != 1 && same_rotation(s.r, inversion_rotation)) {
      if (!lattice.holds(cell_difference(s.t, c.twice))) return false;
      has_centre = true;
    }
  }
  return true;
}

// Generators can make the inversion without a "-" or a "-1" ("P 2 -2z"):
// the centring code then follows the first inversion of the table, at the
// origin when its translation is a lattice translation, else at half of it.
bool centre_from_table(const seitz_table& table, const centring_points& lattice, hall_centre& c) {
  for (const seitz& s : table) {
    if (!same_rotation(s.r, inversion_rotation)) continue;
    c.centred = lattice.holds(s.t) ? 2 : 0;
    c.twice = c.centred == 2 ? null_t : s.t;
    return true;
  }
  return false;
}

// The reduced set: the generators closed into the table, checked against
// the lattice, and with an inversion the centring code carries, only the
// rotations (determinant +1) kept. An improper generator can bring that
// inversion in ("-P -3", "P -3 -1"): the table then holds both halves of
// the group, the other half being the inversion times the rotations. The
// table starts empty.
hall_fault reduced_set(const generator_list& gens, const centring_points& lattice, hall_centre& c,
                       seitz_table& table) {
  generator_table(gens, lattice, c, table);
  if (!close_seitz_table(table, lattice, max_table)) return hall_fault::overflow;
  bool has_centre = false;
  if (!lattice_holds(table, lattice, c, has_centre)) return hall_fault::wrong;
  if (c.centred == 1) has_centre = centre_from_table(table, lattice, c);
  if (has_centre) {
    seitz_table rotations_only;
    for (size_t k = 0; k < table.size(); ++k)
      if (det(table[k].r) == 1) rotations_only.push_back(table[k], table.numbers[k]);
    table = rotations_only;
  }
  return hall_fault::none;
}

// The error pair of a fault: " Wrong Hall symbol" with the symbol, the
// table's overflow, or the flag with a blank message.
void report_fault(hall_fault f, std::string_view symbol) {
  if (f == hall_fault::overflow) {
    set_err(" Dimension of Table exceeded (II)");
  } else if (f == hall_fault::wrong) {
    set_err(" Wrong Hall symbol: " + shown_text(symbol));
  } else {
    err_symm = true;
    err_symm_mess.clear();
  }
}

// A list of n entries, all zero, in one memset. With the lists of words,
// generators and table kept between symbols and no division for a centre at
// the origin, "P 1" to its full operator list (bench row hall_ops/P1) went
// from 140 to 73 ns, 1.9x faster; filling entry by entry was a fifth of it.
template <class T>
void zeroed(std::vector<T>& list, size_t n) {
  static_assert(std::is_trivially_copyable_v<T>);
  list.resize(n);
  std::memset(static_cast<void*>(list.data()), 0, n * sizeof(T));
}

// The reduced set into the caller's lists (entries beyond it stay zero),
// the crystal system, the lattice symbol and the centring state of the
// letter. The family letter is written into lattice_symbol (blank until
// here, and left so when the classification fails), the lattice letter
// follows it.
void write_results(const seitz_table& table, char letter, int32_t& system_code, int32_t& n_ops,
                   std::vector<mat3<int32_t>>& rotations, std::vector<vec3<float>>& translations,
                   std::string& lattice_symbol) {
  n_ops = static_cast<int32_t>(table.size());
  for (size_t k = 0; k < table.size(); ++k) {
    rotations[k] = table[k].r;
    for (int i = 0; i < 3; ++i) translations[k][i] = fraction_of(table[k].t[i]);
  }
  get_crystal_system_r_op(n_ops, std::span<const i3>(rotations.data(), table.size()), system_code, lattice_symbol);
  lattice_symbol += letter;
  latsym(std::string_view(&letter, 1));
}

}  // namespace

void get_so_from_hall(int32_t& system_code, int32_t& centred, int32_t& lattice_index,
                      int32_t& n_ops, std::vector<mat3<int32_t>>& rotations,
                      std::vector<vec3<float>>& translations, std::string& lattice_symbol,
                      vec3<float>& centre_position, int32_t& n_gen, std::string_view symbol) {
  // 1. Start: every output reset, both lists all zero.
  system_code = 0;
  centred = 1;
  lattice_index = 0;
  n_ops = 0;
  const size_t cap = std::max<size_t>(max_table, std::max(rotations.size(), translations.size()));
  zeroed(rotations, cap);
  zeroed(translations, cap);
  lattice_symbol.clear();
  centre_position = f3{};
  n_gen = 1;
  init_err_symm();
  // The words, generators and table of the last symbol read, their room
  // kept: the lists are not allocated again for each symbol.
  thread_local symbol_buffer buffer;
  thread_local hall_words w;
  thread_local generator_list gens;
  thread_local seitz_table table;
  split_symbol(symbol_text(symbol, buffer), w);
  // The centring code and centre are reported as each step leaves them.
  auto report_centre = [&](const hall_centre& c) {
    centred = c.centred;
    centre_position = centre_position_of(c);
  };

  // 2. Inversion.
  hall_centre centre = centre_of_words(w);
  report_centre(centre);
  // 3. Lattice.
  const conventional_centring* centring = conventional_centring_of(w.letter);
  if (centring == nullptr) return report_fault(hall_fault::wrong, symbol);
  lattice_index = centring->code;
  const centring_points lattice = exact_centring_points(*centring);
  if (w.unread) return report_fault(hall_fault::wrong, symbol);
  // 4-5. Rotation parts and change of basis.
  gens.clear();
  if (const hall_fault f = read_generators_in_basis(w, gens, centre); f != hall_fault::none)
    return report_fault(f, symbol);
  n_gen = static_cast<int32_t>(gens.size());
  report_centre(centre);
  // 6-7. Operator table and closure.
  table.ops.clear();
  table.numbers.clear();
  const hall_fault f = reduced_set(gens, lattice, centre, table);
  report_centre(centre);
  if (f != hall_fault::none) return report_fault(f, symbol);
  // 8. Results.
  write_results(table, w.letter, system_code, n_ops, rotations, translations, lattice_symbol);
}

}  // namespace kvx_crystallographic_symmetry
