// Symbols of operators and groups: the geometric symbol of one operator, the
// generalized Hall symbol of generator texts, and the Hall symbol of a built
// group with its settings-table look-up.
#include <cmath>

#include "KVX_Base/format.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

// ------------------------------------------------------------ geometric symbols

void get_string_resolv(const vec3<float>& particular, const vec3<float>& coefficients,
                       const vec3<int32_t>& free_index, std::string& text) {
  // Works on a copy because the coefficients may be rescaled below. The free parameter can take
  // any value, so multiplying every coefficient by the same factor describes the same line or
  // plane: (1/2, 1, 0) becomes (1, 2, 0). The loop stops at the first half it finds, so the
  // doubling happens at most once.
  f3 c = coefficients;
  for (int i = 0; i < 3; ++i) {
    if (fraction_2dig(c[i]).find("1/2") != std::string::npos) {
      for (float& x : c) x *= 2.0f;
      break;
    }
  }
  std::string out;
  for (int j = 0; j < 3; ++j) {
    const float p = particular[j];
    // A coordinate that does not vary shows its constant alone, without a leading plus. This
    // branch is also the one vector_text relies on, since it passes zero coefficients for all
    // three coordinates.
    if (std::fabs(c[j]) <= 0.0002f) {
      std::string s = fraction_2dig(p);
      if (!s.empty() && s[0] == '+') s.erase(0, 1);
      out += s;
    } else {
      std::string s = fraction_2dig(c[j]);
      // A coefficient of one is not written, only its minus. The test is on the value and not on
      // the text, because "+1/3" also starts with "+1" and must keep its digits.
      if (std::fabs(std::fabs(c[j]) - 1.0f) <= 0.0002f) {
        if (s.rfind("+1", 0) == 0) s.erase(0, 2);
        if (s.rfind("-1", 0) == 0) s.erase(1, 1);
      } else if (!s.empty() && s[0] == '+') {
        s.erase(0, 1);
      }
      const int k = free_index[j];
      if (k >= 1 && k <= 3) s += "xyz"[k - 1];
      // The constant keeps its sign here, since it follows a letter: x with 1/4 gives "x+1/4".
      if (p != 0.0f) s += fraction_2dig(p);
      out += s;
    }
    if (j < 2) out += ", ";
  }
  text = packed(out);
}

namespace {

// A solution set of a linear system: coordinate i is p[i] plus c[i] times the free coordinate
// numbered k[i]. k counts from 1, and a value outside 1 to 3 means that no free coordinate enters.
struct fixed_set {
  f3 p{}, c{};
  vec3<int32_t> k{};
};

fixed_set solve(const i3& m, const f3& b) {
  fixed_set s;
  resolv_sist(m, b, s.p, s.c, s.k);
  return s;
}

std::string set_text(const fixed_set& s) {
  std::string t;
  get_string_resolv(s.p, s.c, s.k, t);
  return t;
}

// With zero coefficients each coordinate takes the constant branch of get_string_resolv, so a
// plain vector is spelled in the same style as a location.
std::string vector_text(const f3& v) {
  std::string t;
  get_string_resolv(v, f3{}, vec3<int32_t>{}, t);
  return t;
}

// A point x stays fixed under the operator when Wx + t = x, that is (W - I)x = -t. This is why the
// callers pair this matrix with a negated translation.
i3 minus_identity(const i3& w) {
  i3 m = w;
  for (int i = 0; i < 3; ++i) m[i][i] -= 1;
  return m;
}

f3 p2_kept{};  // the off-axis point of the previous call (degenerate case)

// Finds the sense of rotation from the sign of a determinant: two points of the axis, a point off
// it and the image of that point. For a four-fold x' = -y, y' = x along z, p1 is (0, 0, 1), p2
// ends as (0.5, 1, 1.5) and its image is (-1, 0.5, 1.5). The determinant is 0.25 + 1 = 1.25, so
// the result is '+'.
char sense(const i3& w, const f3& t, const fixed_set& line, bool proper) {
  f3 p0 = {0.0f, 0.0f, 0.0f}, p1 = {1.0f, 1.0f, 1.0f};
  // Gives two points of the line, the free coordinate starting at 0 for p0 and at 1 for p1. The
  // coordinates are overwritten in place, so a later one reads the values already written.
  for (f3* pt : {&p0, &p1}) {
    f3& q = *pt;
    for (int i = 0; i < 3; ++i) {
      const int k = line.k[i];
      if (k < 1 || k > 3) q[i] = line.p[i];
      else q[i] = line.p[i] + line.c[i] * q[static_cast<size_t>(k - 1)];
    }
  }
  f3 p2 = p2_kept;
  // Chooses p2 with a zero dot product with p1, dividing by the first positive component of p1.
  // For p1 = (1, 1, 1) this gives p2 = (-1.2, 0.7, 0.5), whose components add up to zero.
  if (p1[0] > 0.0f) {
    p2[2] = 0.5f * p1[2];
    p2[1] = 0.7f * p1[1];
    p2[0] = -(p2[1] * p1[1] + p2[2] * p1[2]) / p1[0];
  } else if (p1[1] > 0.0f) {
    p2[0] = 0.5f * p1[0];
    p2[2] = 0.7f * p1[2];
    p2[1] = -(p2[0] * p1[0] + p2[2] * p1[2]) / p1[1];
  } else if (p1[2] > 0.0f) {
    p2[0] = 0.5f * p1[0];
    p2[1] = 0.7f * p1[1];
    p2[2] = -(p2[0] * p1[0] + p2[1] * p1[1]) / p1[2];
  }
  // A coordinate equal to that of p0 is moved away by an amount that differs per axis. For an axis
  // along z through the origin the step above leaves p2 at zero, and this makes it (0.5, 1, 1.5);
  // without it the determinant would vanish.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p2[i] - p0[i]) <= 0.0002f) p2[i] = p2[i] * p2[i] + static_cast<float>(i + 1) / 2.0f;
  p2_kept = p2;
  const f3 wp = mul(w, p2);
  const f3 p3 = {wp[0] + t[0], wp[1] + t[1], wp[2] + t[2]};
  mat3<float> ww{};
  for (int j = 0; j < 3; ++j) {
    ww[0][j] = p1[j] - p0[j];
    ww[1][j] = p2[j] - p0[j];
    ww[2][j] = p3[j] - p0[j];
  }
  const float d = determ_r(ww);
  // A rotoinversion also sends the image through a point to the opposite side, which reverses the
  // sign of the determinant, so the sign is read the other way round.
  if (proper) return d > 0.0f ? '+' : '-';
  return d > 0.0f ? '-' : '+';
}

std::string order_text(int k) { return left(kvx_base::fmt_i(k, 2)); }

bool near3(const f3& g, float a, float b, float c) {
  return std::fabs(g[0] - a) <= 0.0002f && std::fabs(g[1] - b) <= 0.0002f &&
         std::fabs(g[2] - c) <= 0.0002f;
}

}  // namespace

