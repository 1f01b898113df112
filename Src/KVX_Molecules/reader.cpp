// MOLE and MOLEX blocks of the description file, read from a text unit or
// from an array of lines.
//
// A block is a header (keyword, atom count, name, coordinate kind); for
// MOLEX a placement line, its codes and the T, L and S tensors the thermal
// word asks for, each with its codes; then one line per atom, each followed
// by a code line when it closes with "VARY". After the header, lines that
// start with "!" are skipped and everything from the first "!" on is a
// comment.
//
// A file is read line by line whole, whatever a line's length, so that a
// typing error never passes for a zero and a block is read whole or
// refused: a tab is a blank and a blank line is skipped like a "!" line;
// the numbers of every line (atom, code, placement and tensor lines) go
// through the one line reader of the text module, which takes a word only
// when it is one number whole and names the word at fault, a word more
// than the line takes included; a Cartesian, fractional or spherical atom
// gives its three coordinates or none; the reference atoms N1 N2 N3 are
// whole numbers naming atoms of the molecule (earlier ones in a Z-matrix);
// a keyword line (MOLE..., CELL, XYZ_FRAME...) or the end of the file where
// an atom line belongs ends the block with a message that says how many
// atom lines it holds; a torsion is brought into (-180, 180]. From an array
// of lines (150 characters each) blank lines count and the words after the
// last number are ignored, as before.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Molecules.h"
#include "KVX_String_Util.h"

