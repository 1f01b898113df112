// Filling and release of the run-time tables.  A fill allocates a table only
// when it is absent (or does not hold its fixed row count) and then stores
// every field of every row from the constant rows, so a caller's edits are
// undone; a table found byte for byte as the last fill of the settings or
// Wyckoff table left it already holds those values and is left as it is.  A
// release frees the storage; an absent table is left alone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Sym_Table/table_rows.h"

namespace kvx_symmetry_tables {

namespace {

template <class T>
void release(std::vector<T>& table) noexcept {
  std::vector<T>().swap(table);
}

// Stores a text of its field's full width. A text that still has that width
// (every one after the first fill, unless a caller resized it) receives the
// bytes in place; any other is assigned whole.
template <size_t width>
inline void put(std::string& s, const char* text) {
  if (s.size() == width)
    std::memcpy(s.data(), text, width);
  else
    s.assign(text, width);
}
template <size_t width>
inline void put(std::string& s, std::string_view text) {
  if (text.size() == width)
    put<width>(s, text.data());
  else
    s.assign(text);
}

// The coordinate texts of the Wyckoff rows in their stored form, blank-padded
// (or cut) to the field width, built once; each entry has room for one more
// character, so that a text is stored by one 16-byte move.
using orbit_texts = std::array<std::array<char, 16>, wyckoff_max_orbits>;
const std::vector<orbit_texts>& stored_orbits() {
  static const std::vector<orbit_texts> image = [] {
    std::vector<orbit_texts> rows(detail::wyckoff_rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const detail::wyckoff_const& c = detail::wyckoff_rows[i];
      for (size_t k = 0; k < rows[i].size(); ++k) {
        rows[i][k].fill(' ');
        rows[i][k][wyckoff_orbit_len] = '\0';
        if (static_cast<int32_t>(k) < c.num_orbit)
          c.orbit[k].copy(rows[i][k].data(), std::min<size_t>(c.orbit[k].size(), wyckoff_orbit_len));
      }
    }
    return rows;
  }();
  return image;
}

// The object bytes of a table as its last fill left them. When the table
// lies at the same place and its bytes are again the same, it still holds
// what that fill stored, provided every text then kept its characters inside
// its own row (a short text): equal bytes are then equal numbers, equal sizes
// and equal characters. A text held outside its row (a longer one) is
// compared by its characters besides. Any other difference, a padding byte
// included, only leads to a full fill, which takes the image again.
//
// The bytes are compared in windows of 32 that start on a multiple of 32 (a
// window across two cache lines costs about as much as two), with the few
// bytes before the first window and after the last kept apart. Most windows
// are kept as they are. A window that lies inside a run of blank Wyckoff
// texts is not: such a text holds its 15 characters inside itself, so its 32
// bytes are its own address plus 16 (where the characters lie), the size 15,
// and the blank characters with their terminator, and a window of them
// follows from its address and from where in it a text begins. The Wyckoff
// table is mostly such texts, so its image is a small part of its size.
constexpr size_t window = 32;
struct alignas(window) words4 {
  uint64_t w[4];
};

// A run of windows: first `image` windows kept as they are, then `blank`
// windows of blank texts, each with a text beginning at word `lane`.
struct window_run {
  uint32_t image = 0;
  uint32_t blank = 0;
  uint32_t lane = 0;
};

struct fill_image {
  const unsigned char* at = nullptr;  // the table's first byte; none when unusable
  size_t size = 0;                    // its bytes
  std::vector<unsigned char> edges;   // the bytes before the first window and after the last
  std::vector<window_run> runs;
  std::vector<words4> windows;        // the windows kept as they are
};

// The windows of blank texts, by the word where a text begins: that word
// holds the address plus 16, the next the size, the two after them the
// characters; and, by the same word, a mask of that word alone.
struct blank_pattern {
  words4 bytes, address_word;
};
const std::array<blank_pattern, 4> blank_windows = [] {
  std::array<char, 16> c;
  c.fill(' ');
  c[wyckoff_orbit_len] = '\0';
  uint64_t chars[2];
  std::memcpy(chars, c.data(), sizeof chars);
  const uint64_t words[4] = {16, static_cast<uint64_t>(wyckoff_orbit_len), chars[0], chars[1]};
  std::array<blank_pattern, 4> r{};
  for (size_t lane = 0; lane < 4; ++lane) {
    for (size_t x = 0; x < 4; ++x) r[lane].bytes.w[x] = words[(x + 4 - lane) % 4];
    r[lane].address_word.w[lane] = ~uint64_t{0};
  }
  return r;
}();

const unsigned char* first_window(const unsigned char* p) {
  return p + (window - reinterpret_cast<uintptr_t>(p) % window) % window;
}

// Gathers the differences of the window at `at` from `expected`.
template <class V>
[[gnu::always_inline]] inline void gather(V* differ, const unsigned char* at, const V* expected) {
  for (size_t h = 0; h < window / sizeof(V); ++h) {
    V x;
    std::memcpy(&x, at + h * sizeof(V), sizeof x);
    differ[h] |= x ^ expected[h];
  }
}

// The same against a window kept as it is.
template <class V>
[[gnu::always_inline]] inline void gather_kept(V* differ, const unsigned char* at, const words4& kept) {
  for (size_t h = 0; h < window / sizeof(V); ++h) {
    V x, y;
    std::memcpy(&x, at + h * sizeof(V), sizeof x);
    std::memcpy(&y, reinterpret_cast<const unsigned char*>(&kept) + h * sizeof(V), sizeof y);
    differ[h] |= x ^ y;
  }
}

// Forms the words of `pattern` plus `value` in the words of `mask`.
template <class V>
[[gnu::always_inline]] inline void form(V* out, const words4& pattern, const words4& mask, uint64_t value) {
  V v;
  for (size_t x = 0; x < sizeof(V) / 8; ++x) v[x] = value;
  for (size_t h = 0; h < window / sizeof(V); ++h) {
    V a, m;
    std::memcpy(&a, reinterpret_cast<const unsigned char*>(&pattern) + h * sizeof(V), sizeof a);
    std::memcpy(&m, reinterpret_cast<const unsigned char*>(&mask) + h * sizeof(V), sizeof m);
    out[h] = a + (v & m);
  }
}

// The comparison, with a window held in `parts` vectors of type V (of 16 or
// 32 bytes). It is compiled once for each kind of vector registers below,
// the widest the processor has being used, so no vector is ever passed to or
// returned from a function.
template <class V>
[[gnu::always_inline]] inline bool same_windows_as(const unsigned char* p, size_t size, const fill_image& im) {
  constexpr size_t parts = window / sizeof(V);
  if (size == 0 || p != im.at || size != im.size) return false;
  const unsigned char* w = first_window(p);
  const size_t lead = static_cast<size_t>(w - p), tail = im.edges.size() - lead;
  if (!im.edges.empty() && (std::memcmp(p, im.edges.data(), lead) != 0 ||
                            std::memcmp(p + size - tail, im.edges.data() + lead, tail) != 0))
    return false;
  const words4* kept = im.windows.data();
  static const words4 none{};
  V differ[parts] = {}, differ2[parts] = {};
  for (const window_run& run : im.runs) {
    for (uint32_t k = 0; k < run.image; ++k, w += window) gather_kept(differ, w, *kept++);
    if (run.blank == 0) continue;
    // Two windows a step, each with its own expected bytes and its own sum.
    const blank_pattern& b = blank_windows[run.lane];
    const uint64_t address = reinterpret_cast<uintptr_t>(w) + 8 * run.lane;
    V own[parts], own2[parts], step[parts];
    form(own, b.bytes, b.address_word, address);
    form(own2, b.bytes, b.address_word, address + window);
    form(step, none, b.address_word, 2 * window);
    uint32_t k = 0;
    for (; k + 2 <= run.blank; k += 2, w += 2 * window) {
      gather(differ, w, own);
      gather(differ2, w + window, own2);
      for (size_t h = 0; h < parts; ++h) {
        own[h] += step[h];
        own2[h] += step[h];
      }
    }
    if (k < run.blank) {
      gather(differ, w, own);
      w += window;
    }
  }
  uint64_t all = 0;
  for (size_t h = 0; h < parts; ++h)
    for (size_t x = 0; x < sizeof(V) / 8; ++x) all |= differ[h][x] | differ2[h][x];
  return all == 0;
}

using bytes16 = uint64_t __attribute__((vector_size(16)));
using bytes32 = uint64_t __attribute__((vector_size(32)));

__attribute__((target("avx512f,avx512vl,avx2")))
bool same_windows_avx512(const unsigned char* p, size_t size, const fill_image& im) {
  return same_windows_as<bytes32>(p, size, im);
}
__attribute__((target("avx2")))
bool same_windows_avx2(const unsigned char* p, size_t size, const fill_image& im) {
  return same_windows_as<bytes32>(p, size, im);
}
bool same_windows_base(const unsigned char* p, size_t size, const fill_image& im) {
  return same_windows_as<bytes16>(p, size, im);
}

using window_check = bool (*)(const unsigned char*, size_t, const fill_image&);

// The ways of comparing this processor can run, widest first.
const std::vector<window_check>& check_ways() {
  static const std::vector<window_check> ways = [] {
    std::vector<window_check> w;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512vl")) w.push_back(same_windows_avx512);
    if (__builtin_cpu_supports("avx2")) w.push_back(same_windows_avx2);
    w.push_back(same_windows_base);
    return w;
  }();
  return ways;
}

window_check check_way = nullptr;

bool same_windows(const unsigned char* p, size_t size, const fill_image& im) {
  if (check_way == nullptr) check_way = check_ways().front();
  return check_way(p, size, im);
}

template <class Row>
bool same_image(const std::vector<Row>& table, const fill_image& im) {
  return same_windows(reinterpret_cast<const unsigned char*>(table.data()), table.size() * sizeof(Row), im);
}

// Takes the image of a freshly filled table and checks the table against it
// at once; leaves it unusable when told so or when the check fails.
template <class Row>
void take_image(const std::vector<Row>& table, fill_image& im, bool usable) {
  im = {};
  const auto* p = reinterpret_cast<const unsigned char*>(table.data());
  const size_t size = table.size() * sizeof(Row);
  if (!usable || size < 2 * window) return;
  const unsigned char* w = first_window(p);
  const unsigned char* end = p + (size - static_cast<size_t>(w - p)) / window * window + (w - p);
  im.edges.assign(p, w);
  im.edges.insert(im.edges.end(), end, p + size);
  for (; w < end; w += window) {
    size_t lane = 0;
    auto is_blank = [&](size_t l) {
      words4 b = blank_windows[l].bytes;
      b.w[l] += reinterpret_cast<uintptr_t>(w) + 8 * l;
      return std::memcmp(&b, w, window) == 0;
    };
    while (lane < 4 && !is_blank(lane)) ++lane;
    if (lane == 4) {
      if (im.runs.empty() || im.runs.back().blank != 0) im.runs.emplace_back();
      ++im.runs.back().image;
      std::memcpy(&im.windows.emplace_back(), w, window);
    } else {
      if (im.runs.empty() || (im.runs.back().blank != 0 && im.runs.back().lane != lane)) im.runs.emplace_back();
      im.runs.back().lane = static_cast<uint32_t>(lane);
      ++im.runs.back().blank;
    }
  }
  im.at = p;
  im.size = size;
  if (!same_image(table, im)) im = {};
}

template <class Row>
bool inside(const std::string& s, const Row& r) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* lo = reinterpret_cast<const unsigned char*>(&r);
  return std::less_equal<>()(lo, p) && std::less<>()(p, lo + sizeof(Row));
}

fill_image spgr_image, wyckoff_image;

// The Hall symbols of the settings table, which may lie outside their rows:
// their characters are compared besides, 16 at a time against the stored
// symbols held side by side (a Hall symbol inside its row is compared twice,
// harmlessly). They are reached through the addresses the last fill left in
// the rows, kept side by side too; this is called only when the rows are as
// that fill left them, so those are still the symbols' addresses.
std::vector<const char*> hall_at;

void take_hall_addresses() {
  hall_at.clear();
  for (const spgr_info_row& r : spgr_info) hall_at.push_back(r.hall_symbol.data());
}

bool same_hall_symbols() {
  static const std::vector<bytes16> stored = [] {
    std::vector<bytes16> v(detail::spgr_info_rows.size());
    for (size_t i = 0; i < v.size(); ++i) std::memcpy(&v[i], detail::spgr_info_rows[i].hall_symbol.data(), 16);
    return v;
  }();
  if (hall_at.size() != stored.size()) return false;
  bytes16 differ{};
#pragma GCC unroll 4
  for (size_t i = 0; i < stored.size(); ++i) {
    bytes16 a;
    std::memcpy(&a, hall_at[i], sizeof a);
    differ |= a ^ stored[i];
  }
  return (differ[0] | differ[1]) == 0;
}

}  // namespace

