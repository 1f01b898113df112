// Operator algebra: application, comparison, products and inverses of
// operators, comparison of groups, and the orbits of Wyckoff positions.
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

// Texts of equal length are the same exactly when equal; of different
// lengths only when the longer ends in blanks.
bool same_orbit_text(const std::string& e, const std::string& s) {
  if (e.size() == s.size()) return e == s;
  return (e.size() > s.size() ? e.back() : s.back()) == ' ' && kvx_base::same_text(e, s);
}

// The positions of an orbit compared by the code of their texts.
//
// For an image whose rotation part W1 has integer entries from -64 to 63
// (and a tolerance that is not negative), the text that get_symsymbr writes
// is decided by W1 and, for each row, by the piece the translation adds at
// the end of that row:
// - a term is written for each entry that is not 0: "x", "-x", "+x" for 1
//   and -1, else the entry's whole-number text ("2", "+2", "-12") and the
//   letter; so the terms of a row, read back letter by letter, give the row;
// - the translation piece follows the last letter and holds no letter and no
//   comma: for a row with terms it is the translation's text when its size
//   exceeds 2.0e-4 and nothing otherwise; for a row of zeros it is the text
//   always, without a leading "+".
// Two such texts are therefore equal exactly when the rows are equal and the
// pieces are equal texts. The code of an image is W1 and one number per row
// naming its piece among the distinct piece texts met under the current
// tolerance; for W1 with entries -1, 0 and 1 only, the text itself is
// written from W1 and the piece texts (`write`). Texts longer than 40
// characters are cut to 40 in the orbit, which
// could make different codes equal texts: the codes are used only while
// every text compared is at most 40 characters long, and the given text
// (the first entry) only when it is itself the text its W and T give;
// otherwise the caller compares texts.
class orbit_codes {
 public:
  // The rotation part of a code: W1 packed (9 entries of 7 bits), the length
  // of the terms of the three rows (or, when `bound`, a length they never
  // exceed) and which rows are zeros.
  struct rotation_part {
    uint64_t a = 0;
    int length = 0;
    bool bound = false;
    bool zero[3] = {false, false, false};
  };

  // Sign, digits and letter of the term of a coefficient c (-64 to 63) at
  // index c + 64; none for 0.
  static constexpr std::array<uint8_t, 128> term_length = [] {
    std::array<uint8_t, 128> t{};
    for (int c = -64; c <= 63; ++c) {
      const int m = c < 0 ? -c : c;
      t[static_cast<size_t>(c + 64)] = static_cast<uint8_t>(c == 0 ? 0 : 2 + (m >= 2 ? 1 : 0) + (m >= 10 ? 1 : 0));
    }
    return t;
  }();

  // Starts a call: forgets the codes of an earlier call. The pieces are kept
  // while the tolerance stays the same (their texts depend on nothing else).
  void start(size_t images) {
    const float eps = kvx_math_general::epss;
    if (!(eps == pieces_eps_) || n_texts_ > 4096) {
      if (++piece_gen_ == 0) {  // wrapped: old slots could seem current
        for (piece_slot& p : pieces_) p.gen = 0;
        piece_gen_ = 1;
      }
      n_texts_ = 0;
      pieces_eps_ = eps;
    }
    ++gen_;
    size_t cap = 16;
    while (cap < 2 * images + 2) cap *= 2;
    if (codes_.size() < cap) codes_.assign(cap, code_slot{});
    code_mask_ = cap - 1;
  }

  // False when an entry leaves the range of the codes. With every entry from
  // -1 to 1 a row's terms take at most 6 characters, and the length is given
  // as the bound 2 + 3 * 6; `fits` works the exact length out when the bound
  // is not enough.
  static bool rotation(const i3& w1, rotation_part& r) {
    const int32_t* e = &w1[0][0];
    // Each entry plus 64 lies below 2^7 exactly when it is from -64 to 63,
    // and is then packed in 7 bits; each square (modulo 2^32) is 0 or 1
    // exactly when the entry is -1, 0 or 1.
    uint32_t out = 0, sq = 0;
    uint64_t a = 0;
#pragma GCC unroll 9
    for (int q = 0; q < 9; ++q) {
      const uint32_t u = static_cast<uint32_t>(e[q]);
      out |= u + 64u;
      sq |= u * u;
      a |= static_cast<uint64_t>(u + 64u) << (7 * q);
    }
    if ((out >> 7) != 0) return false;
    r.a = a;
    for (int i = 0; i < 3; ++i) r.zero[i] = (e[3 * i] | e[3 * i + 1] | e[3 * i + 2]) == 0;
    r.bound = (sq >> 1) == 0;
    r.length = r.bound ? 2 + 3 * 6 : terms_length(w1);
    return true;
  }

