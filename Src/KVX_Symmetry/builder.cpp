// The space-group builder: chooses the route from the description, asks one
// operator source for the reduced set, and completes the record (full
// operator list, texts, classification, naming, special positions).
#include <algorithm>
#include <array>

#include "KVX_Base/format.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/space_group_text.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

// The routes of a build, named by their option texts.
enum class route { none, fix, gen, hal, hms, itc };
route route_named(std::string_view opcion) {
  if (opcion == "FIX") return route::fix;
  if (opcion == "GEN") return route::gen;
  if (opcion == "HAL") return route::hal;
  if (opcion == "HMS") return route::hms;
  if (opcion == "ITC") return route::itc;
  return route::none;
}

const char* centro[3] = {"Centric (-1 not at origin)", "Acentric", "Centric (-1 at origin)"};

// ---- the settings and Wyckoff tables, searched row by row ----

const tab::spgr_info_row& row_of(int row) { return tab::spgr_info[static_cast<size_t>(row - 1)]; }

// A key compared with table fields: the key without trailing blanks is the
// field's first `width` characters without trailing blanks (the field
// upper-cased for matches_upper). A key longer than the width matches no
// field.
template <size_t width>
class field_key {
 public:
  explicit field_key(std::string_view key) : key_(key.substr(0, static_cast<size_t>(kvx_base::trim_len(key)))) {}
  bool matches(std::string_view field) const {
    if (key_.size() > width || field.size() < key_.size()) return false;
    for (size_t i = 0; i < key_.size(); ++i)
      if (field[i] != key_[i]) return false;
    return blank_after_key(field);
  }
  bool matches_upper(std::string_view field) const {
    if (key_.size() > width || field.size() < key_.size()) return false;
    for (size_t i = 0; i < key_.size(); ++i)
      if (upper_ascii(field[i]) != key_[i]) return false;
    return blank_after_key(field);
  }

 private:
  bool blank_after_key(std::string_view field) const {
    for (size_t i = key_.size(); i < std::min(field.size(), width); ++i)
      if (field[i] != ' ') return false;
    return true;
  }
  std::string_view key_;
};

constexpr size_t hm_width = tab::hm_symbol_len;
constexpr size_t hall_width = tab::hall_symbol_len;

// The first row whose H-M symbol is the key, read whole.
int find_hm(std::string_view key) {
  const field_key<hm_width> k(key);
  for (size_t i = 0; i < tab::spgr_info.size(); ++i)
    if (k.matches(tab::spgr_info[i].hm_symbol)) return static_cast<int>(i) + 1;
  return 0;
}
// The first row whose upper-cased Hall symbol is the key in its normal form
// (runs of blanks as one), read whole.
int find_hall_upper(std::string_view text) {
  const std::string key = hall_normal_form(text);
  const field_key<hall_width> k(key);
  for (size_t i = 0; i < tab::spgr_info.size(); ++i)
    if (k.matches_upper(tab::spgr_info[i].hall_symbol)) return static_cast<int>(i) + 1;
  return 0;
}
// The first row of a group number.
int find_number(int n) {
  for (size_t i = 0; i < tab::spgr_info.size(); ++i)
    if (tab::spgr_info[i].group_number == n) return static_cast<int>(i) + 1;
  return 0;
}

// Seven settings whose H-M symbols the symbol reader gets wrong: they are
// always built from their Hall symbols.
bool built_by_hall(int row) {
  constexpr std::array<int, 7> by_hall = {211, 213, 215, 375, 429, 457, 463};
  return std::find(by_hall.begin(), by_hall.end(), row) != by_hall.end();
}

// The Wyckoff row of an H-M symbol (its first 12 characters); null when none.
const tab::wyckoff_info_row* wyckoff_row(std::string_view hm) {
  const field_key<hm_width> k(hm.substr(0, hm_width));
  for (const tab::wyckoff_info_row& w : tab::wyckoff_info)
    if (k.matches(w.hm)) return &w;
  return nullptr;
}

// The Wyckoff row of a tabulated setting whose spelling, hm, has none of its
// own: that of the first settings row with the same number and Hall symbol
// whose H-M symbol has one (rows spelled hm are passed over); null when none.
const tab::wyckoff_info_row* wyckoff_row_by_hall(int number, std::string_view hall, std::string_view hm) {
  while (!hall.empty() && hall.front() == ' ') hall.remove_prefix(1);
  const field_key<hall_width> h(hall);
  const field_key<hm_width> m(hm.substr(0, hm_width));
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    if (r.group_number != number || !h.matches(r.hall_symbol)) continue;
    if (m.matches(r.hm_symbol)) continue;
    if (const tab::wyckoff_info_row* w = wyckoff_row(r.hm_symbol)) return w;
  }
  return nullptr;
}

