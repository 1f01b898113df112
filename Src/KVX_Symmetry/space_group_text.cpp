// The reader of space-group texts: every route of the builder brings a text
// to one normal form here and looks an H-M text up in the settings table
// here. "P21/c" is read as the tabulated spelling whose blanks, taken out,
// leave it ("P 21/C"); only a text that exactly one spelling leaves is read
// so: the blanks are what tell a screw axis "21" from the two axes "2 1".
// Full symbols are read as their short symbols, and the letters of an
// e-glide (the two glides of a centred face that coincide) as the tabulated
// letter.
#include "KVX_Symmetry/space_group_text.h"

#include <algorithm>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace tab = kvx_symmetry_tables;

namespace {

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }
bool is_upper_letter(char c) { return c >= 'A' && c <= 'Z'; }

// The typographic minus sign, U+2212, in UTF-8.
constexpr std::string_view typographic_minus = "\xE2\x88\x92";

// A spelling cut at its suffix: "F D -3 M:1" is ("F D -3 M", "1").
struct split_symbol {
  std::string body, suffix;
};
split_symbol split_at_colon(const std::string& s) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos) return {s, ""};
  return {s.substr(0, colon), s.substr(colon + 1)};
}

// The words of a text separated by single blanks.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> w;
  size_t from = 0;
  while (from < s.size()) {
    size_t blank = s.find(' ', from);
    if (blank == std::string_view::npos) blank = s.size();
    if (blank > from) w.emplace_back(s.substr(from, blank - from));
    from = blank + 1;
  }
  return w;
}

std::string joined(const std::vector<std::string>& words) {
  std::string r;
  for (const std::string& w : words) r += (r.empty() ? "" : " ") + w;
  return r;
}

// Whether some row spells the body with the suffix given.
bool has_row(const std::string& body, std::string_view suffix) {
  const std::string want = suffix.empty() ? body : body + ":" + std::string(suffix);
  for (const tab::spgr_info_row& r : tab::spgr_info)
    if (kvx_base::trimmed(r.hm_symbol) == want) return true;
  return false;
}

// The suffix a row without one stands for: ":H" when the group has a row on
// rhombohedral axes (":R"), ":2" when it has a row of origin choice 1.
bool suffix_left_out(const std::string& body, const std::string& suffix) {
  if (suffix == "H") return has_row(body, "R");
  if (suffix == "2") return has_row(body, "1");
  return false;
}

// Sets the error pair naming the text and the distinct spellings found,
// each as a built record shows it: the first character kept, the others in
// lower case.
void several_found(std::string_view text, const std::vector<std::string>& found, std::string_view what) {
  std::string list;
  for (const std::string& s : found)
    list += (list.empty() ? "" : ", ") + s.substr(0, 1) + kvx_base::lower(std::string_view(s).substr(1));
  set_err(" Space-group symbol " + shown_text(text) + " stands for several " + std::string(what) + ": " + list);
}

void add_once(std::vector<std::string>& found, std::string s) {
  if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(std::move(s));
}

// ---- e-glides ----

// The plane letters that name one glide normal to a direction of an
// orthorhombic symbol in a centred cell: in an A cell the b and c glides
// normal to a coincide (the e-glide), in a B cell the a and c glides normal
// to b, in a C cell the a and b glides normal to c. Empty when the
// direction (0, 1, 2 for a, b, c) has none.
std::string_view e_glide_letters(char lattice, size_t direction) {
  if (lattice == 'A' && direction == 0) return "BCE";
  if (lattice == 'B' && direction == 1) return "ACE";
  if (lattice == 'C' && direction == 2) return "ABE";
  return "";
}

// Whether word `written` names the element of the tabulated word: equal, or
// equal but for a plane letter that names the same e-glide.
bool same_word(std::string_view tabulated, std::string_view written, std::string_view e_letters) {
  if (tabulated.size() != written.size()) return false;
  for (size_t i = 0; i < tabulated.size(); ++i) {
    if (tabulated[i] == written[i]) continue;
    if (e_letters.find(tabulated[i]) == std::string_view::npos) return false;
    if (e_letters.find(written[i]) == std::string_view::npos) return false;
  }
  return true;
}

// Whether a body (lattice letter and words) written with e-glide letters
// names the tabulated body of an orthorhombic row; a body written as one
// word is compared with the row's words run together.
bool e_glide_match(const std::string& row_body, const std::string& key_body, bool compact) {
  const std::vector<std::string> row = words_of(row_body), key = words_of(key_body);
  if (row.size() != 4 || key.empty() || row[0].size() != 1) return false;
  for (const std::string& w : row)
    if (w.find_first_of("346") != std::string::npos) return false;
  const char lattice = row[0][0];
  if (!compact) {
    if (key.size() != 4 || key[0] != row[0]) return false;
    for (size_t d = 0; d < 3; ++d)
      if (!same_word(row[d + 1], key[d + 1], e_glide_letters(lattice, d))) return false;
    return true;
  }
  if (key.size() != 1 || key[0].size() < 2 || key[0][0] != lattice) return false;
  std::string_view rest = std::string_view(key[0]).substr(1);
  for (size_t d = 0; d < 3; ++d) {
    const std::string& w = row[d + 1];
    if (rest.size() < w.size() || !same_word(w, rest.substr(0, w.size()), e_glide_letters(lattice, d))) return false;
    rest.remove_prefix(w.size());
  }
  return rest.empty();
}

