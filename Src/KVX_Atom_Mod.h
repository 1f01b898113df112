// Atoms of a crystal structure: the atom record, counted atom lists with
// their report and save file, atom-pair names, the magnetic atom records,
// the atoms of a whole unit cell and equivalent-atom lists, the merging of
// atoms with peaks and the site-symmetry constraints of a displacement
// tensor.
//
// Texts are held without padding; each has a declared length (given in
// the comments) to which it is cut on assignment by the routines here and
// padded where a report or a file writes it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/matrix.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Symmetry.h"

namespace kvx_atom_typedef {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

// Default-constructed atoms hold the initial values of init_atom_type.
struct atom_record {
  std::string label;              // 20
  std::string chem_symbol;        // 2
  std::string sfac_symbol;        // 4
  std::string wyckoff = ".";      // 1
  bool active = true;
  int32_t atom_number = 0;
  int32_t mult = 0;
  vec3<float> x{};
  vec3<float> x_std{};
  vec3<float> x_multipliers{};
  vec3<int32_t> x_codes{};
  float occ = 0.0f;
  float occ_std = 0.0f;
  float occ_multiplier = 0.0f;
  int32_t occ_code = 0;
  float biso = 0.0f;
  float biso_std = 0.0f;
  float biso_multiplier = 0.0f;
  int32_t biso_code = 0;
  std::string u_type = "none";    // 4: "beta", "u_ij", "b_ij" or "none"
  std::string th_type = "isotr";  // 5: "isotr" or "aniso"
  std::array<float, 6> u{};       // 11, 22, 33, 12, 13, 23
  std::array<float, 6> u_std{};
  float ueq = 0.0f;
  std::array<float, 6> u_multipliers{};
  std::array<int32_t, 6> u_codes{};
  float charge = 0.0f;
  float moment = 0.0f;
  std::array<int32_t, 5> indices{};
  int32_t free_count = 0;
  std::array<float, 25> free_values{};
  std::array<float, 25> free_multipliers{};
  std::array<int32_t, 25> free_codes{};
  std::string info = "None";      // 40
};

// atoms holds max(atom_count, 0) entries while allocated; atom i (1-based)
// is atoms[i-1]. A released list keeps its count.
struct atom_list_record {
  int32_t atom_count = 0;
  std::vector<atom_record> atoms;
};

struct magnetic_atom_record {
  std::string label;              // 10
  std::string chem_symbol;        // 2
  std::string sfac_symbol;        // 4
  std::string wyckoff = ".";      // 1
  bool active = true;
  int32_t atom_number = 0;
  int32_t mult = 1;
  vec3<float> x{};
  vec3<float> x_std{};
  vec3<float> x_multipliers{};
  vec3<int32_t> x_codes{};
  float occ = 0.0f;
  float occ_std = 0.0f;
  float occ_multiplier = 0.0f;
  int32_t occ_code = 0;
  float biso = 0.0f;
  float biso_std = 0.0f;
  float biso_multiplier = 0.0f;
  int32_t biso_code = 0;
  std::string u_type = "none";    // 4
  std::string th_type = "isotr";  // 5
  std::array<float, 6> u{};
  std::array<float, 6> u_std{};
  float ueq = 0.0f;
  std::array<float, 6> u_multipliers{};
  std::array<int32_t, 6> u_codes{};
  float charge = 0.0f;
  float moment = 0.0f;
  std::array<int32_t, 5> indices{};
  int32_t free_count = 0;
  std::array<float, 25> free_values{};
  std::array<float, 25> free_multipliers{};
  std::array<int32_t, 25> free_codes{};
  std::string info;               // 40
  std::array<float, 1069> magnetic_data{};
  std::string tensor_kind = "none";  // 5
  std::array<float, 6> tensor{};
  std::array<float, 6> tensor_std{};
  float tensor_eq = 0.0f;
  std::array<float, 6> tensor_multipliers{};
  std::array<int32_t, 6> tensor_codes{};
};

struct magnetic_atom_list_record {
  int32_t atom_count = 0;
  bool value_given = false;
  float value = 0.0f;
  vec3<float> direction{0.0f, 0.0f, 1.0f};
  std::vector<magnetic_atom_record> atoms;
};

// All the atoms of a unit cell, with room for a neighbour table and a list of
// labelled distances. N = atom_count, k = neighbours.rows() (the neighbour
// capacity fixed by allocate_atoms_cell). An empty array counts as not held.
// After a second allocate_atoms_cell with a larger count, atom_count can
// exceed the arrays: every routine bounds itself by the arrays.
struct atoms_in_cell_record {
  int32_t atom_count = 0;
  std::vector<std::string> labels;           // N texts of 20
  Mat<float> xyz;                            // 3 x N, fractional
  std::vector<float> charge;                 // N
  std::vector<float> moment;                 // N
  Mat<float> free_values;                    // 10 x N
  std::vector<int32_t> neighbour_count;      // N
  Mat<int32_t> neighbours;                   // k x N
  Mat<float> distances;                      // k x N
  // 3 x (k*N): neighbour i of atom j (1-based) is column (j-1)*k + i.
  Mat<float> translations;
  int32_t distance_count = 0;
  std::vector<float> distance_list;          // N*k
  std::vector<std::string> distance_labels;  // N*k texts of 20
};

// The distinct images of one atom in the conventional cell.
struct atom_equiv_record {
  int32_t mult = 0;
  std::string chem_symbol;                   // 2
  std::vector<std::string> labels;           // mult texts of 20
  Mat<float> x;                              // 3 x mult, each in [0, 1)
};

// One entry per atom of the list it was built from, in its order.
struct atom_equiv_list_record {
  int32_t atom_count = 0;
  std::vector<atom_equiv_record> atoms;
};

// ---------------------------------------------------------------------------
// Module state. Only the routines that can refuse their input set the pair
// (they do not clear it on entry): callers clear it with init_err_atmd.

inline bool err_atmd = false;
inline std::string err_atmd_mess;

void init_err_atmd();

// ---------------------------------------------------------------------------
// Atoms and lists

void init_atom_type(atom_record& a);

// status: 0 on success, -1 when the array could not be obtained.
void allocate_atom_list(int32_t n, atom_list_record& list,
                        int32_t* status = nullptr);
void deallocate_atom_list(atom_list_record& list);
void copy_atom_list(const atom_list_record& source, atom_list_record& target);
void atom_uequi_list(const crystal_cell_record& cell, atom_list_record& list);

// Pair name of two labels: 8 characters, the name of each label (the part
// before its first "_") in positions 1-4 and 5-8.
std::string wrt_lab(std::string_view nam1, std::string_view nam2);
// True when the two labels name the pair, in either order.
bool equiv_atm(std::string_view nam1, std::string_view nam2,
               std::string_view nameat);

// ---------------------------------------------------------------------------
// Report and save file

// level 0: short table; 1: with moment, charge and activity sign; any
// other: no table. A cell adds the converted tensors and the eigen-analysis.
void write_atom_list(const atom_list_record& ats, int level = 0, int lun = 6,
                     const crystal_cell_record* cell = nullptr);
void write_bin_atom_list(const atom_list_record& ats, int lun);
void read_bin_atom_list(atom_list_record& ats, int lun, bool& ok);

// ---------------------------------------------------------------------------
// Atoms in a unit cell

// Sizes the arrays for n atoms of m images each, with a neighbour capacity
// from the distance limit dmax (angstrom). Arrays already held keep their
// size and are cleared; distance_count is not touched. A size that cannot be
// formed (non-finite dmax, counts beyond int32) is refused with err_atmd and
// the record is left unchanged.
void allocate_atoms_cell(int32_t n, int32_t m, float dmax, atoms_in_cell_record& cell_atoms);
// Releases the arrays; both counts are kept.
void deallocate_atoms_cell(atoms_in_cell_record& cell_atoms);
// Copies between a cell record and an atom list; a target too small for
// the atoms to copy is refused with err_atmd and nothing is copied.
void atoms_cell_to_list(const atoms_in_cell_record& cell_atoms, atom_list_record& atoms);
void atom_list_to_cell(const atom_list_record& atoms, atoms_in_cell_record& cell_atoms);
// The active atoms of a list with their distinct images (one site by
// same_site) in the conventional cell (conventional true) or in a primitive
// cell (false); an image falling on a kept one adds its occ there.
void atlist1_extencell_atlist2(const spacegroup_record& spg, const atom_list_record& atoms,
                               atom_list_record& expanded, bool conventional);

// ---------------------------------------------------------------------------
// Equivalent atoms

// The distinct images of every atom in the conventional cell (one site by
// same_site of the symmetry module, across the cell edges too); with a
// unit, also listed there with their Cartesian coordinates.
void set_atom_equiv_list(const spacegroup_record& spg, const crystal_cell_record& cell,
                         const atom_list_record& atoms, atom_equiv_list_record& equiv,
                         std::optional<int32_t> unit = std::nullopt);
// The images of every atom written one after the other into cell_atoms
// (one site by same_site, centring copies one in a primitive cell); each
// atom's mult receives its number of images. An image beyond the
// arrays of cell_atoms stops the call with err_atmd.
void multi(int32_t unit, bool print, bool conventional, const spacegroup_record& spg,
           atom_list_record& atoms, atoms_in_cell_record& cell_atoms);

// ---------------------------------------------------------------------------
// Atoms and peaks

// peaks: at least 4 rows (x, y, z, value), one column per peak.
void merge_atoms_peaks(const crystal_cell_record& cell, const atom_list_record& atoms,
                       int32_t peak_count, const Mat<float>& peaks,
                       const spacegroup_record& spg, atom_list_record& merged);

// ---------------------------------------------------------------------------
// Site-symmetry constraints of a second-rank tensor (11, 22, 33, 12, 13, 23)

// order and stabilizer (operator numbers in spg.symop, the identity first)
// are used only when both are given; otherwise the site group of x is
// found. A supplied group that cannot be read is refused with err_atmd and
// nothing is changed.
void get_atom_2nd_tensor_ctr(const vec3<float>& x, std::array<float, 6>& tens_val,
                             const spacegroup_record& spg, int32_t& last_code,
                             std::array<int32_t, 6>& codes, std::array<float, 6>& multipliers,
                             const int32_t* order = nullptr,
                             const std::vector<int32_t>* stabilizer = nullptr,
                             std::optional<int32_t> unit = std::nullopt);

// ---------------------------------------------------------------------------
// Magnetic atoms

void init_matom_type(magnetic_atom_record& a);
void allocate_matom_list(int32_t n, magnetic_atom_list_record& list,
                         std::optional<float> value = std::nullopt,
                         std::optional<vec3<float>> direction = std::nullopt);
void deallocate_matom_list(magnetic_atom_list_record& list);

}  // namespace kvx_atom_typedef
