// The conventional centrings in 24ths of the cell edges, one entry per
// lattice letter, and the letter of a centring vector (the two reductions of
// a translation by a centring are inline in internal.h).
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace {

using step3 = vec3<int32_t>;

// The vectors in the order the centring state lists them (F as (1/2,1/2,0),
// (1/2,0,1/2), (0,1/2,1/2)), which is also the order in which
// least_sum_translation tries them; `reduction` holds the same vectors in
// the order reduce_translation tries them, which decides the translation
// kept: R tries (16,8,8) first, F tries (0,12,12) first (its other two never
// both apply).
constexpr std::array<conventional_centring, 7> table = {{
    {'P', 1, 0, {}, {}},
    {'A', 2, 1, {{{0, 12, 12}}}, {{{0, 12, 12}}}},
    {'B', 3, 1, {{{12, 0, 12}}}, {{{12, 0, 12}}}},
    {'C', 4, 1, {{{12, 12, 0}}}, {{{12, 12, 0}}}},
    {'I', 5, 1, {{{12, 12, 12}}}, {{{12, 12, 12}}}},
    {'R', 6, 2, {{{16, 8, 8}, {8, 16, 16}}}, {{{16, 8, 8}, {8, 16, 16}}}},
    {'F', 7, 3, {{{12, 12, 0}, {12, 0, 12}, {0, 12, 12}}}, {{{0, 12, 12}, {12, 12, 0}, {12, 0, 12}}}},
}};

}  // namespace

const conventional_centring* conventional_centring_of(char letter) {
  for (const conventional_centring& c : table)
    if (c.letter == letter) return &c;
  return nullptr;
}

char lattice_letter_of_code(int32_t code) {
  for (const conventional_centring& c : table)
    if (c.code == code) return c.letter;
  return 'Z';
}

char conventional_letter_of(const vec3<int32_t>& t) {
  // A, B, C, I and R in this order; the F vectors are those of A, B and C.
  for (const conventional_centring& c : table) {
    if (c.letter == 'F') break;
    for (const step3& v : c.listed())
      if (same_translation(v, t)) return c.letter;
  }
  return ' ';
}

}  // namespace kvx_crystallographic_symmetry::detail
