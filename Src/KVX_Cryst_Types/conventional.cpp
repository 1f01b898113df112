// Conventional cell from the twofold axes of a lattice: the number of axes
// gives the crystal system, the axes (or short lattice vectors
// perpendicular to them) the new basis, the determinant of the integer
// transformation and its row sums the centring.
#include <cmath>
#include <cstdlib>

#include "KVX_Base/format.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

namespace {

struct conv_work {
  const twofold_axes_record& tw;
  mat3<int32_t>& tr;
  std::array<vec3<float>, 3> e{};  // Cartesian vectors of the new axes
  vec3<float> l{};                 // their lengths
  float p = 0.0f;                  // perpendicularity bound

  conv_work(const twofold_axes_record& t, mat3<int32_t>& r) : tw(t), tr(r) {}

  // Unit vector of axis i (1-based).
  vec3<float> unit(int i) const {
    const vec3<float>& c = tw.caxes[i - 1];
    const float m = tw.maxes[i - 1];
    return {c[0] / m, c[1] / m, c[2] / m};
  }
  vec3<float> lattice(const vec3<int32_t>& t) const {
    const vec3<float>& a = tw.a;
    const vec3<float>& b = tw.b;
    const vec3<float>& c = tw.c;
    return {t[0] * a[0] + t[1] * b[0] + t[2] * c[0], t[0] * a[1] + t[1] * b[1] + t[2] * c[1],
            t[0] * a[2] + t[1] * b[2] + t[2] * c[2]};
  }
  // Axis i (1-based) as new axis n (0-based row).
  void take_axis(int n, int i) {
    tr[n] = tw.dtw[i - 1];
    e[n] = tw.caxes[i - 1];
    l[n] = tw.maxes[i - 1];
  }
  // Right-handedness: a negative determinant reverses row `row` (0-based).
  int32_t sign_rule(int row) {
    int32_t d = det_i(tr);
    if (d < 0) {
      for (int j = 0; j < 3; ++j) {
        tr[row][j] = -tr[row][j];
        e[row][j] = -e[row][j];
      }
      d = -d;
    }
    return d;
  }
  // Centring letter for a determinant of 2 (0 when no test applies).
  char centring(bool with_b) const {
    auto sum = [&](bool r1, bool r2, bool r3) {
      vec3<int32_t> s{};
      for (int j = 0; j < 3; ++j)
        s[j] = (r1 ? tr[0][j] : 0) + (r2 ? tr[1][j] : 0) + (r3 ? tr[2][j] : 0);
      return s;
    };
    if (!co_prime3(sum(false, true, true), 3)) return 'A';
    if (!co_prime3(sum(true, true, true), 3)) return 'I';
    if (!co_prime3(sum(true, true, false), 3)) return 'C';
    if (with_b && !co_prime3(sum(true, false, true), 3)) return 'B';
    return 0;
  }
  void build(crystal_cell_record& cell) const {
    const vec3<float> ang = {acosd(dot(e[1], e[2]) / (l[1] * l[2])),
                             acosd(dot(e[0], e[2]) / (l[0] * l[2])),
                             acosd(dot(e[0], e[1]) / (l[0] * l[1]))};
    set_crystal_cell(l, ang, cell);
  }
};

// The lattice vectors of the search: i -3..3, j -3..3, k 0..3, co-prime.
template <class F>
bool lattice_search(const conv_work& w, F&& visit) {
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j)
      for (int k = 0; k <= 3; ++k) {
        const vec3<int32_t> t = {i, j, k};
        if (!co_prime3(t, 3)) continue;
        if (visit(t, w.lattice(t))) return true;
      }
  return false;
}

float unit_dot(const vec3<float>& u, const vec3<float>& w) {
  const float n = norm(w);
  return dot(u, {w[0] / n, w[1] / n, w[2] / n});
}