// ---- full symbols ----

// The rotation order a word writes first ("41/A" 4, "-3" 3); 0 when none.
int order_of(std::string_view w) {
  if (!w.empty() && w[0] == '-') w.remove_prefix(1);
  return !w.empty() && is_digit_char(w[0]) ? w[0] - '0' : 0;
}

// The short symbol of a full symbol of the orthorhombic, tetragonal,
// hexagonal, trigonal or cubic families: the axes written before the planes
// ("21/N" is N) are left out, but for the principal axis of a tetragonal or
// hexagonal symbol ("4/N M M", "63/M M C"). A monoclinic full symbol (one
// "/" and no axis of order 3 or more) is a tabulated spelling of its own.
std::string short_of_full(const std::string& body) {
  std::vector<std::string> w = words_of(body);
  if (w.size() < 3) return body;
  const bool cubic = order_of(w[2]) == 3;
  const auto slashes = std::count_if(w.begin(), w.end(), [](const std::string& x) { return x.find('/') != std::string::npos; });
  const bool higher = std::any_of(w.begin() + 1, w.end(), [](const std::string& x) { return order_of(x) >= 3; });
  if (slashes < 2 && !higher) return body;
  const int principal = order_of(w[1]);
  const size_t keep = (!cubic && (principal == 4 || principal == 6)) ? 2 : 1;
  for (size_t k = keep; k < w.size(); ++k) {
    const size_t slash = w[k].find('/');
    if (slash != std::string::npos) w[k] = w[k].substr(slash + 1);
  }
  return joined(w);
}

// ---- the look-up ----

// The distinct tabulated spellings of a body and suffix, in table order;
// with e_glides, those it names through e-glide letters.
std::vector<std::string> spellings_of(const split_symbol& key, bool e_glides) {
  const bool compact = key.body.find(' ') == std::string::npos;
  std::vector<std::string> found;
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    std::string s = kvx_base::trimmed(r.hm_symbol);
    const split_symbol row = split_at_colon(s);
    if (row.suffix != key.suffix && !(row.suffix.empty() && suffix_left_out(row.body, key.suffix))) continue;
    const bool same = e_glides ? e_glide_match(row.body, key.body, compact)
                               : row.body == key.body || (compact && packed(row.body) == key.body);
    if (same) add_once(found, std::move(s));
  }
  return found;
}

// A trigonal or hexagonal symbol of a primitive cell written with two
// directions ("P 3 m", "P -6 2", or without blanks "P3m", "P-62") names no
// setting: refused, naming the spellings that fill the direction left out.
// The candidates are the rows "P <principal> <b> <c>" whose text with <b> or
// <c> left out is the one written (blanks taken out of both for a text of
// one word).
bool direction_left_out(std::string_view text, const split_symbol& key) {
  const bool compact = key.body.find(' ') == std::string::npos;
  if (key.body.empty() || key.body[0] != 'P') return false;
  std::vector<std::string> found;
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    const std::string s = kvx_base::trimmed(r.hm_symbol);
    const std::vector<std::string> rw = words_of(split_at_colon(s).body);
    if (rw.size() != 4 || rw[0] != "P" || (order_of(rw[1]) != 3 && order_of(rw[1]) != 6)) continue;
    for (const size_t kept : {size_t{2}, size_t{3}}) {
      const std::string two = rw[0] + " " + rw[1] + " " + rw[kept];
      if (compact ? packed(two) == key.body : two == key.body) add_once(found, s);
    }
  }
  if (found.empty()) return false;
  if (found.size() > 1) several_found(text, found, "groups");
  else set_err(wrong_symbol_message(text));
  return true;
}

// A 2_1 axis written in a centred monoclinic cell, where 2 and 2_1 axes
// alternate: the table writes such settings as it reads them, so an
// untabulated one names no origin the build can take.
bool centred_monoclinic_screw(const split_symbol& key) {
  const std::vector<std::string> w = words_of(key.body);
  if (w.size() < 2 || w[0] == "P" || w[0] == "R") return false;
  bool screw = false;
  int axes = 0;
  for (size_t k = 1; k < w.size(); ++k) {
    if (order_of(w[k]) > 2) return false;
    if (w[k] != "1") ++axes;
    if (w[k].rfind("21", 0) == 0) screw = true;
  }
  return screw && axes == 1;
}

