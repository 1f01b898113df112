// Space-group reference tables: the 612 tabulated settings, the IT generators
// of the 230 groups, the setting equivalences of four other tabulations, the
// special Wyckoff positions of 273 settings, and the constant notation tables
// (crystal systems, Laue classes, point groups, centrings, point operators).
//
// Numbering: every table is numbered from 1 in its contract; row i of a table
// is element i-1 of its storage.  Index values stored in the rows
// (laue_index, point_group_index) keep their 1-based meaning.
//
// Texts of the run-time tables (spgr_info, system_equiv, wyckoff_info,
// spg_gen) are held at their full field width: left-adjusted (or behind the
// sign column where a field has one) and filled up with blanks.  Compare keys
// over the whole width, e.g. `spgr_info[i].hm_symbol == kvx_base::fit(key, 12)`
// or with kvx_base::same_text.  The constant notation tables are likewise
// stored whole, padding included.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_symmetry_tables {

// ---------------------------------------------------------------------------
// Error pair: written only by get_generators.
inline bool err_symtab = false;
inline std::string err_symtab_mess;

// ---------------------------------------------------------------------------
// Field widths.
inline constexpr int hm_symbol_len = 12;
inline constexpr int hall_symbol_len = 16;
inline constexpr int setting_code_len = 5;
inline constexpr int spg_gen_len = 120;
inline constexpr int schoenflies_symbol_len = 6;
inline constexpr int ml_transform_len = 17;
inline constexpr int ko_transform_len = 18;
inline constexpr int bc_transform_len = 32;
inline constexpr int za_transform_len = 18;
inline constexpr int wyckoff_hm_len = 12;
inline constexpr int wyckoff_orbit_len = 15;
inline constexpr int wyckoff_max_orbits = 26;

// Row counts of the tables.
inline constexpr int num_spgr_info = 612;
inline constexpr int num_spg_gen = 230;
inline constexpr int num_system_equiv = 230;
inline constexpr int num_wyckoff_info = 273;

// ---------------------------------------------------------------------------
// Constant notation tables (present from program start, never written).

// Crystal-system names, codes 1..7 (12 characters each).
extern const std::array<std::string_view, 7> sys_cry;
// Laue-class symbols, indices 1..16 (5 characters each; entry 6 is "-3 R").
extern const std::array<std::string_view, 16> laue_class;
// Point-group symbols, indices 1..41 (5 characters each).
extern const std::array<std::string_view, 41> point_group;
// Centring text lines, codes P 1, A 2, B 3, C 4, I 5, R 6, F 7, Z 8
// (51 characters each, beginning with two blanks).
extern const std::array<std::string_view, 8> latt;

// Centring vectors in fractions of the cell edges: vector v is ltr_x[v-1],
// its components x, y, z adjacent.  Vector 1 is the null vector.
extern const std::array<std::array<float, 3>, 2> ltr_a;
extern const std::array<std::array<float, 3>, 2> ltr_b;
extern const std::array<std::array<float, 3>, 2> ltr_c;
extern const std::array<std::array<float, 3>, 2> ltr_i;
extern const std::array<std::array<float, 3>, 3> ltr_r;
extern const std::array<std::array<float, 3>, 4> ltr_f;