// Branches on the signed order K of the rotation part. Each kind splits the translation into an
// intrinsic part, which is a glide or screw vector, and a remainder that only shifts the element;
// the remainder goes into (W - I)x = -t to find where the element lies. An order without a case
// leaves the symbol empty, which get_gensymb_from_gener tests for.
void symmetry_symbol_str(const mat3<int32_t>& rotation, const vec3<float>& translation,
                         std::string& symbol) {
  symbol.clear();
  const int K = axes_rotation(rotation);
  const f3 t = translation;
  init_err_symm();
  const i3& w = rotation;
  const f3 mt = {-t[0], -t[1], -t[2]};
  switch (K) {
    case 1:
      if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) <= 0.0006f) symbol = "1";
      else symbol = "t (" + vector_text(t) + ")";
      break;
    case -1:
      // The inversion x' = -x + t fixes the point t/2, so a translation of (1/2, 0, 0) puts the
      // centre at 1/4, 0, 0.
      symbol = "-1 " + vector_text({t[0] / 2.0f, t[1] / 2.0f, t[2] / 2.0f});
      break;
    case -2: {
      // Applying a reflection twice gives the pure translation Wt + t, so half of it is the glide
      // vector, and zero means a true mirror. With y reversed and t = (0, 1/2, 1/2), h is (0, 0,
      // 1) and g is (0, 0, 1/2), a c glide. The remaining (0, 1/2, 0) puts the plane at y = 1/4.
      f3 h = mul(w, t);
      for (int i = 0; i < 3; ++i) h[i] += t[i];
      if (std::fabs(h[0]) <= 0.0002f && std::fabs(h[1]) <= 0.0002f && std::fabs(h[2]) <= 0.0002f) {
        symbol = "m " + set_text(solve(minus_identity(w), mt));
        break;
      }
      const f3 g = {h[0] / 2.0f, h[1] / 2.0f, h[2] / 2.0f};
      const fixed_set loc = solve(minus_identity(w), {-(t[0] - g[0]), -(t[1] - g[1]), -(t[2] - g[2])});
      // The tests run from general to special and a later match replaces an earlier one, so their
      // order matters; 'g' stays when no listed vector fits.
      char l = 'g';
      if (near3(g, 0.5f, 0, 0)) l = 'a';
      if (near3(g, 0, 0.5f, 0)) l = 'b';
      if (near3(g, 0, 0, 0.5f)) l = 'c';
      if (near3(g, 0.5f, 0.5f, 0) || near3(g, 0, 0.5f, 0.5f) || near3(g, 0.5f, 0, 0.5f) ||
          near3(g, 0.5f, 0.5f, 0.5f) || near3(g, -0.5f, 0.5f, 0.5f) || near3(g, 0.5f, -0.5f, 0.5f) ||
          near3(g, 0.5f, 0.5f, -0.5f))
        l = 'n';
      f3 r;
      for (int i = 0; i < 3; ++i) {
        // Brings each component into the range above -1/2 up to 1/2, so that quarter glides
        // differing by whole cells compare equal. Adding 10 keeps the value positive for trunc:
        // 3/4 gives 10.75, then 0.75, then -0.25.
        const float v = g[i] + 10.0f;
        r[i] = v - std::trunc(v);
        if (r[i] > 0.5f) r[i] -= 1.0f;
      }
      const float q = 0.25f;
      bool dd = near3(r, q, q, 0) || near3(r, q, -q, 0) || near3(r, 0, q, q) || near3(r, 0, q, -q) ||
                near3(r, q, 0, q) || near3(r, -q, 0, q);
      if (std::fabs(std::fabs(r[0]) - q) <= 0.0002f && std::fabs(std::fabs(r[1]) - q) <= 0.0002f &&
          std::fabs(std::fabs(r[2]) - q) <= 0.0002f && !near3(r, -q, -q, -q))
        dd = true;
      if (dd) l = 'd';
      // The letters a, b and c already tell the glide vector, so it is written in brackets only
      // for the others. get_gensymb_from_gener looks for that closing bracket.
      if (l == 'a' || l == 'b' || l == 'c') symbol = std::string(1, l) + " " + set_text(loc);
      else symbol = std::string(1, l) + " (" + vector_text(g) + ") " + set_text(loc);
      break;
    }
    case 2:
    case 3:
    case 4:
    case 6: {
      // Sums t + Wt + ... up to the power K - 1, which is the translation left after K
      // applications. One K-th of it is the screw vector. For a two-fold along z with t = (1/2, 0,
      // 1/2) the sum is (0, 0, 1), the screw part is (0, 0, 1/2), and the remaining (1/2, 0, 0)
      // puts the axis at x = 1/4.
      f3 s = t;
      i3 p = identity3();
      for (int k = 1; k < K; ++k) {
        p = mul(p, w);
        const f3 pt = mul(p, t);
        for (int i = 0; i < 3; ++i) s[i] += pt[i];
      }
      const bool pure = std::fabs(s[0]) <= 0.0002f && std::fabs(s[1]) <= 0.0002f && std::fabs(s[2]) <= 0.0002f;
      const float inv = 1.0f / static_cast<float>(K);
      const f3 g = {s[0] * inv, s[1] * inv, s[2] * inv};
      const fixed_set loc = pure ? solve(minus_identity(w), mt)
                                 : solve(minus_identity(w), {-(t[0] - g[0]), -(t[1] - g[1]), -(t[2] - g[2])});
      symbol = order_text(K);
      // A half turn is the same in both directions, so a two-fold gets no sense sign.
      if (K != 2) symbol += sense(w, t, loc, true);
      if (pure) symbol += " " + set_text(loc);
      else symbol += " (" + vector_text(g) + ") " + set_text(loc);
      break;
    }
    case -3:
    case -4:
    case -6: {
      // A rotoinversion of these orders fixes a single point and not a line. The point comes from
      // the operator itself, the axis from its square, which is a proper rotation about the same
      // axis with translation Wt + t. The symbol gives the axis first and the point after the
      // semicolon.
      const fixed_set q = solve(minus_identity(w), mt);
      const i3 w2 = mul(w, w);
      const f3 wt = mul(w, t);
      const fixed_set axis = solve(minus_identity(w2), {-(wt[0] + t[0]), -(wt[1] + t[1]), -(wt[2] + t[2])});
      symbol = order_text(K) + sense(w, t, axis, false) + " " + set_text(axis) + "; " + vector_text(q.p);
      break;
    }
    default:
      break;
  }
  init_err_symm();
}

