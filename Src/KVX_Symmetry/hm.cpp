// Operators from Hermann-Mauguin symbols: the symbol is cut into up to three
// symmetry directions, the crystal family is read from its rotation digits,
// and the operators (modulo centring and, for centric groups, modulo the
// inversion at the origin) are built family by family, in the Seitz form:
// translations in 24ths, products by seitz_mul. The fractions are formed
// once, at the output.
#include <algorithm>
#include <cstring>

#include "KVX_Math_Gen.h"
#include "KVX_Symmetry/space_group_text.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

// Translation components the symbols give, in 24ths.
constexpr int32_t half = grid / 2;
constexpr int32_t quarter = grid / 4;
constexpr int32_t three_quarters = 3 * grid / 4;
constexpr int32_t third = grid / 3;
constexpr int32_t sixth = grid / 6;

i3 rows(std::array<int, 9> v) {
  i3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = v[static_cast<size_t>(3 * i + j)];
  return m;
}
i3 diag(int a, int b, int c) { return rows({a, 0, 0, 0, b, 0, 0, 0, c}); }

struct hm_state {
  hm_cut h{};
  int m = 0;          // directions read
  char lat = 'P';
  int centric = 1;    // 1 acentric, 0 centric
  std::array<seitz, 24> op{};
  int count = 1;
  char c(int d, int p) const { return h[static_cast<size_t>(d - 1)][static_cast<size_t>(p - 1)]; }
};

bool screw(const hm_state& s, int d) { return s.c(d, 1) == '2' && s.c(d, 2) == '1'; }

// Translation letters of direction d assigned to t.
void letters_of(const hm_state& s, int d, vec3<int32_t>& t) {
  if (screw(s, d)) t[static_cast<size_t>(d - 1)] = half;
  for (int p = 1; p <= 4; ++p) {
    switch (s.c(d, p)) {
      case 'A': t[0] = half; break;
      case 'B': t[1] = half; break;
      case 'C': t[2] = half; break;
      case 'N':
        for (int k = 1; k <= 3; ++k)
          if (k != d) t[static_cast<size_t>(k - 1)] = half;
        break;
      default: break;
    }
  }
}

void monoclinic(hm_state& s) {
  s.count = 2;
  int u = 1;
  if (s.c(3, 1) != '1') u = 3;
  else if (s.c(2, 1) != '1') u = 2;
  else if (s.c(1, 1) != '1') u = 1;
  int d[3];
  for (int k = 0; k < 3; ++k) {
    if (s.c(u, 1) == '2') d[k] = (k == u - 1) ? 1 : -1;
    else d[k] = (k == u - 1) ? -1 : 1;
  }
  s.op[1].r = diag(d[0], d[1], d[2]);
  for (int dir = 1; dir <= 3; ++dir) letters_of(s, dir, s.op[1].t);
}

// The acentric orthorhombic translations made consistent; t[d] is the
// translation of the operator of direction d (components 0 or 1/2 here).
void acentric_orthorhombic(hm_state& s, vec3<int32_t>* const t[4]) {
  bool reflection = false;
  for (int d = 1; d <= 3; ++d) {
    const i3& r = s.op[static_cast<size_t>(d)].r;
    if (r[0][0] * r[1][1] * r[2][2] == -1) reflection = true;
  }
  if (reflection) {
    int p = 0;
    for (int d = 3; d >= 1 && p == 0; --d) {
      const i3& r = s.op[static_cast<size_t>(d)].r;
      if (r[0][0] * r[1][1] * r[2][2] == 1) p = d;
    }
    const bool mn = (s.c(1, 1) == 'M' && s.c(2, 1) == 'N') ||
                    (s.c(2, 1) == 'M' && s.c(3, 1) == 'N') ||
                    (s.c(3, 1) == 'M' && s.c(1, 1) == 'N');
    for (int k = 0; k < 3; ++k) {
      const int32_t sum = (*t[1])[k] + (*t[2])[k] + (*t[3])[k];
      if (sum == 0 || sum == grid) continue;
      if (mn) {
        static const int single[3] = {3, 1, 2};
        (*t[single[k]])[k] = half;
      } else {
        for (int d = 1; d <= 3; ++d)
          if (d != p) (*t[d])[k] = half;
      }
    }
    return;
  }
  // Three rotations: the sum of their screw parts.
  const int32_t sum = (*t[1])[0] + (*t[2])[1] + (*t[3])[2];
  if (sum > grid) {
    (*t[1])[1] = half, (*t[2])[2] = half, (*t[3])[0] = half;
  } else if (sum > half) {
    if ((*t[1])[0] == 0) (*t[2])[2] = half, (*t[3])[1] = half;
    if ((*t[2])[1] == 0) (*t[3])[0] = half, (*t[1])[2] = half;
    if ((*t[3])[2] == 0) (*t[1])[1] = half, (*t[2])[0] = half;
  } else if (sum > 0) {
    if ((*t[1])[0] != 0) (*t[3])[0] = half;
    if ((*t[2])[1] != 0) (*t[1])[1] = half;
    if ((*t[3])[2] != 0) (*t[2])[2] = half;
  }
}