// Identification fields of a settings row (the error pair is not touched).
void row_fields(spacegroup_record& g, int row) {
  const tab::spgr_info_row& r = row_of(row);
  g.number = r.group_number;
  g.hm_symbol = cut(r.hm_symbol, 12);
  g.hall_symbol = cut(r.hall_symbol, 16);
  if (r.laue_index >= 1 && r.laue_index <= 16)
    g.laue = kvx_base::trimmed(tab::laue_class[static_cast<size_t>(r.laue_index - 1)]);
  if (r.point_group_index >= 1 && r.point_group_index <= 41)
    g.point_group = kvx_base::trimmed(tab::point_group[static_cast<size_t>(r.point_group_index - 1)]);
  g.table_setting = cut(r.setting_code, 5);
  for (int i = 0; i < 3; ++i) {
    g.asym_unit[static_cast<size_t>(i)][0] = static_cast<float>(r.asu_limits[static_cast<size_t>(i)]) / 24.0f;
    g.asym_unit[static_cast<size_t>(i)][1] = static_cast<float>(r.asu_limits[static_cast<size_t>(i + 3)]) / 24.0f;
  }
}

// Label of a group that no settings row describes.
void label_no_row(spacegroup_record& group) {
  group.number = 0;
  group.hall_symbol.clear();
  group.hm_symbol.clear();
  group.laue.clear();
  group.point_group.clear();
  group.table_setting.clear();
  for (auto& r : group.asym_unit) r = {0.0f, 1.0f};
  label_untabulated(group);
  if constexpr (kvx_base::editor_form) group.hm_symbol = "unknown";
}

// ---- the routes ----

// What the caller asked for, as the choice of the route left it.
struct build_request {
  std::string_view text;
  const std::vector<std::string>* gen = nullptr;
  std::optional<int32_t> ngen;
  std::string spgm;  // the normalised description
  int row = 0;       // the settings row found for it, 0 when none
  bool itc_by_number = false;
  std::string spelled = {};  // the tabulated spelling of a symbol written without blanks
};

// What a route delivers: the reduced set and the codes of its operator
// source, and the settings row that labels the group (0 when none).
struct source_result {
  int32_t system = 0, centred = 1, lattice = 0, num_gen = 0, n = 0;
  std::string latsy;
  f3 co{};
  std::vector<i3> ss;
  std::vector<f3> ts;
  int row = 0;
  bool row_hall = false;  // the reduced set is the one of the row's Hall symbol
};

// The symbol as the build reads it: tabs as blanks, a typographic minus as
// "-", leading blanks dropped and upper-cased; read whole, never cut.
std::string normalised_symbol(std::string_view text) { return kvx_base::upper(left(plain_text(text))); }

void common_fields(spacegroup_record& g, const source_result& s) {
  if (s.system >= 1 && s.system <= 7) g.crystal_system = kvx_base::trimmed(tab::sys_cry[static_cast<size_t>(s.system - 1)]);
  g.lattice_symbol = cut(s.latsy, 2);
  g.lattice_char = lat_ch == '\0' ? std::string() : std::string(1, lat_ch);
  g.num_lattice = nlat;
  g.lattice_trans = current_lattice();
  if (s.lattice >= 1 && s.lattice <= 8) g.bravais = kvx_base::trimmed(tab::latt[static_cast<size_t>(s.lattice - 1)]);
  g.centred = s.centred;
  if (s.centred >= 0 && s.centred <= 2) g.centre = centro[s.centred];
  g.centre_coord = s.co;
  g.num_ops = s.n;
}

int num_gen_of_number(int n) {
  if (n >= 1 && n <= 2) return 0;
  if (n >= 3 && n <= 15) return 1;
  if (n >= 16 && n <= 74) return 2;
  if (n >= 75 && n <= 88) return 1;
  if (n >= 89 && n <= 142) return 2;
  if (n >= 143 && n <= 148) return 1;
  if (n >= 149 && n <= 167) return 2;
  if (n >= 168 && n <= 176) return 1;
  if (n >= 177 && n <= 194) return 2;
  if (n >= 195 && n <= 230) return 3;
  return 0;
}

