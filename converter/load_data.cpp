// Loading the description file: up to ten MOLE/MOLEX blocks, each with the
// XYZ_FRAME line that may follow it, then the cell from the CELL lines in a
// second pass over the whole file.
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

constexpr int line_len = 132;

// Working lines of the loader: the line as read (first 132 characters,
// left-adjusted) and its lower-case copy.
std::string LINE;
std::string LLINE;

// Reads the next line of unit 21 into LINE and LLINE; false at the end of
// the file or on a failed read.
bool next_line() {
  std::string raw;
  if (kvx_base::read_line(unit_in, raw) != kvx_base::read_status::ok) return false;
  LINE = kvx_base::adjustl(kvx_base::fit(raw, line_len));
  LLINE = kvx_string_utilities::l_case(LINE);
  return true;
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

void refuse(const std::string& text) {
  kvx_base::write_line(screen, text);
  stop_run(1);
}

}  // namespace

void load_data() {
  // Both names are checked before anything is opened for writing.
  if (!kvx_base::open_read(unit_in, fildat))
    refuse(" => The input file cannot be opened: " + fildat + " ... program interrupted!");
  std::error_code ec;
  if (fs::is_directory(filout, ec))
    refuse(" => The output file is an existing folder: " + filout + " ... program interrupted!");
  if (same_file(fildat, filout))
    refuse(" => The output file would overwrite the input file: " + filout +
           " ... program interrupted!");
  if (!kvx_base::open_write(unit_out, filout))
    refuse(" => The output file cannot be created: " + filout + " ... program interrupted!");

  // Molecules, each followed by the search for its frame line.
  nmol = 0;
  while (nmol < max_mol) {
    ++nmol;
    const size_t k = static_cast<size_t>(nmol - 1);
    kmc::read_molecule_in_file(unit_in, mol[k]);
    if (kmc::err_molec) {
      if (nmol == 1)
        kvx_base::write_line(screen, "  Error in read_molecule: " + kvx_base::trimmed(kmc::err_molec_mess));
      --nmol;
      break;
    }
    while (next_line()) {
      if (LLINE.compare(0, 9, "xyz_frame") == 0) {
        std::vector<float> v;
        if (kvx_base::read_list(std::string_view(LINE).substr(9), v, 9)) {
          x1[k] = {v[0], v[1], v[2]};
          x2[k] = {v[3], v[4], v[5]};
          x3[k] = {v[6], v[7], v[8]};
          fracframe_read[k] = true;
          break;
        }
      } else if (LLINE.compare(0, 4, "mole") == 0) {
        kvx_base::backspace_unit(unit_in);
        break;
      }
    }
  }
  kmc::err_molec = false;
  kvx_base::rewind_unit(unit_in);

  // The cell: the last accepted CELL line wins; a rejected one ends the pass
  // and leaves the cell accepted before it (or none).
  crystal_cell_record accepted{};
  while (next_line()) {
    if (LLINE.compare(0, 3, "cel") != 0) continue;
    std::vector<float> v;
    if (!kvx_base::read_list(std::string_view(LINE).substr(4), v, 6)) continue;
    const vec3<float> CELL = {v[0], v[1], v[2]};
    const vec3<float> ANG = {v[3], v[4], v[5]};
    kvx_crystal_metrics::set_crystal_cell(CELL, ANG, celda, 'A');
    if (kvx_crystal_metrics::err_crys) {
      celda = accepted;
      break;
    }
    cell_read = true;
    accepted = celda;
  }
  kvx_base::close_unit(unit_in);
}

}  // namespace mol_param
