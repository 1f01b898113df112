// Default parameter sets of the document and the Vendra input file (.cdr).
//
// Failures of the reader and the writer show one message through
// kvx_io_messages::error_message, set vendrag_parameters::exit_code to 1 and
// return; the caller resets exit_code.
#pragma once
#include <optional>
#include <string_view>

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

}  // namespace vendrag_initialize
