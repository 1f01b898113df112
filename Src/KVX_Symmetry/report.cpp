// The text report of a space group and the table of its special Wyckoff
// positions.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/units.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
using kvx_base::rec;
using kvx_base::trimmed;

namespace {

constexpr int line_len = 100;
// Two halves must fill line_len exactly, because put_half writes its second entry at this offset.
constexpr int half_len = 50;
// At two entries a line this gives room for 384 entries.
constexpr int max_lines = 192;

void line(int unit, std::string_view s) { kvx_base::write_line(unit, s); }

// Bracket text of a vector with one-digit fractions.
std::string bracket(const f3& v) {
  std::string t(40, ' ');
  kvx_string_utilities::frac_trans_1dig(v, t);
  return trimmed(t);
}

// Puts an entry into the first (odd) or second (even) half of a line.
void put_half(std::string& ln, int entry, std::string_view text) {
  // Entry 3 goes to column 0 and entry 4 to column 50. The text is fitted to the half width, so a
  // long entry is cut and cannot run into its neighbour or change the line length.
  const size_t at = (entry % 2 == 1) ? 0 : half_len;
  ln.replace(at, half_len, kvx_base::fit(text, half_len));
}

void centring_block(const spacegroup_record& spg, int unit) {
  std::vector<std::string> texto(max_lines, std::string(line_len, ' '));
  const bool z = trimmed(spg.lattice_char) == "Z";
  if (z)
    line(unit, rec().a(" => Non-conventional Centring vectors:").i(spg.num_lattice, 3).str());
  else
    line(unit, rec().a(" => Centring vectors:").i(spg.num_lattice - 1, 3).str());
  int n = 1;
  // Column 0 of lattice_trans is skipped, so four lattice translations give three listed vectors.
  for (int j = 1; j <= spg.num_lattice - 1 && n <= max_lines; ++j) {
    f3 v{};
    // A vector beyond the columns of the matrix stays zero and is still listed.
    if (j < spg.lattice_trans.cols())
      for (int i = 0; i < 3 && i < spg.lattice_trans.rows(); ++i) v[static_cast<size_t>(i)] = spg.lattice_trans(i, j);
    const std::string entry = rec().a(" => Latt(").i(j, 2).a("): ").a(bracket(v)).str();
    put_half(texto[static_cast<size_t>(n - 1)], j, entry);
    // Only an even entry completes a line. Three vectors therefore take two lines, with the third
    // alone in the left half.
    if (j % 2 == 0) ++n;
  }
  // After a last full line n may stand at max_lines + 1, one past the end of texto.
  n = std::min(n, max_lines);
  for (int i = 0; i < n; ++i) line(unit, texto[static_cast<size_t>(i)]);
}

void full_list(const spacegroup_record& spg, int unit) {
  line(unit, "");
  line(unit, " => List of all Symmetry Operators and Symmetry Symbols");
  line(unit, "");
  // The geometric symbols are written by a reader that resets the error
  // pair: the report leaves the caller's pair as it found it.
  const bool saved_flag = err_symm;
  const std::string saved_mess = err_symm_mess;
  // The smaller of the two counts keeps the loop inside symop_symb when fewer texts than multip
  // are stored.
  const int n = std::min<int>(spg.multip, static_cast<int>(spg.symop_symb.size()));
  for (int i = 1; i <= n; ++i) {
    const std::string& op = spg.symop_symb[static_cast<size_t>(i - 1)];
    // A fresh blank buffer for each operator, so nothing of the previous symbol can remain in it.
    std::string symbol(line_len, ' ');
    symmetry_symbol_xyz(op, symbol);
    line(unit, rec()
                   .a(" => SYMM(").i(i, 3).a("): ").a(trimmed(op))
                   .t(50).a("Symbol: ").a(trimmed(symbol))
                   .str());
  }
  err_symm = saved_flag;
  err_symm_mess = saved_mess;
}

// Prints the first num_ops texts, so it relies on the reduced operators standing before those made
// by inversion and centring, the order that expand_ops also follows.
void reduced_list(const spacegroup_record& spg, int unit) {
  line(unit, "");
  line(unit, " => List of S.O. without inversion and lattice centring translations");
  std::vector<std::string> texto(max_lines, std::string(line_len, ' '));
  int n = 1;
  const int count = std::min<int>(spg.num_ops, static_cast<int>(spg.symop_symb.size()));
  for (int i = 1; i <= count; ++i) {
    const std::string entry = rec()
                                  .a(" => SYMM(").i(i, 3).a("): ")
                                  .a(trimmed(spg.symop_symb[static_cast<size_t>(i - 1)]))
                                  .str();
    put_half(texto[static_cast<size_t>(n - 1)], i, entry);
    if (i % 2 == 0) {
      ++n;
      // Reached after entry 382, when 191 lines are full. The last line is still blank and takes
      // the notice, and leaving the loop here keeps n within texto.
      if (n == max_lines) {
        std::string& last = texto[static_cast<size_t>(max_lines - 1)];
        last = trimmed(last) + "   <= Maximum number of lines exhausted!";
        break;
      }
    }
  }
  for (int i = 0; i < n; ++i) line(unit, trimmed(texto[static_cast<size_t>(i)]));
}

}  // namespace

