// Operator algebra: application, comparison, products and inverses of
// operators, comparison of groups, and the orbits of Wyckoff positions.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

void wyckoff_orbit(const spacegroup_record& spg, std::string_view pos, int32_t& norb,
                   std::span<std::string> texts) {
  for (std::string& t : texts) t.clear();
  norb = 0;
  if (kvx_base::trim_len(pos) == 0 || texts.empty()) return;
  norb = 1;
  texts[0] = cut(left(pos), 40);
  i3 w{};
  f3 t{};
  read_xsym(pos, 1, w, &t);
  err_symm = false;
  const int nl = spg.num_lattice < 1 ? 1 : spg.num_lattice;
  const int n = std::min(spg.multip / nl, static_cast<int>(spg.symop.size()));
  if (n < 2) return;
  // Texts of equal length are the same exactly when equal; of different
  // lengths only when the longer ends in blanks.
  auto listed = [&](const std::string& s) {
    for (int k = 0; k < norb; ++k) {
      const std::string& e = texts[static_cast<size_t>(k)];
      if (e.size() == s.size()) {
        if (e == s) return true;
      } else if ((e.size() > s.size() ? e.back() : s.back()) == ' ' && kvx_base::same_text(e, s)) {
        return true;
      }
    }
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