void symmetry_symbol_op(const symop_record& op, std::string& symbol) {
  symmetry_symbol_str(op.rot, op.tr, symbol);
}

namespace {
// These outlive a call, so whatever read_xsym leaves unwritten keeps its value from the previous
// text.
i3 xyz_s{};
f3 xyz_t{};
}  // namespace

void symmetry_symbol_xyz(std::string_view text, std::string& symbol) {
  read_xsym(text, 1, xyz_s, &xyz_t);
  symmetry_symbol_str(xyz_s, xyz_t, symbol);
}

// ------------------------------------------------------------ generalized Hall

void get_gensymb_from_gener(std::span<const std::string> generators, int32_t count,
                            std::string& symbol) {
  // Sorts the generators by kind before writing: pure translations settle the lattice letter, the
  // first inversion becomes a leading minus or a trailing "-1" term, and the rest are written in
  // their given order. An operator already used is overwritten with the zero matrix, which the
  // writing loop skips. An empty list or a count of zero gives an empty symbol.
  symbol.clear();
  if (count <= 0 || generators.empty()) return;
  const int n = std::min<int>(count, static_cast<int>(generators.size()));
  // A lattice code stands alone as the first text.
  static const char* codes[] = {"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P",
                                "I",  "A",  "B",  "C",  "R",  "F",  "P",  "Z"};
  // The whole text must equal a code, in either case, so an operator text such as "x,y,z" is never
  // taken for one. When a code is found, reading of operators starts at the second text.
  const std::string first = kvx_base::upper(kvx_base::trimmed(left(generators[0])));
  std::string code;
  for (const char* c : codes)
    if (first == c) code = c;
  std::string latsymb = "P";
  int from = 0;
  if (!code.empty()) {
    from = 1;
    if (code.size() == 1) latsymb = code;
  }
  std::vector<i3> ss;
  std::vector<f3> ts;
  for (int k = from; k < n; ++k) {
    i3 r{};
    f3 t{};
    read_xsym(generators[static_cast<size_t>(k)], 1, r, &t);
    ss.push_back(r);
    ts.push_back(grid_values(t));
  }
  const i3 I = identity3(), mI = neg(I);
  // Without a code the lattice is derived from the generators whose rotation is the identity. The
  // array has at least as many columns as there are generators, so nc cannot run past it.
  if (code.empty()) {
    Mat<float> latc(3, std::max<int>(192, static_cast<int>(ss.size())), 0.0f);
    int32_t nc = 0;
    for (size_t k = 0; k < ss.size(); ++k) {
      if (ss[k] != I) continue;
      for (int i = 0; i < 3; ++i) latc(i, nc) = ts[k][static_cast<size_t>(i)];
      ++nc;
      ss[k] = i3{};
    }
    if (nc > 0) {
      std::string l;
      get_centring_vectors(nc, latc, l);
      latsymb = kvx_base::trimmed(l);
    }
  }
  // Only the first inversion is taken out; a further one stays in the list and is written like any
  // other operator.
  bool inversion = false;
  f3 tc{};
  for (size_t k = 0; k < ss.size(); ++k) {
    if (ss[k] == mI) {
      inversion = true;
      tc = ts[k];
      ss[k] = i3{};
      break;
    }
  }
  std::string centr;
  const std::string lattice_part = code.empty() ? latsymb : code;
  if (!inversion) {
    // A centre at the origin is shown by a minus before the lattice letter. Elsewhere its
    // position, half of the translation, follows the operators: a translation of (1/2, 1/2, 1/2)
    // is written as -1 with quarters.
    symbol = lattice_part;
  } else if (std::fabs(tc[0]) + std::fabs(tc[1]) + std::fabs(tc[2]) < 0.0002f) {
    symbol = "-" + latsymb;
  } else {
    for (float& x : tc) x /= 2.0f;
    centr = cut("-1" + frac_trans_2dig(tc), 20);
    symbol = lattice_part;
  }
  for (size_t k = 0; k < ss.size(); ++k) {
    if (is_zero(ss[k])) continue;
    std::string gs;
    symmetry_symbol_str(ss[k], ts[k], gs);
    gs = cut(gs, 40);
    if (kvx_base::trimmed(gs).empty()) {
      // No symbol came back, so the bare signed order followed by "[]" stands in for it.
      gs = left(kvx_base::fmt_i(axes_rotation(ss[k]), 12)) + "[]";
    } else if (gs.find(')') != std::string::npos) {
      // Keeps the order or glide letter and its vector but drops the location, and the plus of the
      // sense too, while a minus stays. "4+ (0,0,1/2) 0,0,z" is reduced to 4 and its vector; in
      // the other branch "4+ 0,0,z" becomes "4".
      gs = gs.substr(0, gs.find(')') + 1);
      const size_t plus = gs.find('+');
      if (plus != std::string::npos) gs[plus] = ' ';
      gs = packed(gs);
    } else {
      gs = gs.substr(0, gs.find(' '));
      const size_t plus = gs.find('+');
      if (plus != std::string::npos) gs = gs.substr(0, plus);
    }
    symbol = kvx_base::trimmed(symbol) + " " + kvx_base::trimmed(gs);
  }
  symbol = kvx_base::trimmed(kvx_base::trimmed(symbol) + " " + kvx_base::trimmed(centr));
}