// The centric orthorhombic translations: each screw component from the other
// two operators, then, for some centred lattices, the origin moved onto the
// inversion centre.
void centric_orthorhombic(hm_state& s, vec3<int32_t>* const t[4]) {
  for (int d = 1; d <= 3; ++d) {
    int32_t sum = 0;
    for (int e = 1; e <= 3; ++e)
      if (e != d) sum += (*t[e])[static_cast<size_t>(d - 1)];
    (*t[d])[static_cast<size_t>(d - 1)] = sum == grid ? 0 : sum;
  }
  if (s.lat == 'P' || s.lat == 'F' || s.lat == 'R') return;
  int nma = 0;
  bool m_in[4] = {false, false, false, false};
  for (int d = 1; d <= 3; ++d) {
    for (int p = 1; p <= 4; ++p)
      if (s.c(d, p) == 'M') m_in[d] = true;
    nma += m_in[d];
  }
  vec3<int32_t> sh = {quarter, quarter, quarter};
  bool shift = false;
  if (s.lat == 'I') {
    shift = nma == 2;
  } else {
    const int cd = s.lat == 'A' ? 1 : (s.lat == 'B' ? 2 : 3);
    if ((nma == 1 || nma == 2) && !m_in[cd]) {
      shift = true;
      sh[static_cast<size_t>(cd - 1)] = 0;
    }
  }
  if (!shift) return;
  // Each operator taken to the origin moved by -sh: (1, sh) op (1, -sh), whose
  // translation is t + sh - R sh.
  const seitz to{unit_rotation, sh};
  const seitz back{unit_rotation, {-sh[0], -sh[1], -sh[2]}};
  for (int o = 1; o <= 3; ++o) {
    seitz& op = s.op[static_cast<size_t>(o)];
    op = seitz_mul(seitz_mul(to, op), back);
  }
}

void orthorhombic(hm_state& s) {
  s.count = 4;
  bool any2 = false;
  for (int d = 1; d <= 3; ++d) any2 = any2 || s.c(d, 1) == '2';
  int a = 1;
  if (!any2) {
    a = -1;
    s.centric = 0;
  }
  const int f = s.centric;
  bool diamond = false;
  for (int d = 1; d <= 3; ++d) {
    const int sg = s.c(d, 1) == '2' ? -1 : 1;
    int v[3];
    for (int k = 1; k <= 3; ++k) v[k - 1] = (k == d) ? -a * sg : a * sg;
    seitz& o = s.op[static_cast<size_t>(d)];
    o.r = diag(v[0], v[1], v[2]);
    if (screw(s, d)) o.t[static_cast<size_t>(d - 1)] = half;
    for (int p = 1; p <= 4; ++p) {
      switch (s.c(d, p)) {
        case 'A': o.t[0] = half; break;
        case 'B': o.t[1] = half; break;
        case 'C': o.t[2] = half; break;
        case 'N':
          for (int k = 1; k <= 3; ++k)
            if (k != d) o.t[static_cast<size_t>(k - 1)] = half;
          break;
        case 'D':
          diamond = true;
          for (int k = 1; k <= 3; ++k)
            if (f == 1 || k != d) o.t[static_cast<size_t>(k - 1)] = quarter;
          break;
        default: break;
      }
    }
  }
  if (diamond) return;
  vec3<int32_t>* const t[4] = {nullptr, &s.op[1].t, &s.op[2].t, &s.op[3].t};  // t[d]: op of direction d
  if (f == 1) acentric_orthorhombic(s, t);
  else centric_orthorhombic(s, t);
}