  // Whether a text of the given length (from `code`) stays within 40
  // characters; the exact length is worked out only when the bound exceeds it.
  static bool fits(const rotation_part& r, const i3& w1, int length) {
    if (length <= 40) return true;
    if (!r.bound) return false;
    return length - r.length + terms_length(w1) <= 40;
  }

  // The code of (W1, T) given W1's part, and the length of its text; false
  // when there are too many pieces.
  bool code(const rotation_part& r, const f3& t, uint64_t& b, int& length) {
    b = 0;
    length = r.length;
    for (int i = 0; i < 3; ++i) {
      const piece_slot* p = piece(t[static_cast<size_t>(i)]);
      if (p == nullptr) return false;
      const int z = r.zero[i] ? 1 : 0;
      b |= static_cast<uint64_t>(p->id[z]) << (16 * i);
      length += p->len[z];
    }
    return true;
  }

  // The entry of a code, added (not listed) when absent; `added` tells.
  bool* entry(uint64_t a, uint64_t b, bool& added) {
    for (size_t s = slot_of(a, b);; s = (s + 1) & code_mask_) {
      code_slot& c = codes_[s];
      if (c.gen != gen_) {
        c = code_slot{a, b, gen_, false};
        added = true;
        return &c.listed;
      }
      if (c.a == a && c.b == b) {
        added = false;
        return &c.listed;
      }
    }
  }

  // The text of a piece of a code: of row `row` of the translation part b.
  std::string_view piece_text(uint64_t b, int row) const {
    return texts_[static_cast<size_t>((b >> (16 * row)) & 0xFFFFu)];
  }

  // The text get_symsymbr writes for an image whose rotation part W1 has
  // entries -1, 0 and 1 only (`bound`), from W1 and the pieces of its code b:
  // per row the terms ("x", "-x", "+x", the "+" that would lead the row left
  // out) and the row's piece.
  void write(const i3& w1, uint64_t b, std::string& text) const {
    char buf[3 * (sizeof(unit_row::text) + 25) + 2];
    size_t len = 0;
    for (int i = 0; i < 3; ++i) {
      if (i > 0) buf[len++] = ',';
      const auto& row = w1[static_cast<size_t>(i)];
      const unit_row& u = unit_rows[static_cast<size_t>(9 * (row[0] + 1) + 3 * (row[1] + 1) + (row[2] + 1))];
      std::memcpy(buf + len, u.text, sizeof u.text);
      len += u.len;
      const std::string_view p = piece_text(b, i);
      std::memcpy(buf + len, p.data(), p.size());  // (a fraction's text: at most 25 characters)
      len += p.size();
    }
    text.assign(buf, len);
  }

  // Whether a code is listed.
  bool listed(uint64_t a, uint64_t b) const {
    for (size_t s = slot_of(a, b);; s = (s + 1) & code_mask_) {
      const code_slot& c = codes_[s];
      if (c.gen != gen_) return false;
      if (c.a == a && c.b == b) return c.listed;
    }
  }

 private:
  // The characters of the terms of W1 (entries from -64 to 63) and the two
  // commas: each term its sign, its digits and its letter; the first term of
  // a row goes without the sign of a positive coefficient.
  static int terms_length(const i3& w1) {
    int length = 2;
    for (const auto& row : w1) {
      const int32_t first = row[0] != 0 ? row[0] : row[1] != 0 ? row[1] : row[2];
      length += term_length[static_cast<size_t>(row[0] + 64)] + term_length[static_cast<size_t>(row[1] + 64)] +
                term_length[static_cast<size_t>(row[2] + 64)] - (first > 0 ? 1 : 0);
    }
    return length;
  }

