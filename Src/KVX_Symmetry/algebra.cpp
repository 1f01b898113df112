// Operator algebra: application, comparison, products and inverses of
// operators, comparison of groups, and the orbits of Wyckoff positions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KVX_Math_Gen.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

vec3<float> applyso(const symop_record& op, const vec3<float>& x) {
  f3 r{};
  for (int i = 0; i < 3; ++i)
    r[i] = static_cast<float>(op.rot[i][0]) * x[0] + static_cast<float>(op.rot[i][1]) * x[1] +
           static_cast<float>(op.rot[i][2]) * x[2] + op.tr[i];
  return r;
}

bool equal_symop(const symop_record& op1, const symop_record& op2) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(op1.tr[i] - op2.tr[i]) > 0.0002f) return false;
  return op1.rot == op2.rot;
}

bool equiv_symop(const symop_record& op1, const symop_record& op2, std::string_view lat) {
  const f3 d = {op1.tr[0] - op2.tr[0], op1.tr[1] - op2.tr[1], op1.tr[2] - op2.tr[2]};
  if (!lattice_trans(d, lat)) return false;
  return op1.rot == op2.rot;
}

symop_record product_symop(const symop_record& op1, const symop_record& op2) {
  symop_record p;
  p.rot = mul(op1.rot, op2.rot);
  const f3 rt = mul(op1.rot, op2.tr);
  for (int i = 0; i < 3; ++i) p.tr[i] = rt[i] + op1.tr[i];
  return p;
}

symop_record sym_prod(const symop_record& op1, const symop_record& op2, bool modlat) {
  symop_record p = product_symop(op1, op2);
  if (modlat) p.tr = frac(p.tr);
  return p;
}

void sym_prod_st(std::string_view syma, std::string_view symb, std::string& symc, bool modlat) {
  symop_record a, b;
  read_xsym(syma, 1, a.rot, &a.tr);
  if (err_symm) return;
  read_xsym(symb, 1, b.rot, &b.tr);
  if (err_symm) return;
  const symop_record c = sym_prod(a, b, modlat);
  get_symsymbi(c.rot, c.tr, symc);
}

bool spgr_equal(const spacegroup_record& sg1, const spacegroup_record& sg2) {
  if (sg1.multip == 0 || sg2.multip == 0 || sg1.multip != sg2.multip) return false;
  return equal_sets(sg1.symop_symb, sg1.multip, sg2.symop_symb, sg2.multip);
}

void inverse_symm(const mat3<int32_t>& rot, const vec3<float>& tr, mat3<int32_t>& rot_inv,
                  vec3<float>& tr_inv) {
  init_err_symm();
  rot_inv = i3{};
  tr_inv = f3{};
  mat3<float> a{}, b{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = static_cast<float>(rot[i][j]);
  if (!invert_r(a, b)) {
    set_err("Inversion Matrix Failed");
    return;
  }
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) {
      rot_inv[i][j] = kvx_base::nint(b[i][j]);
      s += b[i][j] * tr[j];
    }
    tr_inv[i] = -s;
  }
}

