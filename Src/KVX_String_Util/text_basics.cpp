// Case, blanks, list comparison, file-name parts and free units.
#include "KVX_String_Util.h"

#include <algorithm>

namespace kvx_string_utilities {

using kvx_base::trim_len;

void init_err_string() { kvx_base::clear_error(err_string, err_string_mess); }

std::string u_case(std::string_view text) { return kvx_base::upper(text); }

std::string l_case(std::string_view text) { return kvx_base::lower(text); }

void ucase(std::string& text) { text = kvx_base::upper(text); }

void lcase(std::string& text) { text = kvx_base::lower(text); }

std::string pack_string(std::string_view text) {
  const int n = trim_len(text);
  std::string r;
  r.reserve(static_cast<size_t>(n));
  for (char c : text)
    if (c != ' ') r.push_back(c);
  return kvx_base::fit(r, n);
}

std::string strip_string(std::string_view text, std::string_view to_strip) {
  const int n = trim_len(text);
  const std::string s = kvx_base::trimmed(to_strip);
  const int p = kvx_base::rindex(text, s);
  if (p == 0) return kvx_base::trimmed(text);
  return kvx_base::fit(text.substr(0, static_cast<size_t>(p - 1)), n);
}

bool equal_sets_text(const text_array& list1, int32_t count1, const text_array& list2,
                     int32_t count2) {
  if (count1 != count2 || list1.len != list2.len) return false;
  if (count1 <= 0) return true;
  // Never look past the stored elements.
  const int n1 = std::min(count1, list1.count());
  const int n2 = std::min(count2, list2.count());
  for (int i = 1; i <= n1; ++i) {
    bool found = false;
    for (int j = 1; j <= n2 && !found; ++j) found = list1.at1(i) == list2.at1(j);
    if (!found) return false;
  }
  return true;
}

void get_basename(std::string_view filename, std::string_view separator, std::string& basename) {
  const int p = kvx_base::rindex(filename, kvx_base::trimmed(separator));
  if (p == 0) {
    basename = std::string(filename);
    return;
  }
  // The part after the separator's first character.
  const size_t from = static_cast<size_t>(p);
  basename = from < filename.size() ? std::string(filename.substr(from)) : std::string();
}

void get_dirname(std::string_view filename, std::string& dirname) {
  const int p = kvx_base::rindex(filename, "/");
  dirname = p == 0 ? std::string(filename) : std::string(filename.substr(0, static_cast<size_t>(p - 1)));
}

void get_extension(std::string_view filename, std::string& extension,
                   std::optional<bool> dot_included) {
  const int p = kvx_base::rindex(filename, ".");
  if (p == 0) {
    extension.clear();
    return;
  }
  const bool with_dot = !dot_included.has_value() || *dot_included;
  extension = std::string(filename.substr(static_cast<size_t>(with_dot ? p - 1 : p)));
}

void get_logunit(int32_t& unit) {
  for (int u = 1; u <= 499; ++u) {
    if (!kvx_base::unit_is_open(u)) {
      unit = u;
      return;
    }
  }
  unit = -1;
}

}  // namespace kvx_string_utilities