// ------------------------------------------------------------ Hall symbol

namespace {

// One generator of a Hall symbol. The order is negative for a rotoinversion, and a blank axis code
// means none was found. axes2 never reaches the written text; order_generators uses it to decide
// between two diagonal two-folds. tras is the translation code written last.
struct generador {
  int order = 0;
  char axes = ' ';
  char axes2 = ' ';
  std::string tras;
};

// Takes the translation apart greedily: each pass appends the first table letter whose vector fits
// inside the remainder and subtracts it. The order of the table therefore decides the spelling.
// The components must already be reduced to non-negative grid steps, and at most three letters are
// written.
void letter_code(vec3<int32_t> tt, std::string& tras) {
  for (int pass = 0; pass < 3; ++pass) {
    if (tt == vec3<int32_t>{0, 0, 0}) return;
    for (const hall_translation& h : hall_translations) {
      const vec3<int32_t>& v = h.t;
      if (v[0] <= tt[0] && v[1] <= tt[1] && v[2] <= tt[2]) {
        tras += h.letter;
        for (int i = 0; i < 3; ++i) tt[i] -= v[i];
        break;
      }
    }
  }
}

// Order of each point group of the table (its index 1..41).
constexpr int point_group_order[41] = {1,  2,  2,  2,  4,  4,  4,  4,  4,  8,  4,  4,  8,  8,
                                       8,  8,  8,  16, 3,  6,  6,  6,  12, 6,  6,  12, 6,  6,
                                       12, 12, 12, 12, 12, 24, 12, 24, 24, 24, 48, 24, 48};

// The first settings row whose Hall symbol builds the operators of the
// group; 0 when none does. Rows of another lattice letter or another number
// of rotations are passed over without being built.
int row_by_operators(const spacegroup_record& group) {
  // The comparison needs the complete operator list, so a record whose list does not match its
  // multiplicity finds no row.
  if (group.symop.empty() || static_cast<int>(group.symop.size()) != group.multip) return 0;
  const char lat = group.lattice_char.empty() ? ' ' : group.lattice_char[0];
  if (lat == 'Z' || lat == ' ') return 0;
  // Centring repeats each rotation, so the distinct ones are counted to get the order of the point
  // group: 192 operators of an F lattice with four lattice points leave 48. This number must agree
  // with the row's point group before its operators are built.
  std::vector<i3> rots;
  for (const symop_record& o : group.symop) {
    bool seen = false;
    for (const i3& r : rots) seen = seen || r == o.rot;
    if (!seen) rots.push_back(o.rot);
  }
  const int order = static_cast<int>(rots.size());
  return first_row_with_ops(group.symop, [lat, order](const tab::spgr_info_row& r) {
    const std::string h = kvx_base::trimmed(r.hall_symbol);
    // In a centrosymmetric Hall symbol the lattice letter comes second, after the minus.
    const char l = h.empty() ? ' ' : (h[0] == '-' && h.size() > 1 ? h[1] : h[0]);
    if (l != lat) return false;
    const int pg = r.point_group_index;
    return pg >= 1 && pg <= 41 && point_group_order[pg - 1] == order;
  });
}

}  // namespace

