// The free-format reader: checks a data line against a field mask and builds
// the fixed-column format that reads it, with numbered status reports.
#include <algorithm>

#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

namespace kvx_string_utilities {

using kvx_base::fit;
using kvx_base::trim_len;

namespace {

// Status texts for the statuses -2 (and below) to 12.
constexpr std::array<const char*, 15> message_table = {
    "FindFMT: data line read failed, read error nber:",
    "FindFMT: End of file !",
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
};

// Codes fall in two ranges: negative for numeric fields, and 48 plus the word length (49 to 62)
// for text, with 0 for no field. findfmt picks its branch by the sign, so a further numeric code
// has to be negative.
constexpr int code_integer = -1;
constexpr int code_real = -2;

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline bool is_exp_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Appends a report line; the record holds five lines at most.
void add_report_line(const std::string& s) {
  if (mess_findfmt.n_lines >= 5) return;
  mess_findfmt.line_texts[static_cast<size_t>(mess_findfmt.n_lines)] =
      s.substr(0, std::min(s.size(), static_cast<size_t>(message_line_len)));
  ++mess_findfmt.n_lines;
}

void full_report(std::string_view line, int32_t pos) {
  // findfmt_err starts the record afresh, so the line number has to be added after it.
  findfmt_err(line, pos);
  add_report_line(" => Please check your input file at line: " + kvx_base::fmt_i(line_nb, 6) + " !");
}

}  // namespace

void init_findfmt(std::optional<int32_t> start_line) {
  // findfmt adds 1 before it reads, so start_line is the number of lines already passed: with 10,
  // the next line is reported as 11.
  line_nb = start_line ? *start_line : 0;
  mess_findfmt.n_lines = 0;
  for (std::string& s : mess_findfmt.line_texts) s.clear();
}

void inc_linenum(int32_t increment) { line_nb = kvx_base::wrap32(static_cast<int64_t>(line_nb) + increment); }

// mask_pos is the position last read, so a scan starts from 0. Past the end, code is 0 and
// ierr_fmt is left alone; an unknown character sets status 6. Only capitals match, hence the
// upper-case mask in findfmt.
void sgetftmfield(int32_t& code, std::string_view field_mask, int32_t& mask_pos, int32_t mask_len) {
  ++mask_pos;
  code = 0;
  // Nothing is read outside the mask (a position before it counts as beyond).
  if (mask_pos < 1 || mask_pos > mask_len || mask_pos > static_cast<int32_t>(field_mask.size())) return;
  const char c = field_mask[static_cast<size_t>(mask_pos - 1)];
  if (c == 'I') {
    code = code_integer;
  } else if (c == 'F') {
    code = code_real;
  } else if (c >= '1' && c <= '9') {
    code = c;  // 48 + n
  } else if (c >= 'A' && c <= 'E') {
    code = 58 + (c - 'A');  // words of 10 to 14 characters
  } else {
    ierr_fmt = 6;
  }
}

// Measures one numeric field from column pos + 1, where pos is the last column used (0 at the
// start). Leading blanks and signs count in width, so the widths follow each other along the line:
// "12 -5" as two integers gives 2 and 3. ierr_fmt is written only on an error, so it must be 0 on
// entry.
void treatnumerfield(int32_t code, std::string& line, int32_t line_len, int32_t& pos, int32_t& width) {
  const bool real = code == code_real;
  // Columns outside the line are never read, whatever the caller passes.
  line_len = std::clamp<int32_t>(line_len, 0, static_cast<int32_t>(line.size()));
  if (pos < 0) pos = 0;
  const int32_t entry = pos;
  int32_t p = pos;
  int32_t n = 0;
  bool sign = false;
  auto stop = [&](int status) {
    ierr_fmt = status;
    pos = p;
    width = n;
  };
  // Leading blanks and signs.
  for (;;) {
    ++p;
    // Running off the line leaves pos at line_len + 1, which ends the main loop in findfmt.
    if (p > line_len) {
      width = n;
      pos = p;
      return;
    }
    ++n;
    const char c = line[static_cast<size_t>(p - 1)];
    if (c == '\t') {
      // A tab right after the previous field is the separator: it becomes a blank in the line and
      // counts in the width. A later tab, or one in column 1, ends the field. So "1", two tabs and
      // "5", read as three integers, give widths 1, 1 and 2, the middle field being blank.
      if (n == 1 && p != 1) {
        line[static_cast<size_t>(p - 1)] = ' ';
        continue;
      }
      pos = p - 1;
      width = n - 1;
      if (sign) ierr_fmt = 12;
      return;
    }
    if (is_sign(c)) {
      sign = true;
      continue;
    }
    if (c == ' ') {
      if (sign) return stop(12);
      continue;
    }
    break;
  }
  // The first character of the number.
  if (entry > 1 && n == 1) return stop(10);
  bool dot = false;
  {
    const char c = line[static_cast<size_t>(p - 1)];
    if (c == '.') {
      if (!real) return stop(3);
      dot = true;
    } else if (is_exp_letter(c)) {
      return stop(real ? 11 : 5);
    } else if (!is_digit(c)) {
      return stop(7);
    }
  }
  // The rest of the number.
  for (;;) {
    ++p;
    if (p > line_len) {
      pos = p;
      width = n;
      return;
    }
    ++n;
    const char c = line[static_cast<size_t>(p - 1)];
    const char q = line[static_cast<size_t>(p - 2)];
    if (c == '.') {
      if (dot) return stop(4);
      if (!real) return stop(3);
      dot = true;
    } else if (c == ' ' || c == '\t') {
      if (is_sign(q)) return stop(12);
      pos = p - 1;
      width = n - 1;
      return;
    } else if (is_sign(c)) {
      // A sign after a digit or dot starts the next field, so "1.5-2.5" splits into widths 3 and
      // 4. After an exponent letter in a real field it belongs to the number, as in "1.5E-3".
      if (is_sign(q)) return stop(4);
      if (real && is_exp_letter(q)) continue;
      pos = p - 1;
      width = n - 1;
      return;
    } else if (is_exp_letter(c)) {
      if (is_sign(q)) return stop(11);
      if (q == c) return stop(4);
    } else if (!is_digit(c)) {
      return stop(7);
    }
  }
}

// On entry code holds the greatest length allowed, on return the length found; nblank is the
// number of columns to skip before the word. If the line ends before a word starts, code keeps the
// full length.
void treatmcharfield(int32_t& code, std::string_view line, int32_t line_len, int32_t& pos,
                     int32_t& nblank) {
  nblank = 0;
  // Columns outside the line are never read, whatever the caller passes.
  line_len = std::clamp<int32_t>(line_len, 0, static_cast<int32_t>(line.size()));
  if (pos < 0) pos = 0;
  if (pos >= line_len) return;
  const int32_t m = code - 48;
  int32_t p = pos;
  if (pos > 1) {
    ++p;
    const char c = line[static_cast<size_t>(p - 1)];
    if (c != ' ' && c != '\t') {
      ierr_fmt = 10;
      pos = p;
      return;
    }
    nblank = 1;
  }
  // Index p is column p + 1, the next one not yet used. Only blanks are skipped, so a tab here
  // leaves k at 0 and gives status 8.
  while (p < line_len && line[static_cast<size_t>(p)] == ' ') {
    ++p;
    ++nblank;
  }
  if (p >= line_len) {
    pos = p;
    return;
  }
  int32_t k = 0;
  while (k < m && p + k < line_len) {
    const char c = line[static_cast<size_t>(p + k)];
    if (c == ' ' || c == '\t') break;
    ++k;
  }
  if (k == 0) {
    ierr_fmt = 8;
    pos = p + 1;
    return;
  }
  code = 48 + k;
  pos = p + k;
}

namespace {

// Writes one character after fmt_pos; status 9 when fmt is full.
bool put_char(char c, int32_t& fmt_pos, std::string& fmt) {
  if (fmt_pos < 0 || static_cast<int64_t>(fmt_pos) + 1 > static_cast<int64_t>(fmt.size())) {
    ierr_fmt = 9;
    fmt_pos = kvx_base::wrap32(static_cast<int64_t>(fmt_pos) + 1);
    return false;
  }
  fmt[static_cast<size_t>(fmt_pos)] = c;
  ++fmt_pos;
  return true;
}

bool put_text(std::string_view s, int32_t& fmt_pos, std::string& fmt) {
  for (char c : s)
    if (!put_char(c, fmt_pos, fmt)) return false;
  return true;
}

}  // namespace

// Appends one item and its comma: an integer of width 12 gives "i12,", a word of 3 after one blank
// "tr1,a3,". For text, width is the blanks to skip. For numbers it comes back as its last digit
// only (12 returns 2), so it must be set again before further use.
void buildfmt(int32_t code, int32_t& width, int32_t& fmt_pos, std::string& fmt) {
  if (code == code_integer || code == code_real) {
    const std::string digits = kvx_base::free_int(width);
    width = width % 10;
    if (!put_char(code == code_integer ? 'i' : 'f', fmt_pos, fmt)) return;
    if (!put_text(digits, fmt_pos, fmt)) return;
    if (code == code_real && !put_text(".0", fmt_pos, fmt)) return;
    put_char(',', fmt_pos, fmt);
    return;
  }
  if (width == 0) {
    if (!put_char('a', fmt_pos, fmt)) return;
  } else {
    if (!put_text("tr", fmt_pos, fmt)) return;
    if (!put_text(kvx_base::free_int(width), fmt_pos, fmt)) return;
    if (!put_text(",a", fmt_pos, fmt)) return;
  }
  if (!put_text(kvx_base::free_int(code - 48), fmt_pos, fmt)) return;
  put_char(',', fmt_pos, fmt);
}

void findfmt_err(std::string_view line, int32_t pos) {
  const int32_t s = ierr_fmt;
  if (s == 0 || s == -1) return;
  mess_findfmt.n_lines = 0;
  if (s <= -2) {
    // Undoes the coding done in findfmt: a read error 5 is stored as -105 and shown as 5 again.
    add_report_line(std::string(" ") + message_table[0] + kvx_base::fmt_i(-100LL - s, 4));
  } else if (s >= 13) {
    add_report_line(" FMT decode error number:" + kvx_base::fmt_i(s, 2));
  } else {
    add_report_line(std::string(" ") + message_table[static_cast<size_t>(s + 2)]);
  }
  const int l = std::max(trim_len(line), 1);
  const std::string shown = fit(line, l);
  if (l < 130)
    add_report_line(" '" + shown + "'");
  else
    add_report_line(" " + shown);
  // The quoted form puts column pos of the line at pos + 2 of the report, the unquoted form at pos
  // + 1, hence one dash fewer for long lines.
  if (pos >= 1) {
    if (l < 130)
      add_report_line(pos == 1 ? std::string(" ") + "  ^----" : " " + std::string(static_cast<size_t>(pos), '-') + "^");
    else
      add_report_line(" " + std::string(static_cast<size_t>(pos - 1), '-') + "^");
  }
}

// Walks mask and line together, one format item per mask character: mask "I5F" on "12 abc 3.5"
// gives "(i2,tr1,a3,f4.0)". With unit zero or negative, the text already in line is used and
// nothing is read.
void findfmt(int32_t unit, std::string& line, std::string_view field_mask, std::string& fmt,
             std::optional<int32_t> echo_unit) {
  fmt = fit("()", static_cast<int>(fmt.size()));
  int32_t fmt_pos = 1;
  int32_t pos = 0;
  int32_t mask_pos = 0;
  ierr_fmt = 0;
  const int32_t mask_len = trim_len(field_mask);
  inc_linenum(1);
  if (mask_len == 0) {
    ierr_fmt = 1;
    return full_report(line, pos);
  }
  const std::string mask = kvx_base::upper(field_mask);

  if (unit > 0) {
    const int n = static_cast<int>(line.size());
    for (;;) {
      std::string raw;
      int iostat = 0;
      const kvx_base::read_status st = kvx_base::read_line(unit, raw, &iostat);
      if (st == kvx_base::read_status::end) {
        ierr_fmt = -1;
        // findfmt_err writes nothing for -1, so this text is added directly, after any lines the
        // record still holds.
        add_report_line(" => Non FATAL End of file !,  logical unit: " + kvx_base::fmt_i(unit, 4));
        return;
      }
      if (st != kvx_base::read_status::ok) {
        ierr_fmt = -100 - (iostat > 0 ? iostat : 1);
        return full_report(line, pos);
      }
      line = fit(raw, n);
      if (echo_unit && *echo_unit > 0) kvx_base::write_line(*echo_unit, kvx_base::trimmed(line));
      // The length test comes first so that line[0] exists. The comment marks count in column 1
      // only.
      if (trim_len(line) == 0 || line[0] == '!' || line[0] == '#') {
        inc_linenum(1);
        continue;
      }
      break;
    }
  }

  const int32_t line_len = trim_len(line);
  int32_t code = 0;
  int32_t width = 0;
  bool first = true;
  // The first field is tried even on an empty line, so a numeric field there ends in status 8
  // instead of being passed over.
  while (mask_pos < mask_len && (first || pos < line_len)) {
    first = false;
    sgetftmfield(code, mask, mask_pos, mask_len);
    if (ierr_fmt != 0) return full_report(line, pos);
    if (code < 0) {
      treatnumerfield(code, line, line_len, pos, width);
      if (ierr_fmt != 0) return full_report(line, pos);
      if (width == 0) {
        ierr_fmt = 8;
        return;
      }
      buildfmt(code, width, fmt_pos, fmt);
    } else {
      int32_t nblank = 0;
      treatmcharfield(code, line, line_len, pos, nblank);
      if (ierr_fmt != 0) return full_report(line, pos);
      buildfmt(code, nblank, fmt_pos, fmt);
    }
    if (ierr_fmt != 0) return full_report(line, pos);
  }
  // The line ended first: the remaining fields get width 1.
  while (mask_pos < mask_len) {
    sgetftmfield(code, mask, mask_pos, mask_len);
    if (ierr_fmt != 0) return full_report(line, pos);
    width = 1;
    buildfmt(code, width, fmt_pos, fmt);
    if (ierr_fmt != 0) return full_report(line, pos);
  }
  // The last character written is the comma of the last item; the closing parenthesis takes its
  // place.
  if (fmt_pos >= 1 && fmt_pos <= static_cast<int32_t>(fmt.size())) fmt[static_cast<size_t>(fmt_pos - 1)] = ')';
}

// Adds up the columns of a numeric format: "(3X,2F8.4,I5)" gives 3 + 2*8 + 5 = 24. The first and
// last characters are dropped without a check that they are parentheses. An item with none of the
// letters F, I, G, E, X, such as "A8", sets the error and returns 0.
void numcol_from_numfmt(std::string_view fmt, int32_t& ncol) {
  constexpr const char* mess_illegal = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";
  std::string s = detail::no_blanks(kvx_base::upper(kvx_base::adjustl(fmt)));
  s = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
  ncol = 0;
  auto number = [](std::string_view t) {
    kvx_base::list_reader r(t);
    int32_t v = 0;
    return r.read_int(v) ? v : 0;
  };
  int64_t sum = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = s.find(',', start);
    std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.size() > 10) item.resize(10);
    // Cutting at the dot leaves just the width after the letter: "2F8.4" becomes "2F8", a count of
    // 2 and a width of 8.
    const size_t dot = item.find('.');
    if (dot != std::string::npos) item.resize(dot);
    const size_t at = item.find_first_of("FIGEX");
    if (at == std::string::npos) {
      kvx_base::set_error(err_string, err_string_mess, mess_illegal);
      ncol = 0;
      return;
    }
    const std::string before = item.substr(0, at);
    const std::string after = item.substr(at + 1);
    if (at == 0)
      sum += number(after);
    else if (item[at] == 'X')
      sum += number(before);
    else
      sum += static_cast<int64_t>(number(before)) * number(after);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (sum == 0) {
    kvx_base::set_error(err_string, err_string_mess, mess_illegal);
    return;
  }
  ncol = kvx_base::wrap32(sum);
}

}  // namespace kvx_string_utilities
