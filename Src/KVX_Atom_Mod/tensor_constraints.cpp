// Constraints that the site symmetry of a position puts on a symmetric
// second-rank tensor (11, 22, 33, 12, 13, 23), as refinement codes and
// multipliers. The relations are read from a test tensor summed over the
// rotations of the site group.
#include <cmath>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Atom_Mod/internal.h"
#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/units.h"

namespace kvx_atom_typedef {

namespace {

namespace cs = kvx_crystallographic_symmetry;
using kvx_base::rec;

// Letters of the six components and the multipliers of components 4-6.
struct relation {
  // The letter at place k names the component that k follows, a to f standing for 11, 22, 33, 12,
  // 13, 23, and '0' fixes it at zero. In "aacdee" with m6 = -1, 22 equals 11 and 23 equals -13.
  const char* letters;
  float m4, m5, m6;
};

// Each component names itself, so nothing is tied. It is also the fallback for a pattern that no
// rule matches.
constexpr relation kFree = {"abcdef", 1.0f, 1.0f, 1.0f};

// h(v): the integer half, truncated toward zero.
int32_t h(int32_t v) { return v / 2; }

// The first match wins, so order matters: equal diagonal terms are tested before distinct ones,
// and special values before general ones. For instance, c12 equal to half of c11 must be tried
// before the plain "aacd00", which would otherwise accept it and lose the tie.
relation pick(int32_t c11, int32_t c22, int32_t c33, int32_t c12, int32_t c13, int32_t c23) {
  const bool off_zero = c12 == 0 && c13 == 0 && c23 == 0;
  if (c11 == c22 && c22 == c33) {
    if (off_zero) return {"aaa000", 0, 0, 0};
    if (c12 == c13 && c13 == c23) return {"aaaddd", 1, 1, 1};
    if (c13 == -c12 && c23 == -c12) return {"aaaddd", 1, -1, -1};
    if (c13 == -c12 && c23 == c12) return {"aaaddd", 1, -1, 1};
    if (c13 == c12 && c23 == -c12) return {"aaaddd", 1, 1, -1};
    return kFree;
  }
  if (c11 == c22) {
    if (off_zero) return {"aac000", 0, 0, 0};
    // A threefold axis along z in hexagonal axes gives 46000, 46000, 33000, 23000, 0, 0. Since
    // 23000 is half of 46000, component 12 is tied to 11 with multiplier 0.5.
    if (c13 == 0 && c23 == 0 && c12 == h(c11)) return {"aaca00", 0.5f, 0, 0};
    if (c13 == 0 && c23 == 0) return {"aacd00", 1, 0, 0};
    if (c13 == c23 && c13 != 0) return {"aacdee", 1, 1, 1};
    if (c23 == -c13) return {"aacdee", 1, 1, -1};
    return kFree;
  }
  if (c11 == c33) {
    if (off_zero) return {"aba000", 0, 0, 0};
    if (c12 == 0 && c23 == 0 && c13 != 0) return {"aba0e0", 0, 1, 0};
    if (c23 == c12 && c12 != 0) return {"abaded", 1, 1, 1};
    if (c23 == -c12) return {"abaded", 1, 1, -1};
    return kFree;
  }
  if (c22 == c33) {
    if (off_zero) return {"abb000", 0, 0, 0};
    if (c12 == 0 && c13 == 0 && c23 != 0) return {"abb00f", 0, 0, 1};
    if (c13 == c12 && c12 != 0) return {"abbddf", 1, 1, 1};
    if (c13 == -c12) return {"abbddf", 1, -1, 1};
    return kFree;
  }
  if (off_zero) return {"abc000", 0, 0, 0};
  if (c12 == 0 && c13 == 0 && c23 != 0) return {"abc00f", 0, 0, 1};
  if (c13 == 0 && c23 == 0 && c12 == h(c11)) return {"abca00", 0.5f, 0, 0};
  if (c13 == 0 && c23 == 0 && c12 == h(c22)) return {"abcb00", 0.5f, 0, 0};
  if (c13 == 0 && c23 == 0) return {"abcd00", 1, 0, 0};
  if (c12 == 0 && c23 == 0) return {"abc0e0", 0, 1, 0};
  if (c12 == h(c11) && c13 == 0) return {"abca0f", 0.5f, 0, 1};
  if (c12 == h(c22) && c23 == 0) return {"abcbe0", 0.5f, 1, 0};
  if (c12 == h(c22) && c23 != 0 && c13 == h(c23)) return {"abcbff", 0.5f, 0.5f, 1};
  if (c12 == h(c11) && c23 == h(c13)) return {"abcaee", 0.5f, 1, 0.5f};
  return kFree;
}

}  // namespace

void get_atom_2nd_tensor_ctr(const vec3<float>& x, std::array<float, 6>& tens_val,
                             const spacegroup_record& spg, int32_t& last_code,
                             std::array<int32_t, 6>& codes, std::array<float, 6>& multipliers,
                             const int32_t* order, const std::vector<int32_t>* stabilizer,
                             std::optional<int32_t> unit) {
  // Site group: operator numbers in spg.symop, the identity first.
  std::vector<int32_t> ss_ptr;
  int32_t n = 0;
  const int32_t nop = detail::held_ops(spg, spg.multip);
  // Both pointers are needed to use the caller's site group; with either one null it is worked out
  // from x.
  if (order && stabilizer) {
    n = *order;
    if (n > 48 || n > static_cast<int64_t>(stabilizer->size())) {
      detail::refuse(" Site-symmetry order above 48 or above the operators given");
      return;
    }
    // Starts at 2 because the first entry is taken as the identity and its number is never used.
    // Refusals come before any output is changed.
    for (int32_t j = 2; j <= n; ++j) {
      const int32_t op = (*stabilizer)[static_cast<size_t>(j - 1)];
      if (op < 1 || op > nop) {
        detail::refuse(" Site-symmetry operator number outside the space group");
        return;
      }
    }
    if (n > 0) ss_ptr.assign(stabilizer->begin(), stabilizer->begin() + n);
  } else {
    Mat<float> atr;
    cs::get_stabilizer(x, spg, n, ss_ptr, atr);
  }

  // 1. Working codes; numbers are drawn before any relation is applied.
  std::array<float, 6> cod{};
  for (size_t k = 0; k < 6; ++k) cod[k] = static_cast<float>(codes[k]);
  for (size_t k = 0; k < 6; ++k) {
    // A component without a code draws the next number unless its multiplier is near zero. With
    // last_code 10, six zero codes and unit multipliers, they become 11 to 16. last_code stays at
    // 16 even if ties later drop some of these numbers.
    if (cod[k] < 1.0f && std::fabs(multipliers[k]) > 0.01f) {
      ++last_code;
      cod[k] = static_cast<float>(last_code);
    }
  }

  // 3. The test tensor summed over the rotations of the site group.
  const mat3<float> bet = {{{17, 7, 3}, {7, 13, 5}, {3, 5, 11}}};
  mat3<float> bett = bet;
  // Adds R bet R^T for each further operator, bet itself standing for the identity. A twofold axis
  // along z doubles 11, 22, 33 and 12 to 34, 26, 22 and 14 and cancels 13 and 23, which pick reads
  // as "abcd00".
  for (int32_t j = 2; j <= n && static_cast<size_t>(j) <= ss_ptr.size(); ++j) {
    const int32_t op = ss_ptr[static_cast<size_t>(j - 1)];
    if (op < 1 || op > nop) continue;
    const mat3<int32_t>& ri = spg.symop[static_cast<size_t>(op - 1)].rot;
    mat3<float> r{}, rb{};
    for (size_t a = 0; a < 3; ++a)
      for (size_t b = 0; b < 3; ++b) r[a][b] = static_cast<float>(ri[a][b]);
    for (size_t a = 0; a < 3; ++a)
      for (size_t b = 0; b < 3; ++b) rb[a][b] = r[a][0] * bet[0][b] + r[a][1] * bet[1][b] + r[a][2] * bet[2][b];
    for (size_t a = 0; a < 3; ++a)
      for (size_t b = 0; b < 3; ++b) bett[a][b] += rb[a][0] * r[b][0] + rb[a][1] * r[b][1] + rb[a][2] * r[b][2];
  }

  // 4. Its integer pattern.
  mat3<int32_t> rsym{};
  // Integer rotations keep the sums whole, so the scaled entries are multiples of 1000 and h
  // halves them without truncation. Exact comparison in pick relies on this.
  for (size_t a = 0; a < 3; ++a)
    for (size_t b = 0; b < 3; ++b) rsym[a][b] = kvx_base::nint(1000.0f * bett[a][b]);

  // 5, 6. Relations.
  const relation rel =
      pick(rsym[0][0], rsym[1][1], rsym[2][2], rsym[0][1], rsym[0][2], rsym[1][2]);
  const std::string cdd = rel.letters;
  // The caller's multipliers are replaced here, so step 1 must have used them already.
  multipliers = {1.0f, 1.0f, 1.0f, rel.m4, rel.m5, rel.m6};
  for (size_t k = 0; k < 6; ++k) {
    const char l = cdd[k];
    if (l == '0') {
      tens_val[k] = 0.0f;
      cod[k] = 0.0f;
    } else if (static_cast<size_t>(l - 'a') != k) {
      // One pass is enough because a letter always names a component that stands for itself and so
      // is not altered. This holds even in "abcbff", where 13 reads the later 23. Continuing the
      // codes 11 to 16, "aaca00" yields 11, 11, 13, 11, 0, 0.
      const size_t m = static_cast<size_t>(l - 'a');
      tens_val[k] = multipliers[k] * tens_val[m];
      cod[k] = cod[m];
    }
  }

  // 7. Final codes.
  for (size_t k = 0; k < 6; ++k) {
    // Code 0 means the component is not refined.
    if (std::fabs(multipliers[k]) < 0.01f || cdd[k] == '0')
      codes[k] = 0;
    else
      codes[k] = kvx_base::nint(cod[k]);
  }

  // 8. Listing.
  if (!unit) return;
  rec r1;
  r1.a("     Codes on TensVal       :  ");
  for (int32_t c : codes) r1.i(c, 5);
  kvx_base::write_line(*unit, r1.str());
  rec r2;
  r2.a("     Codes and multipliers:  ");
  for (char l : cdd) r2.a(std::string(1, l)).x(1);
  for (float m : multipliers) r2.f(m, 7, 3);
  kvx_base::write_line(*unit, r2.str());
  kvx_base::write_line(*unit, "     Tensor_TOT matrix:  ");
  for (size_t a = 0; a < 3; ++a) {
    rec r;
    r.x(22);
    // Prints the sum before scaling by 1000, so the ties can be checked by eye against the letters
    // above.
    for (size_t b = 0; b < 3; ++b) r.f(bett[a][b], 12, 4);
    kvx_base::write_line(*unit, r.str());
  }
}

}  // namespace kvx_atom_typedef
