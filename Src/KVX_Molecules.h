// Molecules and crystals built of molecules: the molecule record with its
// placement, rigid-body thermal tensors and per-atom data; the molecular
// crystal record; the orientation matrix of a molecule; reading MOLE and
// MOLEX blocks; the molecule listing; the connectivity (reference atoms) of
// a Cartesian molecule.
//
// Conventions of the module:
//  - atoms are numbered 1 to N; atom k of every per-atom array is the entry
//    at index k-1; numbers stored in records (reference atoms) count from 1;
//  - texts are held without trailing padding and cut to their declared
//    length (given in the comments); comparisons ignore trailing blanks;
//  - a 3x3 matrix M(i,j) is m[i-1][j-1];
//  - failures set the error pair err_molec / err_molec_mess and return;
//    nothing throws (apart from std::bad_alloc when sizing fails) and
//    nothing prints except write_molecule.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/matrix.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Symmetry.h"

namespace kvx_molecular_crystals {

using kvx_base::mat3;
using kvx_base::vec3;

// ---------------------------------------------------------------- records

// One named molecule of N atoms. A default-constructed record is empty (no
// atoms, texts empty, numbers zero); init_molecule gives it its initial
// state and sizes its per-atom arrays. Copies own their arrays.
struct molecule_record {
  std::string name;                  // 80
  int32_t atom_count = 0;            // N
  bool in_crystal = false;           // centre and orientation are valid
  bool has_euler_matrix = false;     // euler_matrix is valid
  bool has_connectivity = false;     // connectivity is valid for every atom
  std::string rotation_kind;         // 1: "E" Euler angles, otherwise polar
  std::string coordinate_kind;       // 1: "C", "F", "S" or "Z"
  std::string thermal_kinds;         // 3: "T" / "L" / "S" in places 1 / 2 / 3
  vec3<float> centre{};              // fractional centre in the crystal
  vec3<float> centre_multipliers{};
  vec3<int32_t> centre_codes{};
  vec3<float> orientation{};         // degrees
  vec3<float> orientation_multipliers{};
  vec3<int32_t> orientation_codes{};
  std::array<float, 6> tls_t{};      // T11, T22, T33, T12, T13, T23
  std::array<float, 6> tls_t_multipliers{};
  std::array<int32_t, 6> tls_t_codes{};
  std::array<float, 6> tls_l{};      // L11, L22, L33, L12, L13, L23
  std::array<float, 6> tls_l_multipliers{};
  std::array<int32_t, 6> tls_l_codes{};
  mat3<float> tls_s{};               // S(i,j) = tls_s[i-1][j-1]
  mat3<float> tls_s_multipliers{};
  mat3<int32_t> tls_s_codes{};
  // Columns: the internal axes of the molecule in the Cartesian frame of
  // the crystal.
  mat3<float> euler_matrix{};

