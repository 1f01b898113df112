// A MOLE/MOLEX block the reader refused stops the run with a message that
// names the file and the line where the reading stopped, followed by that
// line. A block cut short (by a keyword line or by the end of the file where
// an atom line belongs) says how many atom lines it holds against its count.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Molecules.h"
#include "mol_param.h"

namespace mol_param {

namespace {

namespace kmc = kvx_molecular_crystals;

// Width of a line as the reader takes it.
constexpr int block_line_len = 150;
// The reader's message when the lines ran out inside a block.
constexpr std::string_view mess_lines_ended = "Error reading Molecule information!";
// The reader's refusal of a count the lines left cannot hold, followed by
// the count.
constexpr std::string_view mess_count_beyond = "Number of atoms larger than the lines left to read them: ";
// The start of the reader's message for a block cut by the end of the file.
constexpr std::string_view mess_file_ends = "the file ends";

bool starts_with(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

[[noreturn]] void not_converted(const std::string& text, int64_t echo_line) {
  message(text);
  if (echo_line > 0) message("    " + input_line(echo_line));
  message(" => The file is not converted ... program interrupted!");
  stop_run(1);
}

// The line the unit stands after.
int64_t current_line() { return line_ending_at(kvx_base::unit_tell(unit_in)); }

// The block of molecule i has more atoms than the file has lines after its
// header (where the unit stands): its atom lines are counted, by the
// reader's rules, up to the keyword line or the end of the file that cuts
// them short.
[[noreturn]] void count_beyond_lines(int32_t i, const std::string& mess) {
  const int64_t count = std::stoll(mess.substr(mess_count_beyond.size()));
  const std::string& name = mol[static_cast<size_t>(i - 1)].name;
  int32_t held = 0;
  bool code_line_next = false;  // the atom line before closed with VARY
  std::string raw;
  while (kvx_base::read_line(unit_in, raw) == kvx_base::read_status::ok) {
    std::replace(raw.begin(), raw.end(), '\t', ' ');
    std::string line = kvx_base::adjustl(kvx_base::fit(raw, block_line_len));
    if (line[0] == '!' || kvx_base::trim_len(line) == 0) continue;
    line = line.substr(0, line.find('!'));
    if (code_line_next) {
      code_line_next = false;
      continue;
    }
    const std::string keyword = kmc::block_keyword(line);
    if (!keyword.empty()) {
      const int64_t at = current_line();
      not_converted(" => " + fildat + ", line " + std::to_string(at) + ": " +
                        kmc::short_block_message(keyword, name, held, static_cast<int32_t>(count)),
                    at);
    }
    ++held;
    // Label, symbol, ... and a last word VARY: a code line follows.
    std::istringstream words(line);
    std::string word, last;
    int n_words = 0;
    while (words >> word) {
      last = word;
      ++n_words;
    }
    code_line_next = n_words > 2 && kvx_base::upper(last.substr(0, 4)) == "VARY";
  }
  not_converted(" => " + fildat + ", line " + std::to_string(current_line()) + ": " +
                    kmc::short_block_message("", name, held, static_cast<int32_t>(count)),
                0);
}

}  // namespace

void faulty_block(int32_t i, const std::string& mess) {
  if (starts_with(mess, mess_count_beyond)) count_beyond_lines(i, mess);
  const int64_t pos = kvx_base::unit_tell(unit_in);
  const int64_t line = line_ending_at(pos);
  const bool at_end = pos >= 0 && pos == kvx_base::unit_size(unit_in);
  std::string text = " => " + fildat + ", line " + std::to_string(line) + ": " + mess;
  const bool ran_out = at_end && kvx_base::same_text(mess, mess_lines_ended);
  if (ran_out) {
    // Inside the lines of a MOLEX block before its atoms.
    const std::string name = kvx_base::trimmed(mol[static_cast<size_t>(i - 1)].name);
    text += " (the file ends inside the block of molecule #" + std::to_string(i) +
            (name.empty() ? "" : " \"" + name + "\"") + ")";
  }
  const bool about_the_end = ran_out || (at_end && starts_with(mess, mess_file_ends));
  not_converted(text, about_the_end ? 0 : line);
}

}  // namespace mol_param
