// Cell numbers as a file gives them: the input is read as a list of six
// reals (a b c alpha beta gamma) and an optional seventh, the tolerance of
// the two-fold axes search (3 degrees when missing). The cell is built by
// set_crystal_cell, reduced by niggli_cell (parameter form, with the
// transformation), searched for two-fold axes and brought to its
// conventional form. A successful reduction whose transformation is not an
// integer matrix of determinant 1, and a refused lattice without a message,
// abort (a finding like a crash).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Cryst_Types.h"
#include "fuzz_util.h"

namespace cm = kvx_crystal_metrics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<float> v;
  if (!kvx_base::read_list(text, v, 6)) return 0;
  std::vector<float> v7;
  const float tol = kvx_base::read_list(text, v7, 7) ? v7[6] : 3.0f;

  cm::init_err_crys();
  cm::crystal_cell_record cell;
  cm::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell);
  const bool cell_ok = !cm::err_crys;

  float a = v[0], b = v[1], c = v[2], al = v[3], be = v[4], ga = v[5];
  std::array<float, 5> form{};
  cm::crystal_cell_record reduced;
  kvx_base::mat3<float> trans{};
  cm::init_err_crys();
  cm::niggli_cell(a, b, c, al, be, ga, &form, &reduced, &trans);
  // A reduction that succeeds hands back an integer matrix of determinant 1
  // (checked in double precision, exact for entries up to 2^16).
  if (!cm::err_crys) {
    double t[3][3];
    double largest = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        t[i][j] = trans[i][j];
        if (t[i][j] != std::nearbyint(t[i][j])) std::abort();
        largest = std::fmax(largest, std::fabs(t[i][j]));
      }
    const double d = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                     t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                     t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
    if (largest <= 65536.0 && d != 1.0) std::abort();
  }
  if (cell_ok) {
    cm::init_err_crys();
    cm::twofold_axes_record twofold;
    cm::get_twofold_axes(cell, tol, twofold);
    if (!cm::err_crys) {
      cm::crystal_cell_record conv;
      kvx_base::mat3<int32_t> tr{};
      std::string message;
      bool ok = false;
      cm::get_conventional_cell(twofold, conv, tr, message, ok);
      // A refused lattice is refused with a reason.
      if (!ok && message.empty()) std::abort();
    }
  }
  cm::init_err_crys();
  return 0;
}
