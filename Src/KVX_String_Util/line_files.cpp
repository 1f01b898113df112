// Text files as arrays of lines, and keyword look-up in such arrays.
#include <algorithm>

#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

namespace kvx_string_utilities {

using kvx_base::fit;
using kvx_base::trim_len;

namespace {

// number_lines brings each line to this length before comparing, so text past column 256 is not
// seen.
constexpr int line_buffer_len = 256;

// Only opened and borrowed leave a unit to read, and both must end in release_line_file. After the
// other three the callers return at once; unit may then hold a number that was not opened.
enum class line_file { opened, borrowed, missing, no_unit, unreadable };

// Unit choice for the line-file procedures: the first free unit, opened on
// the existing file.  In the editor form a file already open for reading on
// some unit is read through that unit instead, rewound (`borrowed`: the
// caller rewinds it again and leaves it open).  `mess` receives the message
// for the failure cases.
line_file open_line_file(std::string_view filename, int32_t& unit, std::string& mess) {
  const std::string name = kvx_base::trimmed(filename);
  unit = -1;
  if constexpr (kvx_base::editor_form) {
    const int held = kvx_base::unit_of_file(name);
    // The rewind is part of the test because reading has to start at the first line; if it fails,
    // the file is opened on a unit of its own below.
    if (held > 0 && kvx_base::unit_reads_text_file(held) && kvx_base::rewind_unit(held)) {
      unit = held;
      return line_file::borrowed;
    }
  }
  if (!kvx_base::file_exists(name)) {
    mess = kvx_base::editor_form ? "Not exist the file" : "The file " + name + " does not exist ";
    return line_file::missing;
  }
  get_logunit(unit);
  if (unit < 1) {
    mess = "No free logical unit to open the file " + name;
    return line_file::no_unit;
  }
  if (!kvx_base::open_read(unit, name)) {
    mess = "The file " + name + " cannot be opened";
    return line_file::unreadable;
  }
  return line_file::opened;
}

// Closes a unit the procedure opened; a borrowed one is rewound for its owner.
void release_line_file(int32_t unit, line_file how) {
  if (how == line_file::borrowed) kvx_base::rewind_unit(unit);
  else kvx_base::close_unit(unit);
}

}  // namespace

// Counts lines, blank ones included, up to the end of the file or the first line that begins with
// stop_text, which is not counted itself. Case and the line's leading blanks are ignored. A file
// that cannot be opened gives 0 with no error set, the same result as an empty file.
void number_lines(std::string_view filename, int32_t& n_lines, std::optional<std::string_view> stop_text) {
  n_lines = 0;
  int32_t unit = -1;
  std::string mess;
  const line_file how = open_line_file(filename, unit, mess);
  if (how != line_file::opened && how != line_file::borrowed) return;
  const int l = stop_text ? trim_len(*stop_text) : 0;
  const std::string stop = stop_text ? kvx_base::upper(fit(*stop_text, l)) : std::string();
  std::string raw;
  while (kvx_base::read_line(unit, raw) == kvx_base::read_status::ok) {
    std::string line = kvx_base::adjustl(fit(raw, line_buffer_len));
    if (stop_text) {
      // Padding to at least l characters makes the two sides equally long. A blank stop text has
      // length 0 and so matches the first line.
      if (kvx_base::upper(fit(line, std::max(l, line_buffer_len)).substr(0, static_cast<size_t>(l))) == stop)
        break;
    }
    ++n_lines;
  }
  release_line_file(unit, how);
}

void reading_lines(std::string_view filename, int32_t n_lines, text_array& lines) {
  init_err_string();
  // Tested before the file is opened, so a request that is too large leaves lines as they were.
  if (n_lines > lines.count()) {
    kvx_base::set_error(err_string, err_string_mess, "Dimension of LINES exceeded in READING_LINES");
    return;
  }
  int32_t unit = -1;
  std::string mess;
  const line_file how = open_line_file(filename, unit, mess);
  if (how != line_file::opened && how != line_file::borrowed) {
    kvx_base::set_error(err_string, err_string_mess, mess);
    return;
  }
  std::string raw;
  for (int i = 1; i <= n_lines; ++i) {
    if (kvx_base::read_line(unit, raw) != kvx_base::read_status::ok) {
      // The file ends early: the rest of the requested lines are blank.
      for (int k = i; k <= n_lines; ++k) lines.set1(k, "");
      kvx_base::set_error(err_string, err_string_mess,
                          "The file " + kvx_base::trimmed(filename) +
                              " ends before the requested number of lines");
      // Leaves the loop and not the procedure, so that the unit is still released.
      break;
    }
    lines.set1(i, raw);
  }
  release_line_file(unit, how);
}

namespace {

// The look-up shared by the read_key_ procedures: the number of the first
// line of the range holding the key (0 if none) and the rest of that line
// after the keyword, in its own case and lowered.
int key_lookup(const text_array& lines, int32_t first_line, int32_t last_line,
               std::string_view keyword, std::optional<char> comment, std::string& rest_own,
               std::string& rest_low) {
  const std::string key = kvx_base::lower(kvx_base::adjustl(keyword));
  // Both ends of the range are held within the array; a range that is empty after that finds
  // nothing and gives 0.
  const int last = std::min(last_line, lines.count());
  for (int i = std::max(first_line, 1); i <= last; ++i) {
    const std::string line = kvx_base::adjustl(lines.at1(i));
    if (trim_len(line) == 0) continue;
    // The line is already left-adjusted, so indented comment lines are skipped too.
    if (line[0] == '!' || (comment && line[0] == *comment)) continue;
    const std::string low = kvx_base::lower(line);
    // The key may stand anywhere in the line, also inside a longer word: "cell" is found in
    // "supercell".
    const int p = kvx_base::index(low, key);
    if (p == 0) continue;
    // Both copies are cut at the same place, p having been found in the lowered one: for key
    // "cell", "Title Cell 5" becomes "Cell 5" before cutst takes the keyword off.
    rest_own = line.substr(static_cast<size_t>(p - 1));
    rest_low = low.substr(static_cast<size_t>(p - 1));
    cutst(rest_own);
    cutst(rest_low);
    return i;
  }
  return 0;
}

}  // namespace

// rest keeps the length it comes in with, so the caller must size it first. When the key is found,
// first_line becomes its line; a search for the next occurrence has to start one further.
// Otherwise first_line is unchanged and rest is blank.
void read_key_str(const text_array& lines, int32_t& first_line, int32_t last_line,
                  std::string_view keyword, std::string& rest, std::optional<char> comment) {
  const int n = static_cast<int>(rest.size());
  rest = fit("", n);
  std::string own;
  std::string low;
  const int i = key_lookup(lines, first_line, last_line, keyword, comment, own, low);
  if (i == 0) return;
  rest = fit(own, n);
  first_line = i;
}

void read_key_strval(const text_array& lines, int32_t& first_line, int32_t last_line,
                     std::string_view keyword, std::string& rest,
                     std::optional<std::span<float>> values,
                     std::optional<std::span<int32_t>> int_values, int32_t* n_values,
                     std::optional<char> comment) {
  const int n = static_cast<int>(rest.size());
  rest = fit("", n);
  // Numbers are read only when all three outputs are given; with one missing, the others are not
  // touched.
  const bool numbers = values && int_values && n_values;
  if (numbers) {
    for (float& v : *values) v = 0.0f;
    for (int32_t& v : *int_values) v = 0;
    *n_values = 0;
  }
  std::string own;
  std::string low;
  const int i = key_lookup(lines, first_line, last_line, keyword, comment, own, low);
  if (i == 0) return;
  rest = fit(own, n);
  first_line = i;
  if (numbers && trim_len(rest) > 0) {
    // Reads from rest, not from own, so numbers beyond the caller's length are lost. first_line
    // has already moved by now, whether or not numbers are found.
    getnum(rest, *values, *int_values, *n_values);
    if (*n_values == 0) {
      for (float& v : *values) v = 0.0f;
      for (int32_t& v : *int_values) v = 0;
    }
  }
}

// Unlike read_key_strval, this moves first_line only if err_string is false after getnum, so a
// line with unreadable numbers does not advance the search. rest_lower is written only when the
// key is found.
void read_key_value(const text_array& lines, int32_t& first_line, int32_t last_line,
                    std::string_view keyword, std::span<float> values,
                    std::span<int32_t> int_values, int32_t& n_values, std::optional<char> comment,
                    std::string* rest_lower) {
  n_values = 0;
  for (float& v : values) v = 0.0f;
  for (int32_t& v : int_values) v = 0;
  std::string own;
  std::string low;
  const int i = key_lookup(lines, first_line, last_line, keyword, comment, own, low);
  if (i == 0) return;
  getnum(low, values, int_values, n_values);
  if (rest_lower) *rest_lower = kvx_base::trimmed(low);
  if (!err_string) first_line = i;
}

void read_key_valuestd(const text_array& lines, int32_t& first_line, int32_t last_line,
                       std::string_view keyword, std::span<float> values, std::span<float> stds,
                       int32_t& n_values, std::optional<char> comment) {
  n_values = 0;
  for (float& v : values) v = 0.0f;
  for (float& v : stds) v = 0.0f;
  std::string own;
  std::string low;
  const int i = key_lookup(lines, first_line, last_line, keyword, comment, own, low);
  if (i == 0) return;
  // Works as read_key_value does, but getnum_std fills values and stds side by side, and the same
  // error test guards first_line.
  getnum_std(low, values, stds, n_values);
  if (!err_string) first_line = i;
}

}  // namespace kvx_string_utilities