int detail::table_check_ways() { return static_cast<int>(check_ways().size()); }

void detail::use_table_check_way(int way) {
  check_way = check_ways()[static_cast<size_t>(std::clamp(way, 0, table_check_ways() - 1))];
}

void set_spgr_info() noexcept {
  if (spgr_info.size() == detail::spgr_info_rows.size() && same_image(spgr_info, spgr_image) &&
      same_hall_symbols())
    return;
  if (spgr_info.size() != detail::spgr_info_rows.size()) spgr_info.resize(detail::spgr_info_rows.size());
  for (size_t i = 0; i < detail::spgr_info_rows.size(); ++i) {
    const detail::spgr_info_const& c = detail::spgr_info_rows[i];
    spgr_info_row& r = spgr_info[i];
    r.group_number = c.group_number;
    put<hm_symbol_len>(r.hm_symbol, c.hm_symbol);
    put<hall_symbol_len>(r.hall_symbol, c.hall_symbol);
    r.laue_index = c.laue_index;
    r.point_group_index = c.point_group_index;
    r.asu_limits = c.asu_limits;
    put<setting_code_len>(r.setting_code, c.setting_code);
  }
  bool usable = true;
  static_assert(hall_symbol_len == 16);
  for (const spgr_info_row& r : spgr_info)
    usable = usable && inside(r.hm_symbol, r) && inside(r.setting_code, r) &&
             r.hall_symbol.size() == static_cast<size_t>(hall_symbol_len);
  take_image(spgr_info, spgr_image, usable);
  take_hall_addresses();
}