compact_match one_of(std::string_view text, std::vector<std::string>& found, std::string& spelling) {
  if (found.empty()) return compact_match::none;
  if (found.size() > 1) {
    several_found(text, found, "symbols");
    return compact_match::several;
  }
  spelling = found.front();
  return compact_match::one;
}

}  // namespace

bool written_without_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1).find(' ') == std::string_view::npos;
}

std::string plain_text(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, typographic_minus.size()) == typographic_minus) {
      r += '-';
      i += typographic_minus.size() - 1;
    } else {
      r += text[i] == '\t' ? ' ' : text[i];
    }
  }
  return r;
}

std::string usual_symbol_form(std::string_view text) {
  const std::string u = kvx_base::upper(kvx_base::trimmed(left(plain_text(text))));
  std::string r;
  size_t subscript_end = 0;  // length of r just after the last subscript written
  for (size_t i = 0; i < u.size(); ++i) {
    const char c = u[i];
    if (c == '_' || c == '(') {
      // A screw subscript follows an axis ("2_1", "4(2)"), and that axis is
      // no subscript itself ("4_2_1" writes no screw).
      const size_t n = r.size();
      const bool after_axis = n >= 2 && std::string_view("2346").find(r[n - 1]) != std::string_view::npos &&
                              subscript_end != n;
      const size_t at = i + 1;
      const bool closed = c == '_' || (at + 1 < u.size() && u[at + 1] == ')');
      if (!after_axis || at >= u.size() || !closed || u[at] < '1' || u[at] >= r[n - 1]) return "";
      r += u[at];
      subscript_end = r.size();
      i = c == '_' ? at : at + 1;
      if (i + 1 < u.size() && (is_digit_char(u[i + 1]) || u[i + 1] == '-')) r += ' ';
      continue;
    }
    if (c == ')') return "";
    if (c == ' ') {
      if (r.empty() || r.back() == ' ' || r.back() == ':') continue;
      r += ' ';
      continue;
    }
    if (c == ':' && !r.empty() && r.back() == ' ') r.pop_back();
    r += c;
  }
  if (!r.empty() && r.back() == ':') return "";
  // Directions written with blanks between them but none after the lattice
  // letter ("P2_12_12_1" read as "P21 21 21"): the letter stands apart.
  const size_t blank = r.find(' '), colon = r.find(':');
  if (blank != std::string::npos && blank < colon && blank > 1 && is_upper_letter(r[0])) r.insert(1, " ");
  return r;
}

compact_match usual_spelling(std::string_view text, std::string& spelling) {
  const std::string form = usual_symbol_form(text);
  if (form.empty()) return compact_match::none;
  const split_symbol key = split_at_colon(form);
  std::vector<std::string> found = spellings_of(key, false);
  if (found.empty()) {
    const split_symbol short_key{short_of_full(key.body), key.suffix};
    if (short_key.body != key.body) found = spellings_of(short_key, false);
  }
  if (found.empty()) {
    // Of the settings one e-glide spelling names, the first of the table.
    found = spellings_of(key, true);
    if (found.empty()) found = spellings_of({short_of_full(key.body), key.suffix}, true);
    if (found.size() > 1) found.resize(1);
  }
  if (found.empty() && (direction_left_out(text, key) || centred_monoclinic_screw(key))) {
    if (!err_symm) set_err(wrong_symbol_message(text));
    return compact_match::refused;
  }
  return one_of(text, found, spelling);
}

std::optional<int> group_number_text(std::string_view text, bool fraction_read) {
  const std::string t = kvx_base::trimmed(left(plain_text(text)));
  size_t k = 0;
  int n = 0;
  while (k < t.size() && is_digit_char(t[k]) && n < 100000) n = 10 * n + (t[k++] - '0');
  if (k == 0) return std::nullopt;
  if (k < t.size() && fraction_read && t[k] == '.') {
    ++k;
    while (k < t.size() && is_digit_char(t[k])) ++k;
  }
  if (k != t.size()) return std::nullopt;
  return n;
}

void hall_normal_form(std::string_view text, std::string& form) {
  // One pass, into the caller's text: the Hall route reads every symbol so.
  form.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == typographic_minus[0] && text.substr(i, typographic_minus.size()) == typographic_minus) {
      c = '-';
      i += typographic_minus.size() - 1;
    }
    if (c == '\t') c = ' ';
    if (c == ' ' && (form.empty() || form.back() == ' ')) continue;
    form += upper_ascii(c);
  }
  if (!form.empty() && form.back() == ' ') form.pop_back();
}

std::string hall_normal_form(std::string_view text) {
  std::string form;
  hall_normal_form(text, form);
  return form;
}

std::string shown_text(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string r;
  constexpr std::string_view hex = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      r += ch;
    } else {
      r += "\\x";
      r += hex[c >> 4];
      r += hex[c & 0xF];
    }
  }
  return r;
}

std::string wrong_symbol_message(std::string_view text) { return " Wrong space-group symbol: " + shown_text(text); }

}  // namespace kvx_crystallographic_symmetry::detail
