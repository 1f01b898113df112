/*
 * Prints the volume of a cell and the distance from its origin to its centre, then reduces a
 * skewed description of a cubic lattice. Errors arrive in err_crys, which is tested before the
 * results are used.
 */
#include <cmath>
#include <cstdio>

#include "KVX_Cryst_Types.h"
#include "KVX_Geom_Calc.h"

namespace cm = kvx_crystal_metrics;
namespace geo = kvx_geometry_calc;

int main() {
  cm::crystal_cell_record cell;
  cm::set_crystal_cell({5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f}, cell);
  if (cm::err_crys) {
    std::fprintf(stderr, "%s\n", cm::err_crys_mess.c_str());
    return 1;
  }
  std::printf("Cell volume %.2f A^3\n", cell.cell_vol);
  const float d = geo::distance(cm::vec3<float>{0.0f, 0.0f, 0.0f}, cm::vec3<float>{0.5f, 0.5f, 0.5f}, cell);
  std::printf("Distance (0,0,0)-(1/2,1/2,1/2) %.3f A\n", d);

  // A cubic lattice of edge 4 given by the axes a, b and a + c.
  float a = 4.0f, b = 4.0f, c = std::sqrt(32.0f), alpha = 90.0f, beta = 45.0f, gamma = 90.0f;
  // The six variables are both input and result; c enters as sqrt(32), the face diagonal of a cube
  // of edge 4.
  cm::niggli_cell(a, b, c, alpha, beta, gamma);
  if (cm::err_crys) {
    std::fprintf(stderr, "%s\n", cm::err_crys_mess.c_str());
    return 1;
  }
  std::printf("Niggli cell %.3f %.3f %.3f %.2f %.2f %.2f\n", a, b, c, alpha, beta, gamma);
}
