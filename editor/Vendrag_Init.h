// Default parameter sets of the document and the Vendra input file (.cdr).
//
// Failures of the reader and the writer show one message through
// kvx_io_messages::error_message, set vendrag_parameters::exit_code to 1 and
// return; the caller resets exit_code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx_crystallographic_symmetry {
struct spacegroup_record;
}

namespace vendrag_initialize {

// The general defaults: texts blank, cell 0, lattice 1, no group, no content,
// no known information, sk 1, every control parameter and its twin at its
// general default.
void default_vendra_parameters();
// The powder set: elim, eratio, niter, exfac and nset with their twins.
void default_vendrapow_param();
// The single-crystal set: the same five parameters with their twins.
void default_vendrasc_param();

// Reads var_workdir + filenam + ".cdr" into the document.
void read_cdrfile();
// Writes the document to var_workdir + filenam + ".cdr", or to name + ".cdr"
// when a name (which may carry a folder) is given. The document is checked
// first; the file is replaced only by a complete new one.
void write_cdrfile(std::optional<std::string_view> name = std::nullopt);
// The LATTICE value that carries a group in the file: the code (2 to 7)
// whose centring texts give exactly the group's centring vectors, else 1;
// negative when the inversion lies at the origin.
int32_t group_lattice(const kvx_crystallographic_symmetry::spacegroup_record& group);

// ---- start-up and shut-down ----

// The folder the program was started in (before the settings change it):
// a relative command-line argument is taken from there.
void remember_startup_folder();
// var_system ("WIND" or "UNIX") and var_sep.
void detect_system();
// var_fullp from RIMELDA (made absolute), var_prefix, and the last folder
// from the settings file, made current; var_workdir.
void load_settings();
// The document named on the command line: filenam (the file name without
// a final ".cdr") and var_workdir (its absolute folder, ending with "/").
void line_arguments();
// Starts the kit and opens the main window with its status bar.
void main_window();
// var_workdir into status-bar part 2, filenam into part 4.
void write_statusbar_info();
// Writes the folder current at exit into the settings file (UNIX:
// $HOME/.rmz/vendrag.set; nothing without HOME).
void save_settings();

// ---- files and programs ----

// The open-type file selector with a filter; path is the chosen absolute
// path, blank on Cancel.
void selecting_file(std::string_view filter, std::string& path);
// Starts a program without a shell in the document's folder: the words of
// var_prefix when a prefix is asked for, the program, then `arguments` as
// one argument. A failure to start is left in the kit's last error code.
void run_program(std::string_view program, int flags,
                 std::optional<std::string_view> arguments = std::nullopt,
                 std::optional<std::string_view> prefix = std::nullopt);
// The listing window on a file, unless one is open.
void prog_editor(std::string_view path);
// Prints the document's file as last saved.
void print_cdrfile();
// The about dialog, modal.
void about();

}  // namespace vendrag_initialize
