// Operator lists compared: the full list of a reduced set, the equality of
// two lists modulo whole cells, and the settings rows whose Hall symbols
// build a given list.
#include <algorithm>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace tab = kvx_symmetry_tables;

std::vector<symop_record> expand_ops(int n, std::span<const i3> rot, std::span<const f3> tr,
                                     int centred, const f3& centre, const Mat<float>& lat) {
  const bool inversion = centred == 0 || centred == 2;
  const size_t m = static_cast<size_t>(std::max(n, 0));
  std::vector<symop_record> ops;
  ops.reserve(m * (inversion ? 2 : 1) * static_cast<size_t>(std::max(lat.cols(), 1)));
  for (size_t k = 0; k < m; ++k) ops.push_back({rot[k], tr[k]});
  if (inversion) {
    f3 base{};
    if (centred == 0) base = {2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]};
    for (size_t k = 0; k < m; ++k) {
      symop_record o{neg(rot[k]), {}};
      for (int i = 0; i < 3; ++i) o.tr[i] = frac1(base[i] - tr[k][i]);
      ops.push_back(o);
    }
  }
  const size_t K = ops.size();
  for (int c = 2; c <= lat.cols(); ++c) {
    const f3 v{lat(0, c - 1), lat(1, c - 1), lat(2, c - 1)};
    for (size_t k = 0; k < K; ++k) {
      symop_record o{ops[k].rot, {}};
      for (int i = 0; i < 3; ++i) o.tr[i] = frac1(v[i] + ops[k].tr[i]);
      ops.push_back(o);
    }
  }
  return ops;
}

Mat<float> current_lattice() {
  Mat<float> m(3, nlat > 0 ? nlat : 0);
  for (int c = 1; c <= nlat && c <= 192; ++c)
    for (int i = 0; i < 3; ++i) m(i, c - 1) = ltr[static_cast<size_t>(i)][static_cast<size_t>(c - 1)];
  return m;
}

namespace {

// The full operator list that a Hall symbol builds, with the centring the
// symbol sets; false when the reader refuses the symbol. The centring state
// and the error pair are changed.
bool hall_operators(std::string_view symbol, std::vector<symop_record>& ops) {
  // The Hall symbol gives at most 24 operators, the reduced set.
  std::vector<i3> rot(24);
  std::vector<f3> tr(24);
  int32_t system = 0, centred = 1, lattice = 0, n = 0, num_gen = 0;
  std::string latsy;
  f3 co{};
  get_so_from_hall(system, centred, lattice, n, rot, tr, latsy, co, num_gen, symbol);
  if (err_symm) return false;
  ops = expand_ops(n, rot, tr, centred, co, current_lattice());
  return true;
}

// Whether a Hall symbol builds ops; the centring state and the error pair
// are left as they were.
bool symbol_builds_ops(std::string_view symbol, const std::vector<symop_record>& ops) {
  const centring_saved keep = save_centring_state();
  const bool e = err_symm;
  const std::string em = err_symm_mess;
  std::vector<symop_record> theirs;
  const bool found = hall_operators(symbol, theirs) && same_op_sets(ops, theirs);
  restore_centring_state(keep);
  err_symm = e;
  err_symm_mess = em;
  return found;
}

// Whether two translations lie on the same steps of the grid, whole cells
// apart (equal components are on the same step).
bool same_cell_steps(const f3& x, const f3& y) {
  for (int i = 0; i < 3; ++i)
    if (x[i] != y[i] && mod_grid(grid_steps(x[i])) != mod_grid(grid_steps(y[i]))) return false;
  return true;
}

}  // namespace

// Same operators, translations compared on the grid modulo whole cells:
// each operator of a is searched for among the operators of b.
bool same_op_sets(const std::vector<symop_record>& a, const std::vector<symop_record>& b) {
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&b](const symop_record& x) {
    return std::any_of(b.begin(), b.end(),
                       [&x](const symop_record& y) { return same_rotation(x.rot, y.rot) && same_cell_steps(x.tr, y.tr); });
  });
}

int first_row_with_ops(const std::vector<symop_record>& ops,
                       const std::function<bool(const tab::spgr_info_row&)>& candidate) {
  if (tab::spgr_info.empty()) tab::set_spgr_info();
  for (size_t i = 0; i < tab::spgr_info.size(); ++i)
    if (candidate(tab::spgr_info[i]) && symbol_builds_ops(tab::spgr_info[i].hall_symbol, ops))
      return static_cast<int>(i) + 1;
  return 0;
}

bool row_builds_ops(int row, const std::vector<symop_record>& ops) {
  if (tab::spgr_info.empty()) tab::set_spgr_info();
  if (row < 1 || static_cast<size_t>(row) > tab::spgr_info.size()) return false;
  return symbol_builds_ops(tab::spgr_info[static_cast<size_t>(row - 1)].hall_symbol, ops);
}

bool hall_builds_ops(std::string_view symbol, const std::vector<symop_record>& ops) {
  const std::string trimmed = kvx_base::trimmed(left(symbol));
  return !trimmed.empty() && symbol_builds_ops(trimmed, ops);
}

centring_saved save_centring_state() { return {nlat, inlat, lat_ch, ltr}; }
void restore_centring_state(const centring_saved& s) {
  nlat = s.nlat;
  inlat = s.inlat;
  lat_ch = s.lat_ch;
  ltr = s.ltr;
}

}  // namespace kvx_crystallographic_symmetry::detail
