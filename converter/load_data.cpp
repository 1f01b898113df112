// Loading the description file: up to ten MOLE/MOLEX blocks, each with the
// XYZ_FRAME line that may follow it, then the cell from the CELL lines in a
// second pass over the whole file. Lines are read whole, a tab counts as a
// blank, and the numbers of every line go through the one line reader of
// the text module. A faulty block stops the run with a message naming its
// line and word; frame and cell lines that are skipped, frame lines before
// the first block or after the one used, lines after a block that read as
// atom lines, and blocks beyond the tenth, are named in warnings.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_String_Util.h"
#include "mol_param.h"

namespace mol_param {

namespace {

namespace fs = std::filesystem;
namespace kmc = kvx_molecular_crystals;
namespace su = kvx_string_utilities;

// The reader's message when no further block follows: the end of the list.
constexpr std::string_view mess_no_block = "Molecule not found in file!";
// The reader's message when the lines ran out inside a block, and the start
// of its message for a block whose atom lines the end of the file cuts short.
constexpr std::string_view mess_lines_ended = "Error reading Molecule information!";
constexpr std::string_view mess_file_ends = "the file ends";

// Working lines of the loader: the line as read (whole, tabs as blanks,
// left-adjusted) and its lower-case copy.
std::string LINE;
std::string LLINE;

// Reads the next line of unit 21 into LINE and LLINE; false at the end of
// the file or on a failed read.
bool next_line() {
  std::string raw;
  if (kvx_base::read_line(unit_in, raw) != kvx_base::read_status::ok) return false;
  std::replace(raw.begin(), raw.end(), '\t', ' ');
  LINE = kvx_base::trimmed(kvx_base::adjustl(raw));
  LLINE = kvx_string_utilities::l_case(LINE);
  return true;
}

// "x.kvxf, line 12" for the line just read.
std::string here() {
  return fildat + ", line " + std::to_string(line_ending_at(kvx_base::unit_tell(unit_in)));
}

// The output must not be the input itself nor an existing folder.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  if (fs::exists(a, ec1) && fs::exists(b, ec2)) {
    std::error_code ec;
    const bool eq = fs::equivalent(a, b, ec);
    if (!ec) return eq;
  }
  std::error_code ec;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return a == b;
  const fs::path cb = fs::weakly_canonical(b, ec);
  if (ec) return a == b;
  return ca == cb;
}

[[noreturn]] void refuse(const std::string& text) {
  message(text);
  stop_run(1);
}

// Why the input cannot be opened.
std::string input_reason() {
  struct stat st {};
  if (::stat(fildat.c_str(), &st) != 0) return system_reason(errno);
  if (S_ISDIR(st.st_mode)) return system_reason(EISDIR);
  errno = 0;
  if (std::FILE* f = std::fopen(fildat.c_str(), "rb")) {
    std::fclose(f);
    return "";
  }
  return system_reason(errno);
}

// A block the reader refused: its message with the line where the reading
// stopped and, unless the message is about the end of the file, that line.
[[noreturn]] void faulty_block(int32_t i, const std::string& mess) {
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
  message(text);
  const bool about_the_end = ran_out || (at_end && mess.rfind(mess_file_ends, 0) == 0);
  if (!about_the_end) message("    " + input_line(line));
  refuse(" => The file is not converted ... program interrupted!");
}

// The words after a keyword of `skip` characters.
std::string_view after_keyword(size_t skip) {
  return skip < LINE.size() ? std::string_view(LINE).substr(skip) : std::string_view();
}

// `count` numbers after the keyword, read list-directed by the one line
// reader: separated by blanks (a comma closing a number also separates),
// each word one number whole, nothing but a comment after them. False when
// the line is not so; `why` then names the word at fault.
bool clean_numbers(size_t skip, size_t count, std::vector<float>& v, std::string& why) {
  const su::line_numbers r =
      su::read_line_numbers(after_keyword(skip), 0, count, count, su::number_reading::nearest);
  v = r.values;
  why.clear();
  switch (r.fault) {
    case su::line_fault::none: return true;
    case su::line_fault::too_many: why = " (\"" + r.word + "\" follows them)"; break;
    case su::line_fault::too_few: break;
    case su::line_fault::out_of_range: why = " (\"" + r.word + "\" is out of range)"; break;
    case su::line_fault::not_a_number: why = " (\"" + r.word + "\" is not a number)"; break;
  }
  return false;
}

bool frame_line() { return LLINE.compare(0, 9, "xyz_frame") == 0; }
bool mole_line() { return LLINE.compare(0, 4, "mole") == 0; }

// A line that a block would take as one more atom: a label, an element
// symbol and one to eight numbers (and perhaps a closing VARY).
bool reads_as_atom_line() {
  std::vector<std::string> words = su::line_words(LINE);
  if (words.size() < 3 || LLINE.compare(0, 3, "cel") == 0) return false;
  if (kvx_base::upper(words.back()).compare(0, 4, "VARY") == 0) words.pop_back();
  if (words.size() < 3 || words.size() > 10) return false;
  for (size_t k = 2; k < words.size(); ++k) {
    float v = 0.0f;
    if (su::read_number_word(words[k], su::number_reading::digit_sum, v) != su::line_fault::none)
      return false;
  }
  return true;
}

