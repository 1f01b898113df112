// A check of its own, apart from the builder's, that a space-group record
// the builder reports as built holds a group. Every translation is taken to
// its nearest 24th within the cell before anything is decided on it, as
// the library does, and every comparison is exact; a translation farther
// than 0.006 from every 24th is a finding (the builder refuses such a
// component, and the record holds the grid values). The identity is there,
// no operator stands twice, every pure translation is a vector of the
// record's lattice, the lattice is closed under addition and carried onto
// itself by every rotation, each operator stands with each centring vector
// (a fixed list given with a centring letter too), and the product of any
// two operators is in the list. A record that fails is a finding: the
// target prints what is wrong and aborts. require_label checks, apart from
// the builder too, that the record's label describes those operators: the
// centre code, and for a tabulated record the Hall symbol (its operators
// through the Hall-symbol reader, modulo whole cells) and the number of the
// settings row that holds that symbol.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

namespace kvx_fuzz {

namespace group_detail {

using rot9 = std::array<int64_t, 9>;
// A translation in steps of 1/24 within the cell.
constexpr int grid = 24;
constexpr double grid_tolerance = 0.006;
using t24 = std::array<int, 3>;

inline rot9 flat(const kvx_base::mat3<int32_t>& r) {
  rot9 f{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[static_cast<size_t>(3 * i + j)] = r[i][j];
  return f;
}

// A translation component as every decision on it is taken: its nearest
// 24th (halves away from zero), reduced into 0..23. A value beyond the
// 32-bit range, or not finite, counts as 0, as the library's nint gives it.
inline int step(double x) {
  const double r = std::round(grid * x);
  if (!(std::fabs(r) < 2147483648.0)) return 0;
  const long long k = static_cast<long long>(r) % grid;
  return static_cast<int>(k < 0 ? k + grid : k);
}
// Whether a component lies within the tolerance of a 24th.
inline bool on_grid(double x) { return std::fabs(x - std::round(grid * x) / grid) <= grid_tolerance; }
inline t24 steps(const kvx_base::vec3<float>& t) {
  return {step(t[0]), step(t[1]), step(t[2])};
}
inline t24 add(const t24& a, const t24& b) {
  return {(a[0] + b[0]) % grid, (a[1] + b[1]) % grid, (a[2] + b[2]) % grid};
}
inline t24 subtract(const t24& a, const t24& b) {
  return {(a[0] - b[0] + grid) % grid, (a[1] - b[1] + grid) % grid, (a[2] - b[2] + grid) % grid};
}
// r t, reduced into the cell (entries of unchecked rotations can be large).
inline t24 apply(const rot9& r, const t24& t) {
  t24 v{};
  for (int i = 0; i < 3; ++i) {
    int64_t s = 0;
    for (int k = 0; k < 3; ++k) s += (r[static_cast<size_t>(3 * i + k)] % grid) * t[static_cast<size_t>(k)];
    v[static_cast<size_t>(i)] = static_cast<int>(((s % grid) + grid) % grid);
  }
  return v;
}

// The record's lattice in 24ths: the null vector and its centring vectors.
inline std::vector<t24> lattice_of(const kvx_crystallographic_symmetry::spacegroup_record& g) {
  std::vector<t24> lat{{0, 0, 0}};
  for (int c = 0; c < g.lattice_trans.cols(); ++c) {
    const t24 v = steps({g.lattice_trans(0, c), g.lattice_trans(1, c), g.lattice_trans(2, c)});
    if (std::find(lat.begin(), lat.end(), v) == lat.end()) lat.push_back(v);
  }
  return lat;
}

[[noreturn]] inline void fail(std::string_view input, const kvx_crystallographic_symmetry::spacegroup_record& g,
                              const std::string& what, const char* kind = "NOT A GROUP") {
  std::fprintf(stderr, "%s: %s\n  input: \"%.*s\"\n  record: multip %d, num_lattice %d, hall \"%s\"\n",
               kind, what.c_str(), static_cast<int>(input.size()), input.data(), g.multip, g.num_lattice,
               g.hall_symbol.c_str());
  for (size_t k = 0; k < g.symop_symb.size() && k < 64; ++k)
    std::fprintf(stderr, "    %3zu %s\n", k + 1, g.symop_symb[k].c_str());
  std::abort();
}

// The operators of a record in exact form: rotations flattened,
// translations in 24ths, grouped by rotation, and the set of pairs.
struct exact_ops {
  std::vector<rot9> rot;
  std::vector<t24> tr;
  std::map<rot9, std::vector<size_t>> by_rot;
  std::set<std::pair<rot9, t24>> held;
};

inline exact_ops exact_ops_of(const kvx_crystallographic_symmetry::spacegroup_record& g) {
  const size_t n = g.symop.size();
  exact_ops ops;
  ops.rot.resize(n);
  ops.tr.resize(n);
  for (size_t k = 0; k < n; ++k) {
    ops.rot[k] = flat(g.symop[k].rot);
    ops.tr[k] = steps(g.symop[k].tr);
    ops.by_rot[ops.rot[k]].push_back(k);
    ops.held.insert({ops.rot[k], ops.tr[k]});
  }
  return ops;
}

inline bool in_lattice(const std::vector<t24>& lat, const t24& v) {
  return std::find(lat.begin(), lat.end(), v) != lat.end();
}

// The lattice is closed under addition, and each rotation carries it onto
// itself. The list is the whole group: each operator stands with each
// centring vector (a fixed list given with a centring letter too).
inline void check_lattice(std::string_view input, const kvx_crystallographic_symmetry::spacegroup_record& g,
                          const exact_ops& ops, const std::vector<t24>& lat) {
  auto on_lattice = [&lat](const t24& v) { return in_lattice(lat, v); };
  for (size_t c1 = 1; c1 < lat.size(); ++c1)
    for (size_t c2 = c1; c2 < lat.size(); ++c2)
      if (!on_lattice(add(lat[c1], lat[c2])))
        fail(input, g,
             "centring vectors " + std::to_string(c1 + 1) + " and " + std::to_string(c2 + 1) +
                 " add up to a vector off the lattice");
  for (const auto& [r, members] : ops.by_rot)
    for (size_t c = 1; c < lat.size(); ++c)
      if (!on_lattice(apply(r, lat[c])))
        fail(input, g,
             "operator " + std::to_string(members[0] + 1) + " carries centring vector " + std::to_string(c + 1) +
                 " off the lattice");
  for (size_t k = 0; k < ops.rot.size(); ++k)
    for (size_t c = 1; c < lat.size(); ++c)
      if (ops.held.count({ops.rot[k], add(ops.tr[k], lat[c])}) == 0)
        fail(input, g,
             "operator " + std::to_string(k + 1) + " lacks its copy by centring vector " + std::to_string(c + 1));
}

// Operators one lattice vector apart give products one lattice vector
// apart: one of each such class is enough on either side of a product.
inline void check_products(std::string_view input, const kvx_crystallographic_symmetry::spacegroup_record& g,
                           const exact_ops& ops, const std::vector<t24>& lat) {
  auto on_lattice = [&lat](const t24& v) { return in_lattice(lat, v); };
  const std::vector<rot9>& rot = ops.rot;
  const std::vector<t24>& tr = ops.tr;
  std::vector<size_t> firsts;
  std::map<rot9, std::vector<size_t>> firsts_of_rot;
  for (const auto& [r, members] : ops.by_rot) {
    std::vector<size_t>& mine = firsts_of_rot[r];
    for (size_t k : members) {
      bool again = false;
      for (size_t j : mine)
        if (on_lattice(subtract(tr[k], tr[j]))) {
          again = true;
          break;
        }
      if (!again) mine.push_back(k);
    }
    firsts.insert(firsts.end(), mine.begin(), mine.end());
  }
  for (size_t a : firsts)
    for (size_t b : firsts) {
      rot9 p{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          int64_t s = 0;
          for (int k = 0; k < 3; ++k)
            s += rot[a][static_cast<size_t>(3 * i + k)] * rot[b][static_cast<size_t>(3 * k + j)];
          p[static_cast<size_t>(3 * i + j)] = s;
        }
      const t24 t = add(apply(rot[a], tr[b]), tr[a]);
      // Up to a lattice translation (the copies are there, as tested above).
      auto it = firsts_of_rot.find(p);
      bool found = false;
      if (it != firsts_of_rot.end())
        for (size_t k : it->second) found = found || on_lattice(subtract(t, tr[k]));
      if (!found)
        fail(input, g,
             "product of operators " + std::to_string(a + 1) + " and " + std::to_string(b + 1) +
                 " is not in the list");
    }
}

}  // namespace group_detail

// Checks the record when the builder reports success (no error, operators
// present); `input` is echoed when it fails.
inline void require_group(const kvx_crystallographic_symmetry::spacegroup_record& g, std::string_view input) {
  namespace gd = group_detail;
  if (kvx_crystallographic_symmetry::err_symm || g.multip <= 0) return;
  if (g.symop.size() != static_cast<size_t>(g.multip))
    gd::fail(input, g, "multip " + std::to_string(g.multip) + " but " + std::to_string(g.symop.size()) +
                           " operators");
  // Operators grouped by rotation, translations in 24ths within the cell;
  // every translation of the record on the grid.
  const size_t n = g.symop.size();
  for (size_t k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i)
      if (!gd::on_grid(g.symop[k].tr[i]))
        gd::fail(input, g, "operator " + std::to_string(k + 1) + " has a translation off the grid of 24ths");
  const gd::exact_ops ops = gd::exact_ops_of(g);
  const std::vector<gd::t24>& tr = ops.tr;
  const std::map<gd::rot9, std::vector<size_t>>& by_rot = ops.by_rot;
  const gd::rot9 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const gd::t24 zero{0, 0, 0};
  if (ops.held.count({identity, zero}) == 0) gd::fail(input, g, "no identity");
  // The lattice: whole cells and the centring vectors of the record.
  const std::vector<gd::t24> lat = gd::lattice_of(g);
  auto on_lattice = [&](const gd::t24& v) { return std::find(lat.begin(), lat.end(), v) != lat.end(); };
  // A pure translation is a lattice translation.
  if (auto it = by_rot.find(identity); it != by_rot.end())
    for (size_t k : it->second)
      if (!on_lattice(tr[k]))
        gd::fail(input, g, "operator " + std::to_string(k + 1) + " is a translation off the lattice");
  for (const auto& [r, members] : by_rot)
    for (size_t a = 0; a < members.size(); ++a)
      for (size_t b = a + 1; b < members.size(); ++b)
        if (tr[members[a]] == tr[members[b]])
          gd::fail(input, g,
                   "operators " + std::to_string(members[a] + 1) + " and " + std::to_string(members[b] + 1) +
                       " are one operator");
  gd::check_lattice(input, g, ops, lat);
  gd::check_products(input, g, ops, lat);
}

// Checks the label of a record the builder reports as built (after
// require_group). Changes the module's centring state and error pair.
inline void require_label(const kvx_crystallographic_symmetry::spacegroup_record& g, std::string_view input) {
  namespace gd = group_detail;
  namespace cs = kvx_crystallographic_symmetry;
  if (cs::err_symm || g.multip <= 0) return;
  auto wrong = [&](const std::string& what) { gd::fail(input, g, what, "LABEL DISAGREES"); };
  const gd::rot9 minus_one{-1, 0, 0, 0, -1, 0, 0, 0, -1};
  // Centre code: 1 without an inversion; otherwise the last inversion of
  // the list decides (a fixed list is taken as given): 2 when it passes
  // through the origin, that is when its translation in 24ths within the
  // cell (nint(24 t) reduced, so -z+0.004 and -z+0.9991 are both 0) is null
  // or a centring vector; else 0.
  const std::vector<gd::t24> lat = gd::lattice_of(g);
  int centred = 1;
  for (const cs::symop_record& o : g.symop)
    if (gd::flat(o.rot) == minus_one)
      centred = std::find(lat.begin(), lat.end(), gd::steps(o.tr)) != lat.end() ? 2 : 0;
  if (g.centred != centred)
    wrong("centre code " + std::to_string(g.centred) + " but the operators give " + std::to_string(centred));
  if (g.number == 0) return;
  std::string hall = g.hall_symbol;
  while (!hall.empty() && hall.back() == ' ') hall.pop_back();
  while (!hall.empty() && hall.front() == ' ') hall.erase(hall.begin());
  if (hall.empty()) wrong("number " + std::to_string(g.number) + " without a Hall symbol");
  int number = 0;
  for (const kvx_symmetry_tables::spgr_info_row& r : kvx_symmetry_tables::spgr_info) {
    std::string h = r.hall_symbol;
    while (!h.empty() && h.back() == ' ') h.pop_back();
    if (h == hall) {
      number = r.group_number;
      break;
    }
  }
  if (number != g.number)
    wrong("number " + std::to_string(g.number) + " but the settings table gives " + std::to_string(number) +
          " to Hall symbol " + hall);
  // The Hall symbol's operators: the reduced set, its inversion images and
  // the centring copies.
  int32_t system = 0, centre_code = 1, lattice = 0, n = 0, ngen = 0;
  std::vector<kvx_base::mat3<int32_t>> rot(384);
  std::vector<kvx_base::vec3<float>> tr(384);
  std::string latsy;
  kvx_base::vec3<float> co{};
  cs::get_so_from_hall(system, centre_code, lattice, n, rot, tr, latsy, co, ngen, hall);
  if (cs::err_symm) wrong("Hall symbol " + hall + " refused: " + cs::err_symm_mess);
  std::vector<std::pair<gd::rot9, gd::t24>> theirs;
  for (int k = 0; k < n; ++k)
    theirs.push_back({gd::flat(rot[static_cast<size_t>(k)]), gd::steps(tr[static_cast<size_t>(k)])});
  if (centre_code != 1) {
    // The inversion's translation: twice the centre.
    const gd::t24 inv = centre_code == 0 ? gd::steps({2.0f * co[0], 2.0f * co[1], 2.0f * co[2]}) : gd::t24{0, 0, 0};
    for (int k = 0; k < n; ++k) {
      gd::rot9 m = theirs[static_cast<size_t>(k)].first;
      for (int64_t& e : m) e = -e;
      theirs.push_back({m, gd::subtract(inv, theirs[static_cast<size_t>(k)].second)});
    }
  }
  const size_t K = theirs.size();
  for (int c = 1; c < cs::nlat; ++c) {
    const gd::t24 v = gd::steps({cs::ltr[0][static_cast<size_t>(c)], cs::ltr[1][static_cast<size_t>(c)],
                                    cs::ltr[2][static_cast<size_t>(c)]});
    for (size_t k = 0; k < K; ++k) theirs.push_back({theirs[k].first, gd::add(theirs[k].second, v)});
  }
  if (theirs.size() != g.symop.size())
    wrong("Hall symbol " + hall + " builds " + std::to_string(theirs.size()) + " operators");
  for (const auto& [r, t] : theirs) {
    bool found = false;
    for (const cs::symop_record& o : g.symop)
      if (gd::flat(o.rot) == r && gd::steps(o.tr) == t) {
        found = true;
        break;
      }
    if (!found) wrong("Hall symbol " + hall + " builds an operator the record does not hold");
  }
}

}  // namespace kvx_fuzz
