// The space-group builder: chooses the route from the description, asks one
// operator source for the reduced set, and completes the record (full
// operator list, texts, classification, naming, special positions).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "KVX_Base/format.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace detail {

namespace {

// expand_ops written into ops, whose storage is used again.
void expand_ops_into(std::vector<symop_record>& ops, int n, std::span<const i3> rot, std::span<const f3> tr,
                     int centred, const f3& centre, const Mat<float>& lat) {
  // The list is sized once and written entry by entry.
  const size_t N = static_cast<size_t>(std::max(n, 0));
  const bool inversion = centred == 0 || centred == 2;
  const size_t K = inversion ? 2 * N : N;
  ops.resize(K * static_cast<size_t>(std::max(lat.cols(), 1)));
  symop_record* out = ops.data();
  for (size_t k = 0; k < N; ++k) out[k] = {rot[k], tr[k]};
  if (inversion) {
    for (size_t k = 0; k < N; ++k) {
      symop_record& o = out[N + k];
      o.rot = neg(out[k].rot);
      for (int i = 0; i < 3; ++i) {
        const float base = centred == 0 ? 2.0f * centre[i] : 0.0f;
        o.tr[i] = frac1(base - out[k].tr[i]);
      }
    }
  }
  for (int c = 2; c <= lat.cols(); ++c) {
    symop_record* block = out + static_cast<size_t>(c - 1) * K;
    for (size_t k = 0; k < K; ++k) {
      block[k].rot = out[k].rot;
      for (int i = 0; i < 3; ++i) block[k].tr[i] = frac1(lat(i, c - 1) + out[k].tr[i]);
    }
  }
}

}  // namespace

std::vector<symop_record> expand_ops(int n, std::span<const i3> rot, std::span<const f3> tr,
                                     int centred, const f3& centre, const Mat<float>& lat) {
  std::vector<symop_record> ops;
  expand_ops_into(ops, n, rot, tr, centred, centre, lat);
  return ops;
}

namespace {

// A rotation's nine entries, each of -64 to 63, packed in 7 bits each: equal
// keys are equal rotations. False for a rotation with a larger entry.
bool rot_key(const i3& r, uint64_t& key) {
  key = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int32_t e = r[static_cast<size_t>(i)][static_cast<size_t>(j)];
      if (e < -64 || e > 63) return false;
      key = (key << 7) | static_cast<uint64_t>(e + 64);
    }
  return true;
}

bool same_translation(const f3& x, const f3& y) {
  for (int i = 0; i < 3; ++i) {
    const float d = frac1(x[i] - y[i]);
    if (!(d < 0.0002f || d > 0.9998f)) return false;
  }
  return true;
}


// The operators of b ordered by rotation key; false when a rotation has an
// entry outside the keys' range.
bool order_by_rotation(const std::vector<symop_record>& b, std::vector<std::pair<uint64_t, uint32_t>>& order) {
  order.resize(b.size());
  for (size_t k = 0; k < b.size(); ++k) {
    if (!rot_key(b[k].rot, order[k].first)) return false;
    order[k].second = static_cast<uint32_t>(k);
  }
  std::sort(order.begin(), order.end());
  return true;
}

