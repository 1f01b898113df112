// Constant rows behind the run-time tables of kvx_symmetry_tables.  They are
// constant-initialised (numbers and string views of literals), so the fill
// operations may run at any time, also during another unit's start-up.
// Every text is held in its stored form, padded to its field width, except
// the Wyckoff coordinate texts, which are padded by the filler.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kvx_symmetry_tables::detail {

struct spgr_info_const {
  int32_t group_number;
  std::string_view hm_symbol;
  std::string_view hall_symbol;
  int32_t laue_index;
  int32_t point_group_index;
  std::array<int32_t, 6> asu_limits;
  std::string_view setting_code;
};

struct system_equiv_const {
  std::string_view schoenflies_symbol;
  std::string_view ml_transform;
  std::string_view ko_transform;
  std::string_view bc_transform;
  std::string_view za_transform;
};

struct wyckoff_const {
  std::string_view hm;
  int32_t num_orbit;
  std::array<std::string_view, 26> orbit;  // the first num_orbit are used
};

extern const std::array<spgr_info_const, 612> spgr_info_rows;
extern const std::array<std::string_view, 230> spg_gen_rows;
extern const std::array<system_equiv_const, 230> system_equiv_rows;
extern const std::array<wyckoff_const, 273> wyckoff_rows;

}  // namespace kvx_symmetry_tables::detail