// Monoclinic: b' is the axis; a' and c' are the two shortest lattice
// vectors of the search perpendicular to it (the first of equal lengths),
// and beta is made obtuse.
bool monoclinic_cell(conv_work& w, crystal_cell_record& cell, std::string& message) {
  mat3<int32_t>& tr = w.tr;
  w.take_axis(1, 1);
  const vec3<float> u = w.unit(1);
  // Every triple of the search fits: no allocation, no cap.
  std::array<vec3<int32_t>, 196> st{};
  std::array<vec3<float>, 196> sv{};
  std::array<float, 196> sl{};
  int ns = 0;
  int ia = -1;
  float shortest = 9.0e30f;
  lattice_search(w, [&](const vec3<int32_t>& t, const vec3<float>& v) {
    if (!(std::fabs(unit_dot(u, v)) < w.p)) return false;
    for (int i = 0; i < ns; ++i)
      if (co_linear(t, st[i])) return false;
    const float len = norm(v);
    st[ns] = t;
    sv[ns] = v;
    sl[ns] = len;
    ++ns;
    if (len < shortest) {
      shortest = len;
      ia = ns - 1;
    }
    return false;
  });
  int ic = -1;
  float best = 9.0e30f;
  for (int i = 0; i < ns; ++i)
    if (i != ia && sl[i] < best) {
      best = sl[i];
      ic = i;
    }
  // Fewer than two usable vectors (none found, or lengths that overflow
  // to infinity or NaN): no basis can be formed.
  if (ia < 0 || ic < 0) {
    message = "Basis vectors a-c not found!";
    return false;
  }
  tr[0] = st[ia];
  w.e[0] = sv[ia];
  tr[2] = st[ic];
  w.e[2] = sv[ic];
  for (int i = 0; i < 3; ++i) w.l[i] = norm(w.e[i]);
  const int32_t d = w.sign_rule(1);
  if (dot(w.e[0], w.e[2]) / (w.l[0] * w.l[2]) > 0.0f) {
    for (int j = 0; j < 3; ++j) {
      tr[1][j] = -tr[1][j];
      tr[2][j] = -tr[2][j];
      w.e[1][j] = -w.e[1][j];
      w.e[2][j] = -w.e[2][j];
    }
  }
  bool ok = true;
  if (d == 1) {
    message = "Monoclinic, primitive cell";
  } else if (d == 2) {
    switch (w.centring(false)) {
      case 'A': message = "Monoclinic, A-centred cell"; break;
      case 'I': message = "Monoclinic, I-centred cell"; break;
      case 'C': message = "Monoclinic, C-centred cell"; break;
      default: break;
    }
  } else if (d >= 3) {
    // The one failure that still builds the cell.
    message = "Error in monoclinic cell";
    ok = false;
  }
  w.build(cell);
  return ok;
}

const char* const trigonal_failed = "Trigonal/Rhombohedral test failed! Supply only one two-fold axis";

// Trigonal: the two of three axes (s, m, L = shortest, middle, longest)
// at 120 degrees, or else at 60 degrees with b' reversed, are a' and b';
// c' is the first lattice vector of the search perpendicular to both.
// c23, c13, c12 are the cosines between m and L, s and L, s and m.
bool trigonal_cell(conv_work& w, int is, int im, int il, float c23, float c13, float c12,
                   crystal_cell_record& cell, std::string& message) {
  mat3<int32_t>& tr = w.tr;
  const float tol = w.tw.tol;
  const float th[3] = {acosd(c23), acosd(c13), acosd(c12)};
  int k = 0, sigma = 1;
  for (int i = 0; i < 3 && k == 0; ++i)
    if (std::fabs(th[i] - 120.0f) < tol) k = i + 1;
  if (k == 0) {
    sigma = -1;
    for (int i = 0; i < 3 && k == 0; ++i)
      if (std::fabs(th[i] - 60.0f) < tol) k = i + 1;
  }
  if (k == 0) {
    message = trigonal_failed;
    return false;
  }
  int ia = 0, ib = 0;
  if (k == 1) {
    ia = im;
    ib = il;
  } else if (k == 2) {
    ia = is;
    ib = il;
  } else {
    ia = is;
    ib = im;
  }
  const int ir = 6 - ia - ib;
  w.take_axis(0, ia);
  w.take_axis(1, ib);
  w.take_axis(2, ir);
  for (int j = 0; j < 3; ++j) {
    tr[1][j] = sigma * tr[1][j];
    w.e[1][j] = static_cast<float>(sigma) * w.e[1][j];
  }
  w.l[0] = norm(w.e[0]);
  w.l[1] = norm(w.e[1]);
  const vec3<float> ua = w.unit(ia), ub = w.unit(ib);
  bool found = false;
  vec3<int32_t> t3{};
  lattice_search(w, [&](const vec3<int32_t>& t, const vec3<float>& v) {
    found = std::fabs(unit_dot(ua, v)) < w.p && std::fabs(unit_dot(ub, v)) < w.p;
    if (found) t3 = t;
    return found;
  });
  if (!found) {
    message = trigonal_failed;
    return false;
  }
  tr[2] = t3;
  const int32_t d = w.sign_rule(2);
  w.e[2] = w.lattice(tr[2]);
  w.l[2] = norm(w.e[2]);
  if (d == 1) {
    message = "Primitive hexagonal cell";
  } else if (d == 3) {
    vec3<int32_t> s{};
    for (int j = 0; j < 3; ++j) s[j] = 2 * tr[0][j] + tr[1][j] + tr[2][j];
    message = co_prime3(s, 3) ? "Rhombohedral, reverse setting cell" : "Rhombohedral, obverse setting cell";
  }
  w.build(cell);
  return true;
}