// Operators k to 2k - 1: e after each of operators 0 to k - 1.
void double_with(hm_state& s, int k, const seitz& e) {
  for (int i = 0; i < k && k + i < 24; ++i)
    s.op[static_cast<size_t>(k + i)] = seitz_mul(e, s.op[static_cast<size_t>(i)]);
}

void tetragonal(hm_state& s) {
  s.count = s.m == 3 ? 8 : 4;
  const char w = s.c(1, 2);
  const bool glide = s.c(1, 4) == 'N';
  seitz& o2 = s.op[1];
  if (s.c(1, 1) == '-') {
    o2.r = rows({0, 1, 0, -1, 0, 0, 0, 0, -1});
  } else {
    o2.r = rows({0, -1, 0, 1, 0, 0, 0, 0, 1});
    if (w == '1') o2.t[2] = quarter;
    else if (w == '2') o2.t[2] = half;
    else if (w == '3') o2.t[2] = three_quarters;
    if (s.c(1, 3) == 'N' || (glide && s.m == 3)) o2.t[0] = half;
    bool i41 = false;
    if (glide && s.m == 1) {
      o2.t[1] = half;
      i41 = w == '1' && s.centric == 0 && s.lat == 'I';
    } else if (w == '1' && s.lat == 'I') {
      if (s.centric == 1) o2.t[1] = half;
      else i41 = true;
    }
    if (i41) {
      if (s.m == 1) o2.t[0] = three_quarters, o2.t[1] = quarter;
      else o2.t[0] = quarter, o2.t[1] = three_quarters;
    } else if (s.c(2, 2) == '1' || (!glide && s.c(2, 1) == 'N' && s.c(3, 1) == 'M')) {
      o2.t[0] = half, o2.t[1] = half;
    }
  }
  s.op[2] = seitz_mul(s.op[1], s.op[1]);
  s.op[3] = seitz_mul(s.op[1], s.op[2]);
  if (s.m == 1) return;
  const char c1 = s.c(2, 1), c3 = s.c(3, 1);
  seitz e{};
  vec3<int32_t>& te = e.t;
  if (s.centric == 1) {
    if (c1 == '2' && c3 == '2') {
      e.r = rows({0, 1, 0, 1, 0, 0, 0, 0, -1});
      if (s.c(2, 2) == ' ' && s.lat != 'I') {
        if (w == '1') te[2] = three_quarters;
        else if (w == '2') te[2] = half;
        else if (w == '3') te[2] = quarter;
      }
    } else if (c1 == '2') {
      e.r = diag(1, -1, -1);
      if (c3 == 'C') te[2] = half;
      if (c3 == 'D') te[1] = half, te[2] = quarter;
      if (s.c(2, 2) == '1') te[0] = half, te[1] = half;
    } else if (c3 == '2') {
      e.r = diag(-1, 1, 1);
      if (c1 == 'C' || c1 == 'N') te[2] = half;
      if (c1 == 'N' || c1 == 'B') te[0] = half, te[1] = half;
    } else {
      e.r = diag(-1, 1, 1);
      if (c1 == 'B') te[0] = half, te[1] = half;
      if (c1 == 'C') te[2] = half;
      if (c1 == 'N') te = {half, half, half};
    }
  } else {
    e.r = diag(-1, 1, 1);
    if (c1 == 'C' || c1 == 'N') te[2] = half;
    if (c1 == 'B' || c1 == 'N') te[0] = half, te[1] = half;
    if (s.c(1, 3) == 'N' || s.c(1, 4) == 'N') te[0] += half;
  }
  double_with(s, 4, e);
}

