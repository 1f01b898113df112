// Hermann-Mauguin symbols read whole: the cutting of a symbol into its
// lattice letter and symmetry directions, refusing what would not fit its
// cells, and a table of what each cell of a word may hold after the cells
// before it.
#include <array>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

constexpr int max_directions = 3;
constexpr int cells_per_word = 4;

// Where the reading of a word stands after a cell.
enum class word_state { start, minus, rotation, screw, slash, rotoinversion, plane };

// Kinds of cell, each knowing the order of the rotation read before it.
bool rotation_order(char c, int) { return c == '1' || c == '2' || c == '3' || c == '4' || c == '6'; }
bool inversion_order(char c, int) { return c == '1' || c == '3' || c == '4' || c == '6'; }
bool screw_subscript(char c, int order) { return c >= '1' && c - '0' < order; }
bool minus_sign(char c, int) { return c == '-'; }
bool slash_after_even(char c, int order) { return c == '/' && order % 2 == 0; }
bool plane_letter(char c, int) {
  return c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'M' || c == 'N';
}

struct cell_rule {
  word_state from;
  bool (*holds)(char c, int order);
  word_state to;
};

// What a cell may hold after the cells before it in its word.
constexpr std::array<cell_rule, 8> word_rules = {{
    {word_state::start, rotation_order, word_state::rotation},
    {word_state::start, minus_sign, word_state::minus},
    {word_state::start, plane_letter, word_state::plane},
    {word_state::minus, inversion_order, word_state::rotoinversion},
    {word_state::rotation, screw_subscript, word_state::screw},
    {word_state::rotation, slash_after_even, word_state::slash},
    {word_state::screw, slash_after_even, word_state::slash},
    {word_state::slash, plane_letter, word_state::plane},
}};

bool complete(word_state s) { return s != word_state::start && s != word_state::minus && s != word_state::slash; }

bool word_read_whole(const std::array<char, 4>& word) {
  if (word[0] == ' ') return word == std::array<char, 4>{' ', ' ', ' ', ' '};
  word_state state = word_state::start;
  int order = 0;
  for (const char c : word) {
    if (c == ' ') break;
    bool taken = false;
    for (const cell_rule& r : word_rules) {
      if (r.from != state || !r.holds(c, order)) continue;
      if (r.to == word_state::rotation || r.to == word_state::rotoinversion) order = c - '0';
      state = r.to;
      taken = true;
      break;
    }
    if (!taken) return false;
  }
  return complete(state);
}

}  // namespace

bool cut_hm_symbol(std::string_view group, char& lattice, hm_cut& cells, int& directions) {
  for (auto& d : cells) d.fill(' ');
  directions = 0;
  const int last = kvx_base::trim_len(group);
  if (last == 0 || conventional_centring_of(group[0]) == nullptr) return false;
  lattice = group[0];
  int pos = 0;
  bool inword = false;
  for (int k = 2; k <= last; ++k) {
    const char c = at(group, k);
    if (c == ' ') {
      inword = false;
      pos = 0;
      continue;
    }
    if (!inword) ++directions;
    ++pos;
    if (directions > max_directions || pos > cells_per_word) return false;
    cells[static_cast<size_t>(directions - 1)][static_cast<size_t>(pos - 1)] = c;
    inword = true;
  }
  return directions > 0;
}

bool hm_words_read_whole(const hm_cut& cells) {
  for (const auto& word : cells)
    if (!word_read_whole(word)) return false;
  return true;
}

}  // namespace kvx_crystallographic_symmetry::detail
