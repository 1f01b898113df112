// Atoms of a crystal structure: the atom record, counted atom lists with
// their report and save file, atom-pair names, and the magnetic atom
// records.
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

namespace kvx_atom_typedef {

using kvx_base::mat3;
using kvx_base::vec3;
using kvx_crystal_metrics::crystal_cell_record;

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

// ---------------------------------------------------------------------------
// Module state (no routine of the module sets it)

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
// Magnetic atoms

void init_matom_type(magnetic_atom_record& a);
void allocate_matom_list(int32_t n, magnetic_atom_list_record& list,
                         std::optional<float> value = std::nullopt,
                         std::optional<vec3<float>> direction = std::nullopt);
void deallocate_matom_list(magnetic_atom_list_record& list);

}  // namespace kvx_atom_typedef