// Returns false for a symbol whose principal axis the rules do not cover.
bool trig_hex(hm_state& s) {
  const char a1 = s.c(1, 1), a2 = s.c(1, 2);
  if (!(a1 == '3' || a1 == '6' || (a1 == '-' && (a2 == '3' || a2 == '6')))) return false;
  if (a1 == '-' && a2 == '3') s.centric = 0;
  int k = 3;
  if (a1 == '6') {
    // The six-fold axis 6_n: z + n/6; its powers follow.
    seitz& o2 = s.op[1];
    o2.r = rows({1, -1, 0, 1, 0, 0, 0, 0, 1});
    if (a2 >= '1' && a2 <= '5') o2.t[2] = (a2 - '0') * sixth;
    for (size_t n = 1; n <= 4; ++n) s.op[n + 1] = seitz_mul(o2, s.op[n]);
    if (s.m == 1) {
      s.count = 6;
      return true;
    }
    k = 6;
  } else {
    // The three-fold axis 3_n: z + n/3, and its square.
    seitz& o2 = s.op[1];
    o2.r = rows({0, -1, 0, 1, -1, 0, 0, 0, 1});
    if (a2 == '1') o2.t[2] = third;
    else if (a2 == '2') o2.t[2] = 2 * third;
    s.op[2] = seitz_mul(o2, o2);
    if (s.m == 1 && a2 != '6') {
      s.count = 3;
      return true;
    }
    if (a2 == '6') {
      for (int i = 0; i < 3; ++i) {
        s.op[static_cast<size_t>(3 + i)] = s.op[static_cast<size_t>(i)];
        s.op[static_cast<size_t>(3 + i)].r[2][2] = -1;
      }
      if (s.m == 1) {
        s.count = 6;
        return true;
      }
      k = 6;
      if (s.c(2, 1) == 'C' || s.c(3, 1) == 'C')
        for (int i = 3; i < 6; ++i) s.op[static_cast<size_t>(i)].t[2] = half;
    } else {
      k = 3;
    }
  }
  s.count = 2 * k;
  const char c1 = s.c(2, 1), c3 = s.c(3, 1);
  const int32_t z2 = s.op[1].t[2];
  seitz e{};
  if (c1 == '1' && c3 == '2') {
    e.r = rows({0, -1, 0, -1, 0, 0, 0, 0, -1});
    e.t[2] = 2 * z2;
  } else if (c1 == '1') {
    e.r = rows({0, 1, 0, 1, 0, 0, 0, 0, 1});
    if (c3 == 'C') e.t[2] = half;
  } else if (c1 == '2') {
    e.r = rows({0, 1, 0, 1, 0, 0, 0, 0, -1});
    e.t[2] = 2 * z2;
    if (a1 == '3' && (a2 == '1' || a2 == '2')) e.t[2] = 0;
  } else {
    e.r = rows({0, -1, 0, -1, 0, 0, 0, 0, 1});
    if (c1 == 'C') e.t[2] = half;
  }
  double_with(s, k, e);
  return true;
}