// Three axes: mutually perpendicular ones are the orthorhombic axes in the
// order of their lengths; otherwise the lattice may be trigonal.
bool three_axes_cell(conv_work& w, crystal_cell_record& cell, std::string& message) {
  const twofold_axes_record& tw = w.tw;
  int is = 1, il = 1;
  for (int i = 2; i <= 3; ++i) {
    if (tw.maxes[i - 1] < tw.maxes[is - 1]) is = i;
    if (tw.maxes[i - 1] > tw.maxes[il - 1]) il = i;
  }
  if (is == il) {
    is = 1;
    il = 3;
  }
  const int im = 6 - is - il;
  w.take_axis(0, is);
  w.take_axis(1, im);
  w.take_axis(2, il);
  const vec3<float> us = w.unit(is), um = w.unit(im), ul = w.unit(il);
  const float c23 = dot(um, ul), c13 = dot(us, ul), c12 = dot(us, um);
  if (!(std::fabs(c23) < w.p && std::fabs(c13) < w.p && std::fabs(c12) < w.p))
    return trigonal_cell(w, is, im, il, c23, c13, c12, cell, message);
  const int32_t d = w.sign_rule(2);
  if (d == 1) {
    message = "Orthorhombic, Primitive cell";
  } else if (d == 2) {
    switch (w.centring(true)) {
      case 'A': message = "Orthorhombic, A-centred cell"; break;
      case 'I': message = "Orthorhombic, I-centred cell"; break;
      case 'C': message = "Orthorhombic, C-centred cell"; break;
      case 'B': message = "Orthorhombic, B-centred cell"; break;
      default: break;
    }
  } else if (d >= 3) {
    message = "Orthorhombic, F-centred cell";
  }
  w.build(cell);
  return true;
}

// Tetragonal: each pair of axes at 45 or 135 degrees gives its shorter
// axis as a' (first pair) or b' (later pairs); c' is the first axis in no
// such pair.
bool tetragonal_cell(conv_work& w, crystal_cell_record& cell, std::string& message) {
  const float tol = w.tw.tol;
  std::array<bool, 5> paired{};
  int ia = 0, ib = 0;
  for (int i = 1; i <= 5; ++i)
    for (int j = i + 1; j <= 5; ++j) {
      const float th = acosd(dot(w.unit(i), w.unit(j)));
      if (std::fabs(th - 45.0f) < tol || std::fabs(th - 135.0f) < tol) {
        paired[i - 1] = paired[j - 1] = true;
        const int sh = w.tw.maxes[i - 1] <= w.tw.maxes[j - 1] ? i : j;
        if (ia == 0)
          ia = sh;
        else
          ib = sh;
      }
    }
  int ic = 0;
  for (int i = 1; i <= 5 && ic == 0; ++i)
    if (!paired[i - 1]) ic = i;
  if (ia == 0 || ib == 0 || ia == ib) {
    message = "Basis vectors a-b not found!";
    return false;
  }
  if (ic == 0) {
    message = "The c-axis of a tetragonal cell was not found!";
    return false;
  }
  w.take_axis(0, ia);
  w.take_axis(1, ib);
  w.take_axis(2, ic);
  const int32_t d = w.sign_rule(2);
  if (d == 1) {
    message = "Tetragonal, Primitive cell";
  } else if (d == 2) {
    message = "Tetragonal, I-centred cell";
  } else if (d >= 3) {
    message = "Error in tetragonal cell";
    return false;
  }
  w.build(cell);
  return true;
}