namespace {

// Entries of the orbit texts.
constexpr size_t orbit_text_len = 40;

mat3<float> real(const i3& m) {
  mat3<float> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(m[i][j]);
  return r;
}

// R*W in single precision, each entry summed over m = 1..3 from +0 (so never
// -0).
mat3<float> image_rotation(const i3& r, const i3& w) {
  mat3<float> w1{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0.0f;
      for (int m = 0; m < 3; ++m) s += static_cast<float>(r[i][m]) * static_cast<float>(w[m][j]);
      w1[i][j] = s;
    }
  return w1;
}

// Row i of R*T + t reduced into the cell: the products summed from +0 in
// the order of the columns, as mul(R, T) sums them.
float image_translation(const symop_record& op, const f3& t, int i) {
  const auto& r = op.rot[static_cast<size_t>(i)];
  float s = 0.0f;
  s += static_cast<float>(r[0]) * t[0];
  s += static_cast<float>(r[1]) * t[1];
  s += static_cast<float>(r[2]) * t[2];
  return frac1(s + op.tr[static_cast<size_t>(i)]);
}

// The orbit by texts: each image written as text (cut to
// 40 characters) and compared with the texts listed so far, then its
// centring images likewise. texts(1) holds the given text and norb is 1.
void orbit_by_texts(const spacegroup_record& spg, const i3& w, const f3& t, int n, int32_t& norb,
                    std::span<std::string> texts) {
  const int centrings = std::min(spg.num_lattice, spg.lattice_trans.cols());
  auto listed = [&](const std::string& s) {
    for (int k = 0; k < norb; ++k)
      if (kvx_base::same_text(texts[static_cast<size_t>(k)], s)) return true;
    return false;
  };
  std::string image, shifted;
  for (int k = 2; k <= n; ++k) {
    const symop_record& op = spg.symop[static_cast<size_t>(k - 1)];
    const mat3<float> w1 = image_rotation(op.rot, w);
    f3 t1;
    for (int i = 0; i < 3; ++i) t1[i] = image_translation(op, t, i);
    get_symsymbr(w1, t1, image);
    if (image.size() > orbit_text_len) image.resize(orbit_text_len);
    bool known = listed(image);
    for (int c = 2; c <= centrings && !known; ++c) {
      f3 t2;
      for (int i = 0; i < 3; ++i) t2[i] = frac1(t1[i] + spg.lattice_trans(i, c - 1));
      get_symsymbr(w1, t2, shifted);
      if (shifted.size() > orbit_text_len) shifted.resize(orbit_text_len);
      known = listed(shifted);
    }
    if (known || norb >= static_cast<int>(texts.size())) continue;  // never past the caller's array
    texts[static_cast<size_t>(norb)] = image;
    ++norb;
  }
}

// Images compared by key instead of by text. Under a tolerance that is not
// negative, get_symsymbr writes an image (W1, T1) whose rotation has integer
// entries from -64 to 63 as, per row, the terms of the row followed by a
// translation piece:
// - a term for each entry that is not 0: its sign (left out for a positive
//   first term), its digits unless it is 1 or -1, and its letter; read back
//   letter by letter, the terms give the row;
// - the piece holds no letter and no comma: after terms, the translation's
//   text without blanks when |t| exceeds 2.0e-4 and nothing otherwise; in a
//   row of zeros, that text always, without a leading "+".
// Two such texts are therefore equal exactly when the rotations are equal and
// each row's pieces are equal texts. The key of an image is its rotation and
// the number of each row's piece among the piece texts met in the call. Keys
// stand for texts only while each text is at most 40 characters long (the
// orbit cuts longer ones, which could make texts of different keys equal).
struct image_key {
  uint64_t rotation = 0;  // the nine entries plus 64, 7 bits each
  uint64_t pieces = 0;    // the rows' piece numbers, 16 bits each
  bool operator==(const image_key&) const = default;
};

// What a key takes from an image rotation alone: its packed entries and
// which rows are zero. An image and its centring images share it.
struct rotation_part {
  uint64_t rotation = 0;  // the nine entries plus 64, 7 bits each
  std::array<bool, 3> zero_row = {true, true, true};
};

// The rotation part of W1; false when an entry lies outside -64 to 63.
bool rotation_of(const i3& w1, rotation_part& r) {
  r = rotation_part{};
  for (int i = 0; i < 3; ++i) {
    const auto& row = w1[static_cast<size_t>(i)];
    for (int j = 0; j < 3; ++j) {
      const int32_t c = row[static_cast<size_t>(j)];
      if (c < -64 || c > 63) return false;
      r.rotation |= static_cast<uint64_t>(c + 64) << (7 * (3 * i + j));
    }
    r.zero_row[static_cast<size_t>(i)] = row[0] == 0 && row[1] == 0 && row[2] == 0;
  }
  return true;
}

// The length of the terms of W1 (entries from -64 to 63) with the two
// commas.
size_t terms_length(const i3& w1) {
  size_t length = 2;
  for (const auto& row : w1) {
    bool first = true;
    for (int32_t c : row) {
      if (c == 0) continue;
      const int32_t m = c < 0 ? -c : c;
      length += (c < 0 || !first ? 1 : 0) + (m >= 10 ? 2 : m >= 2 ? 1 : 0) + 1;
      first = false;
    }
  }
  return length;
}

// The most operators and the most translations met that an orbit by keys
// takes: the order of the largest crystallographic point group, and far more
// translations than the orbits of the tabulated positions meet (their
// translations are a few fractions of the cell). Beyond either, the orbit
// goes by its texts.
constexpr int max_key_operators = 48;
constexpr size_t max_key_translations = 64;

class image_keys {
 public:
  image_keys() { met_.reserve(max_key_translations); }
  // The key of (W1, T1), W1 given by its rotation part, and the length of
  // its pieces; false when the call meets more translations than the keys
  // hold, or a piece longer than any orbit text.
  bool key(const rotation_part& r, const f3& t1, image_key& k, size_t& length) {
    k.rotation = r.rotation;
    k.pieces = 0;
    length = 0;
    for (int i = 0; i < 3; ++i) {
      const met* m = piece(t1[static_cast<size_t>(i)], r.zero_row[static_cast<size_t>(i)]);
      if (m == nullptr) return false;
      k.pieces |= static_cast<uint64_t>(m->number) << (16 * i);
      length += m->length;
    }
    return true;
  }