// The Hall source gives at most 24 operators, the reduced set.
void from_hall(source_result& s, std::string_view symbol) {
  s.ss.assign(24, i3{});
  s.ts.assign(24, f3{});
  get_so_from_hall(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, s.co, s.num_gen, symbol);
}

// Reads the texts, each translation put on the grid of 24ths, so that every
// later use sees the group the texts spell; false (error pair set) at the
// first text the reader refuses or with a component off the grid.
bool read_texts(std::span<const std::string> texts, source_result& s) {
  s.ss.assign(std::max<size_t>(384, texts.size()), i3{});
  s.ts.assign(s.ss.size(), f3{});
  for (size_t k = 0; k < texts.size(); ++k) {
    read_xsym(texts[k], 1, s.ss[k], &s.ts[k]);
    if (err_symm || !put_on_grid(texts[k], s.ts[k])) return false;
  }
  return true;
}

// The texts of a list of operators or generators, the number given of them
// checked; an empty span (error pair set) when they are missing or too many.
std::optional<std::span<const std::string>> given_texts(const build_request& q, std::string_view missing,
                                                        std::string_view too_many) {
  if (!q.gen || !q.ngen) {
    set_err(missing);
    return std::nullopt;
  }
  const int count = *q.ngen;
  if (count < 0 || count > 384 || count > static_cast<int>(q.gen->size())) {
    set_err(too_many);
    return std::nullopt;
  }
  return std::span<const std::string>(q.gen->data(), static_cast<size_t>(count));
}

// "FIX": a complete operator list, taken as the whole group.
source_result fix_route(const build_request& q, spacegroup_record& group) {
  source_result s;
  const auto texts = given_texts(q, " Generators should be provided if FIX option is Used",
                                 " Too many operators given (at most 384 and no more than the list holds)");
  if (!texts || !read_texts(*texts, s)) return s;
  const int count = static_cast<int>(texts->size());
  std::string letter;
  std::optional<std::string_view> given;
  if (!q.text.empty()) given = q.text.substr(0, 1);
  get_so_from_fix(s.system, s.centred, s.lattice, count, std::span<const i3>(s.ss.data(), texts->size()),
                  std::span<const f3>(s.ts.data(), texts->size()), s.latsy, s.co, letter, given);
  s.n = count;
  group.hm_symbol = "unknown";
  group.hall_symbol = "unknown";
  group.table_setting = "Fixed";
  group.lattice_char = lat_ch == '\0' ? std::string() : std::string(1, lat_ch);
  group.num_lattice = nlat;
  group.lattice_trans = current_lattice();
  group.num_gen = std::max(count - 1, 0);
  group.centre_coord = s.co;
  group.setting_type = "Non-Conventional (user-given operators)";
  if (s.lattice >= 1 && s.lattice <= 8) group.bravais = kvx_base::trimmed(tab::latt[static_cast<size_t>(s.lattice - 1)]);
  group.lattice_symbol = cut(s.latsy, 2);
  group.centred = s.centred;
  if (s.centred >= 0 && s.centred <= 2) group.centre = centro[s.centred];
  group.num_ops = count;
  return s;
}

// Generator texts: each must pass the check; the generalized Hall symbol
// describes them.
bool check_and_describe_generators(std::span<const std::string> texts, spacegroup_record& group) {
  for (const std::string& t : texts) {
    bool ok = false;
    check_generator(t, ok);
    if (!ok) return false;
  }
  std::string gh;
  get_gensymb_from_gener(texts, static_cast<int32_t>(texts.size()), gh);
  init_err_symm();
  group.generalized_hall = cut(gh, 90);
  return true;
}

// "GEN": generator texts, closed into the group.
source_result gen_route(const build_request& q, spacegroup_record& group) {
  source_result s;
  const auto texts = given_texts(q, " Generators should be provided in GEN calling Set_SpaceGroup",
                                 " Too many generators given (at most 384 and no more than the list holds)");
  if (!texts) return s;
  if (gen_route_describes && !check_and_describe_generators(*texts, group)) return s;
  if (!read_texts(*texts, s)) return s;
  s.n = static_cast<int32_t>(texts->size());
  std::string letter;
  get_so_from_gener(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, s.co, s.num_gen, letter);
  common_fields(group, s);
  group.setting_type = "Non-Conventional (user-given operators)";
  group.num_gen = std::max(s.num_gen, 0);
  if (!gen_route_describes) group.hm_symbol = "unknown";
  return s;
}

