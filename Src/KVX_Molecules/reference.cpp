// Reference atoms of a molecule: bringing the origin, x-axis and plane atoms
// to places 1, 2 and 3, and the internal Cartesian frame they define.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "KVX_Math_3D.h"
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

namespace {

using namespace conv_detail;

// Moves atom k (1-based) of one per-atom array to place s < k, the atoms
// at s..k-1 going one place up.
template <class V>
void move_atom(V& v, int32_t s, int32_t k) {
  if (static_cast<int64_t>(v.size()) < k) return;
  std::rotate(v.begin() + (s - 1), v.begin() + (k - 1), v.begin() + k);
}

void move_all(molecule_record& m, int32_t s, int32_t k) {
  move_atom(m.atom_label, s, k);
  move_atom(m.atom_symbol, s, k);
  move_atom(m.atom_number, s, k);
  move_atom(m.atom_pointers, s, k);
  move_atom(m.coords, s, k);
  move_atom(m.coord_multipliers, s, k);
  move_atom(m.coord_codes, s, k);
  move_atom(m.biso, s, k);
  move_atom(m.biso_multiplier, s, k);
  move_atom(m.biso_code, s, k);
  move_atom(m.occupancy, s, k);
  move_atom(m.occupancy_multiplier, s, k);
  move_atom(m.occupancy_code, s, k);
  move_atom(m.neighbour_count, s, k);
  move_atom(m.neighbours, s, k);
  move_atom(m.neighbour_kinds, s, k);
  move_atom(m.connectivity, s, k);
  // References keep naming the same atoms.
  if (m.has_connectivity) {
    for (vec3<int32_t>& refs : m.connectivity)
      for (int32_t& r : refs) {
        if (r == k)
          r = s;
        else if (r >= s && r < k)
          r = r + 1;
      }
  }
}

// The three moves: (target place, index) with the index updates of the
// earlier moves applied. A move whose index is already its place is none.
struct moves {
  int32_t k[3];
};

moves plan_moves(int32_t origin, int32_t x_axis, int32_t plane) {
  moves p{};
  p.k[0] = origin;
  if (origin != 1) {
    if (x_axis < origin) ++x_axis;
    if (plane < origin) ++plane;
  }
  p.k[1] = x_axis;
  if (x_axis != 2) {
    if (plane < x_axis) ++plane;
  }
  p.k[2] = plane;
  return p;
}

}  // namespace

void fix_reference(molecule_record& molecule, molecule_record* new_molecule,
                   std::optional<int32_t> origin, std::optional<int32_t> x_axis,
                   std::optional<int32_t> xy_plane) {
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule) *new_molecule = molecule_record{};
  const int32_t n_or = origin.value_or(1);
  const int32_t n_x = x_axis.value_or(2);
  const int32_t n_xy = xy_plane.value_or(3);
  init_err_molec();

  if (n_x == n_or) {
    fail(msg::ref_same_x);
    return;
  }
  if (n_xy == n_or || n_xy == n_x) {
    fail(msg::ref_same_plane);
    return;
  }
  // An index that has to move an atom must name one of the N atoms, as
  // given: the updates of the earlier moves can carry an index of 0 onto
  // an existing place, which would then name the wrong atom. A move always
  // brings a later atom forward (s < k <= N).
  const int32_t n = molecule.atom_count;
  const moves plan = plan_moves(n_or, n_x, n_xy);
  const int32_t given[3] = {n_or, n_x, n_xy};
  for (int32_t s = 1; s <= 3; ++s) {
    const int32_t k = plan.k[s - 1];
    if (k == s) continue;
    if (given[s - 1] < 1 || given[s - 1] > n || k <= s || k > n) {
      fail(msg::ref_out_of_range);
      return;
    }
  }

  molecule_record work = molecule;
  for (int32_t s = 1; s <= 3; ++s) {
    const int32_t k = plan.k[s - 1];
    if (k != s) move_all(work, s, k);
  }

  if (new_molecule) {
    init_molecule(*new_molecule, work.atom_count);
    if (new_molecule->atom_count <= 0) {
      fail(msg::ref_not_dimensioned);
      return;
    }
    *new_molecule = std::move(work);
  } else {
    molecule = std::move(work);
  }
}

void fix_orient_cartesian(molecule_record& molecule, molecule_record* new_molecule,
                          std::optional<int32_t> origin, std::optional<int32_t> x_axis,
                          std::optional<int32_t> xy_plane, mat3<float>* frame) {
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule) *new_molecule = molecule_record{};

  molecule_record work;
  fix_reference(molecule, &work, origin.value_or(1), x_axis.value_or(2), xy_plane.value_or(3));
  if (err_molec) return;

  const int32_t n = std::min<int32_t>(work.atom_count, static_cast<int32_t>(work.coords.size()));
  std::vector<vec3<float>>& x = work.coords;

  // Translation: atom 1 to the origin.
  for (int32_t i = 2; i <= n; ++i) x[i - 1] = sub(x[i - 1], x[0]);
  if (n >= 1) x[0] = {0.0f, 0.0f, 0.0f};

  if (n >= 3) {
    const vec3<float> u1 = scaled(x[1], norm(x[1]));
    const vec3<float> w = kvx_math_3d::cross_product_sp(u1, x[2]);
    const vec3<float> u3 = scaled(w, norm(w));
    const vec3<float> u2 = kvx_math_3d::cross_product_sp(u3, u1);
    if (!finite(u1) || !finite(u3) || !finite(u2)) {
      fail(msg::orient_on_line);
      return;
    }
    for (int32_t i = 2; i <= n; ++i) {
      const vec3<float> v = x[i - 1];
      x[i - 1] = {dot(u1, v), dot(u2, v), dot(u3, v)};
    }
    if (frame) {
      for (int r = 0; r < 3; ++r) {
        (*frame)[r][0] = u1[r];
        (*frame)[r][1] = u2[r];
        (*frame)[r][2] = u3[r];
      }
    }
  } else if (n == 2) {
    // Two atoms: the second one on +x at its distance from the first.
    x[1] = {norm(x[1]), 0.0f, 0.0f};
  }

  if (new_molecule)
    *new_molecule = std::move(work);
  else
    molecule = std::move(work);
}

}  // namespace kvx_molecular_crystals