  struct piece_slot {
    uint32_t bits = 0;
    uint32_t gen = 0;
    uint16_t id[2] = {0, 0};  // after terms; in a row of zeros
    uint8_t len[2] = {0, 0};
  };
  struct code_slot {
    uint64_t a = 0, b = 0;
    uint64_t gen = 0;
    bool listed = false;
  };

  size_t slot_of(uint64_t a, uint64_t b) const {
    const uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h >> 40) & code_mask_;
  }

  // The pieces a translation t adds, as get_symsymbr writes them: after the
  // terms of a row (their sum is at least 1), the text without blanks when
  // |t| exceeds 2.0e-4, else nothing; in a row of zeros (sum 0), the text
  // always, without a leading "+". Held in 256 slots by the bits of t.
  const piece_slot* piece(float t) {
    uint32_t bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    piece_slot& p = pieces_[(bits * 0x9E3779B1u) >> 24];
    if (p.gen == piece_gen_ && p.bits == bits) [[likely]]
      return &p;
    return fill(p, t, bits);
  }

  [[gnu::noinline]] const piece_slot* fill(piece_slot& p, float t, uint32_t bits) {
    const std::string& ts = fraction_2dig_ref(t);
    std::string with;
    for (char ch : ts)
      if (ch != ' ') with += ch;
    std::string alone = with;
    if (!alone.empty() && alone[0] == '+') alone.erase(0, 1);
    if (!(std::fabs(t) > 2.0e-4f)) with.clear();
    int i0 = 0, i1 = 0;
    if (!intern(with, i0) || !intern(alone, i1)) return nullptr;
    p.bits = bits;
    p.gen = piece_gen_;
    p.id[0] = static_cast<uint16_t>(i0);
    p.id[1] = static_cast<uint16_t>(i1);
    p.len[0] = static_cast<uint8_t>(std::min<size_t>(with.size(), 255));
    p.len[1] = static_cast<uint8_t>(std::min<size_t>(alone.size(), 255));
    return &p;
  }

  // The number of a piece text among those met since the pieces were reset.
  bool intern(const std::string& text, int& id) {
    for (size_t k = 0; k < n_texts_; ++k)
      if (texts_[k] == text) {
        id = static_cast<int>(k);
        return true;
      }
    if (n_texts_ >= 65535) return false;
    if (texts_.size() <= n_texts_) texts_.emplace_back();
    texts_[n_texts_] = text;
    id = static_cast<int>(n_texts_++);
    return true;
  }

  uint64_t gen_ = 0;
  uint32_t piece_gen_ = 0;
  float pieces_eps_ = -1.0f;
  std::array<piece_slot, 256> pieces_{};
  std::vector<std::string> texts_;
  size_t n_texts_ = 0;
  std::vector<code_slot> codes_;
  size_t code_mask_ = 0;
};

// A position text as read_xsym reads it, and whether the text (its leading
// blanks dropped, cut to 40) is the very text get_symsymbr writes for the
// position, found under the tolerance whose bits are `eps_bits`.
struct read_position {
  i3 w{};
  f3 t{};
  bool err = false;   // err_symm and err_symm_mess as read_xsym leaves them
  std::string mess;
  uint32_t eps_bits = 0;
  int8_t as_written = -1;  // 1 yes, 0 no, -1 not known
};

// Builds read the same few position texts of the Wyckoff table again and
// again. Their readings are kept per thread, keyed by the text itself (not
// by where it came from), so a changed table only brings new keys; what
// read_xsym reads and the error pair it leaves depend on the text alone, and
// `as_written` is used only under the tolerance it was found for. At most
// `capacity` texts of at most 40 characters are kept; when full, all are
// dropped.
class position_memo {
 public:
  // The reading of pos, with err_symm and err_symm_mess left exactly as
  // read_xsym(pos, 1, w, &t) leaves them.
  read_position& read(std::string_view pos) {
    if (pos.size() > max_key) return read_into(pos, scratch_);
    size_t s = hash(pos) & (slots_.size() - 1);
    for (; slots_[s] != 0; s = (s + 1) & (slots_.size() - 1)) {
      entry& e = entries_[slots_[s] - 1u];
      if (e.key_len == pos.size() && std::memcmp(e.key, pos.data(), pos.size()) == 0) {
        err_symm = e.r.err;
        if (e.r.err) err_symm_mess = e.r.mess;
        else err_symm_mess.clear();
        return e.r;
      }
    }
    if (used_ == capacity) {  // full: start again
      slots_.fill(0);
      used_ = 0;
      return read(pos);
    }
    if (entries_.size() <= used_) entries_.emplace_back();
    entry& e = entries_[used_++];
    slots_[s] = static_cast<uint16_t>(used_);
    e.key_len = static_cast<uint8_t>(pos.size());
    std::memcpy(e.key, pos.data(), pos.size());
    return read_into(pos, e.r);
  }