void remove_spgr_info() noexcept { release(spgr_info); }

void set_system_equiv() noexcept {
  if (system_equiv.size() != detail::system_equiv_rows.size())
    system_equiv.resize(detail::system_equiv_rows.size());
  for (size_t i = 0; i < detail::system_equiv_rows.size(); ++i) {
    const detail::system_equiv_const& c = detail::system_equiv_rows[i];
    system_equiv_row& r = system_equiv[i];
    r.schoenflies_symbol.assign(c.schoenflies_symbol);
    r.ml_transform.assign(c.ml_transform);
    r.ko_transform.assign(c.ko_transform);
    r.bc_transform.assign(c.bc_transform);
    r.za_transform.assign(c.za_transform);
  }
}

void remove_system_equiv() noexcept { release(system_equiv); }

void set_wyckoff_info() noexcept {
  if (wyckoff_info.size() == detail::wyckoff_rows.size() && same_image(wyckoff_info, wyckoff_image)) return;
  if (wyckoff_info.size() != detail::wyckoff_rows.size()) wyckoff_info.resize(detail::wyckoff_rows.size());
  const orbit_texts* image = stored_orbits().data();
  wyckoff_info_row* rows = wyckoff_info.data();
  for (size_t i = 0; i < detail::wyckoff_rows.size(); ++i) {
    const detail::wyckoff_const& c = detail::wyckoff_rows[i];
    wyckoff_info_row& r = rows[i];
    put<wyckoff_hm_len>(r.hm, c.hm);
    r.num_orbit = c.num_orbit;
    const orbit_texts& texts = image[i];
    for (size_t k = 0; k < static_cast<size_t>(wyckoff_max_orbits); ++k) {
      std::string& t = r.orbit[k];
      // A text of the field width ends in its terminator: the 16 bytes are
      // the 15 characters and that terminator.
      if (t.size() == static_cast<size_t>(wyckoff_orbit_len))
        std::memcpy(t.data(), texts[k].data(), wyckoff_orbit_len + 1);
      else
        t.assign(texts[k].data(), wyckoff_orbit_len);
    }
  }
  bool usable = true;
  for (const wyckoff_info_row& r : wyckoff_info) {
    usable = usable && inside(r.hm, r);
    for (const std::string& t : r.orbit) usable = usable && inside(t, r);
  }
  take_image(wyckoff_info, wyckoff_image, usable);
}

void remove_wyckoff_info() noexcept { release(wyckoff_info); }

void set_it_gen() noexcept {
  for (size_t i = 0; i < detail::spg_gen_rows.size(); ++i) spg_gen[i].assign(detail::spg_gen_rows[i]);
  it_set = true;
}

}  // namespace kvx_symmetry_tables