// same_op_sets(a, b) given b's order by rotation key (keyed true) or not.
bool same_op_sets_ordered(const std::vector<symop_record>& a, const std::vector<symop_record>& b,
                          const std::vector<std::pair<uint64_t, uint32_t>>& order, bool keyed) {
  if (a.size() != b.size()) return false;
  if (keyed) {
    for (const symop_record& x : a) {
      uint64_t key = 0;
      if (!rot_key(x.rot, key)) return false;  // no rotation of b has that entry
      auto lo = std::lower_bound(order.begin(), order.end(), std::pair<uint64_t, uint32_t>{key, 0});
      bool found = false;
      for (; lo != order.end() && lo->first == key && !found; ++lo) found = same_translation(x.tr, b[lo->second].tr);
      if (!found) return false;
    }
    return true;
  }
  for (const symop_record& x : a) {
    bool found = false;
    for (const symop_record& y : b)
      if (x.rot == y.rot && same_translation(x.tr, y.tr)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

}  // namespace

// Same operators, translations compared modulo whole cells. Each operator of
// a is compared with the operators of b of the same rotation only, found
// through b's entries ordered by rotation key.
bool same_op_sets(const std::vector<symop_record>& a, const std::vector<symop_record>& b) {
  if (a.size() != b.size()) return false;
  std::vector<std::pair<uint64_t, uint32_t>> order;
  const bool keyed = order_by_rotation(b, order);
  return same_op_sets_ordered(a, b, order, keyed);
}

Mat<float> current_lattice() {
  Mat<float> m(3, nlat > 0 ? nlat : 0);
  for (int c = 1; c <= nlat && c <= 192; ++c)
    for (int i = 0; i < 3; ++i) m(i, c - 1) = ltr[static_cast<size_t>(i)][static_cast<size_t>(c - 1)];
  return m;
}

namespace {

// The operators the Hall symbol of a settings row builds, expanded into the
// full list with the centring that symbol sets, and ordered by rotation.
// The reader's result depends on the symbol's text alone, so the lists of
// the last symbols met are kept with that text and used again only for a
// text equal to it: a row whose symbol a caller has changed is read anew.
struct row_operators {
  std::string symbol;
  bool built = false;  // the symbol was read without error
  std::vector<symop_record> ops;
  std::vector<std::pair<uint64_t, uint32_t>> order;
  bool keyed = false;
};

const row_operators& operators_of(const std::string& symbol) {
  thread_local std::array<row_operators, 8> kept;
  thread_local size_t next = 0;
  for (row_operators& r : kept)
    if (r.symbol.size() == symbol.size() && r.symbol == symbol && !r.symbol.empty()) return r;
  row_operators& r = kept[next];
  next = (next + 1) % kept.size();
  r.symbol.clear();  // not usable until complete
  r.ops.clear();
  r.order.clear();
  // The Hall symbol of a row gives at most 24 operators: lists of that size
  // are enough, and the source fills them as it finds them.
  thread_local std::vector<i3> rot;
  thread_local std::vector<f3> tr;
  rot.assign(24, i3{});
  tr.assign(24, f3{});
  int32_t system = 0, centred = 1, lattice = 0, n = 0, num_gen = 0;
  std::string latsy;
  f3 co{};
  get_so_from_hall(system, centred, lattice, n, rot, tr, latsy, co, num_gen, symbol);
  r.built = !err_symm;
  if (r.built) {
    r.ops = expand_ops(n, rot, tr, centred, co, current_lattice());
    r.keyed = order_by_rotation(r.ops, r.order);
  }
  r.symbol = symbol;
  return r;
}

// Whether the Hall symbol of the row at index i builds ops (the centring
// state and the error pair may be changed).
bool builds_ops(size_t i, const std::vector<symop_record>& ops) {
  const row_operators& theirs = operators_of(tab::spgr_info[i].hall_symbol);
  return theirs.built && same_op_sets_ordered(ops, theirs.ops, theirs.order, theirs.keyed);
}

}  // namespace

int first_row_with_ops(const std::vector<symop_record>& ops,
                       const std::function<bool(const tab::spgr_info_row&)>& candidate) {
  if (tab::spgr_info.empty()) tab::set_spgr_info();
  const centring_saved keep = save_centring_state();
  const bool e = err_symm;
  const std::string em = err_symm_mess;
  int found = 0;
  for (size_t i = 0; i < tab::spgr_info.size() && found == 0; ++i)
    if (candidate(tab::spgr_info[i]) && builds_ops(i, ops)) found = static_cast<int>(i) + 1;
  restore_centring_state(keep);
  err_symm = e;
  err_symm_mess = em;
  return found;
}

// first_row_with_ops with the one row admitted: that row alone is read.
bool row_builds_ops(int row, const std::vector<symop_record>& ops) {
  if (tab::spgr_info.empty()) tab::set_spgr_info();
  if (row < 1 || static_cast<size_t>(row) > tab::spgr_info.size()) return false;
  const centring_saved keep = save_centring_state();
  const bool e = err_symm;
  const std::string em = err_symm_mess;
  const bool found = builds_ops(static_cast<size_t>(row - 1), ops);
  restore_centring_state(keep);
  err_symm = e;
  err_symm_mess = em;
  return found;
}

// Whether a Hall symbol (leading and trailing blanks aside) builds ops, as
// row_builds_ops does for a row's symbol.
bool hall_builds_ops(std::string_view symbol, const std::vector<symop_record>& ops) {
  const std::string trimmed = kvx_base::trimmed(left(symbol));
  if (trimmed.empty()) return false;
  const centring_saved keep = save_centring_state();
  const bool e = err_symm;
  const std::string em = err_symm_mess;
  const row_operators& theirs = operators_of(trimmed);
  const bool found = theirs.built && same_op_sets_ordered(ops, theirs.ops, theirs.order, theirs.keyed);
  restore_centring_state(keep);
  err_symm = e;
  err_symm_mess = em;
  return found;
}

centring_saved save_centring_state() { return {nlat, inlat, lat_ch, ltr}; }
void restore_centring_state(const centring_saved& s) {
  nlat = s.nlat;
  inlat = s.inlat;
  lat_ch = s.lat_ch;
  ltr = s.ltr;
}

}  // namespace detail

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

// Operator texts no record holds any more, kept with their storage: a build
// writes its texts into them (each text is assigned whole), so that a build
// after a build allocates few texts. At most max_spare_texts are kept.
constexpr size_t max_spare_texts = 256;
std::vector<std::string>& spare_texts() {
  thread_local std::vector<std::string> spare;
  return spare;
}

// The texts of a record given to the kept texts; the list is left empty.
// Of the two lists the longer one is kept and takes the texts of the other
// (those with storage of their own), so that few texts are moved.
void give_texts(std::vector<std::string>& texts) {
  std::vector<std::string>& spare = spare_texts();
  if (spare.size() < texts.size() && texts.size() <= max_spare_texts) spare.swap(texts);
  const size_t in_place = std::string().capacity();
  for (std::string& t : texts) {
    if (spare.size() >= max_spare_texts) break;
    if (t.capacity() > in_place) spare.push_back(std::move(t));
  }
  texts.clear();
}

// An empty list of texts made a list of m texts (of any content), taken
// from the kept texts as far as they go. The whole kept list is taken when
// at most m texts would go back to it, else m texts from its end.
void take_texts(std::vector<std::string>& texts, size_t m) {
  std::vector<std::string>& spare = spare_texts();
  if (spare.size() <= 2 * m) {
    texts.swap(spare);
    spare.clear();
    for (size_t i = m; i < texts.size(); ++i) spare.push_back(std::move(texts[i]));
    texts.resize(m);
    return;
  }
  texts.reserve(m);
  for (size_t i = 0; i < m; ++i) {
    texts.push_back(std::move(spare.back()));
    spare.pop_back();
  }
}

// The first len characters of s without their trailing blanks, as a view
// into s.
std::string_view key_of(std::string_view s, size_t len) {
  s = s.substr(0, std::min(len, s.size()));
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A text field of declared length (cut(s, len)) assigned into dst, which
// keeps its storage.
void assign_cut(std::string& dst, std::string_view s, size_t len) {
  s = key_of(s, len);
  dst.clear();  // (s is no part of dst)
  dst.append(s);
}
void assign_trimmed(std::string& dst, std::string_view s) { assign_cut(dst, s, s.size()); }
// t = cut(t, len).
void cut_in_place(std::string& t, size_t len) {
  if (t.size() > len) t.resize(len);
  while (!t.empty() && t.back() == ' ') t.pop_back();
}

// The centring vectors of the module state (current_lattice()) copied into
// m, which keeps its storage: they are formed in a kept work matrix.
void copy_current_lattice(Mat<float>& m) {
  thread_local Mat<float> work;
  const int n = nlat > 0 ? nlat : 0;
  if (work.rows() != 3 || work.cols() != n) work = Mat<float>(3, n);
  for (int c = 1; c <= n; ++c)
    for (int i = 0; i < 3; ++i)
      work(i, c - 1) = c <= 192 ? ltr[static_cast<size_t>(i)][static_cast<size_t>(c - 1)] : 0.0f;
  m = work;
}

// The record set to its initial value in place: the texts and lists are
// emptied rather than rebuilt, so that the 1,248 texts of the special
// positions are neither constructed nor destroyed on every build. The result
// equals spacegroup_record{} field for field.
void reset_record(spacegroup_record& g) {
  g.number = 0;
  g.hm_symbol.clear();
  g.hall_symbol.clear();
  g.generalized_hall.clear();
  g.crystal_system.clear();
  g.laue.clear();
  g.point_group.clear();
  g.table_setting.clear();
  g.setting_type.clear();
  g.hexa = false;
  g.lattice_char.clear();
  g.lattice_symbol.clear();
  g.num_lattice = 0;
  // A copy of an empty matrix: the matrix keeps its storage for the next
  // centring vectors.
  static const Mat<float> no_lattice;
  g.lattice_trans = no_lattice;
  g.bravais.clear();
  g.centre.clear();
  g.centred = 0;
  g.centre_coord = vec3<float>{};
  g.num_ops = 0;
  g.multip = 0;
  g.num_gen = 0;
  g.symop.clear();
  give_texts(g.symop_symb);  // for the texts of the next build
  g.wyckoff.num_orbit = 0;
  // Most of the 1,248 orbit texts are empty already: an orbit's texts are
  // cleared only when one of them is not.
  for (wyckoff_site_record& o : g.wyckoff.orbit) {
    o.multp = 0;
    o.norb = 0;
    size_t used = o.site.size() | o.str_orig.size();
#pragma GCC unroll 16
    for (const std::string& t : o.str_orbit) used |= t.size();
    if (used == 0) continue;
    o.site.clear();
    o.str_orig.clear();
    for (std::string& t : o.str_orbit) t.clear();
  }
  g.asym_unit = {};
}

// The table look-ups of a build. They run after the refill every build
// begins with, when the settings and Wyckoff tables hold their stored rows,
// which never change: the first row of each key is indexed once, from the
// tables as the first build's refill left them, and found without a scan.
// A key is a text without its trailing blanks (texts the same up to
// trailing blanks are the same text).
//
// Maps of texts found by views of texts (a look-up forms no text). A key is
// a text looked up by its first characters without their trailing blanks
// (key_of). The keys are short texts: an FNV-1a hash of their bytes.
struct text_hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept {
    uint64_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};
template <class V>
using text_map = std::unordered_map<std::string, V, text_hash, std::equal_to<>>;

struct stored_rows_index {
  text_map<int> hm;                // H-M symbol -> row
  text_map<int> hall_upper;        // upper-cased Hall symbol -> row
  std::array<int, 231> number{};   // group number -> first row
  text_map<int> wyckoff;           // H-M key -> Wyckoff row index
  // "number|Hall symbol" -> the Wyckoff row index of the first settings row
  // of that number and Hall symbol whose H-M symbol has a Wyckoff row.
  text_map<int> wyckoff_by_hall;
};

// "number|Hall symbol" (the symbol without its trailing blanks) in key,
// which keeps its storage.
void number_and_hall(std::string& key, int number, std::string_view hall) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  key.assign(digits, end);
  key += '|';
  while (!hall.empty() && hall.front() == ' ') hall.remove_prefix(1);
  key.append(key_of(hall, hall.size()));
}

const stored_rows_index& stored_rows() {
  static const stored_rows_index index = [] {
    stored_rows_index x;
    for (size_t i = tab::spgr_info.size(); i-- > 0;) {  // from the end: the first row wins
      const tab::spgr_info_row& r = tab::spgr_info[i];
      const int row = static_cast<int>(i) + 1;
      x.hm[kvx_base::trimmed(r.hm_symbol)] = row;
      x.hall_upper[kvx_base::trimmed(kvx_base::upper(r.hall_symbol))] = row;
      if (r.group_number >= 0 && r.group_number <= 230) x.number[static_cast<size_t>(r.group_number)] = row;
    }
    for (size_t i = tab::wyckoff_info.size(); i-- > 0;)
      x.wyckoff[kvx_base::trimmed(tab::wyckoff_info[i].hm)] = static_cast<int>(i);
    for (const tab::spgr_info_row& r : tab::spgr_info) {
      const auto w = x.wyckoff.find(key_of(r.hm_symbol, 12));
      if (w == x.wyckoff.end()) continue;
      std::string key;
      number_and_hall(key, r.group_number, r.hall_symbol);
      x.wyckoff_by_hall.emplace(std::move(key), w->second);
    }
    return x;
  }();
  return index;
}

// The first row whose H-M symbol is the key's first 12 characters.
int find_hm(std::string_view key) {
  const auto& m = stored_rows().hm;
  const auto it = m.find(key_of(key, 12));
  return it == m.end() ? 0 : it->second;
}
// The first row whose upper-cased Hall symbol is the key's first 16 characters.
int find_hall_upper(std::string_view key) {
  const auto& m = stored_rows().hall_upper;
  const auto it = m.find(key_of(key, 16));
  return it == m.end() ? 0 : it->second;
}
int find_number(int n) { return n >= 0 && n <= 230 ? stored_rows().number[static_cast<size_t>(n)] : 0; }

const tab::spgr_info_row& row_of(int row) { return tab::spgr_info[static_cast<size_t>(row - 1)]; }

// The Wyckoff row of an H-M symbol (its first 12 characters); null when none.
const tab::wyckoff_info_row* wyckoff_row(std::string_view hm) {
  const auto& m = stored_rows().wyckoff;
  const auto it = m.find(key_of(hm, 12));
  return it == m.end() ? nullptr : &tab::wyckoff_info[static_cast<size_t>(it->second)];
}

// Identification fields of a settings row (the error pair is not touched).
void row_fields(spacegroup_record& g, int row) {
  const tab::spgr_info_row& r = row_of(row);
  g.number = r.group_number;
  assign_cut(g.hm_symbol, r.hm_symbol, 12);
  assign_cut(g.hall_symbol, r.hall_symbol, 16);
  if (r.laue_index >= 1 && r.laue_index <= 16)
    assign_trimmed(g.laue, tab::laue_class[static_cast<size_t>(r.laue_index - 1)]);
  if (r.point_group_index >= 1 && r.point_group_index <= 41)
    assign_trimmed(g.point_group, tab::point_group[static_cast<size_t>(r.point_group_index - 1)]);
  assign_cut(g.table_setting, r.setting_code, 5);
  for (int i = 0; i < 3; ++i) {
    g.asym_unit[static_cast<size_t>(i)][0] = static_cast<float>(r.asu_limits[static_cast<size_t>(i)]) / 24.0f;
    g.asym_unit[static_cast<size_t>(i)][1] = static_cast<float>(r.asu_limits[static_cast<size_t>(i + 3)]) / 24.0f;
  }
}

struct source_result {
  int32_t system = 0, centred = 1, lattice = 0, num_gen = 0, n = 0;
  std::string latsy;
  f3 co{};
  std::vector<i3> ss;
  std::vector<f3> ts;
};

// The operator lists of a source_result kept, with their storage, from one
// build to the next: a build takes them as lists of 24 entries and gives
// them back at its end (lists longer than a build of the tables needs are
// let go). Their entries are what the last build left: every source writes
// each entry of the lists it is given before they are read (the Hall and
// H-M sources zero them, read_texts assigns them).
class kept_source_lists {
 public:
  explicit kept_source_lists(source_result& s) : s_(s) {
    s_.ss.swap(spare().ss);
    s_.ts.swap(spare().ts);
    s_.ss.resize(24);
    s_.ts.resize(24);
  }
  ~kept_source_lists() {
    if (s_.ss.capacity() <= 384 && s_.ts.capacity() <= 384) {
      spare().ss.swap(s_.ss);
      spare().ts.swap(s_.ts);
    }
  }
  kept_source_lists(const kept_source_lists&) = delete;
  kept_source_lists& operator=(const kept_source_lists&) = delete;

 private:
  struct lists {
    std::vector<i3> ss;
    std::vector<f3> ts;
  };
  static lists& spare() {
    thread_local lists l;
    return l;
  }
  source_result& s_;
};

// The symbol as the build reads it: leading blanks dropped, cut to 20
// characters, upper-cased and without trailing blanks, i.e.
// trimmed(upper(fit(left(text), 20))) formed in one text.
std::string normalised_symbol(std::string_view text) {
  size_t lead = 0;
  while (lead < text.size() && text[lead] == ' ') ++lead;
  std::string r(key_of(text.substr(lead), 20));
  for (char& c : r) c = upper_ascii(c);
  return r;
}

void common_fields(spacegroup_record& g, const source_result& s) {
  if (s.system >= 1 && s.system <= 7)
    assign_trimmed(g.crystal_system, tab::sys_cry[static_cast<size_t>(s.system - 1)]);
  assign_cut(g.lattice_symbol, s.latsy, 2);
  if (lat_ch == '\0') g.lattice_char.clear();
  else g.lattice_char.assign(1, lat_ch);
  g.num_lattice = nlat;
  copy_current_lattice(g.lattice_trans);
  if (s.lattice >= 1 && s.lattice <= 8)
    assign_trimmed(g.bravais, tab::latt[static_cast<size_t>(s.lattice - 1)]);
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

// The Hall and H-M sources give at most 24 operators (the reduced set) and
// zero their lists themselves: lists of 24 entries hold every result.
bool from_hall(source_result& s, std::string_view symbol) {
  s.ss.resize(24);
  s.ts.resize(24);
  get_so_from_hall(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, s.co, s.num_gen, symbol);
  return !err_symm;
}

// A generator's translation without its whole cells, as the closure sees it:
// the cell of each component is the one of its nearest twelfth, so that a
// component rounding to 0 twelfths stays near 0 (-0.0007 is not taken for
// 0.9993, which rounds to a whole cell) and the component's twelfths lie in
// 0 to 11. Components off the twelfths keep their remainder.
f3 whole_cells_removed(const f3& t) {
  f3 r = frac(t);
  for (float& u : r)
    if (twelfths(u) >= 12) u -= 1.0f;
  return r;
}

// Reads the texts; false (error pair set by the reader) at the first bad one.
bool read_texts(std::span<const std::string> texts, source_result& s) {
  s.ss.assign(std::max<size_t>(384, texts.size()), i3{});
  s.ts.assign(s.ss.size(), f3{});
  for (size_t k = 0; k < texts.size(); ++k) {
    read_xsym(texts[k], 1, s.ss[k], &s.ts[k]);
    if (err_symm) return false;
  }
  return true;
}

// Among the rows of one number, the first whose Hall symbol gives the same
// operators as the group built; 0 when none does.
int row_with_same_ops(int number, const source_result& built) {
  const Mat<float> lat = current_lattice();
  const std::vector<symop_record> mine =
      expand_ops(built.n, built.ss, built.ts, built.centred, built.co, lat);
  return first_row_with_ops(mine, [number](const tab::spgr_info_row& r) { return r.group_number == number; });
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

// A translation of whole cells.
bool whole_cells(const f3& d) {
  float dev = 0.0f;
  for (float x : d) dev += std::fabs(x - std::nearbyint(x));
  return dev < 0.0006f;
}

// A vector of the lattice: whole cells, or a centring vector and whole cells.
bool on_lattice(const f3& d, const Mat<float>& lat) {
  if (whole_cells(d)) return true;
  for (int c = 0; c < lat.cols(); ++c)
    if (whole_cells({d[0] - lat(0, c), d[1] - lat(1, c), d[2] - lat(2, c)})) return true;
  return false;
}

// The list holds the identity, each operator once (whole cells apart), its
// pure translations on the lattice, and every product of two operators up to
// a lattice translation (whole cells and the centring vectors; whole cells
// only when products_in_list: a fixed list that implies its own centring
// holds every operator with every centring vector). False, with the first
// operator or product at fault in the message, when it does not.
bool is_group(const std::vector<symop_record>& ops, const Mat<float>& lat, bool products_in_list = false) {
  // Distinct rotations and their products.
  std::vector<i3> rots;
  std::vector<int> rot_of(ops.size());
  for (size_t k = 0; k < ops.size(); ++k) {
    size_t r = 0;
    while (r < rots.size() && rots[r] != ops[k].rot) ++r;
    if (r == rots.size()) rots.push_back(ops[k].rot);
    rot_of[k] = static_cast<int>(r);
  }
  std::vector<std::vector<size_t>> with_rot(rots.size());
  for (size_t k = 0; k < ops.size(); ++k) with_rot[static_cast<size_t>(rot_of[k])].push_back(k);
  std::vector<int> prod(rots.size() * rots.size(), -1);
  for (size_t a = 0; a < rots.size(); ++a)
    for (size_t b = 0; b < rots.size(); ++b) {
      const i3 r = mul(rots[a], rots[b]);
      for (size_t c = 0; c < rots.size(); ++c)
        if (rots[c] == r) prod[a * rots.size() + b] = static_cast<int>(c);
    }
  auto lattice_vector = [&](const f3& d) { return on_lattice(d, lat); };
  auto refuse = [](const i3& r, const f3& t) {
    std::string text;
    get_symsymbi(r, frac(t), text);
    set_err(" The operators do not form a group: " + kvx_base::trimmed(text));
    return false;
  };
  // The identity is there (a list of translations alone, "x,y,z+1/2", has
  // none), and no operator stands twice, whole cells apart.
  const i3 one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  bool has_identity = false;
  for (const symop_record& o : ops) has_identity = has_identity || (o.rot == one && whole_cells(o.tr));
  if (!has_identity) return refuse(one, {0.0f, 0.0f, 0.0f});
  for (const std::vector<size_t>& same : with_rot)
    for (size_t a = 0; a < same.size(); ++a)
      for (size_t b = a + 1; b < same.size(); ++b) {
        const f3& ta = ops[same[a]].tr;
        const f3& tb = ops[same[b]].tr;
        if (whole_cells({ta[0] - tb[0], ta[1] - tb[1], ta[2] - tb[2]})) {
          std::string text;
          get_symsymbi(ops[same[b]].rot, ops[same[b]].tr, text);
          set_err(" The same operator is given twice: " + kvx_base::trimmed(text));
          return false;
        }
      }
  // A pure translation of the list is one of the lattice: a fixed list whose
  // translation rounds to no twelfth ("x,y+1/44,z") finds no centring for it.
  for (const symop_record& o : ops)
    if (o.rot == one && !lattice_vector(o.tr)) {
      std::string text;
      get_symsymbi(o.rot, o.tr, text);
      set_err(" A pure translation is not a lattice translation: " + kvx_base::trimmed(text));
      return false;
    }
  // Every centring vector is carried onto a lattice vector by every
  // rotation: an operator after a centring translation stays in the group.
  // The first operator of each rotation answers for the others (rotations
  // are numbered in the order they first appear).
  for (const std::vector<size_t>& same : with_rot) {
    const size_t a = same.front();
    for (int c = 1; c < lat.cols(); ++c) {
      const f3 rc = mul(ops[a].rot, f3{lat(0, c), lat(1, c), lat(2, c)});
      if (!lattice_vector(rc))
        return refuse(ops[a].rot, {ops[a].tr[0] + rc[0], ops[a].tr[1] + rc[1], ops[a].tr[2] + rc[2]});
    }
  }
  // When the lattice is closed under addition, an operator one lattice
  // vector away from an earlier one of the same rotation gives the same
  // products up to a lattice vector (R L is one, as checked above), so only
  // the first of each such class is multiplied. The first product at fault
  // is the same: its two factors are always the first of their classes. A
  // lattice centred by 144 vectors has thousands of operators otherwise.
  bool closed_lattice = !products_in_list;
  for (int c1 = 1; c1 < lat.cols() && closed_lattice; ++c1)
    for (int c2 = c1; c2 < lat.cols() && closed_lattice; ++c2)
      closed_lattice = lattice_vector({lat(0, c1) + lat(0, c2), lat(1, c1) + lat(1, c2), lat(2, c1) + lat(2, c2)});
  std::vector<size_t> firsts;
  {
    std::vector<std::vector<size_t>> firsts_of_rot(rots.size());
    for (size_t k = 0; k < ops.size(); ++k) {
      std::vector<size_t>& mine = firsts_of_rot[static_cast<size_t>(rot_of[k])];
      bool again = false;
      if (closed_lattice)
        for (size_t j : mine) {
          const f3& u = ops[j].tr;
          if (lattice_vector({ops[k].tr[0] - u[0], ops[k].tr[1] - u[1], ops[k].tr[2] - u[2]})) {
            again = true;
            break;
          }
        }
      if (!again) {
        mine.push_back(k);
        firsts.push_back(k);
      }
    }
  }
  for (size_t a : firsts) {
    for (size_t b : firsts) {
      const int c = prod[static_cast<size_t>(rot_of[a]) * rots.size() + static_cast<size_t>(rot_of[b])];
      const f3 rt = mul(ops[a].rot, ops[b].tr);
      const f3 t = {rt[0] + ops[a].tr[0], rt[1] + ops[a].tr[1], rt[2] + ops[a].tr[2]};
      bool found = false;
      if (c >= 0) {
        for (size_t k : with_rot[static_cast<size_t>(c)]) {
          const f3& u = ops[k].tr;
          const f3 d{t[0] - u[0], t[1] - u[1], t[2] - u[2]};
          if (products_in_list ? whole_cells(d) : lattice_vector(d)) {
            found = true;
            break;
          }
        }
      }
      if (!found) return refuse(mul(ops[a].rot, ops[b].rot), t);
    }
  }
  return true;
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

// row_builds_ops for the operators of the H-M route. They are formed from
// the text they were read from (a Hall or an H-M symbol) and nothing else,
// and during a build the row's Hall symbol is the stored one (the tables
// hold their stored rows): the outcome depends on that text and the row
// alone, and is kept for them. The text is a Hall symbol (via_hall) or an
// H-M symbol, sym.
bool hms_row_builds_ops(int row, bool via_hall, std::string_view sym, const std::vector<symop_record>& ops) {
  thread_local text_map<bool> kept;
  thread_local std::string key;  // "H:" or "M:", sym, "|", row
  key.assign(via_hall ? "H:" : "M:");
  key.append(sym);
  key += '|';
  char digits[16];
  key.append(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
  const auto it = kept.find(std::string_view(key));
  if (it != kept.end()) return it->second;
  std::string new_key = key;  // (the reading below may form keys of its own)
  const bool builds = row_builds_ops(row, ops);
  if (kept.size() >= 4096) kept.clear();
  kept.emplace(std::move(new_key), builds);
  return builds;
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
  std::string opcion;
  bool itc_by_number = false;
  std::string spgm = normalised_symbol(text);
  int row = 0;

  // 2. Mode given.
  if (mode) {
    opcion = kvx_base::upper(kvx_base::trimmed(left(*mode).substr(0, std::min<size_t>(3, left(*mode).size()))));
    if (opcion == "HMS") {
      row = find_hm(spgm);
    } else if (opcion == "ITC") {
      kvx_base::list_reader rd(spgm.substr(0, std::min<size_t>(12, spgm.size())));
      int32_t n = 0;
      itc_by_number = rd.read_int(n);
      if (itc_by_number) row = find_number(n);
      else row = find_hm(spgm);
    } else if (opcion == "HAL") {
      row = find_hall_upper(spgm);
    }
  } else {
    // 3. Mode absent.
    int32_t n = 0;
    if (getnum_count(spgm, n) == 1) {
      if (n < 1 || n > 230) {
        set_err(" Number of Space Group out of limits");
        return;
      }
      row = find_number(n);
      spgm = cut(row_of(row).hall_symbol, 16);
      opcion = "HAL";
    } else {
      row = find_hm(spgm);
      if (row > 0) {
        opcion = "HMS";
        if (force_hall) {
          opcion = "HAL";
          spgm = cut(row_of(row).hall_symbol, 16);
        }
      }
      if (opcion == "HMS" && (row == 211 || row == 213 || row == 215 || row == 375 ||
                              row == 429 || row == 457 || row == 463)) {
        opcion = "HAL";
        spgm = cut(row_of(row).hall_symbol, 16);
      }
      if (row == 0) {
        row = find_hall_upper(spgm);
        if (row > 0) opcion = "HAL";
      }
      if (row == 0) opcion = gen ? "GEN" : "HAL";
    }
  }

  // 4. Dispatch.
  const route way = route_named(opcion);
  source_result s;
  const kept_source_lists keep_lists(s);
  bool hms_via_hall = false;  // HMS: the operators were read from the row's Hall symbol
  std::string sym;            // HMS: the symbol the operators were read from
  const int count = ngen ? *ngen : 0;
  const bool too_many = ngen && gen && (count > 384 || count > static_cast<int>(gen->size()));
  std::vector<symop_record> fix_list;
  if (way == route::fix) {
    if (!gen || !ngen) {
      set_err(" Generators should be provided if FIX option is Used");
      return;
    }
    if (too_many || count < 0) {
      set_err(" Too many operators given (at most 384 and no more than the list holds)");
      return;
    }
    if (!read_texts(std::span<const std::string>(gen->data(), static_cast<size_t>(count)), s)) return;
    std::string letter;
    std::optional<std::string_view> given;
    if (!text.empty()) given = text.substr(0, 1);
    get_so_from_fix(s.system, s.centred, s.lattice, count, std::span<const i3>(s.ss.data(), static_cast<size_t>(count)),
                    std::span<const f3>(s.ts.data(), static_cast<size_t>(count)), s.latsy, s.co, letter, given);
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
    if (s.lattice >= 1 && s.lattice <= 8)
      group.bravais = kvx_base::trimmed(tab::latt[static_cast<size_t>(s.lattice - 1)]);
    group.lattice_symbol = cut(s.latsy, 2);
    group.centred = s.centred;
    if (s.centred >= 0 && s.centred <= 2) group.centre = centro[s.centred];
    group.num_ops = count;
  } else if (way == route::gen) {
    if (!gen || !ngen) {
      set_err(" Generators should be provided in GEN calling Set_SpaceGroup");
      return;
    }
    if (too_many || count < 0) {
      set_err(" Too many generators given (at most 384 and no more than the list holds)");
      return;
    }
    const std::span<const std::string> texts(gen->data(), static_cast<size_t>(count));
    if (gen_route_describes && !check_and_describe_generators(texts, group)) return;
    if (!read_texts(texts, s)) return;
    // Generators are operators modulo the lattice: whole cells go.
    for (int k = 0; k < count; ++k) s.ts[static_cast<size_t>(k)] = whole_cells_removed(s.ts[static_cast<size_t>(k)]);
    s.n = count;
    std::string letter;
    get_so_from_gener(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, s.co, s.num_gen, letter);
    common_fields(group, s);
    group.setting_type = "Non-Conventional (user-given operators)";
    group.num_gen = std::max(s.num_gen, 0);
    if (!gen_route_describes) group.hm_symbol = "unknown";
  } else if (way == route::hal) {
    from_hall(s, spgm);
    if (row > 0) row_fields(group, row);
    else group.hall_symbol = cut(spgm, 16);
    common_fields(group, s);
    group.setting_type = "Generated from Hall symbol";
    group.num_gen = std::max(s.num_gen, 0);
  } else if (way == route::hms) {
    const int p = kvx_base::index(text, ":");
    bool& via_hall = hms_via_hall;
    if (p == 0 && row > 0) {
      // The row was found by the first 12 characters: the operators come
      // from them too, so that label and operators agree.
      sym.assign(spgm, 0, 12);
    } else if (p == 0) {
      sym.assign(text.substr(0, std::min<size_t>(20, text.size())));
    } else if (row == 0) {
      sym.assign(text.substr(0, static_cast<size_t>(p - 1)));
    } else {
      assign_cut(sym, row_of(row).hall_symbol, 16);
      via_hall = true;
      from_hall(s, sym);
    }
    if (!via_hall) {
      s.ss.resize(24);
      s.ts.resize(24);
      get_so_from_hms(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, sym);
      s.co = f3{};
      if (row == 0) {
        group.hm_symbol = cut(text, 20);
        group.num_gen = 0;
      }
    }
    if (row > 0) row_fields(group, row);
    common_fields(group, s);
    if (via_hall) {
      group.setting_type = "Generated from Hall symbol";
      group.num_gen = std::max(s.num_gen, 0);
    } else {
      group.setting_type = "IT (Generated from Hermann-Mauguin symbol)";
      if (row > 0) group.num_gen = num_gen_of_number(row_of(row).group_number);
    }
  } else if (way == route::itc) {
    std::string gener(130, ' ');
    // The whole symbol, padded to 20 characters: a shorter text would find
    // the first row that merely begins with it.
    tab::get_generators(kvx_base::fit(spgm, 20), gener);
    if (tab::err_symtab) {
      set_err(" Problems in SpaceGroup: " + kvx_base::trimmed(spgm) +
              " => the HM symbol or the number is incorrect ");
      return;
    }
    const std::string g = kvx_base::trimmed(gener);
    std::vector<std::string> gen_texts;
    size_t from = 0;
    for (;;) {
      const size_t semi = g.find(';', from);
      if (semi == std::string::npos) {
        gen_texts.push_back(cut(g.substr(from), 20));  // the last text keeps its blank
        break;
      }
      gen_texts.push_back(cut(left(g.substr(from, semi - from)), 20));
      from = semi + 1;
    }
    if (!read_texts(gen_texts, s)) return;
    s.n = static_cast<int32_t>(gen_texts.size());
    std::string letter;
    get_so_from_gener(s.system, s.centred, s.lattice, s.n, s.ss, s.ts, s.latsy, s.co, s.num_gen, letter);
    if (!err_symm && row > 0 && itc_by_number) {
      // Groups with two origin choices: name the group by the row whose
      // operators are the ones built.
      const int same = row_with_same_ops(row_of(row).group_number, s);
      if (same > 0) row = same;
    }
    if (row > 0) {
      row_fields(group, row);
      group.setting_type = "Generated from explicit IT generators";
    } else {
      group.hm_symbol = cut(text, 20);
    }
    common_fields(group, s);
    group.num_gen = std::max(s.num_gen, 0);
  } else {
    set_err(" Problems in SpaceGroup");
    return;
  }

  // 5. Check.
  if (err_symm) return;
  if (max_group_ops > 0) {
    // The editor form's record has room for a bounded number of operators.
    int64_t total = group.num_ops;
    if (way != route::fix) {
      if (group.centred == 0 || group.centred == 2) total *= 2;
      total *= std::max(1, group.lattice_trans.cols());
    }
    if (total > max_group_ops) {
      set_err(too_many_ops_message());
      return;
    }
  }
  if (s.system == 1) group.num_gen = 0;  // triclinic groups count no generator

  // 8-10. Operators.
  const int n = group.num_ops;
  // The list is formed in the storage of the record's list (empty since the
  // reset) and given back to the record below.
  std::vector<symop_record> ops = std::move(group.symop);
  ops.clear();
  if (way == route::fix) {
    for (int k = 0; k < n; ++k) ops.push_back({s.ss[static_cast<size_t>(k)], s.ts[static_cast<size_t>(k)]});
    if (ops.empty()) {
      set_err(" No symmetry operators are given");
      return;
    }
  } else {
    expand_ops_into(ops, n, s.ss, s.ts, group.centred, group.centre_coord, group.lattice_trans);
  }
  // The label follows the operators. A row found by its symbol whose Hall
  // symbol builds other operators (an H-M symbol read at another origin than
  // the row's) gives way to the first row of the same group that builds
  // them, else to the first row of any group that does; with none the group
  // is untabulated.
  if (row > 0 && (way == route::hms || way == route::itc) &&
      !(way == route::hms ? hms_row_builds_ops(row, hms_via_hall, sym, ops) : row_builds_ops(row, ops))) {
    const int number = row_of(row).group_number;
    int same = first_row_with_ops(ops, [number](const tab::spgr_info_row& r) { return r.group_number == number; });
    if (same == 0) {
      spacegroup_record probe;
      probe.symop = ops;
      probe.multip = static_cast<int32_t>(ops.size());
      probe.lattice_char = group.lattice_char;
      same = row_by_operator_set(probe);
    }
    if (same > 0) {
      row_fields(group, same);
    } else {
      label_no_row(group);
    }
    row = same;
  }
  // The centre code follows the operators too: an inversion whose centre is
  // half a lattice vector away from the origin is also the inversion through
  // the origin.
  if (group.centred == 0 &&
      on_lattice({2.0f * group.centre_coord[0], 2.0f * group.centre_coord[1], 2.0f * group.centre_coord[2]},
                 group.lattice_trans)) {
    group.centred = 2;
    group.centre = centro[2];
    group.centre_coord = f3{};
  }
  // A list that no settings row vouches for is a group, or the build fails.
  // A fixed list whose centring comes from its own translations is the whole
  // group as given: products are looked for in it, whole cells apart.
  const bool list_lattice = way == route::fix && (text.empty() || text[0] == 'P' || text[0] == 'p' || text[0] == ' ');
  if (row == 0 && way != route::itc && !is_group(ops, group.lattice_trans, list_lattice)) return;

  // 7. Hexagonal axes.
  group.hexa = is_hexa(n, std::span<const i3>(s.ss.data(), std::min<size_t>(s.ss.size(), static_cast<size_t>(std::max(n, 0)))));
  hexa = group.hexa;
  group.symop = std::move(ops);
  group.multip = static_cast<int32_t>(group.symop.size());
  // 11. Texts.
  {
    // The texts are written into kept texts (see reset_record).
    std::vector<std::string>& texts = group.symop_symb;  // empty since the reset
    const size_t m = group.symop.size();
    take_texts(texts, m);
    for (size_t i = 0; i < m; ++i) {
      std::string& t = texts[i];
      get_symsymbi(group.symop[i].rot, group.symop[i].tr, t);
      if (symop_text_cut > 0) cut_in_place(t, static_cast<size_t>(symop_text_cut));
    }
  }
  // 12. Laue class and point group of an untabulated group.
  if (row == 0) {
    if (way == route::fix) {
      spacegroup_record red = group;
      red.symop = reduced_from_list(group.symop, n, group.centred);
      red.num_ops = static_cast<int32_t>(red.symop.size());
      get_laue_pg(red, group.laue, group.point_group);
    } else {
      get_laue_pg(group, group.laue, group.point_group);
    }
  }
  // 13. Centre text.
  if (group.centred == 0) {
    std::string_view inv;
    if (way == route::fix) {
      for (int k = 0; k < n; ++k) {
        const symop_record& o = group.symop[static_cast<size_t>(k)];
        if (o.rot == neg(identity3()) &&
            (twelfths(o.tr[0]) != 0 || twelfths(o.tr[1]) != 0 || twelfths(o.tr[2]) != 0))
          inv = group.symop_symb[static_cast<size_t>(k)];
      }
    } else if (n >= 1 && group.symop_symb.size() > static_cast<size_t>(n)) {
      inv = group.symop_symb[static_cast<size_t>(n)];
    }
    // cut(trimmed(centre) + "  Gen(-1):" + inv, 80), formed in the record's text
    std::string& c = group.centre;
    c.resize(static_cast<size_t>(kvx_base::trim_len(c)));
    c += "  Gen(-1):";
    c += inv;
    cut_in_place(c, 80);
  }
  // 14. Naming of groups built from generators.
  if (way == route::gen && gen_route_describes) name_from_operators(group);
  // 15-16. Special positions.
  if (kvx_base::trim_len(group.hm_symbol) > 0) {
    const tab::wyckoff_info_row* wy = wyckoff_row(group.hm_symbol);
    // A tabulated setting whose spelling has no row of its own takes the row
    // of another spelling of the settings table with the same Hall symbol.
    // (The first such row in table order, found through the index.)
    if (wy == nullptr && group.number > 0 && kvx_base::trim_len(group.hall_symbol) > 0) {
      const auto& m = stored_rows().wyckoff_by_hall;
      thread_local std::string key;
      number_and_hall(key, group.number, group.hall_symbol);
      const auto it = m.find(std::string_view(key));
      if (it != m.end()) wy = &tab::wyckoff_info[static_cast<size_t>(it->second)];
    }
    if (wy != nullptr) {
      const tab::wyckoff_info_row& w = *wy;
      group.wyckoff.num_orbit = std::min(w.num_orbit, 26);
      for (int k = 0; k < group.wyckoff.num_orbit; ++k) {
        wyckoff_site_record& o = group.wyckoff.orbit[static_cast<size_t>(k)];
        std::string_view rep = w.orbit[static_cast<size_t>(k)];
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
    // 17. Final form of the symbol.
    // The first character kept, the others in lower case (kvx_base::lower).
    for (size_t i = 1; i < group.hm_symbol.size(); ++i) {
      char& c = group.hm_symbol[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  // A completed record is a successful build.
  err_symm = false;
}

}  // namespace kvx_crystallographic_symmetry