// Lists the orbits from the last place in order to the first. The letter comes from that place and
// not from the index of the orbit, so sorting also changes which orbit gets which letter.
void write_wyckoff(const wyckoff_set_record& wyckoff, std::string_view title, int32_t unit,
                   bool ordered) {
  static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz";
  // One orbit for each letter of the alphabet, which is also the size of the two arrays below.
  const int num = std::clamp(wyckoff.num_orbit, 0, 26);
  if (num == 0) return;
  std::array<int32_t, 26> counts{};
  std::array<int32_t, 26> order{};
  for (int i = 0; i < num; ++i) {
    counts[static_cast<size_t>(i)] = wyckoff.orbit[static_cast<size_t>(i)].norb;
    // The starting order is 1, 2, 3 and so on, so without sorting orbit i simply takes letter i.
    order[static_cast<size_t>(i)] = i + 1;
  }
  if (ordered) kvx_math_general::sort_i(counts, num, order);
  line(unit, "");
  line(unit, " => Special Wyckoff Positions for " + trimmed(title));
  line(unit, " ");
  line(unit, "    Multp     Site        Representative Coordinates (centring translations excluded)");
  // Runs downwards so that letter a comes last: three orbits are printed as c, b, a.
  for (int i = num; i >= 1; --i) {
    const int j = order[static_cast<size_t>(i - 1)];
    // An index outside 1 to num would read an orbit that is not in the set.
    if (j < 1 || j > num) continue;
    const wyckoff_site_record& o = wyckoff.orbit[static_cast<size_t>(j - 1)];
    std::string mult = kvx_base::fmt_i(o.multp, 3);
    std::string letter = kvx_base::fit(alphabet.substr(static_cast<size_t>(i - 1), 1), 12);
    const int norb = std::min(o.norb, 48);
    if (norb > 0) {
      // Rounds up to whole lines of three: 4 entries need (4 + 2) / 3 = 2 lines. The second line
      // also prints slots 4 and 5, so slots past norb have to be blank.
      for (int k = 0; k < (norb + 2) / 3; ++k) {
        rec r;
        r.a("    ").a(mult).t(15).a(letter);
        const int cols[3] = {30, 50, 70};
        for (int m = 0; m < 3; ++m) {
          const int e = 3 * k + m;  // 0-based entry
          const std::string text = e < 48 ? o.str_orbit[static_cast<size_t>(e)] : std::string();
          r.t(cols[m]).a(kvx_base::fit(text, 40));
        }
        line(unit, r.str());
        // Multiplicity and letter appear on the first line of an orbit only. Blanks of the same
        // widths keep the coordinates of the following lines in their columns.
        mult = "   ";
        letter = std::string(12, ' ');
      }
    }
    line(unit, " ");
  }
}

// The presence of full selects the long report, whatever its value: centring vectors, all
// operators with their symbols and the Wyckoff table. Without it only the reduced operators are
// listed.
void write_spacegroup(const spacegroup_record& spg, int32_t unit, std::optional<bool> full) {
  line(unit, "");
  line(unit, "");
  line(unit, "        Information on Space Group: ");
  line(unit, "        --------------------------- ");
  line(unit, "");
  line(unit, rec().a(" =>   Number of Space group: ").i(spg.number, 3).str());
  line(unit, " =>  Hermann-Mauguin Symbol: " + trimmed(spg.hm_symbol));
  line(unit, " =>             Hall Symbol: " + trimmed(spg.hall_symbol));
  // Texts of fewer than two characters count as not set, here and for the table setting, and their
  // line is left out.
  if (kvx_base::trim_len(spg.generalized_hall) >= 2)
    line(unit, " => Generalized Hall Symbol: " + trimmed(spg.generalized_hall));
  if (kvx_base::trim_len(spg.table_setting) >= 2)
    line(unit, " =>    Table Setting Choice: " + trimmed(spg.table_setting));
  line(unit, " =>            Setting Type: " + trimmed(spg.setting_type));
  line(unit, " =>          Crystal System: " + trimmed(spg.crystal_system));
  line(unit, " =>              Laue Class: " + trimmed(spg.laue));
  line(unit, " =>             Point Group: " + trimmed(spg.point_group));
  line(unit, " =>         Bravais Lattice: " + kvx_base::fit(spg.lattice_char, 1));
  line(unit, " =>          Lattice Symbol: " + trimmed(spg.lattice_symbol));
  line(unit, rec().a(" =>  Reduced Number of S.O.: ").i(spg.num_ops, 3).str());
  line(unit, rec().a(" =>    General multiplicity: ").i(spg.multip, 3).str());
  line(unit, " =>          Centrosymmetry: " + trimmed(spg.centre));
  line(unit, rec().a(" =>  Generators (exc. -1&L): ").i(spg.num_gen, 3).str());
  static const char* axes[3] = {" <= x <= ", " <= y <= ", " <= z <= "};
  // The three ranges share one label. The 29 blanks match its length, so the y and z limits stand
  // under those of x.
  for (int i = 0; i < 3; ++i) {
    const auto& b = spg.asym_unit[static_cast<size_t>(i)];
    line(unit, rec()
                   .a(i == 0 ? " =>         Asymmetric unit: " : std::string(29, ' '))
                   .f(b[0], 6, 3).a(axes[i]).f(b[1], 6, 3)
                   .str());
  }
  // A value of 0 marks an inversion centre away from the origin. expand_ops then uses twice these
  // coordinates: a centre at 1/4 adds 1/2 to the inverted translations.
  if (spg.centred == 0) line(unit, " =>               Centre at: " + bracket(spg.centre_coord));
  // A Z lattice has its vectors listed in the short report too, since the letter alone does not
  // tell them.
  if (trimmed(spg.lattice_char) == "Z" || full) centring_block(spg, unit);
  if (full) {
    full_list(spg, unit);
    write_wyckoff(spg.wyckoff, spg.hm_symbol, unit);
  } else {
    reduced_list(spg, unit);
  }
}

}  // namespace kvx_crystallographic_symmetry