void cubic(hm_state& s) {
  s.count = s.m == 3 ? 24 : 12;
  const char a1 = s.c(1, 1), w = s.c(1, 2), c3 = s.c(3, 1);
  if (a1 != '-' && a1 != '2' && a1 != '4') s.centric = 0;
  s.op[1].r = diag(1, -1, -1);
  s.op[2].r = diag(-1, 1, -1);
  s.op[3].r = diag(-1, -1, 1);
  int32_t h = 0;
  if (a1 == 'N') h = half;
  if (a1 == 'D') h = quarter;
  s.op[1].t = {0, h, h};
  s.op[2].t = {h, 0, h};
  s.op[3].t = {h, h, 0};
  if ((a1 == 'A' || c3 == 'D' || w == '1' || w == '3') && s.lat != 'F') {
    s.op[1].t[0] = half, s.op[1].t[1] = half;
    s.op[2].t[1] = half, s.op[2].t[2] = half;
    s.op[3].t[2] = half, s.op[3].t[0] = half;
  }
  // The three-fold axis along x+y+z, (z, x, y), after each of the four.
  const seitz three{rows({0, 1, 0, 0, 0, 1, 1, 0, 0}), null_t};
  for (int i = 0; i < 8; ++i) s.op[static_cast<size_t>(4 + i)] = seitz_mul(three, s.op[static_cast<size_t>(i)]);
  if (s.m != 3) return;
  seitz e{c3 == '2' ? rows({0, 1, 0, 1, 0, 0, 0, 0, -1}) : rows({0, 1, 0, 1, 0, 0, 0, 0, 1}), null_t};
  vec3<int32_t>& te = e.t;
  if (c3 == 'C') te[2] = half;
  if (c3 == 'N' || w == '2') te[0] = half, te[1] = half;
  if (c3 == 'D' || w == '1' || w == '3') te[0] = quarter, te[1] = quarter;
  if (c3 == 'N' || w == '2') te[2] = half;
  if (c3 == 'D' || w == '1' || w == '3') {
    te[2] = quarter;
    if (w == '1') {
      if (s.lat == 'P') te[0] = three_quarters;
      else if (s.lat == 'I') te[1] = three_quarters, te[2] = three_quarters;
    } else if (w == '3' && s.lat == 'P') {
      te[1] = three_quarters, te[2] = three_quarters;
    }
  }
  double_with(s, 12, e);
}

}  // namespace

void mod_trans(int32_t n, int32_t centric_flag, std::vector<vec3<float>>& translations,
               int32_t* centred) {
  for (int i = 0; i < n && i < static_cast<int>(translations.size()); ++i)
    translations[static_cast<size_t>(i)] = kvx_math_general::modulo_lat(translations[static_cast<size_t>(i)]);
  if (centred) *centred = 2 - centric_flag;
}

namespace {

// The symbol as the reader takes it: left-adjusted, cut or padded to 20
// characters, in upper case.
std::array<char, 20> working_copy(std::string_view symbol) {
  std::array<char, 20> group;
  group.fill(' ');
  size_t lead = 0;
  while (lead < symbol.size() && symbol[lead] == ' ') ++lead;
  const std::string_view body = symbol.substr(lead, group.size());
  for (size_t i = 0; i < body.size(); ++i) group[i] = upper_ascii(body[i]);
  return group;
}

// The outputs as a refused symbol leaves them: one operator, the identity,
// every other entry zero (entries are plain numbers: a block of zero bytes).
void start_outputs(int32_t& n_ops, int32_t& lattice_code, std::vector<i3>& rotations,
                   std::vector<f3>& translations) {
  n_ops = 1;
  lattice_code = 0;
  const size_t cap = std::max<size_t>(24, std::max(rotations.size(), translations.size()));
  rotations.resize(cap);
  translations.resize(cap);
  std::memset(static_cast<void*>(rotations.data()), 0, cap * sizeof(i3));
  std::memset(static_cast<void*>(translations.data()), 0, cap * sizeof(f3));
  rotations[0] = identity3();
}

// The crystal family from the rotation digits, its system code and Bravais
// symbol; a monoclinic symbol of one word is rewritten to its three-word
// form. A three-fold axis in the second direction makes the symbol cubic
// whatever its first direction holds, so that full symbols such as
// "F 4/m -3 2/m" are not taken for tetragonal ones. Returns the family:
// 1 triclinic, 2 monoclinic, 3 orthorhombic, 4 tetragonal, 5 trigonal,
// 6 hexagonal, 7 cubic.
int crystal_family(hm_state& s, int32_t& system_code, std::string& bravais_symbol) {
  int fam = 0;
  for (int p = 1; p <= 4 && fam == 0; ++p)
    if (s.c(2, p) == '3') fam = 7;
  for (int p = 1; p <= 4 && fam == 0; ++p) {
    if (s.c(1, p) == '3') fam = 5;
    else if (s.c(1, p) == '6') fam = 6;
    else if (s.c(1, p) == '4') fam = 4;
  }
  if (fam == 0) {
    if (s.m <= 1) {
      if (s.c(1, 1) == '1' || s.c(1, 1) == '-') {
        fam = 1;
      } else {
        fam = 2;
        s.h[1] = s.h[0];
        s.h[0] = {'1', ' ', ' ', ' '};
        s.h[2][0] = '1';
      }
    } else if (s.c(1, 1) == '1' && s.c(2, 1) == '1' && s.c(3, 1) == '1') {
      fam = 1;  // "P 1 1 1": no unique direction
    } else if (s.c(1, 1) == '1' || s.c(2, 1) == '1') {
      fam = 2;
    } else {
      fam = 3;
    }
  }
  static constexpr char family_letter[8] = {' ', 'a', 'm', 'o', 't', 'h', 'h', 'c'};
  system_code = fam;
  const char b[2] = {family_letter[fam], fam == 6 ? 'P' : s.lat};
  bravais_symbol.assign(b, 2);
  return fam;
}

// Full symbols of the tetragonal, trigonal, hexagonal and cubic families
// ("P 4/m 21/b 2/m", "F 41/d -3 2/c") are read as their short symbols: the
// builders take the secondary and tertiary directions, and the first
// direction of a cubic symbol, by their plane letters alone.
void read_as_short(hm_state& s, int fam) {
  for (int d = (fam == 7 ? 1 : 2); d <= 3; ++d) {
    std::array<char, 4>& w = s.h[static_cast<size_t>(d - 1)];
    const auto slash = std::find(w.begin(), w.end(), '/');
    if (slash == w.end() || slash + 1 == w.end() || *(slash + 1) == ' ') continue;
    std::array<char, 4> rest = {' ', ' ', ' ', ' '};
    std::copy(slash + 1, w.end(), rest.begin());
    w = rest;
  }
}

// The operators of the family; false for a symbol whose principal axis the
// rules do not cover.
bool build_family(hm_state& s, int fam) {
  switch (fam) {
    case 1:
      s.count = 1;
      if (s.c(1, 1) == '-') s.centric = 0;
      return true;
    case 2: monoclinic(s); return true;
    case 3: orthorhombic(s); return true;
    case 4: tetragonal(s); return true;
    case 5:
    case 6: return trig_hex(s);
    default: cubic(s); return true;
  }
}

}  // namespace

