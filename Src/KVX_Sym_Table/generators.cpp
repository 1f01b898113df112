// Look-up of the IT generators of a space group by number or by symbol.
#include <cstdint>

#include "KVX_Base/texts.h"
#include "KVX_String_Util.h"
#include "KVX_Sym_Table.h"

namespace kvx_symmetry_tables {

namespace {

constexpr std::string_view bad_group = " Error in the symbol or number of the space group";

// A group number: after leading blanks an optional sign and decimal digits
// within int32, ended by a blank, ",", "/" or the end of the text.  What
// follows the delimiter is not read.
bool read_group_number(std::string_view s, int32_t& n) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const size_t first_digit = i;
  int64_t value = 0;
  bool too_big = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (!too_big) {
      value = value * 10 + (s[i] - '0');
      if (value > 2147483648LL) too_big = true;
    }
    ++i;
  }
  if (i == first_digit) return false;
  if (i < s.size() && s[i] != ' ' && s[i] != ',' && s[i] != '/') return false;
  if (negative) value = -value;
  if (too_big || value > 2147483647LL || value < -2147483648LL) return false;
  n = static_cast<int32_t>(value);
  return true;
}

// Positions 12 to 120 of row n, assigned at the output's own length.
void write_generators(int n, std::string& output) {
  const std::string_view row = spg_gen[static_cast<size_t>(n - 1)];
  const std::string_view text = row.size() > 11 ? row.substr(11) : std::string_view();
  output = kvx_base::fit(text, static_cast<int>(output.size()));
}

}  // namespace

void get_generators(const std::string& input, std::string& output) {
  err_symtab = false;
  if (!it_set) set_it_gen();

  int32_t n = 0;
  if (read_group_number(input, n)) {
    if (n >= 1 && n <= num_spg_gen) {
      write_generators(n, output);
    } else {
      write_generators(1, output);
      kvx_base::set_error(err_symtab, err_symtab_mess, bad_group);
    }
    return;
  }

  // A symbol: compared over the input's whole length, case ignored.
  const std::string key = kvx_string_utilities::u_case(input);
  const int len = static_cast<int>(input.size());
  for (int i = 1; i <= num_spg_gen; ++i) {
    const std::string_view row = spg_gen[static_cast<size_t>(i - 1)];
    const std::string_view symbol = row.substr(0, row.size() < 10 ? row.size() : 10);
    if (kvx_base::fit(kvx_string_utilities::u_case(symbol), len) == key) {
      write_generators(i, output);
      return;
    }
  }
  kvx_base::set_error(err_symtab, err_symtab_mess, bad_group);
}

}  // namespace kvx_symmetry_tables