// "HAL": a Hall symbol.
source_result hal_route(const build_request& q, spacegroup_record& group) {
  source_result s;
  from_hall(s, q.spgm);
  s.row = q.row;
  if (s.row > 0) row_fields(group, s.row);
  else group.hall_symbol = cut(hall_normal_form(q.spgm), 16);
  common_fields(group, s);
  group.setting_type = "Generated from Hall symbol";
  group.num_gen = std::max(s.num_gen, 0);
  return s;
}

// Whether operators built from the letters of a symbol that no row spells
// are, elements in their places, the operators of a tabulated setting of the
// symbol's lattice: the letters place each element at the origin, and where
// the centring makes two elements alternate along or normal to one direction
// ("C m a 2": the a-glide normal to b lies at y = 1/4 of C m m 2) that moves
// the origin off the one International Tables give.
bool tabulated_setting_ops(const std::string& sym, const std::vector<symop_record>& ops) {
  const char lattice = sym.empty() ? ' ' : sym[0];
  return first_row_with_ops(ops, [lattice](const tab::spgr_info_row& r) {
           const std::string_view s = r.hm_symbol;
           const size_t first = s.find_first_not_of(' ');
           return first != std::string_view::npos && s[first] == lattice;
         }) > 0;
}

// "HMS": an H-M symbol; with an origin or axis choice (":") and a row, the
// row's Hall symbol.
source_result hms_route(const build_request& q, spacegroup_record& group) {
  source_result s;
  s.row = q.row;
  const int p = kvx_base::index(q.text, ":");
  if (p > 0 && s.row == 0) {
    // A suffix that no row spells names no origin or axes the build knows.
    set_err(wrong_symbol_message(q.text));
    return s;
  }
  const bool via_hall = s.row > 0 && (p > 0 || built_by_hall(s.row));
  if (via_hall) {
    from_hall(s, cut(row_of(s.row).hall_symbol, 16));
    s.row_hall = true;
  } else {
    // A row found by the first 12 characters gives the operators from them
    // too, so that label and operators agree.
    const std::string sym = s.row > 0 ? q.spgm : usual_symbol_form(q.text);
    if (sym.empty()) {
      set_err(wrong_symbol_message(q.text));
      return s;
    }
    s.ss.assign(24, i3{});
    s.ts.assign(24, f3{});
    get_so_from_hms(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, sym);
    // The refusal names the text as the caller wrote it.
    if (err_symm && err_symm_mess == wrong_symbol_message(sym)) set_err(wrong_symbol_message(q.text));
    s.co = f3{};
    // A symbol that no row spells is built only when the operators are a
    // group (else refused with the product at fault) and the group its
    // letters name.
    if (s.row == 0 && !err_symm) {
      const Mat<float> lat = current_lattice();
      const std::vector<symop_record> ops = expand_ops(s.n, s.ss, s.ts, s.centred, s.co, lat);
      if (!is_group(ops, lat, false)) return s;
      if (!hm_symbol_names_operators(sym, ops) || !tabulated_setting_ops(sym, ops)) {
        set_err(wrong_symbol_message(q.text));
        return s;
      }
    }
    if (s.row == 0) {
      group.hm_symbol = cut(q.text, 20);
      group.num_gen = 0;
    }
  }
  if (s.row > 0) row_fields(group, s.row);
  common_fields(group, s);
  if (via_hall) {
    group.setting_type = "Generated from Hall symbol";
    group.num_gen = std::max(s.num_gen, 0);
  } else {
    group.setting_type = "IT (Generated from Hermann-Mauguin symbol)";
    if (s.row > 0) group.num_gen = num_gen_of_number(row_of(s.row).group_number);
  }
  return s;
}

// Among the rows of one number, the first whose Hall symbol gives the same
// operators as the group built; 0 when none does.
int row_with_same_ops(int number, const source_result& built) {
  const std::vector<symop_record> mine = expand_ops(built.n, built.ss, built.ts, built.centred, built.co, current_lattice());
  return first_row_with_ops(mine, [number](const tab::spgr_info_row& r) { return r.group_number == number; });
}