int detail::row_by_operator_set(const spacegroup_record& group) { return row_by_operators(group); }

namespace {

// 4-6. The operators whose rotation is a reference rotation of the notation
// (or its negative), moved to the front by exchanges, the higher orders
// first; their number.
int reference_operators(const spacegroup_record& group, std::vector<i3>& ss, std::vector<f3>& ts) {
  const int nops = group.num_ops;
  for (int k = 0; k < nops; ++k) {
    ss.push_back(group.symop[static_cast<size_t>(k)].rot);
    ts.push_back(group.symop[static_cast<size_t>(k)].tr);
  }
  // A rotation outside the reference list is blanked, not erased, so ss and ts stay parallel.
  for (i3& r : ss) {
    bool ref = false;
    for (const hall_ref& h : hall_refs)
      if (r == h.rot || r == neg(h.rot)) ref = true;
    if (!ref) r = i3{};
  }
  auto ord = [](const i3& r) { return std::abs(axes_rotation(r)); };
  int norden[7] = {};
  for (const i3& r : ss)
    if (!is_zero(r)) ++norden[ord(r)];
  int c = 0;
  for (int n = 6; n >= 1; --n) {
    if (norden[n] == 0) continue;
    // The operators before position c all have a higher order than n, so none of them matches
    // again, and an exchange only moves back an entry already passed over. Rotation and
    // translation must be swapped together, as they are paired by index.
    for (int k = 0; k < nops; ++k) {
      if (!is_zero(ss[static_cast<size_t>(k)]) && ord(ss[static_cast<size_t>(k)]) == n) {
        std::swap(ss[static_cast<size_t>(k)], ss[static_cast<size_t>(c)]);
        std::swap(ts[static_cast<size_t>(k)], ts[static_cast<size_t>(c)]);
        ++c;
      }
    }
  }
  return c;
}

// 9.3-9.5. The translation code of an operator of order n about an axis:
// a screw digit for a three- or six-fold along x, y or z whose translation
// lies wholly along it, else letters.
std::string translation_code(int n, char axes, vec3<int32_t> tt) {
  std::string tras;
  if ((n == 3 || n == 6) && (axes == 'x' || axes == 'y' || axes == 'z')) {
    const int ax = axes - 'x';
    bool off_zero = true;
    for (int i = 0; i < 3; ++i)
      if (i != ax && tt[i] != 0) off_zero = false;
    char digit = ' ';
    // A three-fold with one third along its axis gets '1', a six-fold with five sixths gets '5'. A
    // six-fold with a half has no digit here and is left to the letters. Once a digit is written
    // its component is cleared, so that letter_code does not write the same shift again.
    const int v = tt[ax];
    if (off_zero) {
      // The screw digit d of an n-fold axis: a translation of d/n along it.
      if (n == 3) digit = v == grid / 3 ? '1' : (v == 2 * grid / 3 ? '2' : ' ');
      else digit = v == grid / 6 ? '1' : (v == grid / 3 ? '2' : (v == 2 * grid / 3 ? '4' : (v == 5 * grid / 6 ? '5' : ' ')));
    }
    if (digit != ' ') {
      tras += digit;
      tt[ax] = 0;
    }
  }
  letter_code(tt, tras);
  return tras;
}

// 10. Whether the family of the counts chooses an operator of order n with
// these axis codes; keep2: the second axis code is written with it.
bool chosen(const int (&norden)[7], int t, int n, char axes, char axes2, bool& keep2) {
  keep2 = false;
  // A single kept operator is always chosen, whatever its axis. Otherwise the highest family
  // present decides, and the order of the tests matters: a group with both four-folds and
  // three-folds must be handled by the four-fold rule.
  if (t == 1) return keep2 = true;
  if (norden[6] > 0) {
    if (n == 2 && (axes == '\'' || axes == '"') && axes2 == 'z') return keep2 = true;
    return n == 6 && axes == 'z';
  }
  if (norden[4] > 0) return (n == 4 && axes == 'z') || (n == 3 && axes == '*') || (n == 2 && axes == 'x');
  if (norden[3] > 0) {
    if (n == 2 && (axes == 'z' || axes == 'x' || axes == '\'' || axes == '"')) return keep2 = true;
    return n == 3 && (axes == 'z' || axes == '*');
  }
  return n == 2 && (axes == 'z' || axes == 'x');
}

// 7-10. The generators chosen among the t kept operators, after the
// inversion generator already in gen; false when a fifth would be needed.
bool choose_generators(const std::vector<i3>& ss, const std::vector<f3>& ts, int t, char lat,
                       std::vector<generador>& gen) {
  if (t == 0) {
    generador g;
    g.order = 1;
    g.axes = 'z';
    gen.push_back(g);
  }
  int norden[7] = {};
  for (int k = 0; k < t; ++k) ++norden[std::abs(axes_rotation(ss[static_cast<size_t>(k)]))];
  // The square of a six-fold is a three-fold about the same axis, so with a six-fold present the
  // three-folds add nothing; a zero count makes the loop skip them.
  if (norden[6] > 0) norden[3] = 0;
  for (int k = 0; k < t; ++k) {
    const i3& r = ss[static_cast<size_t>(k)];
    const int s = axes_rotation(r), n = std::abs(s);
    if (norden[n] == 0) continue;
    char axes = ' ', axes2 = ' ';
    // The reference list is searched with the proper rotation, so a rotoinversion is negated
    // first; its sign survives in the stored order.
    const i3 rr = s > 0 ? r : neg(r);
    for (const hall_ref& h : hall_refs) {
      if (h.order == n && h.rot == rr) {
        axes = h.axis;
        axes2 = h.axis2;
        break;
      }
    }
    vec3<int32_t> tt;
    // Reduces the translation to whole steps within one cell, as letter_code requires. In a
    // centred lattice it is fixed only up to a centring vector, so an equivalent one may be coded
    // instead.
    for (int i = 0; i < 3; ++i)
      tt[i] = mod_grid(grid_steps(ts[static_cast<size_t>(k)][i]));
    if (const conventional_centring* c = conventional_centring_of(lat)) least_sum_translation(c->listed(), tt);
    const std::string tras = translation_code(n, axes, tt);
    bool keep2 = false;
    if (!chosen(norden, t, n, axes, axes2, keep2)) continue;
    // The limit of four includes the inversion generator that the caller may have put in first.
    if (gen.size() >= 4) return false;
    generador g;
    g.order = s;
    g.axes = axes;
    g.axes2 = keep2 ? axes2 : ' ';
    g.tras = tras;
    gen.push_back(g);
  }
  return true;
}

// 11-12. One kind of diagonal two-fold, then the order in which the
// generators are written.
void order_generators(std::vector<generador>& gen) {
  // The two kinds of diagonal two-fold are not written together. The one marked ' stays if its
  // second axis code is z; otherwise the one marked " stays.
  if (gen.size() >= 2) {
    int v = -1, w = -1;
    for (size_t i = 0; i < gen.size(); ++i) {
      if (gen[i].axes == '\'') v = static_cast<int>(i);
      if (gen[i].axes == '"') w = static_cast<int>(i);
    }
    if (v >= 0 && w >= 0) gen.erase(gen.begin() + (gen[static_cast<size_t>(v)].axes2 == 'z' ? w : v));
  }
  // Reads the list as it is at the moment of the call, so each test below sees the result of the
  // moves before it.
  auto m = [&](size_t i) { return std::abs(gen[i].order); };
  auto to_end = [&](size_t i) {
    const generador x = gen[i];
    gen.erase(gen.begin() + static_cast<long>(i));
    gen.push_back(x);
  };
  if (gen.size() == 3) {
    if (m(0) == 1 || m(0) == 3) to_end(0);
    if (m(1) == 1 || m(1) == 3) std::swap(gen[1], gen[2]);
  } else if (gen.size() == 4) {
    // Puts the inversion last and a three-fold third. The orders -1, 4, 3, 2 first become 4, 3, 2,
    // -1 and then 4, 2, 3, -1.
    if (m(0) == 1) to_end(0);
    if (m(1) == 1) to_end(1);
    if (m(2) == 1) std::swap(gen[2], gen[3]);
    if (m(0) == 3) {
      const generador x = gen[0];
      gen.erase(gen.begin());
      gen.insert(gen.begin() + 2, x);
    }
    if (m(1) == 3) std::swap(gen[1], gen[2]);
  }
  // The higher order leads, and between equal orders the one along z does, since write_symbol
  // leaves out the axis z only in first place.
  if (gen.size() >= 2 && gen.size() <= 4 && (m(0) < m(1) || (m(0) == m(1) && gen[1].axes == 'z')))
    std::swap(gen[0], gen[1]);
}

// 13-14. The generators written after the lattice part, each axis code only
// where the notation does not imply it; a second minus after the lattice
// minus goes.
std::string write_symbol(std::string hall, const std::vector<generador>& gen) {
  for (size_t l = 0; l < gen.size(); ++l) {
    const generador& g = gen[l];
    const int o = g.order, ao = std::abs(o);
    std::string part = left(kvx_base::fmt_i(o, 2));
    bool axis = false;
    if (l == 0) {
      // The omitted axes are z for the first generator, x for a two-fold after a two-fold or
      // four-fold, and ' for a two-fold after a three-fold or six-fold. A three-fold in third
      // place needs no axis either, so these rules depend on the order set by order_generators.
      axis = g.axes != 'z';
    } else if (l == 1) {
      const int m1 = std::abs(gen[0].order);
      axis = (ao == 2 && (m1 == 2 || m1 == 4) && g.axes != 'x') ||
             (ao == 2 && (m1 == 3 || m1 == 6) && g.axes != '\'') || (ao != 1 && ao != 2);
    } else if (l == 2) {
      axis = ao != 3 && ao != 1;
    }
    if (axis && g.axes != ' ') part += g.axes;
    part += g.tras;
    hall = kvx_base::trimmed(hall) + " " + part;
  }
  // With a centre at the origin an operator and its product with the inversion are both in the
  // group, so "-P -4" and "-P 4" generate the same operators.
  if (!hall.empty() && hall[0] == '-') {
    const size_t last = hall.rfind('-');
    if (last > 0) hall.erase(last, 1);
  }
  return kvx_base::trimmed(hall);
}

// 15-18. The settings row of the symbol, kept only when it builds the
// group's operators; failing that the first row that does, whose spelling
// then names the group. The record takes the row's labels, or is labelled
// untabulated.
void name_from_table(spacegroup_record& group, std::string hall, std::string* symbol_text) {
  if (tab::spgr_info.empty()) tab::set_spgr_info();
  int row = 0;
  // The key is cut to the same 16 characters that the record keeps. Rows are numbered from 1 here,
  // leaving 0 for no match.
  const std::string key = kvx_base::trimmed(hall.substr(0, std::min<size_t>(16, hall.size())));
  for (size_t i = 0; i < tab::spgr_info.size() && row == 0; ++i)
    if (kvx_base::same_text(tab::spgr_info[i].hall_symbol, key)) row = static_cast<int>(i) + 1;
  // The derived symbol drops every rotation that is not a reference one, so
  // the row it names is kept only when its operators are the group's.
  if (row > 0 && !group.symop.empty() && static_cast<int>(group.symop.size()) == group.multip) {
    if (!row_builds_ops(row, group.symop)) row = 0;
  }
  const bool by_operators = row == 0;
  if (row == 0) {
    // The derived symbol is not the table's spelling: the first row whose
    // Hall symbol builds the same operators names the group, Hall symbol
    // included, as the table spells it (16 characters, no blank added).
    row = row_by_operators(group);
    if (row > 0) hall = kvx_base::trimmed(tab::spgr_info[static_cast<size_t>(row - 1)].hall_symbol);
  }
  // A symbol without a minus gets a blank in its place, except when the spelling was taken from
  // the table.
  if ((hall.empty() || hall[0] != '-') && !(by_operators && row > 0)) hall = " " + hall;
  hall = cut(hall, 20);
  group.hall_symbol = cut(hall, 16);
  if (row > 0) {
    const tab::spgr_info_row& r = tab::spgr_info[static_cast<size_t>(row - 1)];
    group.number = r.group_number;
    group.hm_symbol = cut(r.hm_symbol, 12);
    get_laue_str(r.laue_index, group.laue);
    get_pointgroup_str(r.point_group_index, group.point_group);
    group.table_setting = cut(r.setting_code, 5);
    for (int i = 0; i < 3; ++i) {
      // The table holds the limits in 24ths of a cell edge, entries i and i + 3 being the two
      // limits of axis i: a stored 12 becomes 0.5.
      group.asym_unit[static_cast<size_t>(i)][0] = static_cast<float>(r.asu_limits[static_cast<size_t>(i)]) / 24.0f;
      group.asym_unit[static_cast<size_t>(i)][1] = static_cast<float>(r.asu_limits[static_cast<size_t>(i + 3)]) / 24.0f;
    }
  } else {
    label_untabulated(group);
  }
  // The caller receives up to 20 characters, whereas the record holds 16.
  if (symbol_text) *symbol_text = hall;
}

}  // namespace

