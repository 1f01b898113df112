// Crystallographic symmetry: space groups built from Hermann-Mauguin and Hall
// symbols, table numbers, generator texts or complete operator lists; reading
// and writing of operator texts; lattice centring; classification by crystal
// system, Laue class and point group; geometric, Hall and generalized Hall
// symbols; the operator algebra and the orbits of Wyckoff positions.
//
// Conventions of the module:
//  - an operator (R, t) maps x to R*x + t; R(i,j) = rot[i-1][j-1];
//  - texts are stored without trailing blanks and cut to their declared
//    length; comparisons ignore trailing blanks;
//  - failures set the error pair err_symm / err_symm_mess and return; nothing
//    throws and nothing prints;
//  - the module keeps process-wide state (error pair, centring state, hexa)
//    and work storage: one build at a time. The builder's own steps keep
//    nothing from one build to the next: they search the settings and
//    Wyckoff tables row by row after refilling them, and work in locals and
//    the record.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/matrix.h"

namespace kvx_crystallographic_symmetry {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---------------------------------------------------------------- records

// One symmetry operator x' = rot*x + tr, on fractional coordinates.
struct symop_record {
  mat3<int32_t> rot{};
  vec3<float> tr{};
};

// One special Wyckoff position of a group.
struct wyckoff_site_record {
  int32_t multp = 0;       // num_lattice * norb
  std::string site;        // 6: site label (not filled by the builder)
  int32_t norb = 0;        // entries of str_orbit in use
  std::string str_orig;    // 40: never filled by the builder
  std::array<std::string, 48> str_orbit{};  // 40 each
};

// The special positions of a group, highest site symmetry first.
struct wyckoff_set_record {
  int32_t num_orbit = 0;   // 0 to 26
  std::array<wyckoff_site_record, 26> orbit{};
};

// Everything known about one space group. Field lengths of the texts are in
// the comments; a blank text is the empty string.
struct spacegroup_record {
  int32_t number = 0;               // 1 to 230, 0 when not tabulated
  std::string hm_symbol;            // 20
  std::string hall_symbol;          // 16
  std::string generalized_hall;     // 90; blank in the editor form
  std::string crystal_system;       // 12
  std::string laue;                 // 5
  std::string point_group;          // 5
  std::string table_setting;        // 5
  std::string setting_type;         // 90 (80 in the editor form)
  bool hexa = false;
  std::string lattice_char;         // 1
  std::string lattice_symbol;       // 2
  int32_t num_lattice = 0;
  Mat<float> lattice_trans;         // 3 x num_lattice, column 1 null
  std::string bravais;              // 51
  std::string centre;               // 80
  int32_t centred = 0;              // 0 centric off origin, 1 acentric, 2 at origin
  vec3<float> centre_coord{};
  int32_t num_ops = 0;
  int32_t multip = 0;
  int32_t num_gen = 0;
  std::vector<symop_record> symop;       // multip entries
  std::vector<std::string> symop_symb;   // multip entries, 50 each (editor form: 40
                                         // declared, never cut; multip at most 192)
  wyckoff_set_record wyckoff;
  // asym_unit(i,1) lower, asym_unit(i,2) upper limit: asym_unit[i-1][j-1].
  std::array<std::array<float, 2>, 3> asym_unit{};
};

// A stand-alone list of centring vectors.
struct lattice_centring_record {
  int32_t num_lattice = 0;
  bool set_flag = false;
  Mat<float> vectors;   // 3 (or 4) rows x num_lattice columns
};

// ------------------------------------------------------------ module state

inline bool err_symm = false;
inline std::string err_symm_mess;   // 150, cut

// Hexagonal axes flag of the group completed last by set_spacegroup.
inline bool hexa = false;

// Centring state of the lattice set last (written only by latsym, and reset
// by the generator closure before it calls latsym).
inline int32_t nlat = 0;
inline char lat_ch = '\0';
// Centring vectors as columns: ltr[i-1][c-1] is component i of vector c;
// column 1 is the null vector.
inline std::array<std::array<float, 192>, 3> ltr{};
inline int32_t inlat = 0;

// Cut symbol of a Hermann-Mauguin symbol: hms[d-1][p-1] is direction d,
// position p; blank where nothing stands.
using hm_cut = std::array<std::array<char, 4>, 3>;

// ------------------------------------------------------------- operations

void init_err_symm();

// Builder. mode: "HMS", "ITC", "HAL", "GEN", "FIX" (any case, leading blanks
// ignored). force_hall acts by presence only.
void set_spacegroup(std::string_view text, spacegroup_record& group,
                    const std::vector<std::string>* gen = nullptr,
                    std::optional<int32_t> ngen = std::nullopt,
                    std::optional<std::string_view> mode = std::nullopt,
                    std::optional<bool> force_hall = std::nullopt);

// Complete operator lists.
void get_so_from_fix(int32_t& system_code, int32_t& centred, int32_t& lattice_index,
                     int32_t n_ops, std::span<const mat3<int32_t>> rot,
                     std::span<const vec3<float>> tr, std::string& lattice_symbol,
                     vec3<float>& inversion_centre, std::string& lattice_letter,
                     std::optional<std::string_view> given_lattice = std::nullopt);

// Operator texts.
void read_xsym(std::string_view text, int32_t start, mat3<int32_t>& rot,
               vec3<float>* tr = nullptr, bool check = true);
void get_symsymbi(const mat3<int32_t>& rot, const vec3<float>& tr, std::string& text);
void get_symsymbr(const mat3<float>& rot, const vec3<float>& tr, std::string& text);

// Lattice centring.
void latsym(std::string_view symbol, std::optional<int32_t> count = std::nullopt,
            const Mat<float>* vectors = nullptr);
bool lattice_trans(const vec3<float>& v, std::string_view lattice_letter);
void allocate_lattice_centring(lattice_centring_record& record, int32_t n,
                               std::optional<bool> four_rows = std::nullopt);

// Centring vectors (vectors: 3 rows, one vector per column).
void get_centring_vectors(int32_t& count, Mat<float>& vectors, std::string& letter);
void get_lattice_type(int32_t count, const Mat<float>& vectors, std::string& letter);
void max_conv_lattice_type(int32_t count, const Mat<float>& vectors, std::string& letter);

// Rotation orders, crystal systems, Laue classes and point groups.
int32_t axes_rotation(const mat3<int32_t>& rotation);
void get_crystal_system_r_op(int32_t n_ops, std::span<const mat3<int32_t>> rotations,
                             int32_t& system_code, std::string& family_letter);
void get_crystal_system_r_st(int32_t n_ops, std::span<const std::string> op_texts,
                             int32_t& system_code, std::string& family_letter);
void get_laue_pg(const spacegroup_record& group, std::string& laue, std::string& point_group);
void searchop(const mat3<int32_t>& rotation, int32_t first_row, int32_t last_row,
              int32_t& position);
int32_t get_laue_num(std::string_view name);
int32_t get_pointgroup_num(std::string_view name);
void get_laue_str(int32_t laue_index, std::string& name);
void get_pointgroup_str(int32_t pg_index, std::string& name);

// Hall symbols. Output vectors are resized to hold the operators.
void get_so_from_hall(int32_t& system_code, int32_t& centred, int32_t& lattice_index,
                      int32_t& n_ops, std::vector<mat3<int32_t>>& rotations,
                      std::vector<vec3<float>>& translations, std::string& lattice_symbol,
                      vec3<float>& centre_position, int32_t& n_gen, std::string_view symbol);

// Generator texts.
void check_generator(std::string_view text, bool& ok, std::string* symbol = nullptr);
// rot/tr: in the n generators, out the n operators of the reduced set.
void get_so_from_gener(int32_t& crystal_system, int32_t& centre, int32_t& lattice_code,
                       int32_t& n, std::vector<mat3<int32_t>>& rot,
                       std::vector<vec3<float>>& tr, std::string& lattice_symbol,
                       vec3<float>& centre_coord, int32_t& num_gen,
                       std::string& lattice_letter, int32_t* n_centring = nullptr,
                       Mat<float>* centring_vectors = nullptr);

// Hermann-Mauguin symbols.
void check_symbol_hm(const hm_cut& hms);
bool is_axis(std::string_view text);
bool is_plane(std::string_view text);
bool is_digit(std::string_view text);
bool is_xyz(std::string_view text);
bool is_hexa(int32_t n, std::span<const mat3<int32_t>> rotations);
bool is_new_op(const symop_record& op, int32_t n, std::span<const symop_record> list);
void get_so_from_hms(int32_t& system_code, int32_t& centred, int32_t& lattice_code,
                     int32_t& n_ops, std::vector<mat3<int32_t>>& rotations,
                     std::vector<vec3<float>>& translations, std::string& bravais_symbol,
                     std::string_view symbol);
void mod_trans(int32_t n, int32_t centric_flag, std::vector<vec3<float>>& translations,
               int32_t* centred = nullptr);

// Geometric symbols of operators.
void symmetry_symbol_str(const mat3<int32_t>& rotation, const vec3<float>& translation,
                         std::string& symbol);
void symmetry_symbol_op(const symop_record& op, std::string& symbol);
void symmetry_symbol_xyz(std::string_view text, std::string& symbol);
void get_string_resolv(const vec3<float>& particular, const vec3<float>& coefficients,
                       const vec3<int32_t>& free_index, std::string& text);

// Generalized Hall symbol (90 characters) of generator texts.
void get_gensymb_from_gener(std::span<const std::string> generators, int32_t count,
                            std::string& symbol);

// Hall symbol of a built group, with the settings-table look-up.
void get_hallsymb_from_gener(spacegroup_record& group, std::string* symbol_text = nullptr);

// Operator algebra: op1*op2 = (R1 R2, R1 t2 + t1), op2 acting first.
vec3<float> applyso(const symop_record& op, const vec3<float>& x);
bool equal_symop(const symop_record& op1, const symop_record& op2);
bool equiv_symop(const symop_record& op1, const symop_record& op2, std::string_view lat);
symop_record product_symop(const symop_record& op1, const symop_record& op2);
symop_record sym_prod(const symop_record& op1, const symop_record& op2, bool modlat = true);
void sym_prod_st(std::string_view syma, std::string_view symb, std::string& symc,
                 bool modlat = true);
bool spgr_equal(const spacegroup_record& sg1, const spacegroup_record& sg2);
void inverse_symm(const mat3<int32_t>& rot, const vec3<float>& tr, mat3<int32_t>& rot_inv,
                  vec3<float>& tr_inv);

// Orbit of a Wyckoff position: texts receives at most texts.size() entries
// (40 characters each), norb the number filled.
void wyckoff_orbit(const spacegroup_record& spg, std::string_view pos, int32_t& norb,
                   std::span<std::string> texts);

// ------------------------------------------- multiplication table, orbits

// table(i,j) = k when symop(k) is symop(i)*symop(j) up to lattice
// translations; the table is sized n x n by the call (n = multip/num_lattice,
// or multip with all_ops, then up to integer translations only). A miss
// sets the error pair and ends the table there; success leaves the pair.
void set_spg_mult_table(const spacegroup_record& spg, Mat<int32_t>& table, bool all_ops = false);

// Two images of a point are one site when their difference, less a
// lattice translation, is no longer than site_tolerance in the metric the
// group's operators keep, with unit cell edges: a = b = c = 1 and right
// angles for triclinic to cubic groups and rhombohedral axes, gamma = 120
// degrees for hexagonal axes. Every operator keeps that length, so two pairs
// of images the same distance apart get the same answer in every system. In
// angstroms the tolerance is 0.001 of an edge: 0.004 A on a 4 A edge, 0.02 A
// on a 20 A one (a distance across skew edges mixes them). Coordinates
// printed to four decimals stand for the exact site (an image lies at most
// about 0.0003 from the site: a row such as x-y adds two rounding errors).
// Measured 2026-12-18 on the special positions of the 273 Wyckoff rows of the
// table, free parameters set to generic values: every site routine gives the
// multiplicity of International Tables with the coordinates exact and
// rounded to four decimals.
inline constexpr float site_tolerance = 0.001f;
// a - b is a whole-cell vector within site_tolerance (unit edges, right
// angles).
bool same_site(const vec3<float>& a, const vec3<float>& b);
// a - b is a whole-cell vector within site_tolerance in the group's metric,
// or, with by_centring, such a vector plus one of the group's centring
// vectors (its lattice_trans columns).
bool same_site(const vec3<float>& a, const vec3<float>& b, const spacegroup_record& spg,
               bool by_centring);

// The site of a point: its site-symmetry group and its distinct images.
struct site_images_record {
  vec3<float> x{};                            // the point reduced into the cell
  std::vector<int32_t> stabilizer;            // operator numbers, the identity first
  std::vector<vec3<int32_t>> translations;    // whole cells bringing each image back on x
  std::vector<vec3<float>> positions;         // distinct reduced images, x first
  std::vector<int32_t> operators;             // the operator giving each position
  std::vector<int32_t> position_of;           // per operator 1..count: its position (1-based)
};
// The site of x in spg. The operators that move x by at most site_tolerance
// are closed into a group (the site-symmetry group; see sites.cpp for the
// rule when they do not close), and two operators give one position when
// they differ by an element of that group (and by a centring vector with
// by_centring): the positions number multip / (order x num_lattice) with
// by_centring, multip / order without, always. Operators 1 to count are
// placed (all with count < 0).
void get_site_images(const vec3<float>& x, const spacegroup_record& spg, bool by_centring,
                     int32_t count, site_images_record& site);

// Multiplicity of the position x in the cell: multip over the order of its
// site-symmetry group (get_site_images; epss is not used).
int32_t get_multip_pos(const vec3<float>& x, const spacegroup_record& spg);
// Multiplicity divided by multip.
float get_occ_site(const vec3<float>& x, const spacegroup_record& spg);
// Positions equivalent to x (x itself first, unreduced), orb 3 x mult; ptr
// receives the operator of each. by_centring and half_box act by presence.
// Positions as get_site_images gives them (centring copies one only with
// by_centring).
void get_orbit(const vec3<float>& x, const spacegroup_record& spg, int32_t& mult,
               Mat<float>& orb, std::vector<int32_t>* ptr = nullptr,
               std::optional<bool> by_centring = std::nullopt,
               std::optional<bool> half_box = std::nullopt);
// Operators ptr(i) that, followed by the lattice translation atr(:,i), map x
// onto itself: the site-symmetry group of get_site_images; the identity
// first, then by translation and operator number. multip / order is get_multip_pos of x.
void get_stabilizer(const vec3<float>& x, const spacegroup_record& spg, int32_t& order,
                    std::vector<int32_t>& ptr, Mat<float>& atr);
// The orbit of x split into the orbits of the subgroup whose operators ptr
// lists (read to its first 0): ind(i) numbers the suborbit of position i.
void get_suborbits(const vec3<float>& x, const spacegroup_record& spg,
                   const std::vector<int32_t>& ptr, int32_t& mult, Mat<float>& orb,
                   std::vector<int32_t>& ind, std::optional<bool> primitive = std::nullopt);

// ------------------------------------------------ codes and small symbols

// Caller-length texts: the size of the string on entry is its length.
// "_12.556": operator 12, translation (0,0,1); blank for operator 1 alone.
void write_symtrans_code(int32_t n, const vec3<float>& t, std::string& code);
void read_symtrans_code(std::string_view code, int32_t& n, vec3<float>& t);
// "( 1/2,0, 1/4)"
void get_transl_symbol(const vec3<float>& t, std::string& symbol);
// "(0,0,1/2; -a+b,2b,c)"
void get_trasfm_symbol(const mat3<int32_t>& m, const vec3<float>& t, std::string& symbol);

// ------------------------------------------------------------ text report

// full acts by presence.
void write_spacegroup(const spacegroup_record& spg, int32_t unit = 6,
                      std::optional<bool> full = std::nullopt);
void write_wyckoff(const wyckoff_set_record& wyckoff, std::string_view title, int32_t unit = 6,
                   bool ordered = false);

// ------------------------------------------------- names of operators

// Rotations are looked up among the point operations of m-3m or, after a
// group on hexagonal axes was built (hexa), of 6/mmm. A rotation not found
// sets the error pair and gives a blank text. Caller-length texts.
void get_symel(const mat3<int32_t>& rot, std::string& text);
void get_symkov(const mat3<int32_t>& rot, std::string& text);
void decodmatmag(const mat3<int32_t>& rot, std::string& text);
// n: operator row (cubic 1-48, hexagonal 1-24). "{-x,-y, z|  0   0  1/2}",
// written over the first characters of text.
void get_seitz(int32_t n, const vec3<float>& t, std::string& text);
// n: Litvin number. "(2z|0,0,1/2)", "'" appended when time_inversion is -1.
void get_seitz_symbol(int32_t n, int32_t time_inversion, const vec3<float>& t,
                      std::string& text);
// One listing line (number, element, Kovalev label, x,y,z text, Seitz
// symbol) and, when magnetic, the line of the action on a moment.
void write_sym(int32_t unit, int32_t num, const mat3<int32_t>& rot, const vec3<float>& tr,
               float phase, bool magnetic);

// ---------------------------------------------------- magnetic operators

// "msym -u,v,-w,1": the moment matrix and the integer after the last comma.
void read_msymm(std::string_view text, mat3<int32_t>& m, int32_t& n, bool check = false);
// "(x,y,z;u,v,w)", or with layout "x,y,z mx,my,mz +1". Caller-length text.
void get_shubnikov_operator_symbol(const mat3<int32_t>& rot, const mat3<int32_t>& mom,
                                   const vec3<float>& tr, std::string& symbol,
                                   std::optional<bool> layout = std::nullopt);

// ------------------------------------------------------------- save file

// The group as unformatted records on an open unit (nothing written, error
// pair set, when its arrays do not match its counts).
void write_bin_spacegroup(const spacegroup_record& spg, int32_t unit);
// ok false on any short, damaged or out-of-range record.
void read_bin_spacegroup(spacegroup_record& spg, int32_t unit, bool& ok);

// ---------------------------------------------- displacement constraints

// Relations imposed on B11, B22, B33, B12, B13, B23 by a site-symmetry
// operator: code k with multiplier 1 free, code k with 0 zero, code j with m
// "m times component j" (j free); code -1 with the error pair set when a
// component depends on two free ones.
void sym_b_relations_op(const symop_record& op, std::array<int32_t, 6>& codes,
                        std::array<float, 6>& multipliers);
// The same for an operator text; a text read_xsym refuses gives its error,
// codes -1 and multipliers 0.
void sym_b_relations_st(std::string_view op_text, std::array<int32_t, 6>& codes,
                        std::array<float, 6>& multipliers);

// -------------------------------------------------------------- settings

// Re-expresses the operators of a tabulated group between the settings
// "IT", "ML", "KO", "BC" and "ZA" (either case). table_text receives the
// table transformation last read, second_text the inverse pair's text.
void setting_change_conv(std::string_view code_now, std::string_view code_wanted,
                         spacegroup_record& spg, std::string& table_text,
                         std::string& second_text);
// "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,1/2)" into a caller-length text.
// matkind "IT"/"it" (first two characters): the columns of mat are the new
// axes; otherwise its rows.
void get_setting_info(const mat3<float>& mat, const vec3<float>& orig, std::string& info,
                      std::optional<std::string_view> matkind = std::nullopt);

// Translationengleiche subgroups generated by the centring operators, at
// most two operators and the centre: at most max_count, found the number
// kept. membership[i-1][k-1]: operator i of spg belongs to subgroup k.
void get_t_subgroups(const spacegroup_record& spg, std::vector<spacegroup_record>& subgroups,
                     int32_t max_count, int32_t& found,
                     std::vector<std::vector<bool>>* membership = nullptr);

// One operator of a group in a user setting (rotations may be fractional).
struct ns_symop_record {
  mat3<float> rot{};
  vec3<float> tr{};
};

// A group in a user setting: the fields of spacegroup_record without hexa,
// Wyckoff positions and asymmetric unit; num_lattice starts at 1.
struct ns_spacegroup_record {
  int32_t number = 0;
  std::string hm_symbol;            // 20
  std::string hall_symbol;          // 16
  std::string generalized_hall;     // 90
  std::string crystal_system;       // 12
  std::string laue;                 // 5
  std::string point_group;          // 5
  std::string table_setting;        // 5
  std::string setting_type;         // 90
  std::string lattice_char;         // 1
  std::string lattice_symbol;       // 2
  int32_t num_lattice = 1;
  Mat<float> lattice_trans;         // 3 x num_lattice
  std::string bravais;              // 51
  std::string centre;               // 80
  int32_t centred = 0;
  vec3<float> centre_coord{};
  int32_t num_ops = 0;
  int32_t multip = 0;
  int32_t num_gen = 0;
  std::vector<ns_symop_record> symop;    // multip entries
  std::vector<std::string> symop_symb;   // multip entries, 50 each
};

// The group in the setting of basis matrix mat (see get_setting_info for
// matkind) and origin shift orig; leaves the module centring state
// describing the new setting.
void setting_change_nonconv(const mat3<float>& mat, const vec3<float>& orig,
                            const spacegroup_record& spg, ns_spacegroup_record& nspg,
                            std::optional<std::string_view> matkind = std::nullopt);
// Copies a user-setting group whose rotations are all integral (within
// 0.005) into a spacegroup_record.
void copy_ns_spg_to_spg(const ns_spacegroup_record& spgn, spacegroup_record& spg);
// The group transformed by mat and orig and rebuilt from the operators
// that stay integral; newlat imposes the centring letter.
void similar_transf_sg(const mat3<float>& mat, const vec3<float>& orig,
                       const spacegroup_record& spg, spacegroup_record& spg_new,
                       std::optional<std::string_view> matkind = std::nullopt,
                       std::optional<std::string_view> newlat = std::nullopt);

}  // namespace kvx_crystallographic_symmetry