// The generator texts of the International Tables for a number or symbol:
// split at ";", each but the last left-adjusted (the last keeps its blank),
// each cut to 20 characters. Empty (error pair set) when there are none.
std::vector<std::string> itc_generators(const std::string& spgm, bool known) {
  std::string gener(130, ' ');
  // The whole symbol, padded to 20 characters: a shorter text would find
  // the first row that merely begins with it. A text that is neither a
  // number nor a tabulated symbol ("+14", "14 15") is not handed on.
  if (known) tab::get_generators(kvx_base::fit(spgm, 20), gener);
  if (!known || tab::err_symtab) {
    set_err(" Problems in SpaceGroup: " + kvx_base::trimmed(spgm) + " => the HM symbol or the number is incorrect ");
    return {};
  }
  const std::string g = kvx_base::trimmed(gener);
  std::vector<std::string> texts;
  size_t from = 0;
  for (size_t semi = g.find(';'); semi != std::string::npos; semi = g.find(';', from)) {
    texts.push_back(cut(left(g.substr(from, semi - from)), 20));
    from = semi + 1;
  }
  texts.push_back(cut(g.substr(from), 20));
  return texts;
}

// "ITC": the generators of the International Tables.
source_result itc_route(const build_request& q, spacegroup_record& group) {
  source_result s;
  const std::vector<std::string> texts = itc_generators(q.spgm, q.itc_by_number || q.row > 0);
  if (texts.empty() || !read_texts(texts, s)) return s;
  s.n = static_cast<int32_t>(texts.size());
  std::string letter;
  get_so_from_gener(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, s.co, s.num_gen, letter);
  s.row = q.row;
  if (!err_symm && s.row > 0 && q.itc_by_number) {
    // Groups with two origin choices: name the group by the row whose
    // operators are the ones built.
    const int same = row_with_same_ops(row_of(s.row).group_number, s);
    if (same > 0) s.row = same;
  }
  if (s.row > 0) {
    row_fields(group, s.row);
    group.setting_type = "Generated from explicit IT generators";
  } else {
    group.hm_symbol = cut(q.text, 20);
  }
  common_fields(group, s);
  group.num_gen = std::max(s.num_gen, 0);
  return s;
}

// ---- the record completed ----

// Whether the record can hold the full list: the editor form's record has
// room for a bounded number of operators (error pair set when it has not).
bool within_record_bound(const spacegroup_record& group, route way) {
  if (max_group_ops == 0) return true;
  int64_t total = group.num_ops;
  if (way != route::fix) {
    if (group.centred == 0 || group.centred == 2) total *= 2;
    total *= std::max(1, group.lattice_trans.cols());
  }
  if (total <= max_group_ops) return true;
  set_err(too_many_ops_message());
  return false;
}

// The full operator list of the reduced set; a fixed list as given (error
// pair set when it is empty).
std::vector<symop_record> full_list(const spacegroup_record& group, const source_result& s, route way) {
  if (way != route::fix)
    return expand_ops(group.num_ops, s.ss, s.ts, group.centred, group.centre_coord, group.lattice_trans);
  std::vector<symop_record> ops;
  for (int k = 0; k < group.num_ops; ++k) ops.push_back({s.ss[static_cast<size_t>(k)], s.ts[static_cast<size_t>(k)]});
  if (ops.empty()) set_err(" No symmetry operators are given");
  return ops;
}

// The label follows the operators. A row found by its symbol whose Hall
// symbol builds other operators (an H-M symbol read at another origin than
// the row's) gives way to the first row of the same group that builds them,
// else to the first row of any group that does; with none the group is
// untabulated. The row that labels the group is returned.
int row_of_operators(spacegroup_record& group, int row, const std::vector<symop_record>& ops) {
  if (row_builds_ops(row, ops)) return row;
  const int number = row_of(row).group_number;
  int same = first_row_with_ops(ops, [number](const tab::spgr_info_row& r) { return r.group_number == number; });
  if (same == 0) {
    spacegroup_record probe;
    probe.symop = ops;
    probe.multip = static_cast<int32_t>(ops.size());
    probe.lattice_char = group.lattice_char;
    same = row_by_operator_set(probe);
  }
  if (same > 0) row_fields(group, same);
  else label_no_row(group);
  return same;
}

// Reduced set of a complete list: distinct rotations in list order and, for a
// centric list, the first of each pair +R / -R.
std::vector<symop_record> reduced_from_list(const std::vector<symop_record>& ops, int n, int centred) {
  std::vector<symop_record> red;
  for (int k = 0; k < n && k < static_cast<int>(ops.size()); ++k) {
    const i3& r = ops[static_cast<size_t>(k)].rot;
    bool seen = false;
    for (const symop_record& o : red)
      if (o.rot == r || (centred != 1 && o.rot == neg(r))) seen = true;
    if (!seen) red.push_back(ops[static_cast<size_t>(k)]);
  }
  return red;
}