// Expects a record whose operators are already built, and labels it in place. On an error the
// function returns before name_from_table runs, so the labels and symbol_text stay as they were.
void get_hallsymb_from_gener(spacegroup_record& group, std::string* symbol_text) {
  if (group.num_ops > 24 || group.num_ops > static_cast<int>(group.symop.size())) {
    set_err(" Error in generators");
    return;
  }
  // 1-3. The lattice part, and the inversion generator of a centre off the
  // origin.
  const char lat = group.lattice_char.empty() ? ' ' : group.lattice_char[0];
  std::string hall;
  // A centre at the origin (2) is written as a minus before the lattice letter. A centre elsewhere
  // (0) gets the letter alone and an explicit generator of order -1 below.
  if (group.centred == 0 || group.centred == 1) hall = std::string(1, lat);
  else if (group.centred == 2) hall = std::string("-") + lat;
  std::vector<generador> gen;
  if (group.centred == 0) {
    vec3<int32_t> tt;
    // An inversion through the point c has the translation 2c, so a centre coordinate of 1/4 gives
    // half a cell, which is grid / 2 steps.
    for (int i = 0; i < 3; ++i) tt[i] = mod_grid(kvx_base::nint(2.0 * grid * static_cast<double>(group.centre_coord[i])));
    if (const conventional_centring* c = conventional_centring_of(lat)) least_sum_translation(c->listed(), tt);
    generador g;
    g.order = -1;
    g.axes = 'z';
    letter_code(tt, g.tras);
    gen.push_back(g);
  }
  // 4-12. The rotation generators, chosen and ordered.
  std::vector<i3> ss;
  std::vector<f3> ts;
  const int t = reference_operators(group, ss, ts);
  if (!choose_generators(ss, ts, t, lat, gen)) {
    set_err(" Error in generators");
    return;
  }
  order_generators(gen);
  // 13-18. The symbol, its row and the labels.
  name_from_table(group, write_symbol(hall, gen), symbol_text);
}

}  // namespace kvx_crystallographic_symmetry