 private:
  static constexpr size_t max_key = 40;
  static constexpr size_t capacity = 512;
  struct entry {
    char key[max_key];
    uint8_t key_len = 0;
    read_position r;
  };

  static uint32_t hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 15);
  }

  static read_position& read_into(std::string_view pos, read_position& r) {
    read_xsym(pos, 1, r.w, &r.t);
    r.err = err_symm;
    r.mess = err_symm_mess;
    r.as_written = -1;
    return r;
  }

  std::array<uint16_t, 2 * capacity> slots_{};  // entry number + 1; 0 free
  std::vector<entry> entries_;
  size_t used_ = 0;
  read_position scratch_;
};

// The orbit by the codes of its texts, with the same result as by the texts
// themselves (see orbit_codes); false, with nothing changed, where the codes
// do not apply. pos holds the given position (whether its text is as written
// is found here when not known), n the operators of the first block,
// texts(1) holds the given text and norb is 1.
bool orbit_by_codes(const spacegroup_record& spg, read_position& pos, int n, int32_t& norb,
                    std::span<std::string> texts) {
  const i3& w = pos.w;
  const f3& t = pos.t;
  if (!(kvx_math_general::epss >= 0.0f)) return false;
  // With entries from -1024 to 1023 every product and sum of an image
  // rotation is an integer below 2^24 in size, formed exactly in integers and
  // in single precision alike (the text path's two ways); W or an operator
  // with a larger entry that takes part hands the orbit to the text path.
  // Each entry plus 1024 lies below 2^11 exactly when it is in range.
  auto large = [](const i3& m) {
    const int32_t* e = &m[0][0];
    uint32_t out = 0;
#pragma GCC unroll 9
    for (int q = 0; q < 9; ++q) out |= static_cast<uint32_t>(e[q]) + 1024u;
    return (out >> 11) != 0;
  };
  if (large(w)) return false;
  thread_local orbit_codes codes;
  thread_local std::string work;
  codes.start(static_cast<size_t>(n));
  orbit_codes::rotation_part r;
  uint64_t b = 0;
  int length = 0;
  // The given text takes part only as the text its W and T give.
  if (!orbit_codes::rotation(w, r) || !codes.code(r, t, b, length) || !orbit_codes::fits(r, w, length))
    return false;
  mat3<float> wf{};
  // The given text and the text get_symsymbr writes depend on the position's
  // text and the tolerance alone.
  uint32_t eps_bits = 0;
  std::memcpy(&eps_bits, &kvx_math_general::epss, sizeof eps_bits);
  if (pos.as_written < 0 || pos.eps_bits != eps_bits) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) wf[i][j] = static_cast<float>(w[i][j]);
    get_symsymbr(wf, t, work);
    pos.as_written = same_orbit_text(texts[0], work) ? 1 : 0;
    pos.eps_bits = eps_bits;
  }
  if (pos.as_written == 0) return false;
  bool added = false;
  *codes.entry(r.a, b, added) = true;

  struct found {
    i3 w1;
    f3 t1;
    uint64_t b;  // the translation part of the code
    bool units;  // every entry of w1 is -1, 0 or 1
  };
  thread_local std::vector<found> list;
  list.clear();
  // R*W in integers from the entries of W that are not 0 (the others add 0).
  struct w_entry {
    int m, j;
    uint32_t value;
  };
  w_entry w_used[9];
  int n_w = 0;
  for (int m = 0; m < 3; ++m)
    for (int j = 0; j < 3; ++j)
      if (w[m][j] != 0) w_used[n_w++] = {m, j, static_cast<uint32_t>(w[m][j])};
  // R*t is summed in single precision from +0, so no partial sum is ever -0
  // (x + y is -0 only for two -0); a term of a zero in t is +0 or -0 and
  // leaves every partial sum as it is, and is skipped.
  int t_used[3];
  int n_t = 0;
  for (int j = 0; j < 3; ++j)
    if (t[j] != 0.0f) t_used[n_t++] = j;
  const int room = static_cast<int>(texts.size());
  const int centrings = std::min(spg.num_lattice, spg.lattice_trans.cols());
  for (int k = 2; k <= n; ++k) {
    const symop_record& op = spg.symop[static_cast<size_t>(k - 1)];
    // Only the entries of R that meet an entry of W that is not 0 take part
    // in R*W, in either of the text path's ways (a term of a 0 in W is +0 or
    // -0 in single precision and leaves every sum as it is), so only they
    // are held to the range. The sums are formed modulo 2^32 and used only
    // when those entries are in range, where they are exact.
    uint32_t out = 0;
    i3 w1{};
    for (int q = 0; q < n_w; ++q) {
      const w_entry& x = w_used[q];
      for (int i = 0; i < 3; ++i) {
        const uint32_t e = static_cast<uint32_t>(op.rot[i][x.m]);
        out |= e + 1024u;
        w1[i][x.j] = static_cast<int32_t>(static_cast<uint32_t>(w1[i][x.j]) + e * x.value);
      }
    }
    if ((out >> 11) != 0) return false;
    f3 t1;
    for (int i = 0; i < 3; ++i) {
      float s = 0.0f;  // mul(op.rot, t) without the terms of a zero in t
      for (int q = 0; q < n_t; ++q) s += static_cast<float>(op.rot[i][t_used[q]]) * t[t_used[q]];
      t1[i] = frac1(s + op.tr[i]);
    }
    if (!orbit_codes::rotation(w1, r) || !codes.code(r, t1, b, length) || !orbit_codes::fits(r, w1, length))
      return false;
    // An image of the same code as an earlier one has the same text: that
    // one was listed, or known through a listed text then (still listed),
    // or left out with the array full (still full).
    bool* listed = codes.entry(r.a, b, added);
    if (!added) continue;
    bool known = false;
    for (int c = 2; c <= centrings && !known; ++c) {
      f3 t2;
      for (int i = 0; i < 3; ++i) t2[i] = frac1(t1[i] + spg.lattice_trans(i, c - 1));
      uint64_t b2 = 0;
      if (!codes.code(r, t2, b2, length) || !orbit_codes::fits(r, w1, length)) return false;
      known = codes.listed(r.a, b2);
    }
    if (known) continue;
    if (1 + static_cast<int>(list.size()) >= room) continue;  // never past the caller's array
    list.push_back({w1, t1, b, r.bound});
    *listed = true;
  }
  for (const found& f : list) {
    if (f.units) {
      codes.write(f.w1, f.b, texts[static_cast<size_t>(norb)]);
    } else {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) wf[i][j] = static_cast<float>(f.w1[i][j]);
      get_symsymbr(wf, f.t1, texts[static_cast<size_t>(norb)]);
    }
    ++norb;
  }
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
    given = given.substr(0, std::min<size_t>(given.size(), 40));
    texts[0].assign(given.substr(0, static_cast<size_t>(kvx_base::trim_len(given))));
  }
  thread_local position_memo memo;
  read_position& rp = memo.read(pos);
  const i3 w = rp.w;
  const f3 t = rp.t;
  err_symm = false;
  const int nl = spg.num_lattice < 1 ? 1 : spg.num_lattice;
  const int n = std::min(spg.multip / nl, static_cast<int>(spg.symop.size()));
  if (n < 2) return;
  if (orbit_by_codes(spg, rp, n, norb, texts)) return;
  auto listed = [&](const std::string& s) {
    for (int k = 0; k < norb; ++k)
      if (same_orbit_text(texts[static_cast<size_t>(k)], s)) return true;
    return false;
  };
  // An image equal bit for bit to an earlier one has the same text, and
  // after the earlier one was treated its text, or the text of one of its
  // centring images, is in the list: it is passed over without its texts.
  // Likewise a centring image equal bit for bit to an earlier image whose
  // own text went into the list (or was found there) has a listed text.
  struct image {
    uint64_t key;  // a hash of the bits, compared first
    std::array<uint32_t, 12> bits;
    bool own_text_listed;
  };
  std::vector<image> seen;
  seen.reserve(static_cast<size_t>(n));
  auto make_image = [](const mat3<float>& w1, const f3& t1) {
    image im{};
    std::memcpy(im.bits.data(), &w1, sizeof w1);
    std::memcpy(im.bits.data() + 9, &t1, sizeof t1);
    uint64_t h = 0;
    for (uint32_t b : im.bits) h = h * 31u + b;
    im.key = h;
    return im;
  };
  auto find_seen = [&seen](const image& im) -> image* {
    for (image& e : seen) {
      if (e.key != im.key) continue;
      bool same = true;
      for (size_t q = 0; q < 12; ++q) same = same && e.bits[q] == im.bits[q];
      if (same) return &e;
    }
    return nullptr;
  };
  std::string symb, symb2;
  // With entries below 1024 every product and sum of the rotation of an
  // image is an integer that single precision holds exactly, so it is formed
  // in integers (the sum of single-precision terms from +0 is never -0).
  // A column of zeros in w gives a column of +0 in every image.
  auto out_of_range = [](int32_t x) { return static_cast<uint32_t>(x) + 1023u > 2046u ? 1u : 0u; };
  uint32_t big_w = 0;
  for (const auto& row : w)
    for (int32_t x : row) big_w |= out_of_range(x);
  bool column_used[3];
  for (int j = 0; j < 3; ++j) column_used[j] = w[0][j] != 0 || w[1][j] != 0 || w[2][j] != 0;
  for (int k = 2; k <= n; ++k) {
    const symop_record& op = spg.symop[static_cast<size_t>(k - 1)];
    mat3<float> w1{};
    uint32_t big = big_w;
    for (const auto& row : op.rot)
      for (int32_t x : row) big |= out_of_range(x);
    if (big == 0) {
      for (int j = 0; j < 3; ++j) {
        if (!column_used[j]) continue;
        for (int i = 0; i < 3; ++i)
          w1[i][j] = static_cast<float>(op.rot[i][0] * w[0][j] + op.rot[i][1] * w[1][j] + op.rot[i][2] * w[2][j]);
      }
    } else {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          float s = 0.0f;
          for (int m = 0; m < 3; ++m) s += static_cast<float>(op.rot[i][m]) * static_cast<float>(w[m][j]);
          w1[i][j] = s;
        }
    }
    f3 t1 = mul(op.rot, t);
    for (int i = 0; i < 3; ++i) t1[i] = frac1(t1[i] + op.tr[i]);
    const image im = make_image(w1, t1);
    if (find_seen(im)) continue;
    seen.push_back(im);
    const size_t mine = seen.size() - 1;  // (the list does not grow again before its last use)
    get_symsymbr(w1, t1, symb);
    if (symb.size() > 40) symb.resize(40);
    if (listed(symb)) {
      seen[mine].own_text_listed = true;
      continue;
    }
    bool known = false;
    for (int c = 2; c <= spg.num_lattice && c <= spg.lattice_trans.cols() && !known; ++c) {
      f3 t2;
      for (int i = 0; i < 3; ++i) t2[i] = frac1(t1[i] + spg.lattice_trans(i, c - 1));
      const image* e = find_seen(make_image(w1, t2));
      if (e && e->own_text_listed) {
        known = true;
        continue;
      }
      get_symsymbr(w1, t2, symb2);
      if (symb2.size() > 40) symb2.resize(40);
      known = listed(symb2);
    }
    if (known) continue;
    if (norb >= static_cast<int>(texts.size())) continue;  // never past the caller's array
    texts[static_cast<size_t>(norb)] = left(symb);
    ++norb;
    seen[mine].own_text_listed = true;
  }
}

}  // namespace kvx_crystallographic_symmetry