// The centre text of a group with the inversion off the origin: the text of
// the inversion follows. A fixed list names its last inversion off the
// origin; a built list the inversion image of its first operator.
void centre_text(spacegroup_record& group, route way) {
  const int n = group.num_ops;
  std::string inv;
  if (way == route::fix) {
    for (int k = 0; k < n; ++k) {
      const symop_record& o = group.symop[static_cast<size_t>(k)];
      if (o.rot == neg(identity3()) && cell_steps(o.tr) != vec3<int32_t>{0, 0, 0})
        inv = group.symop_symb[static_cast<size_t>(k)];
    }
  } else if (n >= 1 && group.symop_symb.size() > static_cast<size_t>(n)) {
    inv = group.symop_symb[static_cast<size_t>(n)];
  }
  group.centre = cut(kvx_base::trimmed(group.centre) + "  Gen(-1):" + inv, 80);
}

// A group built from generators is named through its derived Hall symbol.
// A group the naming cannot describe (more generators than a Hall symbol
// holds) is untabulated, without a Hall symbol and without the naming's
// message. A derived symbol that builds other operators than the group's
// (its rotations outside the Hall notation's references are left out) is
// not kept.
void name_from_operators(spacegroup_record& group) {
  get_hallsymb_from_gener(group);
  if (err_symm) {
    init_err_symm();
    group.number = 0;
    group.hall_symbol.clear();
    label_untabulated(group);
    return;
  }
  if (!hall_builds_ops(group.hall_symbol, group.symop)) group.hall_symbol.clear();
}

// The special positions of the Wyckoff row of the group's H-M symbol. A
// tabulated setting whose spelling has no row of its own takes the row of
// another spelling of the settings table with the same Hall symbol.
void special_positions(spacegroup_record& group) {
  const tab::wyckoff_info_row* w = wyckoff_row(group.hm_symbol);
  if (w == nullptr && group.number > 0 && kvx_base::trim_len(group.hall_symbol) > 0)
    w = wyckoff_row_by_hall(group.number, group.hall_symbol, group.hm_symbol);
  if (w == nullptr) return;
  group.wyckoff.num_orbit = std::min(w->num_orbit, 26);
  for (int k = 0; k < group.wyckoff.num_orbit; ++k) {
    wyckoff_site_record& o = group.wyckoff.orbit[static_cast<size_t>(k)];
    std::string_view rep = w->orbit[static_cast<size_t>(k)];
    rep = rep.substr(0, static_cast<size_t>(kvx_base::trim_len(rep)));
    if (rep.empty()) {
      for (auto& t : o.str_orbit) t.clear();
      o.norb = 0;
      o.multp = 0;
      continue;
    }
    wyckoff_orbit(group, rep, o.norb, o.str_orbit);  // (empties the texts first)
    o.multp = group.num_lattice * o.norb;
  }
}

