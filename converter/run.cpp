// The converter's run: file names, loading, the work on each molecule and
// the report, from a state reset at its start. stop_run leaves it at once
// with an exit status.
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "mol_param.h"

namespace mol_param {

void close_files() {
  if (kvx_base::unit_is_open(unit_in)) kvx_base::close_unit(unit_in);
  if (kvx_base::unit_is_open(unit_out)) kvx_base::close_unit(unit_out);
}

namespace {

// Thrown by stop_run, caught by run.
struct run_stopped {
  int status;
};

using kvx_base::rec;
using kvx_base::write_line;

// The status of a run whose output file is complete but whose report to
// standard output could not all be written.
constexpr int report_lost = 2;

const std::string hyphens = "  " + std::string(70, '-');

// Every variable of the run back to its value at program start.
void reset_state(const std::vector<std::string>& args) {
  command_args = args;
  fildat.clear();
  filout.clear();
  ierror = false;
  mol = {};
  nmol = 0;
  x1 = {};
  x2 = {};
  x3 = {};
  fracframe_read = {};
  celda = {};
  cell_read = false;
  molf = {};
  molc = {};
  moln = {};
  molz = {};
  imol = 0;
  reset_input_lines();
  std::clearerr(stdout);  // each run tells of its own report
}

void no_molecule() {
  kvx_base::list_writer lw;
  lw << " => No molecule is loaded!... program interrupted!";
  message(lw.str());
}

// Without a cell a framed molecule cannot be placed: its frame would be
// built from a zero matrix. False (with the molecules named) when there is
// one.
bool framed_need_a_cell() {
  bool placeable = true;
  for (int i = 1; i <= nmol; ++i) {
    if (!fracframe_read[static_cast<size_t>(i - 1)]) continue;
    message(rec()
                .a(" => Molecule #")
                .i(i, 2)
                .a(" (")
                .a(kvx_base::trimmed(mol[static_cast<size_t>(i - 1)].name))
                .a(") has an XYZ_FRAME line: without a cell it cannot be placed in the crystal")
                .str());
    placeable = false;
  }
  if (!placeable) message(" => The file is not converted ... program interrupted!");
  return placeable;
}

int steps(std::optional<uint64_t> memory) {
  getinfo_command();
  if (ierror) {
    no_molecule();
    return 1;
  }
  load_data();

  if (nmol == 0) {
    no_molecule();
    return 1;
  }
  if (!cell_read) {
    message(" => No cell given! ... program interrupted!");
    if (!framed_need_a_cell()) return 1;
  }

  const std::string banner[6] = {
      hyphens,
      "  PROGRAM MOL_ZQRF: Conversion of molecules to rigid bodies for Rimelda",
      hyphens,
      std::string(18, ' ') + "(Korvex project version: December 2004)",
      std::string(18, ' '),
      "  Information about the unit cell and reference frames: "};
  for (const std::string& l : banner) write_line(unit_out, l);
  for (int k = 0; k < 5; ++k) write_line(screen, banner[k]);

  write_line(screen, rec().a(" => Number of molecules read: ").i(nmol, 2).str());
  for (int i = 1; i <= nmol; ++i) {
    const molecule_record& m = mol[static_cast<size_t>(i - 1)];
    write_line(screen, rec()
                           .a("        Name of molecule #")
                           .i(i, 2)
                           .a(": ")
                           .a(kvx_base::trimmed(m.name))
                           .str());
    write_line(screen, "        Type of coordinates : " + kvx_base::trimmed(m.coordinate_kind));
  }

  calculation(memory);

  // A full disk or a lost device must not pass for a finished run.
  if (!commit_output()) return 1;
  write_line(screen, " => Program finished ... see output file: " + kvx_base::trimmed(filout));
  close_files();
  // A standard output closed early (a pipe whose reader is gone) or full:
  // the output file is complete, the report on the screen is not.
  if (!kvx_base::unit_write_ok(screen)) {
    message(" => The report to standard output was lost (it could not all be written); the output file " +
            kvx_base::trimmed(filout) + " is complete");
    return report_lost;
  }
  return 0;
}

}  // namespace

void stop_run(int status) {
  close_files();
  throw run_stopped{status};
}

std::string out_of_memory_message() {
  std::string where = fildat;
  if (imol > 0) {
    const std::string name = kvx_base::trimmed(mol[static_cast<size_t>(imol - 1)].name);
    where += rec().a(", molecule #").i(imol, 2).a(" (").a(name).a(")").str();
  }
  return " => Out of memory while reading the file: " + where + " ... program interrupted!";
}

// A run that does not end well leaves no output of its own: an earlier
// output file stays as it was.
int run(const std::vector<std::string>& args, std::optional<uint64_t> memory) {
  reset_state(args);
  int status = 1;
  try {
    status = steps(memory);
  } catch (const run_stopped& s) {
    status = s.status;
  } catch (const std::bad_alloc&) {
    message(out_of_memory_message());  // a molecule too large for the memory
  } catch (const std::length_error&) {
    message(out_of_memory_message());
  }
  if (status != 0) discard_output();
  close_files();
  return status;
}

}  // namespace mol_param