// Hexagonal: the first pair of axes at 120 degrees with equal lengths are
// a' and b'; c' is the first axis perpendicular to both.
bool hexagonal_cell(conv_work& w, float ltol, crystal_cell_record& cell, std::string& message) {
  const float tol = w.tw.tol;
  int ia = 0, ib = 0;
  for (int i = 1; i <= 7 && ia == 0; ++i)
    for (int j = i + 1; j <= 7; ++j) {
      const float th = acosd(dot(w.unit(i), w.unit(j)));
      if (std::fabs(th - 120.0f) < tol && std::fabs(w.tw.maxes[i - 1] - w.tw.maxes[j - 1]) < ltol) {
        ia = i;
        ib = j;
        break;
      }
    }
  if (ia == 0) {
    message = "The a-b axes of a hexagonal cell were not found: no two axes of equal length at 120 degrees!";
    return false;
  }
  int ic = 0;
  for (int k = 1; k <= 7 && ic == 0; ++k) {
    const vec3<float> uk = w.unit(k);
    if (std::fabs(acosd(dot(uk, w.unit(ia))) - 90.0f) < tol &&
        std::fabs(acosd(dot(uk, w.unit(ib))) - 90.0f) < tol)
      ic = k;
  }
  if (ic == 0) {
    message = "The c-axis of a hexagonal cell was not found!";
    return false;
  }
  w.take_axis(0, ia);
  w.take_axis(1, ib);
  w.take_axis(2, ic);
  const int32_t d = w.sign_rule(2);
  if (d == 1)
    message = "Hexagonal, Primitive cell";
  else if (d >= 2)
    message = "Hexagonal, centred cell? possible mistake";
  w.build(cell);
  return true;
}

// Cubic: the first triple of mutually perpendicular axes of equal lengths.
bool cubic_cell(conv_work& w, float ltol, crystal_cell_record& cell, std::string& message) {
  static const char* const pseudo = "Pseudo-cubic but tolerance too small ... ";
  auto perp = [&](int i, int j) {
    return std::fabs(acosd(dot(w.unit(i), w.unit(j))) - 90.0f) < w.tw.tol;
  };
  auto same = [&](int i, int j) { return std::fabs(w.tw.maxes[i - 1] - w.tw.maxes[j - 1]) < ltol; };
  int ia = 0, ib = 0, ic = 0;
  for (int i = 1; i <= 9 && ia == 0; ++i)
    for (int j = i + 1; j <= 9 && ia == 0; ++j)
      for (int k = j + 1; k <= 9; ++k)
        if (perp(i, j) && perp(i, k) && perp(j, k) && same(i, j) && same(i, k) && same(j, k)) {
          ia = i;
          ib = j;
          ic = k;
          break;
        }
  if (ia == 0) {
    message = pseudo;
    return false;
  }
  w.take_axis(0, ia);
  w.take_axis(1, ib);
  w.take_axis(2, ic);
  const int32_t d = w.sign_rule(2);
  if (d == 0) {
    message = pseudo;
    return false;
  }
  if (d == 1) {
    message = "Cubic, Primitive cell";
  } else if (d == 2) {
    switch (w.centring(true)) {
      case 'A': message = "Cubic, A-centred cell"; break;
      case 'I': message = "Cubic, I-centred cell"; break;
      case 'C': message = "Cubic, C-centred cell"; break;
      case 'B': message = "Cubic, B-centred cell"; break;
      default: break;
    }
  } else {
    message = "Cubic, F-centred cell";
  }
  w.build(cell);
  return true;
}

}  // namespace

void get_conventional_cell(const twofold_axes_record& twofold, crystal_cell_record& cell,
                           mat3<int32_t>& tr, std::string& message, bool& ok,
                           std::optional<float> length_tol) {
  conv_work w(twofold, tr);
  w.p = cosd(90.0f - twofold.tol);
  tr = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  ok = true;
  const float ltol = length_tol ? *length_tol : 0.2f;
  switch (twofold.n_axes) {
    case 1: ok = monoclinic_cell(w, cell, message); break;
    case 3: ok = three_axes_cell(w, cell, message); break;
    case 5: ok = tetragonal_cell(w, cell, message); break;
    case 7: ok = hexagonal_cell(w, ltol, cell, message); break;
    case 9: ok = cubic_cell(w, ltol, cell, message); break;
    default:
      message = "Wrong number of two-fold axes! " + kvx_base::fmt_i(twofold.n_axes, 3);
      ok = false;
      break;
  }
}

}  // namespace kvx_crystal_metrics
