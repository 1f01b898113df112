// Reference atoms N1, N2, N3 of every atom of a Cartesian molecule, found
// from the interatomic distances alone.
//
// Two atoms are linked when dmin <= d <= dmax and they are not both
// hydrogen. The link table holds, for a linked pair, the lower of the two
// atom numbers in both cells; the distance table holds the distance. Each
// reference of atom k is taken among atoms 1 .. k-1, nearest linked atoms
// first, the lower number winning a tie. When some atom has no linked atom
// before it, the atoms are renumbered first.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Molecules.h"

namespace kvx_molecular_crystals {

namespace {

struct pair_tables {
  int32_t n = 0;
  std::vector<int32_t> link;   // n x n
  std::vector<float> dist;     // n x n

  explicit pair_tables(int32_t count)
      : n(count),
        link(static_cast<size_t>(count) * static_cast<size_t>(count), 0),
        dist(static_cast<size_t>(count) * static_cast<size_t>(count), 0.0f) {}
  // Cells of row r, column l (1-based).
  int32_t& lk(int32_t r, int32_t l) {
    return link[static_cast<size_t>(r - 1) * static_cast<size_t>(n) + static_cast<size_t>(l - 1)];
  }
  float& ds(int32_t r, int32_t l) {
    return dist[static_cast<size_t>(r - 1) * static_cast<size_t>(n) + static_cast<size_t>(l - 1)];
  }
};

// Hydrogen is the symbol "H" exactly, once left-adjusted; case counts.
bool is_hydrogen(const std::string& symbol) {
  return kvx_base::adjustl(kvx_base::fit(symbol, 4)) == "H   ";
}

void build_tables(const molecule_record& mol, pair_tables& t, float dmin, float dmax) {
  std::fill(t.link.begin(), t.link.end(), 0);
  std::fill(t.dist.begin(), t.dist.end(), 0.0f);
  for (int32_t i = 1; i <= t.n; ++i) {
    const bool hi = is_hydrogen(mol.atom_symbol[static_cast<size_t>(i - 1)]);
    for (int32_t j = i + 1; j <= t.n; ++j) {
      const float d = kvx_geometry_calc::distance_sc(mol.coords[static_cast<size_t>(i - 1)],
                                                     mol.coords[static_cast<size_t>(j - 1)]);
      // Linked only when dmin <= d <= dmax holds: a distance or a limit that
      // is not a number links nothing.
      if (!(dmin <= d && d <= dmax)) continue;
      if (hi && is_hydrogen(mol.atom_symbol[static_cast<size_t>(j - 1)])) continue;
      t.lk(i, j) = i;
      t.lk(j, i) = i;
      t.ds(i, j) = d;
      t.ds(j, i) = d;
    }
  }
}

// The atom l in 1 .. k-1, other than e1 and e2, with the smallest positive
// distance in row r; 0 when none.
int32_t nearest(pair_tables& t, int32_t r, int32_t k, int32_t e1 = 0, int32_t e2 = 0) {
  int32_t best = 0;
  float best_d = 0.0f;
  for (int32_t l = 1; l < k; ++l) {
    if (l == e1 || l == e2) continue;
    const float d = t.ds(r, l);
    if (d > 0.0f && (best == 0 || d < best_d)) {
      best = l;
      best_d = d;
    }
  }
  return best;
}

// Partners counted in row r over 1 .. k-1: positive cells other than e1, e2.
int32_t count_row(pair_tables& t, int32_t r, int32_t k, int32_t e1, int32_t e2 = 0) {
  int32_t c = 0;
  for (int32_t l = 1; l < k; ++l) {
    const int32_t v = t.lk(r, l);
    if (v > 0 && v != e1 && v != e2) ++c;
  }
  return c;
}

// The lowest number in 1 .. k-1 other than e1 and e2.
int32_t lowest_other(int32_t k, int32_t e1, int32_t e2 = 0) {
  for (int32_t l = 1; l < k; ++l)
    if (l != e1 && l != e2) return l;
  return 0;
}

// Moves entry `from` of an array to position `to` of the same array of the
// work molecule.
template <class V>
void move_entry(V& target, const V& source, size_t to, size_t from) {
  if (to < target.size() && from < source.size()) target[to] = source[from];
}

void renumber(molecule_record& mol, pair_tables& t) {
  const int32_t n = t.n;
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(n));
  std::vector<bool> listed(static_cast<size_t>(n) + 1, false);
  order.push_back(1);
  listed[1] = true;
  // The scan follows the current numbering: the partners of atom i are
  // appended when the scan reaches i.
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j)
      if (t.lk(i, j) > 0 && !listed[static_cast<size_t>(j)]) {
        order.push_back(j);
        listed[static_cast<size_t>(j)] = true;
      }
  // Atoms without any link follow in their old order, so no atom is lost.
  for (int32_t j = 2; j <= n; ++j)
    if (!listed[static_cast<size_t>(j)]) order.push_back(j);