 private:
  struct met {
    uint32_t bits;
    bool zero_row;
    uint8_t number;  // of the piece's text
    uint8_t length;  // of the piece's text
  };
  struct piece_text {
    char text[orbit_text_len];
    uint8_t length;
    std::string_view view() const { return {text, length}; }
  };

  // The piece that translation t adds to a row.
  const met* piece(float t, bool zero_row) {
    uint32_t bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    for (const met& m : met_)
      if (m.bits == bits && m.zero_row == zero_row) return &m;
    return new_piece(t, bits, zero_row);
  }

  // The piece of a translation not met before, its text added when new.
  const met* new_piece(float t, uint32_t bits, bool zero_row) {
    if (met_.size() == max_key_translations) return nullptr;
    std::string_view text = fraction_2dig_packed(t);
    if (zero_row && !text.empty() && text[0] == '+') text.remove_prefix(1);
    if (!zero_row && !(std::fabs(t) > 2.0e-4f)) text = {};
    if (text.size() > orbit_text_len) return nullptr;
    size_t number = 0;
    while (number < text_count_ && texts_[number].view() != text) ++number;
    if (number == text_count_) {
      std::copy(text.begin(), text.end(), texts_[number].text);
      texts_[number].length = static_cast<uint8_t>(text.size());
      ++text_count_;
    }
    met_.push_back({bits, zero_row, static_cast<uint8_t>(number), static_cast<uint8_t>(text.size())});
    return &met_[met_.size() - 1];
  }