  // Per-atom arrays: atom_count entries each while sized, none otherwise.
  std::vector<std::string> atom_label;              // 20
  std::vector<std::string> atom_symbol;             // 4
  std::vector<int32_t> atom_number;                 // reserved
  std::vector<std::array<int32_t, 2>> atom_pointers;  // reserved
  std::vector<vec3<float>> coords;
  std::vector<vec3<float>> coord_multipliers;
  std::vector<vec3<int32_t>> coord_codes;
  std::vector<float> biso;
  std::vector<float> biso_multiplier;
  std::vector<int32_t> biso_code;
  std::vector<float> occupancy;
  std::vector<float> occupancy_multiplier;
  std::vector<int32_t> occupancy_code;
  std::vector<int32_t> neighbour_count;             // reserved
  std::vector<std::array<int32_t, 10>> neighbours;  // reserved
  std::vector<std::array<int32_t, 10>> neighbour_kinds;  // reserved
  std::vector<vec3<int32_t>> connectivity;          // N1, N2, N3; 0 = none
};

// A cell, a space group, free atoms and molecules together.
struct molecular_crystal_record {
  int32_t n_free = 0;
  int32_t n_mol = 0;
  int32_t reserved_1 = 0;
  int32_t reserved_2 = 0;
  kvx_crystal_metrics::crystal_cell_record cell{};
  kvx_crystallographic_symmetry::spacegroup_record space_group{};
  std::vector<kvx_atom_typedef::atom_record> free_atoms;  // n_free entries
  std::vector<molecule_record> molecules;                 // n_mol entries
};

// ------------------------------------------------------------ module state

inline bool err_molec = false;
inline std::string err_molec_mess;   // 150, cut

// ------------------------------------------------------------- operations

void init_err_molec();

// Resets the molecule; a count above 0 sizes it for that many atoms (blank
// labels and symbols, every number zero, Biso and occupancy included).
void init_molecule(molecule_record& molecule, std::optional<int32_t> n = std::nullopt);

// Resets the molecular crystal; positive counts size the molecule array
// (empty molecules) and the free-atom array (initial atoms).
void init_mol_crys(molecular_crystal_record& crystal,
                   std::optional<int32_t> n_free = std::nullopt,
                   std::optional<int32_t> n_mol = std::nullopt);

// Orientation matrix Rz(phi) . Ry(theta) . Rz(chi) from three angles in
// degrees. Only the upper-case kind "E" means Euler angles (alpha, beta,
// gamma), taken as phi = alpha + 90, theta = beta, chi = gamma - 90; any
// other kind means polar angles (phi, theta, chi).
void set_euler_matrix(std::string_view kind, float a1, float a2, float a3,
                      mat3<float>& matrix);

// Reads the next MOLE or MOLEX block from a text file open on `unit`. On
// success the unit stands just after the block's last line; after a failure
// it stands just after the line that failed (at the end of the file when the
// lines ran out). Lines are read whole; a tab counts as a blank, and a blank
// line inside the block is skipped. Every word after an atom's label and
// symbol must be a number in range (or the closing "VARY"), at most eight,
// and every word of a placement, code or tensor line must be one of the
// numbers the line takes: a word at fault is named. The atom of a Cartesian, fractional
// or spherical molecule gives its three coordinates or none (the origin); so
// must the words of a code line. N1 N2 N3 are whole numbers, each 0 or an
// atom of the molecule (an earlier one in a Z-matrix). A keyword line (see
// block_keyword) or the end of the file where an atom line belongs fails
// with short_block_message. A count the lines left cannot hold is refused
// before the molecule is sized for it. `atom_line_ends`, when given,
// receives the unit's position just after each atom line, atom by atom;
// such a caller gets a short block's message in place of that refusal (the
// molecule is then sized for the lines left only).
void read_molecule_in_file(int32_t unit, molecule_record& molecule,
                           std::vector<int64_t>* atom_line_ends = nullptr);

// A torsion in degrees brought into (-180, 180] by whole turns: 720 -> 0,
// 1000 -> -80, 540 -> 180, -180 -> 180. read_molecule_in_file stores the
// torsions of a Z-matrix so.
float reduced_torsion(float t);

// The keyword that opens a line of the description file (blank-separated
// words, left-adjusted), upper-cased: a first word beginning with "MOLE" or
// "XYZ_FRAME", or the word "CELL"; "" for any other line.
std::string block_keyword(std::string_view line);
// The message of a block whose atom lines stop early: a line of the
// keyword (the end of the file for "") stands where atom held + 1 of the
// molecule belongs.
std::string short_block_message(std::string_view keyword, std::string_view name, int32_t held,
                                int32_t count);

// Reads the next block from lines(current_line) on (1-based), using no line
// beyond lines(last_line) nor beyond the array. On success current_line is
// the index of the block's last line.
void read_molecule_in_var(std::span<const std::string> lines, int32_t& current_line,
                          int32_t last_line, molecule_record& molecule);

// Fixed-format listing of a molecule on a unit (default standard output).
void write_molecule(const molecule_record& molecule, int32_t unit = 6);

// Reference atoms N1, N2, N3 of every atom of a Cartesian molecule from its
// interatomic distances (linked when dmin <= d <= dmax, 0.6 and 3.0 when
// absent). May renumber the atoms in place. Never sets has_connectivity
// and never clears the error pair.
void create_connectivity_cartesian(molecule_record& molecule,
                                   std::optional<float> dmin = std::nullopt,
                                   std::optional<float> dmax = std::nullopt);

// ------------------------------------------------------------ conversions

// Every conversion below works on a copy of its molecule. An output
// molecule, when given, is emptied on entry, before any check, and receives
// the result; the input is then only read. Without it the result replaces
// the input. A failure sets err_molec with its message and delivers
// nothing; no conversion clears the error pair (a caller that needs the
// outcome of one call clears it first). Kind letters are the upper-case
// "C", "F", "S" and "Z" only. An output pointer equal to the input counts
// as absent.

using kvx_crystal_metrics::crystal_cell_record;

// Brings the origin, x-axis and plane atoms (places 1, 2, 3 when absent)
// to places 1, 2 and 3, the other atoms keeping their order; references
// are renumbered when has_connectivity is set. Clears the error pair first.
void fix_reference(molecule_record& molecule, molecule_record* new_molecule = nullptr,
                   std::optional<int32_t> origin = std::nullopt,
                   std::optional<int32_t> x_axis = std::nullopt,
                   std::optional<int32_t> xy_plane = std::nullopt);

// Moves a Cartesian molecule into the frame of its reference atoms: atom 1
// at the origin, atom 2 on +x, atom 3 in the xy plane at positive y. The
// optional frame matrix receives the axes of the new frame as columns. A
// molecule of one or two atoms gets atom 1 at the origin and atom 2 on +x.
void fix_orient_cartesian(molecule_record& molecule, molecule_record* new_molecule = nullptr,
                          std::optional<int32_t> origin = std::nullopt,
                          std::optional<int32_t> x_axis = std::nullopt,
                          std::optional<int32_t> xy_plane = std::nullopt,
                          mat3<float>* frame = nullptr);

// One atom from its distance, bond angle and torsion (z = d, a, t) against
// the positions of N1, N2, N3, and back. The torsion is positive when the
// atom lies on the side of the plane N1 N2 N3 towards which
// (xN2 - xN1) x (xN3 - xN2) points; a measured torsion within 0.001 of
// -180 is given as 180. Any torsion is taken: t and t +- 360 place the atom
// alike. Degenerate geometry is not checked here.
void get_cartesian_from_z(const vec3<float>& z, vec3<float>& x, const vec3<float>& xn1,
                          const vec3<float>& xn2, const vec3<float>& xn3);
void get_z_from_cartesian(vec3<float>& z, const vec3<float>& x, const vec3<float>& xn1,
                          const vec3<float>& xn2, const vec3<float>& xn3);

// Direct conversions.
void cartesian_to_spherical(molecule_record& molecule, molecule_record* new_molecule = nullptr);
void spherical_to_cartesian(molecule_record& molecule, molecule_record* new_molecule = nullptr);
void fractional_to_cartesian(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule = nullptr);
void cartesian_to_fractional(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule = nullptr);
// Refuses, naming the atom, an atom whose reference atoms coincide or lie
// on one line (they give no plane to count its torsion from).
void zmatrix_to_cartesian(molecule_record& molecule, molecule_record* new_molecule = nullptr);
// Builds the connectivity of the input itself when it has none (the
// distance limits go to that search) and may so reorder its atoms, also
// when an output molecule is given or a later step fails.
void cartesian_to_zmatrix(molecule_record& molecule, molecule_record* new_molecule = nullptr,
                          const crystal_cell_record* cell = nullptr,
                          std::optional<float> dmin = std::nullopt,
                          std::optional<float> dmax = std::nullopt);

// Conversions through Cartesian coordinates.
void fractional_to_zmatrix(molecule_record& molecule, const crystal_cell_record& cell,
                           molecule_record* new_molecule = nullptr);
void fractional_to_spherical(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule = nullptr);
void spherical_to_fractional(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule = nullptr);
void spherical_to_zmatrix(molecule_record& molecule, molecule_record* new_molecule = nullptr,
                          const crystal_cell_record* cell = nullptr);
// Reads no flag between its steps: when the second step refuses the
// molecule (not placed in a crystal) its message stands and the Cartesian
// form is delivered.
void zmatrix_to_fractional(molecule_record& molecule, const crystal_cell_record& cell,
                           molecule_record* new_molecule = nullptr);
void zmatrix_to_spherical(molecule_record& molecule, molecule_record* new_molecule = nullptr);

// Atom list of one molecule, coordinates in the kind named by the first
// non-blank character of `kind` ("F" when absent). The molecule is not
// changed.
void molec_to_atomlist(const molecule_record& molecule, kvx_atom_typedef::atom_list_record& list,
                       std::optional<std::string_view> kind = std::nullopt,
                       const crystal_cell_record* cell = nullptr);
// Free atoms followed by the atoms of every placed molecule, fractional.
void molcrys_to_atomlist(const molecular_crystal_record& crystal,
                         kvx_atom_typedef::atom_list_record& list);

// ------------------------------------------------------------- free atoms

// Reads the free-atom block (a line whose first word begins with "ATOM",
// then that many atom lines, each followed by a code line when it holds
// "VARY") from a text unit into atoms 1..n. A shorter array grows by one
// initial atom per line read. Clears the error pair first.
void read_free_atoms(int32_t unit, std::vector<kvx_atom_typedef::atom_record>& atoms,
                     int32_t& n);
// The free-atom table of atoms 1..n.
void write_free_atoms(const std::vector<kvx_atom_typedef::atom_record>& atoms, int32_t n,
                      int32_t unit = 6);
// Cell, space group, free atoms and molecules of a molecular crystal.
void write_molecular_crystal(const molecular_crystal_record& crystal, int32_t unit = 6);

// ------------------------------------------------------- empirical formula

// Every element present, in element-table order (not Hill order), with its
// count and no separators ("H2O1"); the text is blanked first and cut at
// its length on entry. The weight, when asked for, is the sum of the
// atomic weights. Every call that finds atoms fills the element table and
// releases it before returning.
void empiric_formula_fatom(const kvx_atom_typedef::atom_list_record& list,
                           std::string& formula, float* weight = nullptr);
void empiric_formula_molcrys(const molecular_crystal_record& crystal, std::string& formula,
                             float* weight = nullptr);
void empiric_formula_molec(const molecule_record& molecule, std::string& formula,
                           float* weight = nullptr);
inline void empiric_formula(const kvx_atom_typedef::atom_list_record& list,
                            std::string& formula, float* weight = nullptr) {
  empiric_formula_fatom(list, formula, weight);
}
inline void empiric_formula(const molecular_crystal_record& crystal, std::string& formula,
                            float* weight = nullptr) {
  empiric_formula_molcrys(crystal, formula, weight);
}
inline void empiric_formula(const molecule_record& molecule, std::string& formula,
                            float* weight = nullptr) {
  empiric_formula_molec(molecule, formula, weight);
}

}  // namespace kvx_molecular_crystals