  molecule_record work;
  init_molecule(work, n);
  work = mol;
  for (int32_t m = 2; m <= n; ++m) {
    const auto to = static_cast<size_t>(m - 1);
    const auto from = static_cast<size_t>(order[static_cast<size_t>(m - 1)] - 1);
    move_entry(work.atom_label, mol.atom_label, to, from);
    move_entry(work.atom_symbol, mol.atom_symbol, to, from);
    move_entry(work.atom_number, mol.atom_number, to, from);
    move_entry(work.atom_pointers, mol.atom_pointers, to, from);
    move_entry(work.coords, mol.coords, to, from);
    move_entry(work.coord_multipliers, mol.coord_multipliers, to, from);
    move_entry(work.coord_codes, mol.coord_codes, to, from);
    move_entry(work.biso, mol.biso, to, from);
    move_entry(work.biso_multiplier, mol.biso_multiplier, to, from);
    move_entry(work.biso_code, mol.biso_code, to, from);
    move_entry(work.occupancy, mol.occupancy, to, from);
    move_entry(work.occupancy_multiplier, mol.occupancy_multiplier, to, from);
    move_entry(work.occupancy_code, mol.occupancy_code, to, from);
    move_entry(work.neighbour_count, mol.neighbour_count, to, from);
    move_entry(work.neighbours, mol.neighbours, to, from);
    move_entry(work.neighbour_kinds, mol.neighbour_kinds, to, from);
    move_entry(work.connectivity, mol.connectivity, to, from);
  }
  mol = work;
  init_molecule(work, 0);
}

}  // namespace

void create_connectivity_cartesian(molecule_record& molecule, std::optional<float> dmin,
                                   std::optional<float> dmax) {
  molecule_record& mol = molecule;
  if (mol.coordinate_kind.empty() || mol.coordinate_kind[0] != 'C') {
    kvx_base::set_error(err_molec, err_molec_mess,
                        "Error in Connectivity: the input molecule is not in Cartesian coordinates");
    return;
  }
  const int32_t n = mol.atom_count;
  if (n <= 0) return;
  // A record whose arrays do not hold its N atoms is left alone.
  const auto un = static_cast<size_t>(n);
  if (mol.coords.size() < un || mol.atom_symbol.size() < un || mol.connectivity.size() < un) return;

  const float lo = dmin.value_or(0.6f);
  const float hi = dmax.value_or(3.0f);
  pair_tables t(n);
  build_tables(mol, t, lo, hi);

  bool reorder = false;
  for (int32_t k = 2; k <= n && !reorder; ++k) {
    bool has_partner = false;
    for (int32_t l = 1; l < k; ++l)
      if (t.lk(k, l) != 0) has_partner = true;
    if (!has_partner) reorder = true;
  }
  if (reorder) {
    renumber(mol, t);
    build_tables(mol, t, lo, hi);
  }

  std::vector<vec3<int32_t>> ref(un, vec3<int32_t>{0, 0, 0});
  for (int32_t k = 2; k <= n; ++k) {
    int32_t n1 = nearest(t, k, k);
    if (n1 == 0) n1 = 1;
    int32_t n2 = 0;
    int32_t n3 = 0;
    if (k >= 3) {
      if (count_row(t, n1, k, n1) > 0)
        n2 = nearest(t, n1, k, n1);
      else if (count_row(t, k, k, n1) > 0)
        n2 = nearest(t, k, k, n1);
      if (n2 == 0) n2 = lowest_other(k, n1);
    }
    if (k >= 4) {
      if (count_row(t, n2, k, n1, n2) > 0)
        n3 = nearest(t, n2, k, n1, n2);
      else if (count_row(t, n1, k, n1, n2) > 0)
        n3 = nearest(t, n1, k, n1, n2);
      else if (count_row(t, k, k, n1, n2) > 0)
        n3 = nearest(t, k, k, n1, n2);
      if (n3 == 0) n3 = lowest_other(k, n1, n2);
    }
    ref[static_cast<size_t>(k - 1)] = {n1, n2, n3};
  }

  bool zero = false;
  for (int32_t k = 1; k <= n; ++k) {
    const vec3<int32_t>& r = ref[static_cast<size_t>(k - 1)];
    mol.connectivity[static_cast<size_t>(k - 1)] = r;
    const int need = k >= 4 ? 3 : k - 1;
    for (int j = 0; j < need; ++j)
      if (r[static_cast<size_t>(j)] == 0) zero = true;
  }
  if (zero) kvx_base::set_error(err_molec, err_molec_mess, "Error in Connectivity: Some Index are zeros");
}

}  // namespace kvx_molecular_crystals