// Point operators of the cubic holohedry m-3m (48, "_oh": 1..24 rotations,
// k+24 = k times the inversion) and of the hexagonal holohedry 6/mmm
// (24, "_d6h": 1..12 rotations, k+12 = k times the inversion).
//
// mod6[k-1][i-1][j-1]: coefficient (i, j) of rotation matrix k; k = 1..24 the
// cubic rotations, k = 25..36 the hexagonal rotations (rows 25, 28, 31, 34
// repeat rows 1, 2, 13, 14).
extern const int32_t mod6[36][3][3];
extern const std::array<std::string_view, 48> x_oh;        // 10 characters
extern const std::array<std::string_view, 24> x_d6h;       // 14
extern const std::array<std::string_view, 48> intsymoh;    // 14
extern const std::array<std::string_view, 24> intsymd6h;   // 14
extern const std::array<std::string_view, 48> kov_oh;      // 3
extern const std::array<std::string_view, 24> kov_d6h;     // 3
extern const std::array<std::string_view, 48> ml_oh;       // 2
extern const std::array<std::string_view, 24> ml_d6h;      // 2
extern const std::array<std::string_view, 48> bc_oh;       // 5
extern const std::array<std::string_view, 24> bc_d6h;      // 5
extern const std::array<std::string_view, 48> zak_oh;      // 11
extern const std::array<std::string_view, 24> zak_d6h;     // 7
// Moment / displacement components: 1..48 cubic list, 49..72 hexagonal list.
extern const std::array<std::string_view, 72> magmat;      // 19
extern const std::array<std::string_view, 72> depmat;      // 19
// Litvin's order and labels.
extern const std::array<std::string_view, 48> litvin_point_op;            // 8
extern const std::array<std::string_view, 48> litvin_point_op_label;      // 8
extern const std::array<std::string_view, 24> litvin_point_op_hex;        // 10
extern const std::array<std::string_view, 24> litvin_point_op_hex_label;  // 5

// ---------------------------------------------------------------------------
// Settings table.
struct spgr_info_row {
  int32_t group_number = 0;        // 1..230
  std::string hm_symbol;           // 12 characters, upper case
  std::string hall_symbol;         // 16 characters, Hall notation case
  int32_t laue_index = 0;          // 1..16 into laue_class
  int32_t point_group_index = 0;   // 1..41 into point_group
  std::array<int32_t, 6> asu_limits{};  // xmin ymin zmin xmax ymax zmax, 24ths
  std::string setting_code;        // 5 characters, blanks when none
};

// Empty = absent; 612 rows when present (row i is element i-1).  Readers
// scan rows 1..612 and take the first match.
inline std::vector<spgr_info_row> spgr_info;

// ---------------------------------------------------------------------------
// Setting-equivalence table: row n is space group n.
struct system_equiv_row {
  std::string schoenflies_symbol;  // 6
  std::string ml_transform;        // 17, from column 1
  std::string ko_transform;        // 18, with a sign column
  std::string bc_transform;        // 32, with a sign column
  std::string za_transform;        // 18, with a sign column
};

// Empty = absent; 230 rows when present.
inline std::vector<system_equiv_row> system_equiv;

// ---------------------------------------------------------------------------
// IT generator table: row n (element n-1) is space group n, 120 characters:
// short H-M symbol in positions 1-10, ":" in 11, a blank in 12, the
// generators from 13.  Empty strings until set_it_gen.
inline std::array<std::string, 230> spg_gen;
inline bool it_set = false;

// ---------------------------------------------------------------------------
// Wyckoff-position table.
struct wyckoff_info_row {
  std::string hm;                  // 12: the key, spelled as spgr_info's hm_symbol
  int32_t num_orbit = 0;           // 0..26
  std::array<std::string, 26> orbit;  // 15 each; texts after num_orbit blank
};

// Empty = absent; 273 rows when present.
inline std::vector<wyckoff_info_row> wyckoff_info;

// ---------------------------------------------------------------------------
// Fill and release.  A set_ operation allocates its table only when absent
// and then stores every row whole; a remove_ operation frees a present table
// and does nothing to an absent one.
void set_spgr_info() noexcept;
void remove_spgr_info() noexcept;
void set_system_equiv() noexcept;
void remove_system_equiv() noexcept;
void set_wyckoff_info() noexcept;
void remove_wyckoff_info() noexcept;
void set_it_gen() noexcept;

// Generator look-up by group number or short H-M symbol.  The input's size
// is the length compared; the output keeps its size on entry and receives
// positions 12-120 of the row, cut or blank-filled to that size.  On failure
// err_symtab is set with " Error in the symbol or number of the space group"
// (a bad number still writes the generators of group 1; an unknown symbol
// leaves the output untouched).
void get_generators(const std::string& input, std::string& output);

}  // namespace kvx_symmetry_tables