namespace kvx_molecular_crystals {

namespace {

using kvx_base::fit;
using kvx_base::text_array;
using kvx_base::trimmed;
namespace su = kvx_string_utilities;

constexpr int line_len = 150;
constexpr int word_len = 20;
constexpr int n_dire = 10;
constexpr int n_vet = 10;

// Where the lines come from, and the two texts that differ between sources.
struct line_source {
  // Next line into `line` (150 characters, left-adjusted); false when the
  // lines have ended.
  std::function<bool(std::string&)> next;
  // Number of lines left after the current one, counted up to `cap` (a
  // source that cannot tell gives `cap`).
  std::function<int64_t(int64_t cap)> lines_left;
  const char* mess_not_found;
  const char* mess_header;
  // A file: its lines are read by the one line reader, every word whole,
  // blank lines are skipped, a keyword line ends a block, torsions are
  // reduced (see the file's head). An array of lines: getnum, as before.
  bool whole_words = false;
  // Torsions brought into (-180, 180] (a file).
  bool adjust_torsions = false;
  // Position after the current line, and where to keep it for each atom
  // line (both optional).
  std::function<int64_t()> position;
  std::vector<int64_t>* atom_line_ends = nullptr;
};

void fail(std::string_view text, std::string_view appended = {}) {
  std::string m(text);
  m += trimmed(appended);
  kvx_base::set_error(err_molec, err_molec_mess, m);
}

// Removes the comment: the first "!" and all that follows.
void strip_comment(std::string& line) {
  const size_t p = line.find('!');
  if (p != std::string::npos) line.erase(p);
}

// Next line of the block: "!" lines (and, from a file, blank lines) are
// skipped, the comment removed.
bool block_line(const line_source& src, std::string& line) {
  for (;;) {
    if (!src.next(line)) return false;
    if (line[0] == '!') continue;
    if (src.whole_words && kvx_base::trim_len(line) == 0) continue;
    strip_comment(line);
    return true;
  }
}

// Numbers of a line into vet / ivet, their count.
int32_t numbers(std::string_view text, std::array<float, n_vet>& vet,
                std::array<int32_t, n_vet>& ivet) {
  int32_t n = 0;
  kvx_string_utilities::getnum(text, vet, ivet, n);
  return n;
}

// The text of a word's fault: "\"x\" cannot be read as a number", ...
std::string word_fault(const std::string& word, su::line_fault fault) {
  su::line_numbers r;
  r.word = word;
  r.fault = fault;
  return su::line_fault_text(r, 0);
}

// The numbers of a line, at most `max`, into vet (and their integer parts
// into ivet), their count in n. From a file by the one line reader: every
// word one number whole, a word that is none or one beyond `max` named with
// `what` (whose line it is), ivet left 0. From an array by getnum: the
// numbers up to the first other word, a count beyond `max` left to the
// caller. False with the message set when a file's line is faulty.
bool line_values(const line_source& src, std::string_view text, size_t max, const std::string& what,
                 std::array<float, n_vet>& vet, std::array<int32_t, n_vet>& ivet, int32_t& n) {
  if (!src.whole_words) {
    n = numbers(text, vet, ivet);
    return true;
  }
  const su::line_numbers r = su::read_line_numbers(text, 0, 0, max, su::number_reading::digit_sum);
  if (r.fault != su::line_fault::none) {
    fail(su::line_fault_text(r, 0) + " (" + what + ")");
    return false;
  }
  n = static_cast<int32_t>(r.values.size());
  std::copy(r.values.begin(), r.values.end(), vet.begin());
  return true;
}

// The atom count of the header: an optional sign and digits, inside int32.
bool read_count(std::string_view word, int32_t& n) {
  const std::string w = trimmed(word);
  size_t i = 0;
  bool negative = false;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
    negative = w[i] == '-';
    ++i;
  }
  if (i == w.size()) return false;
  int64_t v = 0;
  for (; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return false;
    v = v * 10 + (w[i] - '0');
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
  n = static_cast<int32_t>(v);
  return true;
}

// From a file: the reference atoms N1 N2 N3 of atom i (numbers 4 to 6 of
// `rest`, `nn` numbers in all) are whole numbers, each 0 or one of the
// `count` atoms of the molecule, in a Z-matrix an atom before atom i. They
// go to `refs`; false (with the message set, naming the word) otherwise.
bool whole_references(std::string_view rest, int32_t nn, const std::array<float, n_vet>& vet,
                      const molecule_record& mol, int32_t i, int32_t count, const std::string& atom_of,
                      vec3<int32_t>& refs) {
  constexpr int32_t first_ref = 3;  // N1 is the fourth number
  const std::vector<std::string> words = su::line_words(rest);
  const bool zmatrix = mol.coordinate_kind == "Z";
  const int32_t limit = zmatrix ? i - 1 : count;
  for (int32_t j = 0; j < 3 && first_ref + j < nn; ++j) {
    const auto w = static_cast<size_t>(first_ref + j);
    if (w >= words.size()) break;  // every number is a word of its own
    const float v = vet[w];
    const std::string which =
        " (reference atom N" + std::to_string(j + 1) + " of " + atom_of + ")";
    if (v != std::trunc(v)) {
      fail("\"" + words[w] + "\" is not a whole number" + which);
      return false;
    }
    if (v < 0.0f || v > static_cast<float>(limit)) {
      fail("\"" + words[w] + "\" is not 0 or " +
           (zmatrix ? "an atom before atom " + std::to_string(i)
                    : "one of the " + std::to_string(limit) + " atoms of the molecule") +
           which);
      return false;
    }
    refs[static_cast<size_t>(j)] = static_cast<int32_t>(v);
  }
  return true;
}

// Reads `count` numbers of the next block line into `out`; false (with the
// message set) when the line is missing or holds another count.
template <size_t K>
bool numbers_line(const line_source& src, std::array<float, K>& out, std::string_view mess,
                  std::string_view name) {
  std::string line;
  if (!block_line(src, line)) {
    fail("Error reading Molecule information! ");
    return false;
  }
  std::array<float, n_vet> vet{};
  std::array<int32_t, n_vet> ivet{};
  int32_t n = 0;
  if (!line_values(src, line, K, "molecule " + trimmed(name), vet, ivet, n)) return false;
  if (n != static_cast<int32_t>(K)) {
    fail(mess, name);
    return false;
  }
  std::copy_n(vet.begin(), K, out.begin());
  return true;
}

// The line of atom i of `count` into `line`. From a file the block ends
// short, with its message, at the end of the file or at a keyword line.
bool take_atom_line(const line_source& src, const molecule_record& mol, int32_t i, int32_t count,
                    std::string& line) {
  // The molecule may be sized for fewer atoms than its count (read_block):
  // the lines then end before an atom beyond its size.
  const bool room = static_cast<size_t>(i) <= mol.atom_label.size();
  if (!room || !block_line(src, line)) {
    if (src.whole_words)
      fail(short_block_message("", mol.name, i - 1, count));
    else
      fail("Error reading Molecule information! ");
    return false;
  }
  const std::string keyword = src.whole_words ? block_keyword(line) : std::string();
  if (!keyword.empty()) {
    fail(short_block_message(keyword, mol.name, i - 1, count));
    return false;
  }
  if (src.atom_line_ends && src.position) src.atom_line_ends->push_back(src.position());
  return true;
}

// The last word of an atom line's numbers part (to find a closing VARY).
std::string last_word(const line_source& src, const std::string& rest, text_array& atom_words) {
  if (src.whole_words) {
    const std::vector<std::string> words = su::line_words(rest);
    return words.empty() ? std::string() : words.back();
  }
  int32_t nw = 0;
  kvx_string_utilities::getword(rest, atom_words, nw);
  return nw > 0 ? atom_words.at1(std::min(nw, atom_words.count())) : std::string();
}

// The code line after atom k (0-based) closing with VARY: three or five
// codes. False (with the message set) when it cannot be read.
bool read_codes(const line_source& src, molecule_record& mol, size_t k, const std::string& atom_of) {
  const char* mess_codes = "Error reading the refinement codes of atoms in the molecule: ";
  std::string line;
  if (!block_line(src, line)) {
    fail(mess_codes, mol.name);
    return false;
  }
  std::array<float, n_vet> vet{};
  std::array<int32_t, n_vet> ivet{};
  int32_t nc = 0;
  constexpr size_t max_codes = 5;
  if (!line_values(src, line, max_codes, "codes of " + atom_of, vet, ivet, nc)) return false;
  if (nc != 3 && nc != 5) {
    fail(mess_codes, mol.name);
    return false;
  }
  for (size_t j = 0; j < 3; ++j) mol.coord_multipliers[k][j] = vet[j];
  if (nc == 5) {
    mol.biso_multiplier[k] = vet[3];
    mol.occupancy_multiplier[k] = vet[4];
  }
  return true;
}

// Atom i of the block: its line and, after a closing "VARY", its code
// line. False (with the message set) when they cannot be read.
bool read_atom(const line_source& src, molecule_record& mol, int32_t i, int32_t count,
               text_array& atom_words) {
  const std::string& name = mol.name;
  std::string line;
  std::array<float, n_vet> vet{};
  std::array<int32_t, n_vet> ivet{};
  const auto k = static_cast<size_t>(i - 1);
  if (!take_atom_line(src, mol, i, count, line)) return false;
  std::string label(word_len, ' ');
  std::string symbol(4, ' ');
  kvx_string_utilities::cutst(line, nullptr, &label);
  kvx_string_utilities::cutst(line, nullptr, &symbol);
  mol.atom_label[k] = trimmed(label);
  mol.atom_symbol[k] = trimmed(symbol);

  std::string rest = trimmed(line);
  const bool vary = kvx_base::upper(last_word(src, rest, atom_words).substr(0, 4)) == "VARY";
  if (vary) {
    const size_t p = rest.rfind(' ');
    if (p == std::string::npos) {
      fail("Error reading Molecule information (II)! ");
      return false;
    }
    rest = trimmed(rest.substr(0, p + 1));
  }

  const std::string atom_of = "atom " + mol.atom_label[k] + " of molecule " + trimmed(name);
  int32_t nn = 0;
  constexpr size_t max_numbers = 8;
  if (!line_values(src, rest, max_numbers, atom_of, vet, ivet, nn)) return false;
  if (nn > static_cast<int32_t>(max_numbers)) {
    fail("Error reading the atoms in the molecule: ", name);
    return false;
  }
  if (src.whole_words && mol.coordinate_kind != "Z" && (nn == 1 || nn == 2)) {
    fail("only " + std::to_string(nn) + " of the 3 coordinates are given (" + atom_of + ")");
    return false;
  }
  vec3<float>& x = mol.coords[k];
  x = {0.0f, 0.0f, 0.0f};
  for (int32_t j = 0; j < std::min(nn, 3); ++j) x[static_cast<size_t>(j)] = vet[static_cast<size_t>(j)];
  vec3<int32_t> refs = {nn >= 4 ? ivet[3] : 0, nn >= 5 ? ivet[4] : 0, nn >= 6 ? ivet[5] : 0};
  if (src.whole_words && !whole_references(rest, nn, vet, mol, i, count, atom_of, refs)) return false;
  const auto [n1, n2, n3] = refs;
  mol.connectivity[k] = refs;
  mol.biso[k] = nn >= 7 ? vet[6] : 0.5f;
  mol.occupancy[k] = nn >= 8 ? vet[7] : 1.0f;

  // Reference atoms: each below the atom; atom 3 needs two, later atoms
  // three.
  const bool wrong = n1 >= i || n2 >= i || n3 >= i || (i == 3 && (n1 == 0 || n2 == 0)) ||
                     (i > 3 && (n1 == 0 || n2 == 0 || n3 == 0));
  if (mol.coordinate_kind == "Z") {
    if (i == 2 && n1 == 0 && n2 == 0 && n3 == 0) mol.connectivity[k][0] = 1;
    if (src.adjust_torsions) x[2] = reduced_torsion(x[2]);
    if (wrong) {
      fail("The Z-matrix connectivity is wrong: ", rest);
      return false;
    }
  } else if (wrong) {
    mol.has_connectivity = false;
  }

  mol.coord_multipliers[k] = {0.0f, 0.0f, 0.0f};
  mol.biso_multiplier[k] = 0.0f;
  mol.occupancy_multiplier[k] = 0.0f;
  return !vary || read_codes(src, mol, k, atom_of);
}

// The header of the next block: its count in `n` (the molecule sized for
// the atom lines the source can still hold), its name and kind; `extended`
// for MOLEX. False with the message set when it is missing or faulty.
bool read_header(const line_source& src, molecule_record& mol, int32_t& n, bool& extended) {
  // Search for the header.
  std::string line;
  for (;;) {
    if (!src.next(line)) {
      fail(src.mess_not_found);
      return false;
    }
    if (kvx_base::upper(line.substr(0, 4)) == "MOLE") break;
  }
  extended = kvx_base::upper(line.substr(0, 5)) == "MOLEX";
  strip_comment(line);
  text_array dire(n_dire, word_len);
  int32_t nw = 0;
  kvx_string_utilities::getword(line, dire, nw);
  if (nw != 4) {
    fail(src.mess_header);
    return false;
  }
  if (!read_count(dire.at1(2), n) || n < 1) {
    if (src.whole_words)
      fail("Error reading the number of atoms in a molecule: \"" + trimmed(dire.at1(2)) +
           "\" is not a whole number from 1 up (" + trimmed(line) + ")");
    else
      fail("Error reading the number of atoms in a molecule: ", line);
    return false;
  }
  // Each atom takes a line of its own: a count the lines left cannot hold is
  // refused before the molecule is sized for it; a caller that follows the
  // atom lines gets a molecule sized for the lines left instead, and the
  // reading says where the block ends short.
  const int64_t left = src.lines_left(n);
  if (left < n && src.atom_line_ends == nullptr) {
    fail("Number of atoms larger than the lines left to read them: ", std::to_string(n));
    return false;
  }

  init_molecule(mol, static_cast<int32_t>(std::min<int64_t>(n, left)));
  mol.name = trimmed(dire.at1(3));
  switch (kvx_base::upper_char(dire.at1(4)[0])) {
    case 'C': mol.coordinate_kind = "C"; break;
    case 'F': mol.coordinate_kind = "F"; break;
    case 'S': mol.coordinate_kind = "S"; break;
    case 'Z': mol.coordinate_kind = "Z"; break;
    default:
      fail("Coordinates Type for Molecule Unknown! ");
      return false;
  }
  mol.in_crystal = false;
  mol.has_euler_matrix = false;
  mol.thermal_kinds = "   ";
  return true;
}

// From a file: the placement line's eight words, `xc yc zc angle1 angle2
// angle3 rotation thermal`, the first six numbers whole. False with the
// message set, naming the word, otherwise.
bool whole_placement(const std::string& line, molecule_record& mol) {
  constexpr size_t n_words = 8;
  const std::string where = " (the placement of molecule " + trimmed(mol.name) + ")";
  const std::vector<std::string> words = su::line_words(line);
  if (words.size() > n_words) {
    fail(word_fault(words[n_words], su::line_fault::too_many) + where);
    return false;
  }
  if (words.size() < n_words) {
    fail("the placement line holds " + std::to_string(words.size()) +
         " of its 8 words: xc yc zc angle1 angle2 angle3 rotation thermal" + where);
    return false;
  }
  for (size_t w = 0; w < 6; ++w) {
    float v = 0.0f;
    const su::line_fault f = su::read_number_word(words[w], su::number_reading::digit_sum, v);
    if (f != su::line_fault::none) {
      fail(word_fault(words[w], f) + where);
      return false;
    }
    (w < 3 ? mol.centre : mol.orientation)[w % 3] = v;
  }
  mol.rotation_kind = kvx_base::upper_char(words[6][0]) == 'E' ? "E" : "P";
  mol.thermal_kinds = fit(kvx_base::upper(words[7]), 3);
  return true;
}

// The placement of a MOLEX block in the crystal: the centre and angles
// with their codes, and the T, L and S tensors the thermal word names, each
// with its codes. False with the message set when a line is faulty.
bool read_placement(const line_source& src, molecule_record& mol) {
  const std::string& name = mol.name;
  std::string line;
  text_array dire(n_dire, word_len);
  int32_t nw = 0;
  std::array<float, n_vet> vet{};
  std::array<int32_t, n_vet> ivet{};
  const char* mess_place = "Error reading the position and angles of the molecule: ";
  if (!block_line(src, line)) {
    fail("Error reading Molecule information! ");
    return false;
  }
  if (src.whole_words) {
    if (!whole_placement(line, mol)) return false;
  } else {
    kvx_string_utilities::getword(line, dire, nw);
    if (nw != 8) {
      fail(mess_place, name);
      return false;
    }
    for (int part = 0; part < 2; ++part) {
      const int w = 3 * part + 1;
      const std::string joined = trimmed(dire.at1(w)) + "   " + trimmed(dire.at1(w + 1)) + "   " +
                                 trimmed(dire.at1(w + 2));
      if (numbers(joined, vet, ivet) != 3) {
        fail(mess_place, name);
        return false;
      }
      vec3<float>& target = part == 0 ? mol.centre : mol.orientation;
      for (int j = 0; j < 3; ++j) target[static_cast<size_t>(j)] = vet[static_cast<size_t>(j)];
    }
    mol.rotation_kind = kvx_base::upper_char(dire.at1(7)[0]) == 'E' ? "E" : "P";
    mol.thermal_kinds = fit(kvx_base::upper(dire.at1(8)), 3);
  }

  std::array<float, 6> codes{};
  if (!numbers_line(src, codes, mess_place, name)) return false;
  for (size_t j = 0; j < 3; ++j) {
    mol.centre_multipliers[j] = codes[j];
    mol.orientation_multipliers[j] = codes[j + 3];
  }

  mol.in_crystal = true;
  mat3<float> eu{};
  set_euler_matrix(mol.rotation_kind, mol.orientation[0], mol.orientation[1],
                   mol.orientation[2], eu);
  mol.euler_matrix = eu;
  mol.has_euler_matrix = true;

  if (mol.thermal_kinds[0] == 'T') {
    if (!numbers_line(src, mol.tls_t, "Error reading the tensor T of the molecule: ", name)) return false;
    if (!numbers_line(src, mol.tls_t_multipliers,
                      "Error reading the codes of tensor T of the molecule: ", name))
      return false;
  }
  if (mol.thermal_kinds[1] == 'L') {
    if (!numbers_line(src, mol.tls_l, "Error reading the tensor L of the molecule: ", name)) return false;
    if (!numbers_line(src, mol.tls_l_multipliers,
                      "Error reading the codes of the tensor L of the molecule: ", name))
      return false;
  }
  if (mol.thermal_kinds[2] == 'S') {
    std::array<float, 9> s{};
    if (!numbers_line(src, s, "Error reading the tensor S of the molecule: ", name)) return false;
    for (size_t r = 0; r < 3; ++r)
      for (size_t c = 0; c < 3; ++c) mol.tls_s[r][c] = s[3 * r + c];
    if (!numbers_line(src, s, "Error reading the code of tensor S of the molecule: ", name))
      return false;
    for (size_t r = 0; r < 3; ++r)
      for (size_t c = 0; c < 3; ++c) mol.tls_s_multipliers[r][c] = s[3 * r + c];
  }
  return true;
}

void read_block(const line_source& src, molecule_record& mol) {
  mol = molecule_record{};
  init_err_molec();
  int32_t n = 0;
  bool extended = false;
  if (!read_header(src, mol, n, extended)) return;
  if (extended && !read_placement(src, mol)) return;

  // Atoms. The word table of an atom line is large enough for every word a
  // line of 150 characters can hold, so the closing word tested is the
  // real last word of the line.
  mol.has_connectivity = true;
  text_array atom_words(line_len / 2 + 1, word_len);
  for (int32_t i = 1; i <= n; ++i)
    if (!read_atom(src, mol, i, n, atom_words)) return;
}

}  // namespace

// Whole turns come off exactly: fmod has no rounding, nor has the one
// subtraction of 360 after it, so a torsion within one turn of the range
// gives the same value as turning it once.
float reduced_torsion(float t) {
  float r = std::fmod(t, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  if (r <= -180.0f) r += 360.0f;
  return r + 0.0f;  // no negative zero
}

std::string block_keyword(std::string_view line) {
  const std::vector<std::string> words = su::line_words(line);
  if (words.empty()) return "";
  const std::string w = kvx_base::upper(words[0]);
  if (w.compare(0, 4, "MOLE") == 0 || w == "CELL" || w.compare(0, 9, "XYZ_FRAME") == 0) return w;
  return "";
}

std::string short_block_message(std::string_view keyword, std::string_view name, int32_t held,
                                int32_t count) {
  const std::string article = !keyword.empty() && keyword[0] == 'X' ? "an " : "a ";
  const std::string what =
      keyword.empty() ? std::string("the file ends") : article + std::string(keyword) + " line";
  return what + " where atom " + std::to_string(held + 1) + " of molecule " +
         trimmed(name) + " belongs: the block holds " + std::to_string(held) + " of its " +
         std::to_string(count) + " atom lines";
}

void read_molecule_in_file(int32_t unit, molecule_record& molecule,
                           std::vector<int64_t>* atom_line_ends) {
  line_source src;
  src.next = [unit](std::string& line) {
    std::string raw;
    if (kvx_base::read_line(unit, raw) != kvx_base::read_status::ok) return false;
    // The whole record, tabs as blanks, left-adjusted.
    std::replace(raw.begin(), raw.end(), '\t', ' ');
    line = trimmed(kvx_base::adjustl(raw));
    return true;
  };
  src.lines_left = [unit](int64_t cap) -> int64_t {
    const int64_t here = kvx_base::unit_tell(unit);
    if (here < 0) return cap;  // standard input cannot be read ahead
    int64_t k = 0;
    std::string raw;
    while (k < cap && kvx_base::read_line(unit, raw) == kvx_base::read_status::ok) ++k;
    kvx_base::unit_seek(unit, here);
    return k;
  };
  src.mess_not_found = "Molecule not found in file! ";
  src.mess_header = "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! ";
  src.adjust_torsions = true;
  src.whole_words = true;
  src.position = [unit] { return kvx_base::unit_tell(unit); };
  if (atom_line_ends) atom_line_ends->clear();
  src.atom_line_ends = atom_line_ends;
  read_block(src, molecule);
}

void read_molecule_in_var(std::span<const std::string> lines, int32_t& current_line,
                          int32_t last_line, molecule_record& molecule) {
  const int64_t limit = std::min<int64_t>(last_line, static_cast<int64_t>(lines.size()));
  if (current_line < 1 || current_line > last_line) {
    // Nothing to read: the position is left as it came.
    molecule = molecule_record{};
    init_err_molec();
    fail("Not found Molecule");
    return;
  }
  bool first = true;
  line_source src;
  src.next = [&](std::string& line) {
    if (!first) {
      if (static_cast<int64_t>(current_line) > limit) return false;
      ++current_line;
    }
    first = false;
    if (static_cast<int64_t>(current_line) > limit) return false;
    // The element left-adjusted within its own length, then 150 characters.
    const std::string& e = lines[static_cast<size_t>(current_line - 1)];
    line = fit(kvx_base::adjustl(e), line_len);
    return true;
  };
  src.lines_left = [&](int64_t cap) { return std::min(cap, limit - current_line); };
  src.mess_not_found = "Not found Molecule";
  src.mess_header = "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! ";
  src.adjust_torsions = false;
  read_block(src, molecule);
}

}  // namespace kvx_molecular_crystals
