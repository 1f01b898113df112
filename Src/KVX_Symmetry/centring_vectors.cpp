// Lists of centring vectors: their completion and naming
// (get_centring_vectors), and their classification against the conventional
// centrings (get_lattice_type, max_conv_lattice_type).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

f3 col(const Mat<float>& m, int c) { return {m(0, c - 1), m(1, c - 1), m(2, c - 1)}; }
void put(Mat<float>& m, int c, const f3& v) {
  for (int i = 0; i < 3; ++i) m(i, c - 1) = v[static_cast<size_t>(i)];
}
float dist(const f3& u, const f3& w) {
  return std::fabs(u[0] - w[0]) + std::fabs(u[1] - w[1]) + std::fabs(u[2] - w[2]);
}
bool same(const f3& u, const f3& w) { return dist(u, w) < 0.0006f; }
// Equal up to a whole-cell vector: the centring vectors u and w describe the
// same lattice translation.
bool same_mod1(const f3& u, const f3& w) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = u[static_cast<size_t>(i)] - w[static_cast<size_t>(i)];
    s += std::fabs(d - std::nearbyint(d));
  }
  return s < 0.0006f;
}
bool null(const f3& u) { return std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2]) < 0.0006f; }

// The multiplier bound of v: its largest nint(1 / |x|). A vector whose
// components all lie beyond two cells ((0, 41/4, 0)) would get 0 and never
// take part in a combination, leaving the list unclosed; it takes part at
// least as itself.
int bound(const f3& v) {
  int n = 0;
  for (float x : v) {
    int c = 0;
    if (std::fabs(x) > 0.0006f) c = kvx_base::nint(1.0 / std::fabs(static_cast<double>(x)));
    if (c > n) n = c;
  }
  return n == 0 && !null(v) ? 1 : n;
}

template <size_t N>
bool equals_one_of(const f3& v, const std::array<std::array<float, 3>, N>& t) {
  for (size_t k = 1; k < N; ++k)
    if (same(v, {t[k][0], t[k][1], t[k][2]})) return true;
  return false;
}

// The conventional letter of the twelfths of v (nearest twelfths, halves
// away from zero, unreduced): 'A', 'B', 'C', 'I', 'R', or blank.
char letter12(const f3& v) {
  return conventional_letter_of({twelfths(v[0]), twelfths(v[1]), twelfths(v[2])});
}

// Which conventional letters a list of vectors holds.
struct letter_flags {
  bool a = false, b = false, c = false, i = false, r = false;
  void set(char l) {
    a = a || l == 'A', b = b || l == 'B', c = c || l == 'C', i = i || l == 'I', r = r || l == 'R';
  }
};

std::string letter_from_flags(bool a, bool b, bool c, bool i, bool r) {
  if ((a && b) || (b && c) || (a && c)) return "F";
  if (r) return "R";
  if (i) return "I";
  if (c) return "C";
  if (b) return "B";
  if (a) return "A";
  return "P";
}

}  // namespace

void get_centring_vectors(int32_t& count, Mat<float>& vectors, std::string& letter) {
  letter = "P";
  if (count <= 0 || vectors.rows() < 3) {
    count = 0;
    return;
  }
  const int cap = std::min(vectors.cols(), max_centring);
  if (count > vectors.cols()) count = vectors.cols();
  // Cleaning: null vectors and repeats removed.
  std::vector<f3> work;
  for (int k = 1; k <= count; ++k) work.push_back(col(vectors, k));
  for (size_t i = 0; i + 1 < work.size(); ++i) {
    if (null(work[i])) continue;
    for (size_t j = i + 1; j < work.size(); ++j)
      if (same_mod1(work[j], work[i])) work[j] = f3{};
  }
  int n = 0;
  for (const f3& v : work)
    if (!null(v) && !same_mod1(v, f3{})) put(vectors, ++n, v);
  count = n;
  // Closure under integer combinations of pairs. A pair tried once gives
  // only vectors already held when it comes round again (the set only
  // grows), so each pass starts vector i where its last one ended.
  std::vector<int> tried(static_cast<size_t>(std::max(count, cap)) + 2, 0);
  bool grew = count > 0;
  while (grew) {
    grew = false;
    const int l0 = count;
    for (int i = 1; i <= l0; ++i) {
      int& last = tried[static_cast<size_t>(i)];
      for (int j = std::max(i, last + 1); j <= count; last = j, ++j) {
        const f3 p = col(vectors, i), q = col(vectors, j);
        const int np = bound(p), nq = bound(q);
        for (int a = 0; a <= np; ++a) {
          for (int b = 0; b <= nq; ++b) {
            // A component within 0.0006 below 1 is a whole cell: it counts
            // as 0 (dropping the whole vector, as (0, 0.99999994, 1/2)
            // from 1/3 + 2/3 once was, left the list unclosed).
            f3 w;
            for (int k = 0; k < 3; ++k) {
              w[k] = frac1(static_cast<float>(a) * p[k] + static_cast<float>(b) * q[k]);
              if (w[k] > 0.9994f) w[k] = 0.0f;
            }
            if (null(w)) continue;
            bool present = false;
            for (int m = 1; m <= count && !present; ++m) present = same_mod1(w, col(vectors, m));
            if (present) continue;
            if (count >= cap) {
              set_err(too_many_centring_message());
              letter = "Z";
              return;
            }
            put(vectors, ++count, w);
            grew = true;
          }
        }
      }
    }
  }
  // Naming.
  if (count == 0) {
    letter = "P";
  } else if (count == 1) {
    const f3 v = col(vectors, 1);
    if (equals_one_of(v, tab::ltr_i)) letter = "I";
    else if (equals_one_of(v, tab::ltr_a)) letter = "A";
    else if (equals_one_of(v, tab::ltr_b)) letter = "B";
    else if (equals_one_of(v, tab::ltr_c)) letter = "C";
    else letter = "Z";
  } else if (count == 2) {
    letter = (equals_one_of(col(vectors, 1), tab::ltr_r) && equals_one_of(col(vectors, 2), tab::ltr_r))
                 ? "R" : "Z";
  } else if (count == 3) {
    bool all = true;
    for (int k = 1; k <= 3; ++k) all = all && equals_one_of(col(vectors, k), tab::ltr_f);
    letter = all ? "F" : "Z";
  } else {
    letter = "Z";
  }
}

void get_lattice_type(int32_t count, const Mat<float>& vectors, std::string& letter) {
  if (count <= 0) {
    letter = "P";
    return;
  }
  if (count >= 4) {
    letter = "Z";
    return;
  }
  if (vectors.rows() < 3) {
    letter = "P";
    return;
  }
  letter_flags f;
  for (int k = 1; k <= count && k <= vectors.cols(); ++k) {
    const char l = letter12(col(vectors, k));
    if (l == ' ') {
      letter = "Z";
      return;
    }
    f.set(l);
  }
  letter = letter_from_flags(f.a, f.b, f.c, f.i, f.r);
}

void max_conv_lattice_type(int32_t count, const Mat<float>& vectors, std::string& letter) {
  letter = "P";
  if (count <= 0 || vectors.rows() < 3) return;
  letter_flags f;
  for (int k = 1; k <= count && k <= vectors.cols(); ++k) f.set(letter12(col(vectors, k)));
  letter = letter_from_flags(f.a, f.b, f.c, f.i, f.r);
}

}  // namespace kvx_crystallographic_symmetry
