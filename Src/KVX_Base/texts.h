// Fixed-length text helpers shared by every module.
// The blank is the character of code 32 only; case conversion touches only
// the 26 ASCII letters.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kvx_base {

// Position (1-based) of the last non-blank character, 0 if none.
int trim_len(std::string_view s);
// The text without its trailing blanks.
std::string trimmed(std::string_view s);
// Leading blanks moved to the end; same length.
std::string adjustl(std::string_view s);
// Fixed-length assignment: cut to len or pad with blanks to len.
std::string fit(std::string_view s, int len);
// Equality ignoring trailing blanks (the shorter text is padded with blanks).
bool same_text(std::string_view a, std::string_view b);
// Ordering of two texts as unsigned bytes, the shorter padded with blanks:
// negative, zero or positive.
int compare_text(std::string_view a, std::string_view b);
// ASCII-only case conversion.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
char upper_char(char c);
char lower_char(char c);
// 1-based position of the first / last start of sub in s, 0 if absent.
// An empty sub is found at 1 (index) and at len+1 (rindex).
int index(std::string_view s, std::string_view sub);
int rindex(std::string_view s, std::string_view sub);

// An array of texts of one declared length; its count is its capacity.
struct text_array {
  int len = 0;
  std::vector<std::string> items;  // each exactly len characters

  text_array() = default;
  text_array(int count, int length)
      : len(length), items(static_cast<size_t>(count < 0 ? 0 : count),
                           std::string(static_cast<size_t>(length < 0 ? 0 : length), ' ')) {}
  int count() const { return static_cast<int>(items.size()); }
  // 1-based access.
  std::string& at1(int i) { return items[static_cast<size_t>(i - 1)]; }
  const std::string& at1(int i) const { return items[static_cast<size_t>(i - 1)]; }
  // Assign with cutting / padding to len.
  void set1(int i, std::string_view s) { items[static_cast<size_t>(i - 1)] = fit(s, len); }
};

// Error pair setter: stores the message cut at 150 characters.
inline constexpr int err_mess_len = 150;
void set_error(bool& flag, std::string& mess, std::string_view text);
void clear_error(bool& flag, std::string& mess);

}  // namespace kvx_base
