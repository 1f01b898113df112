// State and steps of the converter mol_zqrf. The steps share the variables
// below; they run once each, in the order of run: file names, loading, the
// per-molecule work, closing the files.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/matrix.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Molecules.h"

namespace mol_param {

using kvx_base::mat3;
using kvx_base::vec3;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_molecular_crystals::molecule_record;

inline constexpr int max_mol = 10;
inline constexpr int unit_in = 21;   // the description file (.kvxf)
inline constexpr int unit_out = 22;  // the output file (.zqrf)
inline constexpr int screen = 6;

// The command-line arguments after the program name (set by run).
inline std::vector<std::string> command_args;

inline std::string fildat;  // input description file
inline std::string filout;  // output file
inline bool ierror = false;  // no usable input name

inline std::array<molecule_record, max_mol> mol{};  // molecules 1..nmol
inline int32_t nmol = 0;
// Frame points P1, P2, P3 of molecule i (fractional), at index i-1.
inline std::array<vec3<float>, max_mol> x1{};
inline std::array<vec3<float>, max_mol> x2{};
inline std::array<vec3<float>, max_mol> x3{};
inline std::array<bool, max_mol> fracframe_read{};
inline crystal_cell_record celda{};
inline bool cell_read = false;

// The current molecule in fractional, Cartesian, spherical and Z-matrix
// coordinates.
inline molecule_record molf{};
inline molecule_record molc{};
inline molecule_record moln{};
inline molecule_record molz{};

// Number (1-based) of the molecule being worked on by calculation.
inline int32_t imol = 0;

// ------------------------------------------------------------ messages

// Errors and warnings go to standard error, the report to standard output;
// standard output is flushed first, so that the two keep their order when
// both go to one file.
void message(std::string_view text);
// " (reason)" for the system's error number `err`; empty for 0.
std::string system_reason(int err);

// ------------------------------------------------------------ the output file

// The output is written to a temporary file beside it and replaces it only
// at the end of a complete run. open_output creates that file on unit 22
// (false with errno set when it cannot); commit_output renames it over the
// output (false, with the reason shown, when the data could not all be
// written); discard_output closes and removes it, leaving any earlier
// output as it was.
bool open_output();
bool commit_output();
void discard_output();

// ------------------------------------------------------------ input lines

// Line numbers (1-based) of the input file by byte position: the line that
// ends just before `end` (the last line read when a unit stands at `end`),
// and the line that starts at `start`.
int64_t line_ending_at(int64_t end);
int64_t line_starting_at(int64_t start);
// The text of line `number` of the input file (without its line end).
std::string input_line(int64_t number);
// Forgets what was learnt of the input file's lines.
void reset_input_lines();

// ------------------------------------------------------------ checks

// Warnings on molecule i: element symbols the element table does not know
// and, for a framed molecule, labels that become equal when cut to the
// rigid-body blocks' four characters. `atom_line_ends` holds the input
// position after each atom's line.
void check_atoms(int32_t i, const std::vector<int64_t>& atom_line_ends);
// Stops the run when a value of the molecule form or of the cell is not a
// finite number, naming molecule i and the atom.
void check_finite(const molecule_record& form, int32_t i);
// Every number of the cell's report and matrices is finite.
bool finite_cell(const crystal_cell_record& cell);

void getinfo_command();
void load_data();
// `memory`: the bytes taken as available to each molecule's work in place
// of what the system reports (memory_available).
void calculation(std::optional<uint64_t> memory);
void write_zqrf(const int32_t& ierr);
void close_files();

// The whole run over the command-line arguments (after the program name),
// from a reset state; returns the exit status. `memory`, when given, is
// passed to calculation.
int run(const std::vector<std::string>& args, std::optional<uint64_t> memory = std::nullopt);

// Leaves run at once with the given exit status after closing the files
// (the caller has shown the reason).
[[noreturn]] void stop_run(int status);

// " => Out of memory ..." naming the input file and, while the molecules
// are worked on, the current one.
std::string out_of_memory_message();

// Bytes of the two N x N tables of the connectivity search for a molecule
// of `atoms` atoms (8 N^2); the largest value when that does not fit.
uint64_t pair_table_bytes(int32_t atoms);
// Bytes the process can still take: the memory the system can give (free
// swap included), or less when a limit of the process (address space,
// data) leaves less.
uint64_t memory_available();

// Derived names (the rules of getinfo_command), exposed for the steps.
std::string complete_input_name(std::string_view given);
std::string output_name_from(std::string_view given);

}  // namespace mol_param
