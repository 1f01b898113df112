/*
 * Handles texts as blank-padded fields, with cutting, padding and comparison agreeing that
 * trailing blanks carry no meaning. Equality is decided by the ordering routine, so the two cannot
 * disagree, and whole-text case conversion goes through the single-character versions. No state is
 * kept here; the error setters change only the caller's flag and message.
 */
#include "KVX_Base/texts.h"

#include <algorithm>

namespace kvx_base {

int trim_len(std::string_view s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && s[static_cast<size_t>(n - 1)] == ' ') --n;
  return n;
}

std::string trimmed(std::string_view s) {
  return std::string(s.substr(0, static_cast<size_t>(trim_len(s))));
}

std::string adjustl(std::string_view s) {
  size_t lead = 0;
  while (lead < s.size() && s[lead] == ' ') ++lead;
  std::string r(s.substr(lead));
  // As many blanks return at the end as were skipped in front, so "  Fe" becomes "Fe  " and an
  // all-blank text stays as it was.
  r.append(lead, ' ');
  return r;
}

// With len 5 "abc" gains two blanks, with len 2 it becomes "ab"; a zero or negative len gives an
// empty text.
std::string fit(std::string_view s, int len) {
  if (len <= 0) return std::string();
  std::string r(s.substr(0, std::min(s.size(), static_cast<size_t>(len))));
  r.resize(static_cast<size_t>(len), ' ');
  return r;
}

int compare_text(std::string_view a, std::string_view b) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Past its end a text reads as blanks, so "AB" equals "AB  " but sorts after "AB" plus a tab,
    // since 9 is below 32.
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

bool same_text(std::string_view a, std::string_view b) { return compare_text(a, b) == 0; }

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upper_char(c);
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower_char(c);
  return r;
}

int index(std::string_view s, std::string_view sub) {
  const size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int rindex(std::string_view s, std::string_view sub) {
  const size_t p = s.rfind(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void set_error(bool& flag, std::string& mess, std::string_view text) {
  flag = true;
  mess.assign(text.substr(0, std::min(text.size(), static_cast<size_t>(err_mess_len))));
}

void clear_error(bool& flag, std::string& mess) {
  flag = false;
  mess.clear();
}

}  // namespace kvx_base