// The record completed from the reduced set of a route: the full operator
// list, its label checked against it, the group test, the texts, the
// classification of an untabulated group, the naming of a group built from
// generators and the special positions.
void complete_record(spacegroup_record& group, const source_result& s, route way) {
  if (!within_record_bound(group, way)) return;
  if (s.system == 1) group.num_gen = 0;  // triclinic groups count no generator
  // 8-10. Operators.
  std::vector<symop_record> ops = full_list(group, s, way);
  if (err_symm) return;
  // The row of the H-M or IT routes is checked against the operators, unless
  // its own Hall symbol gave them.
  int row = s.row;
  if (row > 0 && (way == route::hms || way == route::itc) && !s.row_hall)
    row = row_of_operators(group, row, ops);
  // The centre code follows the operators too: an inversion whose centre is
  // half a lattice vector away from the origin is also the inversion through
  // the origin.
  const f3& co = group.centre_coord;
  if (group.centred == 0 && on_lattice({2.0f * co[0], 2.0f * co[1], 2.0f * co[2]}, group.lattice_trans)) {
    group.centred = 2;
    group.centre = centro[2];
    group.centre_coord = f3{};
  }
  // A list that no settings row vouches for is a group, or the build fails.
  // A fixed list is the whole group as given, whether its centring comes
  // from a letter or from its own translations: it holds each operator with
  // each centring vector.
  if (row == 0 && way != route::itc && !is_group(ops, group.lattice_trans, way == route::fix)) return;
  // 7. Hexagonal axes.
  const size_t n = static_cast<size_t>(std::max(group.num_ops, 0));
  group.hexa = is_hexa(group.num_ops, std::span<const i3>(s.ss.data(), std::min(s.ss.size(), n)));
  hexa = group.hexa;
  group.symop = std::move(ops);
  group.multip = static_cast<int32_t>(group.symop.size());
  // 11. Texts.
  group.symop_symb.reserve(group.symop.size());
  for (const symop_record& o : group.symop) {
    std::string& t = group.symop_symb.emplace_back();
    get_symsymbi(o.rot, o.tr, t);
    if (symop_text_cut > 0) {  // t = cut(t, symop_text_cut), in place
      if (t.size() > static_cast<size_t>(symop_text_cut)) t.resize(static_cast<size_t>(symop_text_cut));
      while (!t.empty() && t.back() == ' ') t.pop_back();
    }
  }
  // 12. Laue class and point group of an untabulated group.
  if (row == 0) {
    if (way == route::fix) {
      spacegroup_record red = group;
      red.symop = reduced_from_list(group.symop, group.num_ops, group.centred);
      red.num_ops = static_cast<int32_t>(red.symop.size());
      get_laue_pg(red, group.laue, group.point_group);
    } else {
      get_laue_pg(group, group.laue, group.point_group);
    }
  }
  // 13. Centre text.
  if (group.centred == 0) centre_text(group, way);
  // 14. Naming of groups built from generators.
  if (way == route::gen && gen_route_describes) name_from_operators(group);
  // 15-17. Special positions and the final form of the symbol: its first
  // character kept, the others in lower case.
  if (kvx_base::trim_len(group.hm_symbol) > 0) {
    special_positions(group);
    group.hm_symbol = group.hm_symbol.substr(0, 1) + kvx_base::lower(std::string_view(group.hm_symbol).substr(1));
  }
  // A completed record is a successful build: the pair is clear, whatever
  // the steps that read texts on the way (the special positions) left in it.
  init_err_symm();
}

// The label and description texts a build sets, blank.
void blank_texts(spacegroup_record& g) {
  for (std::string* t : {&g.hm_symbol, &g.hall_symbol, &g.generalized_hall, &g.crystal_system, &g.laue,
                         &g.point_group, &g.table_setting, &g.setting_type, &g.lattice_char, &g.lattice_symbol,
                         &g.bravais, &g.centre})
    t->clear();
}

// The record set to its initial value, spacegroup_record{}, field by field:
// its 1,248 texts of special positions are emptied in place rather than
// built anew and destroyed on every build. Measured with kvx_bench against
// `g = spacegroup_record{}` (minima of 15 runs on one core): the record of
// P 1 (record_texts/P1) 15.5 -> 9.4 us, 1.65x faster; of P 21/c
// (record_vs_lookup/group_hm/P21/c) 18.0 -> 12.3 us, 1.47x.
void reset_record(spacegroup_record& g) {
  g.number = 0;
  blank_texts(g);
  g.hexa = false;
  g.num_lattice = 0;
  g.lattice_trans = Mat<float>();
  g.centred = 0;
  g.centre_coord = f3{};
  g.num_ops = 0;
  g.multip = 0;
  g.num_gen = 0;
  g.symop.clear();
  g.symop_symb.clear();
  g.wyckoff.num_orbit = 0;
  for (wyckoff_site_record& o : g.wyckoff.orbit) {
    o.multp = 0;
    o.norb = 0;
    o.site.clear();
    o.str_orig.clear();
    for (std::string& t : o.str_orbit) t.clear();
  }
  g.asym_unit = {};
}

// ---- the choice of the route ----

// An H-M symbol written in one of the usual ways ("P21/c", "P 2_1/c",
// "R 3:H") stands for the tabulated spelling it is read as: the request then
// holds that spelling, as if the caller had given it, and the build takes the
// setting and origin the spelling gets. A refused text (several spellings,
// a direction left out) is `several` with the error pair set; with none the
// request is left as it is.
compact_match spell_out(build_request& q) {
  std::string spelling;
  compact_match m = usual_spelling(q.text, spelling);
  if (m == compact_match::refused) m = compact_match::several;
  if (m == compact_match::one) {
    q.spelled = std::move(spelling);
    q.text = q.spelled;
    q.spgm = normalised_symbol(q.text);
  }
  return m;
}

