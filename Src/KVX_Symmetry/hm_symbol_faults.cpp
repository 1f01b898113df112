// The faults a cut Hermann-Mauguin symbol is refused for, each with its own
// message (a character the symbols do not use, a fivefold axis, a repeated
// character, an axis and a plane run together, two planes or a wrong screw
// in one direction), and small predicates on characters and operators.
#include <cmath>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {
// The axis characters "123456", the plane characters "ABCDMN", and the
// characters a cut symbol may hold: those, "P", "/", "-" and the blank.
constexpr bool is_rot(char c) { return c >= '1' && c <= '6'; }
constexpr bool is_pl(char c) { return (c >= 'A' && c <= 'D') || c == 'M' || c == 'N'; }
constexpr bool is_good(char c) { return is_rot(c) || is_pl(c) || c == 'P' || c == '/' || c == '-' || c == ' '; }
}  // namespace

void check_symbol_hm(const hm_cut& hms) {
  init_err_symm();
  // Characters.
  for (int d = 0; d < 3; ++d) {
    for (int p = 0; p < 4; ++p) {
      const char c = hms[d][p];
      if (!is_good(c)) {
        set_err(std::string(" The symbol: ") + c + " is not allowed");
        return;
      }
      if (p == 0 && c == '5') {
        set_err(" The fivefold axis is not allowed");
        return;
      }
    }
  }
  // Neighbours.
  for (int d = 0; d < 3; ++d) {
    for (int p = 0; p < 3; ++p) {
      const char c = hms[d][p];
      if (c == ' ') continue;
      for (int q = p + 1; q < 4; ++q) {
        if (hms[d][q] == c) {
          set_err(std::string(" The symbol: ") + c +
                  " has been repeated within the same symmetry direction");
          return;
        }
      }
      const char n = hms[d][p + 1];
      if (is_rot(c) && is_pl(n)) {
        set_err(std::string(" A rotation axis cannot be immediately followed by a plane") + '\r' +
                " within the same symmetry direction");
        return;
      }
      if (is_pl(c) && is_rot(n)) {
        set_err(std::string(" A mirror plane cannot be immediately followed by a rotation axis") +
                '\r' + " within the same symmetry direction");
        return;
      }
    }
  }
  // Planes.
  for (int d = 0; d < 3; ++d) {
    int n = 0;
    for (int p = 0; p < 4; ++p) n += is_pl(hms[d][p]);
    if (n > 1) {
      set_err(" There is more than one plane within the same symmetry direction");
      return;
    }
  }
  // Screw axes.
  for (int d = 0; d < 3; ++d) {
    int n = 0;
    for (int p = 0; p < 4; ++p) n += is_rot(hms[d][p]);
    if (n >= 2 && static_cast<unsigned char>(hms[d][0]) < static_cast<unsigned char>(hms[d][1])) {
      set_err(std::string(" Screw axis: ") + hms[d][0] + " " + hms[d][1] + " not allowed");
      return;
    }
  }
}

bool is_axis(std::string_view text) {
  const std::string t = kvx_base::trimmed(text);
  return t.size() == 1 && is_rot(t[0]);
}

bool is_plane(std::string_view text) {
  const std::string t = kvx_base::trimmed(text);
  return t.size() == 1 && is_pl(t[0]);
}

bool is_digit(std::string_view text) {
  return std::string_view("0123456789").find(text) != std::string_view::npos;
}

bool is_xyz(std::string_view text) {
  const std::string t = kvx_base::trimmed(text);
  return t.size() == 1 && std::string_view("xXyYzZ").find(t[0]) != std::string_view::npos;
}

bool is_hexa(int32_t n, std::span<const mat3<int32_t>> rotations) {
  for (int i = 2; i <= n && i <= static_cast<int>(rotations.size()); ++i) {
    const i3& r = rotations[static_cast<size_t>(i - 1)];
    for (int c = 0; c < 2; ++c)
      if (std::abs(r[0][c]) + std::abs(r[1][c]) + std::abs(r[2][c]) > 1) return true;
  }
  return false;
}

bool is_new_op(const symop_record& op, int32_t n, std::span<const symop_record> list) {
  for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i) {
    const symop_record& o = list[static_cast<size_t>(i)];
    if (o.rot != op.rot) continue;
    bool same = true;
    for (int k = 0; k < 3; ++k) same = same && std::fabs(o.tr[k] - op.tr[k]) <= 0.0002f;
    if (same) return false;
  }
  return true;
}

}  // namespace kvx_crystallographic_symmetry
