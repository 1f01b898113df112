// Line numbers of the input file, for the messages that name a line. The
// positions of the line ends are learnt once, when a message first needs
// them.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mol_param.h"

namespace mol_param {

namespace {

bool known = false;
std::vector<int64_t> newline_at;  // byte position of every '\n', in order
int64_t file_size = 0;

void learn() {
  if (known) return;
  known = true;
  std::ifstream in(fildat, std::ios::binary);
  char buf[1 << 16];
  int64_t pos = 0;
  while (in) {
    in.read(buf, sizeof buf);
    const std::streamsize n = in.gcount();
    for (std::streamsize k = 0; k < n; ++k)
      if (buf[k] == '\n') newline_at.push_back(pos + k);
    pos += n;
  }
  file_size = pos;
}

// Number of line ends before position p.
int64_t ends_before(int64_t p) {
  return std::lower_bound(newline_at.begin(), newline_at.end(), p) - newline_at.begin();
}

}  // namespace

void reset_input_lines() {
  known = false;
  newline_at.clear();
  file_size = 0;
}

int64_t line_ending_at(int64_t end) {
  learn();
  if (end <= 0) return 1;
  return ends_before(end - 1) + 1;
}

int64_t line_starting_at(int64_t start) {
  learn();
  return ends_before(std::max<int64_t>(start, 0)) + 1;
}

std::string input_line(int64_t number) {
  learn();
  if (number < 1) return "";
  const auto k = static_cast<size_t>(number - 1);
  const int64_t from = k == 0 ? 0 : (k - 1 < newline_at.size() ? newline_at[k - 1] + 1 : file_size);
  const int64_t to = k < newline_at.size() ? newline_at[k] : file_size;
  if (from >= to) return "";
  std::ifstream in(fildat, std::ios::binary);
  in.seekg(from);
  std::string text(static_cast<size_t>(to - from), ' ');
  in.read(text.data(), to - from);
  text.resize(static_cast<size_t>(in.gcount()));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

}  // namespace mol_param