// The row of an H-M symbol, as spelled in the table or in a usual writing.
int find_hm_spelled(build_request& q) {
  const int row = find_hm(q.spgm);
  if (row > 0 || spell_out(q) != compact_match::one) return row;
  return find_hm(q.spgm);
}

// 2. Mode given: the row of the description for that mode.
int row_for_mode(const std::string& opcion, build_request& q) {
  if (opcion == "HMS") return find_hm_spelled(q);
  if (opcion == "ITC") {
    const std::optional<int> n = group_number_text(q.text, false);
    q.itc_by_number = n.has_value();
    return n ? find_number(*n) : find_hm_spelled(q);
  }
  if (opcion == "HAL") return find_hall_upper(q.spgm);
  return 0;
}

// The route of a row found by its H-M symbol.
std::string hm_row_route(build_request& q, bool force_hall) {
  if (force_hall || built_by_hall(q.row)) {
    q.spgm = cut(row_of(q.row).hall_symbol, 16);
    return "HAL";
  }
  return "HMS";
}

// 3. Mode absent: the route chosen from the text; blank (error pair set)
// for a number out of range or a symbol that the usual writings give
// several spellings of.
std::string route_from_text(build_request& q, bool force_hall) {
  // A number, read whole; one with a fraction selects its integer part.
  if (const std::optional<int> n = group_number_text(q.text, true)) {
    if (*n < 1 || *n > 230) {
      set_err(" Number of Space Group out of limits");
      return "";
    }
    q.row = find_number(*n);
    q.spgm = cut(row_of(q.row).hall_symbol, 16);
    return "HAL";
  }
  // A text of one word is no Hall symbol (the lattice letter stands apart
  // from the rotation parts): it is an H-M symbol written without blanks,
  // or nothing the build reads unless generators are given.
  if (written_without_blanks(plain_text(q.text))) {
    const compact_match m = spell_out(q);
    if (m == compact_match::several) return "";
    if (m == compact_match::none && !q.gen) {
      set_err(wrong_symbol_message(q.text));
      return "";
    }
  }
  q.row = find_hm(q.spgm);
  if (q.row > 0) return hm_row_route(q, force_hall);
  // A tabulated Hall symbol as written, then the usual writings of an H-M
  // symbol (after the Hall symbols: "P 4 2" is one and stays one).
  q.row = find_hall_upper(q.spgm);
  if (q.row > 0) return "HAL";
  const compact_match m = spell_out(q);
  if (m == compact_match::several) return "";
  if (m == compact_match::one) {
    q.row = find_hm(q.spgm);
    if (q.row > 0) return hm_row_route(q, force_hall);
  }
  return q.gen ? "GEN" : "HAL";
}

}  // namespace

void set_spacegroup(std::string_view text, spacegroup_record& group,
                    const std::vector<std::string>* gen, std::optional<int32_t> ngen,
                    std::optional<std::string_view> mode, std::optional<bool> force_hall) {
  // 1. Reset.
  reset_record(group);
  init_err_symm();
  for (auto& r : group.asym_unit) r[1] = 1.0f;
  tab::set_spgr_info();
  tab::set_wyckoff_info();
  build_request q{text, gen, ngen, normalised_symbol(text)};
  // 2-3. The route.
  std::string opcion;
  if (mode) {
    const std::string m = left(*mode);
    opcion = kvx_base::upper(kvx_base::trimmed(m.substr(0, std::min<size_t>(3, m.size()))));
    q.row = row_for_mode(opcion, q);
    if (err_symm) return;
  } else {
    opcion = route_from_text(q, force_hall.has_value());
    if (err_symm) return;
  }
  // 4. Dispatch.
  const route way = route_named(opcion);
  source_result s;
  switch (way) {
    case route::fix: s = fix_route(q, group); break;
    case route::gen: s = gen_route(q, group); break;
    case route::hal: s = hal_route(q, group); break;
    case route::hms: s = hms_route(q, group); break;
    case route::itc: s = itc_route(q, group); break;
    case route::none: set_err(" Problems in SpaceGroup"); return;
  }
  // 5. Check. A symbol that its reader refuses without a message of its
  // own (the Hall reader's malformed parts) is named in the message.
  // A refused build leaves no text of its own in the record.
  if (err_symm) {
    if ((way == route::hal || way == route::hms) && kvx_base::trim_len(err_symm_mess) == 0)
      set_err(wrong_symbol_message(q.text));
    return blank_texts(group);
  }
  complete_record(group, s, way);
  if (err_symm) blank_texts(group);
}

}  // namespace kvx_crystallographic_symmetry
