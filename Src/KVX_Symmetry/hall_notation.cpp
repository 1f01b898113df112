// The notation of Hall symbols in integers: its reference rotations, and
// Seitz operators with translations in 24ths.
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

// Reference rotations of the Hall notation, in the order the symbol writer
// searches them.
const std::array<hall_ref, 19> hall_refs = {{
    {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, 2, 'x', ' '},     // x_2
    {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 2, 'y', ' '},     // y_2
    {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 2, 'z', ' '},     // z_2
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}}, 3, 'x', ' '},     // x_3
    {{{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 3, 'y', ' '},     // y_3
    {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 3, 'z', ' '},     // z_3
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, 4, 'x', ' '},      // x_4
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 4, 'y', ' '},      // y_4
    {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 4, 'z', ' '},      // z_4
    {{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, 6, 'x', ' '},      // x_6
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, 6, 'y', ' '},      // y_6
    {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 6, 'z', ' '},      // z_6
    {{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, 2, '\'', 'x'},   // x_2p
    {{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, 2, '\'', 'y'},   // y_2p
    {{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, 2, '\'', 'z'},   // z_2p
    {{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, 2, '"', 'x'},      // x_2pp
    {{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}, 2, '"', 'y'},      // y_2pp
    {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, 2, '"', 'z'},      // z_2pp
    {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 3, '*', ' '},       // xyz_3
}};

const i3& ref_rot(int order, char axis, char axis2) {
  for (const hall_ref& r : hall_refs)
    if (r.order == order && r.axis == axis && r.axis2 == axis2) return r.rot;
  static const i3 none{};
  return none;
}

seitz seitz_mul(const seitz& a, const seitz& b) { return {mul(a.r, b.r), moved_steps(a.r, b.t, a.t)}; }

}  // namespace kvx_crystallographic_symmetry::detail
