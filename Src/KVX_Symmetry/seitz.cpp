// Names of operators: symmetry elements, Kovalev numbers, the action on a
// magnetic moment, Seitz symbols, and the one-line operator listing.
#include <array>
#include <cmath>
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

namespace tab = kvx_symmetry_tables;
using detail::fraction_2dig;
using detail::packed;
using detail::set_err;
using kvx_base::fit;
using kvx_base::trimmed;

namespace {

// Fractions recognised in the translation part of a Seitz symbol, in the
// order they are tried.
const std::array<float, 16> frac = {0.0f,         0.5f,         1.0f / 3.0f, 2.0f / 3.0f,
                                    0.25f,        0.75f,        1.0f / 6.0f, 5.0f / 6.0f,
                                    0.125f,       0.375f,       0.625f,      0.875f,
                                    1.0f,         2.0f,         3.0f,        4.0f};
const std::array<std::string_view, 16> fracc = {" 0 ", "1/2", "1/3", "2/3", "1/4", "3/4",
                                                "1/6", "5/6", "1/8", "3/8", "5/8", "7/8",
                                                "1  ", "2  ", "3  ", "4  "};

// Table text of a 1-based row, at its width.
std::string row(std::string_view text, int width) { return fit(text, width); }

void assign(std::string& out, std::string_view s) {
  out = fit(s, static_cast<int>(out.size()));
}

int operator_count() { return hexa ? 24 : 48; }

// Brace Seitz symbol of operator m (cubic 1-48, hexagonal 1-24).
std::string brace_seitz(int m, const vec3<float>& t) {
  std::string s = "{";
  if (hexa)
    s += row(tab::x_d6h[static_cast<size_t>(m - 1)], 14).substr(1, 12);
  else
    s += row(tab::x_oh[static_cast<size_t>(m - 1)], 10).substr(1, 8);
  s += "|";
  for (float c : t) {
    for (size_t k = 0; k < frac.size(); ++k) {
      if (std::fabs(frac[k] - std::fabs(c)) < 2.0e-4f) {
        s += (c < 0.0f) ? '-' : ' ';
        s += fracc[k];
        break;
      }
    }
  }
  s += "}";
  return s;
}

// Row of the symmetry-element tables for the signed mod6 row s of a search
// over the rows of the current axes.
int element_row(int32_t s) {
  if (hexa) return s > 0 ? s - 24 : -s - 24 + 12;
  return s > 0 ? s : -s + 24;
}

// Signed mod6 row of a rotation over the rows of the current axes, 0 with
// the error pair set when absent.
int32_t find_rotation(const mat3<int32_t>& rot) {
  int32_t s = 0;
  if (hexa)
    searchop(rot, 25, 36, s);
  else
    searchop(rot, 1, 24, s);
  return s;
}

std::string element_text(int r) {
  return hexa ? row(tab::intsymd6h[static_cast<size_t>(r - 1)], 14)
              : row(tab::intsymoh[static_cast<size_t>(r - 1)], 14);
}

std::string kovalev_text(int r) {
  return hexa ? row(tab::kov_d6h[static_cast<size_t>(r - 1)], 3)
              : row(tab::kov_oh[static_cast<size_t>(r - 1)], 3);
}

}  // namespace

void get_symel(const mat3<int32_t>& rot, std::string& text) {
  const int32_t s = find_rotation(rot);
  if (s == 0) {
    assign(text, "");
    return;
  }
  assign(text, element_text(element_row(s)));
}

void get_symkov(const mat3<int32_t>& rot, std::string& text) {
  const int32_t s = find_rotation(rot);
  if (s == 0) {
    assign(text, "");
    return;
  }
  const int r = element_row(s);
  assign(text, element_text(r) + " -> " + kovalev_text(r));
}

void decodmatmag(const mat3<int32_t>& rot, std::string& text) {
  int32_t s = 0;
  searchop(rot, 1, 36, s);
  if (s == 0) {
    assign(text, "");
    return;
  }
  // Rotations of the cubic rows take the cubic texts, those of the
  // hexagonal rows the hexagonal ones, whatever the axes.
  const int j = s > 0 ? s : -s;
  int r = 0;
  if (j <= 24)
    r = s > 0 ? j : j + 24;
  else
    r = s > 0 ? 48 + (j - 24) : 48 + (j - 24) + 12;
  assign(text, row(tab::magmat[static_cast<size_t>(r - 1)], 19));
}

void get_seitz(int32_t n, const vec3<float>& t, std::string& text) {
  if (n < 1 || n > operator_count()) {
    assign(text, "");
    set_err(" Operator number out of range for a Seitz symbol: " + std::to_string(n));
    return;
  }
  const std::string s = brace_seitz(n, t);
  for (size_t i = 0; i < s.size() && i < text.size(); ++i) text[i] = s[i];
}

void get_seitz_symbol(int32_t n, int32_t time_inversion, const vec3<float>& t,
                      std::string& text) {
  if (n < 1 || n > operator_count()) {
    assign(text, "");
    set_err(" Operator number out of range for a Seitz symbol: " + std::to_string(n));
    return;
  }
  const std::string label =
      hexa ? row(tab::litvin_point_op_hex_label[static_cast<size_t>(n - 1)], 5)
           : row(tab::litvin_point_op_label[static_cast<size_t>(n - 1)], 8);
  std::string w;
  for (float c : t) w += fraction_2dig(c) + ",";
  w.back() = ' ';
  for (char& c : w)
    if (c == '+') c = ' ';
  std::string s = packed("(" + label + " | " + w + ")");
  if (time_inversion == -1) s += "'";
  assign(text, s);
}

void write_sym(int32_t unit, int32_t num, const mat3<int32_t>& rot, const vec3<float>& tr,
               float phase, bool magnetic) {
  init_err_symm();
  const int32_t s = find_rotation(rot);
  if (s == 0) return;
  const int m = element_row(s);
  std::string symcod(35, ' ');
  get_symsymbi(rot, tr, symcod);
  symcod = fit(symcod, 35);
  const std::string seitz_symb = fit(brace_seitz(m, tr), 40);
  kvx_base::write_line(unit, kvx_base::rec()
                                 .i(num, 4)
                                 .a(" :: ").a(trimmed(element_text(m)))
                                 .a(" :: ").a(trimmed(kovalev_text(m)))
                                 .a(" :: ").a(trimmed(symcod))
                                 .a(" :: ").a(trimmed(seitz_symb))
                                 .str());
  if (!magnetic) return;
  kvx_base::rec r;
  r.a("      (").i(num, 2).a("): ");
  if (hexa)
    r.a(row(tab::magmat[static_cast<size_t>(48 + m - 1)], 19), 19);
  else
    r.a(row(tab::magmat[static_cast<size_t>(m - 1)], 19), 13);
  r.a(" MPhas: ").f(phase, 12, 4);
  kvx_base::write_line(unit, r.str());
}

}  // namespace kvx_crystallographic_symmetry
