// Lattice centring: the module's centring state, lattice-translation tests,
// and the naming of lists of centring vectors.
#include <cmath>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

char lat_kept = '\0';  // the character examined by the previous latsym


void set_col(int c, float x, float y, float z) {
  ltr[0][static_cast<size_t>(c - 1)] = x;
  ltr[1][static_cast<size_t>(c - 1)] = y;
  ltr[2][static_cast<size_t>(c - 1)] = z;
}

bool integral(const f3& v) { return zbelong(v[0]) && zbelong(v[1]) && zbelong(v[2]); }

bool differs_by(const f3& c, const f3& v) {
  return integral({c[0] - v[0], c[1] - v[1], c[2] - v[2]});
}

template <size_t N>
bool by_table(const std::array<std::array<float, 3>, N>& t, const f3& v) {
  for (size_t k = 1; k < N; ++k)
    if (differs_by({t[k][0], t[k][1], t[k][2]}, v)) return true;
  return false;
}

}  // namespace

void latsym(std::string_view symbol, std::optional<int32_t> count, const Mat<float>* vectors) {
  init_err_symm();
  const int last = kvx_base::trim_len(symbol);
  bool found = false;
  for (int k = 1; k <= last; ++k) {
    const char c = at(symbol, k);
    if (c != ' ' && c != '-') {
      lat_kept = c;
      found = true;
      break;
    }
  }
  nlat = 1;
  set_col(1, 0.0f, 0.0f, 0.0f);
  if (!found) {
    // Nothing but blanks and signs: no letter to examine.
    lat_ch = ' ';
    lat_kept = ' ';
    set_err("Wrong Lattice Symbol  ");
    return;
  }
  const char c = lat_kept;
  if (z_letter(c)) {
    if (!count || !vectors) {
      lat_ch = c;
      set_err("Unconventional Lattice Symbol Z needs centring vectors");
      return;
    }
    const int n = *count;
    if (n < 0 || n > max_centring || vectors->rows() < 3 || vectors->cols() < n) {
      lat_ch = c;
      set_err(too_many_centring_message());
      return;
    }
    inlat = 8;
    nlat = n + 1;
    for (int k = 1; k <= n; ++k)
      set_col(k + 1, (*vectors)(0, k - 1), (*vectors)(1, k - 1), (*vectors)(2, k - 1));
    lat_ch = 'Z';
    return;
  }
  // The conventional letters, their vectors from the table in twelfths
  // (exact in single precision: 1/2, 1/3 and 2/3 correctly rounded).
  constexpr std::string_view letters = "PABCIRF";
  const char u = kvx_base::upper_char(c);
  const conventional_centring* conv = conventional_centring_of(u);
  if (conv == nullptr) {
    lat_ch = c;
    set_err(std::string("Wrong Lattice Symbol ") + c);
    return;
  }
  inlat = static_cast<int32_t>(letters.find(u)) + 1;
  nlat = static_cast<int32_t>(conv->count) + 1;
  int column = 1;
  for (const vec3<int32_t>& v : conv->listed())
    set_col(++column, static_cast<float>(v[0]) / 12.0f, static_cast<float>(v[1]) / 12.0f,
            static_cast<float>(v[2]) / 12.0f);
  lat_ch = kvx_base::upper_char(c);
}

bool lattice_trans(const vec3<float>& v, std::string_view lattice_letter) {
  if (integral(v)) return true;
  const std::string l = kvx_base::trimmed(lattice_letter);
  if (l.size() != 1) return false;
  switch (l[0]) {
    case 'A': case 'a': return by_table(tab::ltr_a, v);
    case 'B': case 'b': return by_table(tab::ltr_b, v);
    case 'C': case 'c': return by_table(tab::ltr_c, v);
    case 'I': case 'i': return by_table(tab::ltr_i, v);
    case 'R': case 'r': return by_table(tab::ltr_r, v);
    case 'F': case 'f': return by_table(tab::ltr_f, v);
    case 'Z':
      for (int c = 2; c <= nlat && c <= 192; ++c) {
        const size_t k = static_cast<size_t>(c - 1);
        if (differs_by({ltr[0][k], ltr[1][k], ltr[2][k]}, v)) return true;
      }
      return false;
    default: return false;
  }
}

void allocate_lattice_centring(lattice_centring_record& record, int32_t n,
                               std::optional<bool> four_rows) {
  record = lattice_centring_record{};
  const int rows = (four_rows && *four_rows) ? 4 : 3;
  record.vectors = Mat<float>(rows, n > 0 ? n : 0, 0.0f);
  if (n <= 0) record.vectors = Mat<float>(rows, 0);
  record.num_lattice = n;
  record.set_flag = false;
}

// ------------------------------------------------------------ centring lists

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
