// Symmetry codes ("_12.556"), translation symbols and basis-transformation
// symbols.
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

// Assignment to a caller-length text.
void assign(std::string& out, std::string_view s) {
  // The length `out` has on entry is the width handed to `fit`, so a caller must size its text
  // before the call.
  out = kvx_base::fit(s, static_cast<int>(out.size()));
}

// A component as get_fraction_2dig writes it, in a text of at least six
// characters (a longer text is kept whole).
std::string component(float v) { return fraction_2dig(v); }

}  // namespace

// Each cell shift is rounded and written as one digit offset by 5, so (0, 0, 1) gives "556".
// Shifts from -5 to 4 fit; any other puts '*' in its place.
void write_symtrans_code(int32_t n, const vec3<float>& t, std::string& code) {
  std::string c;
  if (n > 0) {
    c = "_" + left(kvx_base::fmt_i(n, 3));
    bool null = true;
    std::string digits;
    for (int i = 0; i < 3; ++i) {
      bool ok = false;
      const int32_t d = kvx_base::nint(t[static_cast<size_t>(i)], &ok);
      if (!ok || d + 5 < 0 || d + 5 > 9) {
        digits += '*';
        // A shift that can't be written still counts as non-zero, so the digits are kept and the
        // '*' shows.
        null = false;
        continue;
      }
      if (d != 0) null = false;
      digits += kvx_base::fmt_i(d + 5, 1);
    }
    if (!null)
      c += "." + digits;
    else if (c == "_1")
      c.clear();
  }
  assign(code, c);
}

void read_symtrans_code(std::string_view code, int32_t& n, vec3<float>& t) {
  // These defaults are the result for a blank code and also after a failed read.
  n = 1;
  t = {0.0f, 0.0f, 0.0f};
  if (kvx_base::trim_len(code) == 0) return;
  std::string w = left(code);
  if (w.size() > 20) w.resize(20);
  const size_t us = w.find('_');
  // The underscore is optional: without one the operator number starts at the first character.
  const size_t from = (us == std::string::npos) ? 0 : us + 1;
  const size_t dot = w.find('.');
  const size_t to = (dot == std::string::npos) ? w.size() : dot;
  const std::string num = (to > from) ? w.substr(from, to - from) : std::string();
  int32_t op = 0;
  kvx_base::list_reader r(num);
  bool ok = r.read_int(op);
  vec3<float> tr{0.0f, 0.0f, 0.0f};
  if (ok && dot != std::string::npos) {
    const std::string tail = kvx_base::trimmed(w.substr(dot + 1));
    int32_t k = 0;
    kvx_base::list_reader rk(tail);
    ok = rk.read_int(k);
    if (ok) {
      // The digits are split by division: 556 gives 5-5, 5-5 and 6-5, the shift (0, 0, 1).
      tr = {static_cast<float>(k / 100 - 5), static_cast<float>((k % 100) / 10 - 5),
            static_cast<float>(k % 10 - 5)};
    }
  }
  if (!ok) {
    set_err(" Invalid symmetry code: " + kvx_base::trimmed(code));
    return;
  }
  // Assigned only once both parts have been read, so a bad shift never leaves a new operator
  // number behind.
  n = op;
  t = tr;
}

void get_transl_symbol(const vec3<float>& t, std::string& symbol) {
  std::string w;
  for (int i = 0; i < 3; ++i) w += component(t[static_cast<size_t>(i)]) + ",";
  // The last comma becomes a blank, which the trimming below removes.
  w.back() = ' ';
  for (char& c : w)
    if (c == '+') c = ' ';
  assign(symbol, "(" + kvx_base::trimmed(w) + ")");
}

void get_trasfm_symbol(const mat3<int32_t>& m, const vec3<float>& t, std::string& symbol) {
  std::string basis(80, ' ');
  // A zero translation is passed because the origin shift is written separately, ahead of the
  // basis.
  get_symsymbi(m, {0.0f, 0.0f, 0.0f}, basis);
  basis = packed(basis);
  // Axis letters replace coordinates: "x-y,y,z" becomes "a-b,b,c".
  for (char& c : basis) {
    if (c == 'x' || c == 'X') c = 'a';
    else if (c == 'y' || c == 'Y') c = 'b';
    else if (c == 'z' || c == 'Z') c = 'c';
  }
  std::string w;
  for (int i = 0; i < 3; ++i) w += component(t[static_cast<size_t>(i)]) + ",";
  // The last comma becomes the semicolon between origin and basis.
  w.back() = ';';
  std::string origin;
  for (char c : w)
    if (c != '+' && c != ' ') origin += c;
  assign(symbol, "(" + origin + " " + basis + ")");
}

}  // namespace kvx_crystallographic_symmetry
