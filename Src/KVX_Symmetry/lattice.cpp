// Lattice centring: the module's centring state and lattice-translation
// tests.
#include <cmath>

#include "KVX_Math_Gen.h"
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

bool integral(const f3& v) {
  namespace mg = kvx_math_general;
  return mg::zbelongn(v[0]) && mg::zbelongn(v[1]) && mg::zbelongn(v[2]);
}

bool differs_by(const f3& c, const f3& v) {
  return integral({c[0] - v[0], c[1] - v[1], c[2] - v[2]});
}

// v is a centring vector of the letter's table entry, whole cells apart.
bool by_table(const conventional_centring& c, const f3& v) {
  for (const vec3<int32_t>& t : c.listed())
    if (differs_by(fractions_of(t), v)) return true;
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
  // The conventional letters, their vectors from the table in 24ths
  // (exact in single precision: 1/2, 1/3 and 2/3 correctly rounded).
  const char u = kvx_base::upper_char(c);
  const conventional_centring* conv = conventional_centring_of(u);
  if (conv == nullptr) {
    lat_ch = c;
    set_err(std::string("Wrong Lattice Symbol ") + c);
    return;
  }
  inlat = conv->code;
  nlat = static_cast<int32_t>(conv->count) + 1;
  int column = 1;
  for (const vec3<int32_t>& v : conv->listed())
    set_col(++column, fraction_of(v[0]), fraction_of(v[1]), fraction_of(v[2]));
  lat_ch = kvx_base::upper_char(c);
}

bool lattice_trans(const vec3<float>& v, std::string_view lattice_letter) {
  if (integral(v)) return true;
  const std::string l = kvx_base::trimmed(lattice_letter);
  if (l.size() != 1) return false;
  // A conventional letter in either case; the letter Z in upper case only.
  const char u = upper_ascii(l[0]);
  if (u != 'P' && u != 'Z')
    if (const conventional_centring* c = conventional_centring_of(u)) return by_table(*c, v);
  switch (l[0]) {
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

}  // namespace kvx_crystallographic_symmetry
