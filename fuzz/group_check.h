// A check of its own, apart from the builder's, that a space-group record
// the builder reports as built holds a group: the identity is there, no
// operator stands twice (translations compared modulo whole cells), every
// pure translation is a vector of the record's lattice, the lattice is
// closed under addition and carried onto itself by every rotation, and the
// product of any two operators is in the list up to a vector of that
// lattice. A record that fails is a finding: the target prints what is
// wrong and aborts. require_label checks, apart from the builder too, that
// the record's label describes those operators: the centre code, and for a
// tabulated record the Hall symbol (its operators through the Hall-symbol
// reader, modulo whole cells) and the number of the settings row that
// holds that symbol.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

namespace kvx_fuzz {

namespace group_detail {

using rot9 = std::array<int64_t, 9>;

inline rot9 flat(const kvx_base::mat3<int32_t>& r) {
  rot9 f{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[static_cast<size_t>(3 * i + j)] = r[i][j];
  return f;
}

// Distance of a - b to the nearest whole-cell vector, largest component.
inline double cell_distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  double worst = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double d = a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)];
    worst = std::fmax(worst, std::fabs(d - std::nearbyint(d)));
  }
  return worst;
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

}  // namespace group_detail

// Checks the record when the builder reports success (no error, operators
// present); `input` is echoed when it fails.
inline void require_group(const kvx_crystallographic_symmetry::spacegroup_record& g, std::string_view input) {
  namespace gd = group_detail;
  if (kvx_crystallographic_symmetry::err_symm || g.multip <= 0) return;
  if (g.symop.size() != static_cast<size_t>(g.multip))
    gd::fail(input, g, "multip " + std::to_string(g.multip) + " but " + std::to_string(g.symop.size()) +
                           " operators");
  // Operators grouped by rotation; translations as doubles. A product's
  // translation carries the rounding of the float translations times the
  // rotation's entries, so the tolerance grows with them.
  const size_t n = g.symop.size();
  std::vector<gd::rot9> rot(n);
  std::vector<std::array<double, 3>> tr(n);
  std::map<gd::rot9, std::vector<size_t>> by_rot;
  int64_t biggest = 1;
  for (size_t k = 0; k < n; ++k) {
    rot[k] = gd::flat(g.symop[k].rot);
    for (int i = 0; i < 3; ++i) tr[k][static_cast<size_t>(i)] = g.symop[k].tr[static_cast<size_t>(i)];
    for (int64_t e : rot[k]) biggest = std::max(biggest, e < 0 ? -e : e);
    by_rot[rot[k]].push_back(k);
  }
  const double tol = 2e-3 * static_cast<double>(biggest);
  const gd::rot9 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  {
    auto it = by_rot.find(identity);
    bool found = false;
    if (it != by_rot.end())
      for (size_t k : it->second) found = found || gd::cell_distance(tr[k], {0, 0, 0}) < tol;
    if (!found) gd::fail(input, g, "no identity");
  }
  // The lattice: whole cells and the centring vectors of the record.
  const int ncen = g.lattice_trans.cols();
  auto centring = [&](int c) {
    return std::array<double, 3>{g.lattice_trans(0, c), g.lattice_trans(1, c), g.lattice_trans(2, c)};
  };
  auto on_lattice = [&](const std::array<double, 3>& v) {
    if (gd::cell_distance(v, {0, 0, 0}) < tol) return true;
    for (int c = 0; c < ncen; ++c)
      if (gd::cell_distance(v, centring(c)) < tol) return true;
    return false;
  };
  // A pure translation is a lattice translation.
  if (auto it = by_rot.find(identity); it != by_rot.end())
    for (size_t k : it->second)
      if (!on_lattice(tr[k]))
        gd::fail(input, g, "operator " + std::to_string(k + 1) + " is a translation off the lattice");
  for (const auto& [r, members] : by_rot)
    for (size_t a = 0; a < members.size(); ++a)
      for (size_t b = a + 1; b < members.size(); ++b)
        if (gd::cell_distance(tr[members[a]], tr[members[b]]) < 1e-4)
          gd::fail(input, g,
                   "operators " + std::to_string(members[a] + 1) + " and " + std::to_string(members[b] + 1) +
                       " are one operator");
  // The lattice is closed under addition, and each rotation carries it onto
  // itself.
  for (int c1 = 0; c1 < ncen; ++c1)
    for (int c2 = c1; c2 < ncen; ++c2) {
      const std::array<double, 3> u = centring(c1), v = centring(c2);
      if (!on_lattice({u[0] + v[0], u[1] + v[1], u[2] + v[2]}))
        gd::fail(input, g,
                 "centring vectors " + std::to_string(c1 + 1) + " and " + std::to_string(c2 + 1) +
                     " add up to a vector off the lattice");
    }
  for (const auto& [r, members] : by_rot)
    for (int c = 0; c < ncen; ++c) {
      const std::array<double, 3> v = centring(c);
      std::array<double, 3> rv{};
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
          rv[static_cast<size_t>(i)] += static_cast<double>(r[static_cast<size_t>(3 * i + k)]) * v[static_cast<size_t>(k)];
      if (!on_lattice(rv))
        gd::fail(input, g,
                 "operator " + std::to_string(members[0] + 1) + " carries centring vector " + std::to_string(c + 1) +
                     " off the lattice");
    }
  // So operators one lattice vector apart give products one lattice vector
  // apart: one of each such class is enough on either side of a product.
  std::vector<size_t> firsts;
  std::map<gd::rot9, std::vector<size_t>> firsts_of_rot;
  for (const auto& [r, members] : by_rot) {
    std::vector<size_t>& mine = firsts_of_rot[r];
    for (size_t k : members) {
      bool again = false;
      for (size_t j : mine) {
        const std::array<double, 3> d{tr[k][0] - tr[j][0], tr[k][1] - tr[j][1], tr[k][2] - tr[j][2]};
        if (on_lattice(d)) {
          again = true;
          break;
        }
      }
      if (!again) mine.push_back(k);
    }
    firsts.insert(firsts.end(), mine.begin(), mine.end());
  }
  for (size_t a : firsts)
    for (size_t b : firsts) {
      gd::rot9 p{};
      std::array<double, 3> t{};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          int64_t s = 0;
          for (int k = 0; k < 3; ++k)
            s += rot[a][static_cast<size_t>(3 * i + k)] * rot[b][static_cast<size_t>(3 * k + j)];
          p[static_cast<size_t>(3 * i + j)] = s;
        }
        double s = tr[a][static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k)
          s += static_cast<double>(rot[a][static_cast<size_t>(3 * i + k)]) * tr[b][static_cast<size_t>(k)];
        t[static_cast<size_t>(i)] = s;
      }
      // Up to a lattice translation: a fixed list given with its centring
      // letter may leave the centred copies out.
      auto it = firsts_of_rot.find(p);
      bool found = false;
      if (it != firsts_of_rot.end())
        for (size_t k : it->second)
          found = found || on_lattice({t[0] - tr[k][0], t[1] - tr[k][1], t[2] - tr[k][2]});
      if (!found)
        gd::fail(input, g,
                 "product of operators " + std::to_string(a + 1) + " and " + std::to_string(b + 1) +
                     " is not in the list");
    }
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
  // through the origin, that is when its translation rounds to no twelfth
  // in any component (nint(12 t) = 0, so -z+0.04 is at the origin and
  // -z+0.9991 is not) or is a vector of the lattice (whole cells or a
  // centring vector, to within 6e-4 summed over the components); else 0.
  auto rounds_to_zero = [](const cs::symop_record& o) {
    for (int i = 0; i < 3; ++i)
      if (std::lround(12.0 * static_cast<double>(o.tr[static_cast<size_t>(i)])) != 0) return false;
    return true;
  };
  auto lattice_vector = [&](const std::array<double, 3>& v) {
    auto whole = [&](const std::array<double, 3>& d) {
      double dev = 0.0;
      for (double x : d) dev += std::fabs(x - std::nearbyint(x));
      return dev < 6e-4;
    };
    if (whole(v)) return true;
    for (int c = 0; c < g.lattice_trans.cols(); ++c)
      if (whole({v[0] - g.lattice_trans(0, c), v[1] - g.lattice_trans(1, c), v[2] - g.lattice_trans(2, c)}))
        return true;
    return false;
  };
  int centred = 1;
  for (const cs::symop_record& o : g.symop)
    if (gd::flat(o.rot) == minus_one)
      centred = rounds_to_zero(o) || lattice_vector({o.tr[0], o.tr[1], o.tr[2]}) ? 2 : 0;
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
  std::vector<std::pair<gd::rot9, std::array<double, 3>>> theirs;
  for (int k = 0; k < n; ++k)
    theirs.push_back({gd::flat(rot[static_cast<size_t>(k)]),
                      {tr[static_cast<size_t>(k)][0], tr[static_cast<size_t>(k)][1], tr[static_cast<size_t>(k)][2]}});
  if (centre_code != 1)
    for (int k = 0; k < n; ++k) {
      gd::rot9 m = theirs[static_cast<size_t>(k)].first;
      for (int64_t& e : m) e = -e;
      std::array<double, 3> t{};
      for (int i = 0; i < 3; ++i)
        t[static_cast<size_t>(i)] = (centre_code == 0 ? 2.0 * co[i] : 0.0) - theirs[static_cast<size_t>(k)].second[static_cast<size_t>(i)];
      theirs.push_back({m, t});
    }
  const size_t K = theirs.size();
  for (int c = 1; c < cs::nlat; ++c)
    for (size_t k = 0; k < K; ++k) {
      std::array<double, 3> t = theirs[k].second;
      for (int i = 0; i < 3; ++i) t[static_cast<size_t>(i)] += cs::ltr[static_cast<size_t>(i)][static_cast<size_t>(c)];
      theirs.push_back({theirs[k].first, t});
    }
  if (theirs.size() != g.symop.size())
    wrong("Hall symbol " + hall + " builds " + std::to_string(theirs.size()) + " operators");
  for (const auto& [r, t] : theirs) {
    bool found = false;
    for (const cs::symop_record& o : g.symop)
      if (gd::flat(o.rot) == r && gd::cell_distance({o.tr[0], o.tr[1], o.tr[2]}, t) < 1e-3) {
        found = true;
        break;
      }
    if (!found) wrong("Hall symbol " + hall + " builds an operator the record does not hold");
  }
}

}  // namespace kvx_fuzz