void warn(const std::string& text) { message(" => Warning: " + here() + ": " + text); }

// The lines after the block of molecule k (0-based) up to the next block:
// its XYZ_FRAME line (the first whose nine numbers can be read); a frame
// line that cannot be read, a second frame line and a line that reads as an
// atom line are named in warnings and passed over.
void read_frame(size_t k) {
  const std::string which = "molecule #" + std::to_string(k + 1) + " (" +
                            kvx_base::trimmed(mol[k].name) + ")";
  while (next_line()) {
    if (frame_line()) {
      if (fracframe_read[k]) {
        warn("a second XYZ_FRAME line for " + which + " is not used");
        continue;
      }
      std::vector<float> v;
      std::string why;
      if (clean_numbers(9, 9, v, why)) {
        x1[k] = {v[0], v[1], v[2]};
        x2[k] = {v[3], v[4], v[5]};
        x3[k] = {v[6], v[7], v[8]};
        fracframe_read[k] = true;
        continue;
      }
      warn("the XYZ_FRAME line is skipped: its nine numbers cannot be read" + why);
    } else if (mole_line()) {
      kvx_base::backspace_unit(unit_in);
      return;
    } else if (reads_as_atom_line()) {
      warn("the line reads as an atom line, but the block of " + which +
           " holds all its atoms: it is not read");
    }
  }
}

// XYZ_FRAME lines before the first block belong to no molecule.
void warn_frames_before_blocks() {
  while (next_line() && !mole_line())
    if (frame_line()) warn("an XYZ_FRAME line before any MOLE block belongs to no molecule: it is not used");
  kvx_base::rewind_unit(unit_in);
}

// After ten molecules: a further block is named, as it is not read.
void warn_beyond_ten() {
  while (next_line()) {
    if (!mole_line()) continue;
    message(" => Warning: " + here() + ": only the first " + std::to_string(max_mol) +
            " molecules are converted; the block on this line and any after it are not read");
    return;
  }
}

void read_molecules() {
  warn_frames_before_blocks();
  nmol = 0;
  while (nmol < max_mol) {
    ++nmol;
    const size_t k = static_cast<size_t>(nmol - 1);
    std::vector<int64_t> atom_line_ends;
    kmc::read_molecule_in_file(unit_in, mol[k], &atom_line_ends);
    if (kmc::err_molec) {
      const std::string mess = kvx_base::trimmed(kmc::err_molec_mess);
      if (!kvx_base::same_text(mess, mess_no_block)) faulty_block(nmol, mess);
      // No further block: the end of the list.
      if (nmol == 1) message("  Error in read_molecule: " + mess);
      --nmol;
      break;
    }
    read_frame(k);
    check_atoms(nmol, atom_line_ends);
  }
  if (nmol == max_mol) warn_beyond_ten();
}

// The cell: the last accepted CELL line wins; a rejected one ends the pass
// and leaves the cell accepted before it (or none).
void read_cell() {
  crystal_cell_record accepted{};
  while (next_line()) {
    if (LLINE.compare(0, 3, "cel") != 0) continue;
    std::vector<float> v;
    std::string why;
    if (!clean_numbers(4, 6, v, why)) {
      message(" => Warning: " + here() + ": the CELL line is skipped: its six numbers cannot be read" + why);
      continue;
    }
    const vec3<float> CELL = {v[0], v[1], v[2]};
    const vec3<float> ANG = {v[3], v[4], v[5]};
    kvx_crystal_metrics::set_crystal_cell(CELL, ANG, celda, 'A');
    if (kvx_crystal_metrics::err_crys || !finite_cell(celda)) {
      message(" => Warning: " + here() + ": the cell is refused (no cell has these parameters); " +
              "the CELL lines from this one on are not used");
      celda = accepted;
      break;
    }
    cell_read = true;
    accepted = celda;
  }
}

}  // namespace

void load_data() {
  // Both names are checked before anything is opened for writing.
  if (!kvx_base::open_read(unit_in, fildat))
    refuse(" => The input file cannot be opened: " + fildat + input_reason() + " ... program interrupted!");
  std::error_code ec;
  if (fs::is_directory(filout, ec))
    refuse(" => The output file is an existing folder: " + filout + " ... program interrupted!");
  if (same_file(fildat, filout))
    refuse(" => The output file would overwrite the input file: " + filout +
           " ... program interrupted!");
  if (!open_output()) {
    const int err = errno;
    refuse(" => The output file cannot be created: " + filout + system_reason(err) +
           " ... program interrupted!");
  }

  read_molecules();
  kmc::err_molec = false;
  kvx_base::rewind_unit(unit_in);
  read_cell();
  kvx_base::close_unit(unit_in);
}

}  // namespace mol_param