  std::vector<met> met_;
  std::array<piece_text, max_key_translations> texts_;  // the first text_count_ (no more than met_)
  size_t text_count_ = 0;
};

// Whether every entry of a rotation lies from -1024 to 1023: an image
// rotation of such a rotation and a position's is then formed exactly in
// integers as in single precision (every partial sum below 2^24).
bool moderate(const i3& m) {
  bool in = true;
  for (const auto& row : m)
    for (int32_t e : row) in &= static_cast<uint32_t>(e) + 1024u < 2048u;
  return in;
}

// An image (W1, T1) of a position (W, T) under an operator.
struct image {
  i3 w1;
  f3 t1;
};

// The image of (W, T) under op; false when an entry of R lies outside
// -1024 to 1023. W's entries lie within too (see moderate), so R*W is formed
// exactly in 32-bit integers.
bool image_of(const symop_record& op, const i3& w, const f3& t, image& im) {
  if (!moderate(op.rot)) return false;
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      im.w1[i][j] = op.rot[i][0] * w[0][j] + op.rot[i][1] * w[1][j] + op.rot[i][2] * w[2][j];
  for (int i = 0; i < 3; ++i) im.t1[static_cast<size_t>(i)] = image_translation(op, t, i);
  return true;
}

// The key of (W1, T1), W1 given by its rotation part and the length of its
// terms; false when the keys do not apply to it.
bool key_within(image_keys& keys, const rotation_part& r, size_t terms, const f3& t1, image_key& k) {
  size_t pieces = 0;
  return keys.key(r, t1, k, pieces) && terms + pieces <= orbit_text_len;
}

template <class List>
bool holds(const List& list, const image_key& k) {
  return std::find(list.begin(), list.end(), k) != list.end();
}

// The orbit by the keys of its images, with the same result as by their
// texts. Where the keys do not apply (a tolerance below 0, large entries, a
// text longer than 40 characters, a given text in another wording than its
// W and T give, more operators or translations than the keys take) it
// returns false with nothing changed.
//
// Kept for speed: F m -3 m built by symbol (set_spacegroup) takes 1.8x less
// time with the keys than by texts alone (80 against 147 us, medians on one
// loaded core; I 41/a m d and P 63/m m c 1.25x, P 1 21/c 1 alike).
bool orbit_by_keys(const spacegroup_record& spg, const i3& w, const f3& t, int n, int32_t& norb,
                   std::span<std::string> texts) {
  if (!(kvx_math_general::epss >= 0.0f) || !moderate(w) || n > max_key_operators) return false;
  image_keys keys;
  rotation_part r;
  image_key k;
  if (!rotation_of(w, r) || !key_within(keys, r, terms_length(w), t, k)) return false;
  std::string written;
  get_symsymbr(real(w), t, written);
  if (!kvx_base::same_text(texts[0], written)) return false;
  // (each list holds at most one entry per operator)
  std::vector<image_key> listed, met;
  std::vector<image> found;
  listed.reserve(static_cast<size_t>(n));
  met.reserve(static_cast<size_t>(n));
  found.reserve(static_cast<size_t>(n));
  listed.push_back(k);
  met.push_back(k);
  const int centrings = std::min(spg.num_lattice, spg.lattice_trans.cols());
  for (int j = 2; j <= n; ++j) {
    image im;
    size_t pieces = 0;
    if (!image_of(spg.symop[static_cast<size_t>(j - 1)], w, t, im) || !rotation_of(im.w1, r) ||
        !keys.key(r, im.t1, k, pieces))
      return false;
    // An image of the same key as an earlier one has the same text (of a
    // length found within 40 characters then), and is decided as that one
    // was: listed, or known through a listed text then (still listed), or
    // left out with the array full (still full).
    if (holds(met, k)) continue;
    const size_t length = terms_length(im.w1);
    if (length + pieces > orbit_text_len) return false;
    met.push_back(k);
    bool known = false;
    for (int c = 2; c <= centrings && !known; ++c) {
      f3 t2;
      for (int i = 0; i < 3; ++i) t2[i] = frac1(im.t1[i] + spg.lattice_trans(i, c - 1));
      image_key k2;
      if (!key_within(keys, r, length, t2, k2)) return false;
      known = holds(listed, k2);
    }
    if (known || 1 + found.size() >= texts.size()) continue;  // never past the caller's array
    listed.push_back(k);
    found.push_back(im);
  }
  for (const image& f : found) get_symsymbr(real(f.w1), f.t1, texts[static_cast<size_t>(norb++)]);
  return true;
}

}  // namespace

void wyckoff_orbit(const spacegroup_record& spg, std::string_view pos, int32_t& norb,
                   std::span<std::string> texts) {
  for (std::string& t : texts) t.clear();
  norb = 0;
  if (kvx_base::trim_len(pos) == 0 || texts.empty()) return;
  norb = 1;
  {  // the text without its leading blanks, cut to 40, without trailing blanks
    std::string_view given = pos.substr(pos.find_first_not_of(' '));
    given = given.substr(0, std::min(given.size(), orbit_text_len));
    texts[0].assign(given.substr(0, static_cast<size_t>(kvx_base::trim_len(given))));
  }
  i3 w{};
  f3 t{};
  read_xsym(pos, 1, w, &t);
  err_symm = false;  // (a special position has no inverse; the message stays)
  const int n = std::min(spg.multip / std::max(spg.num_lattice, 1), static_cast<int>(spg.symop.size()));
  if (n < 2) return;
  if (!orbit_by_keys(spg, w, t, n, norb, texts)) orbit_by_texts(spg, w, t, n, norb, texts);
}

}  // namespace kvx_crystallographic_symmetry