void get_so_from_hms(int32_t& system_code, int32_t& centred, int32_t& lattice_code,
                     int32_t& n_ops, std::vector<mat3<int32_t>>& rotations,
                     std::vector<vec3<float>>& translations, std::string& bravais_symbol,
                     std::string_view symbol) {
  hm_state s;
  start_outputs(n_ops, lattice_code, rotations, translations);
  s.op[0].r = identity3();
  init_err_symm();
  auto wrong = [&]() { set_err(wrong_symbol_message(symbol)); };
  const std::array<char, 20> group = working_copy(symbol);
  // A symbol is read whole: none is longer than the working copy.
  if (kvx_base::trim_len(left(symbol)) > static_cast<int>(group.size()) ||
      !cut_hm_symbol(std::string_view(group.data(), group.size()), s.lat, s.h, s.m)) {
    wrong();
    return;
  }
  const hm_cut written = s.h;
  lattice_code = conventional_centring_of(s.lat)->code;
  for (const auto& w : s.h)
    if (std::find(w.begin(), w.end(), '/') != w.end()) s.centric = 0;
  const int fam = crystal_family(s, system_code, bravais_symbol);
  if (fam >= 4) read_as_short(s, fam);
  check_symbol_hm(s.h);
  if (err_symm) return;
  if (!hm_words_read_whole(written)) {
    wrong();
    return;
  }
  latsym(std::string_view(&s.lat, 1));
  if (err_symm) return;
  if (!build_family(s, fam)) {
    wrong();
    return;
  }
  n_ops = s.count;
  for (int i = 0; i < n_ops; ++i) {
    rotations[static_cast<size_t>(i)] = s.op[static_cast<size_t>(i)].r;
    translations[static_cast<size_t>(i)] = fractions_of(s.op[static_cast<size_t>(i)].t);
  }
  mod_trans(n_ops, s.centric, translations, &centred);
}

}  // namespace kvx_crystallographic_symmetry
