// Every Hall symbol of the settings table, expanded by a small reader of the
// Hall notation local to this test, generates a group whose order (modulo
// lattice translations) is the order of the row's point group times the
// number of centring vectors, and whose operators fix the crystal system.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"

namespace kst = kvx_symmetry_tables;
using kvx_base::trimmed;

namespace {

using M3 = std::array<std::array<int, 3>, 3>;
using V3 = std::array<int, 3>;  // twelfths
struct Op {
  M3 r{};
  V3 t{};
  bool operator<(const Op& o) const { return r != o.r ? r < o.r : t < o.t; }
};

int mod12(int v) { return ((v % 12) + 12) % 12; }

Op product(const Op& a, const Op& b) {
  Op c;
  for (size_t i = 0; i < 3; ++i) {
    int t = a.t[i];
    for (size_t j = 0; j < 3; ++j) {
      t += a.r[i][j] * b.t[j];
      for (size_t k = 0; k < 3; ++k) c.r[i][j] += a.r[i][k] * b.r[k][j];
    }
    c.t[i] = mod12(t);
  }
  return c;
}

M3 rotation(int n, char axis) {
  // Proper rotations of the Hall notation about x, y, z, the diagonals
  // ' and " (relative to z) and * (a+b+c).
  static const std::map<std::pair<int, char>, M3> m = {
      {{1, 'z'}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {{2, 'x'}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}},
      {{2, 'y'}, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}},
      {{2, 'z'}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
      {{2, '\''}, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}},
      {{2, '"'}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}},
      {{3, 'z'}, {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}},
      {{3, '*'}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
      {{4, 'z'}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
      {{6, 'z'}, {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}}};
  auto it = m.find({n, axis});
  if (it == m.end()) return M3{};
  return it->second;
}

// Expands a Hall symbol into its generators; false when it cannot be read.
bool read_hall(const std::string& hall, std::vector<Op>& gens, int& centrings) {
  std::istringstream in(hall);
  std::string lattice;
  in >> lattice;
  Op e;
  for (size_t i = 0; i < 3; ++i) e.r[i][i] = 1;
  gens.clear();
  if (lattice[0] == '-') {
    Op inv;
    for (size_t i = 0; i < 3; ++i) inv.r[i][i] = -1;
    gens.push_back(inv);
    lattice.erase(0, 1);
  }
  static const std::map<char, std::vector<V3>> centre = {
      {'P', {}},
      {'A', {{0, 6, 6}}},
      {'B', {{6, 0, 6}}},
      {'C', {{6, 6, 0}}},
      {'I', {{6, 6, 6}}},
      {'R', {{8, 4, 4}, {4, 8, 8}}},
      {'F', {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}}}};
  if (lattice.size() != 1 || !centre.count(lattice[0])) return false;
  for (const V3& v : centre.at(lattice[0])) {
    Op c = e;
    c.t = v;
    gens.push_back(c);
  }
  centrings = static_cast<int>(centre.at(lattice[0]).size()) + 1;
  static const std::map<char, V3> letters = {{'a', {6, 0, 0}}, {'b', {0, 6, 0}}, {'c', {0, 0, 6}},
                                             {'n', {6, 6, 6}}, {'u', {3, 0, 0}}, {'v', {0, 3, 0}},
                                             {'w', {0, 0, 3}}, {'d', {3, 3, 3}}};
  int position = 0, previous_n = 0;
  for (std::string s; in >> s;) {
    if (s[0] == '(') {  // origin shift v in twelfths: (W, w + (I - W) v)
      V3 v{};
      v[0] = std::stoi(s.substr(1));
      in >> s;
      v[1] = std::stoi(s);
      in >> s;
      v[2] = std::stoi(s);
      for (Op& g : gens) {
        for (size_t i = 0; i < 3; ++i) {
          int t = g.t[i] + v[i];
          for (size_t j = 0; j < 3; ++j) t -= g.r[i][j] * v[j];
          g.t[i] = mod12(t);
        }
      }
      break;
    }
    ++position;
    size_t p = 0;
    const bool improper = s[p] == '-';
    if (improper) ++p;
    if (p >= s.size() || s[p] < '1' || s[p] > '6') return false;
    const int n = s[p++] - '0';
    int screw = 0;
    if (p < s.size() && s[p] >= '1' && s[p] <= '5') screw = s[p++] - '0';
    char axis = 0;
    if (p < s.size() && (s[p] == 'x' || s[p] == 'y' || s[p] == 'z' || s[p] == '\'' || s[p] == '"' || s[p] == '*'))
      axis = s[p++];
    if (axis == 0) {
      if (position == 1 || n == 1)
        axis = 'z';
      else if (position == 2 && n == 2)
        axis = (previous_n == 2 || previous_n == 4) ? 'x' : '\'';
      else if (position == 3 && n == 3)
        axis = '*';
      else
        return false;
    }
    Op g;
    g.r = rotation(n, axis);
    if (g.r == M3{}) return false;
    if (improper)
      for (auto& row : g.r)
        for (int& v : row) v = -v;
    if (screw) {
      const size_t k = axis == 'x' ? 0 : axis == 'y' ? 1 : 2;
      g.t[k] = 12 * screw / n;
    }
    for (; p < s.size(); ++p) {
      auto it = letters.find(s[p]);
      if (it == letters.end()) return false;
      for (size_t i = 0; i < 3; ++i) g.t[i] += it->second[i];
    }
    for (int& v : g.t) v = mod12(v);
    gens.push_back(g);
    previous_n = n;
  }
  return position > 0;
}

size_t order(const std::vector<Op>& gens) {
  Op e;
  for (size_t i = 0; i < 3; ++i) e.r[i][i] = 1;
  std::set<Op> g = {e};
  std::vector<Op> todo = {e};
  while (!todo.empty() && g.size() <= 400) {
    const Op a = todo.back();
    todo.pop_back();
    for (const Op& x : gens) {
      const Op c = product(a, x);
      if (g.insert(c).second) todo.push_back(c);
    }
  }
  return g.size();
}

}  // namespace

TEST(HallSymbols, GenerateGroupsOfTheRightOrder) {
  kst::set_spgr_info();
  const std::map<std::string, size_t> pg_order = {
      {"1", 1},    {"-1", 2},    {"2", 2},    {"m", 2},     {"2/m", 4},  {"222", 4},  {"mm2", 4},
      {"m2m", 4},  {"2mm", 4},   {"mmm", 8},  {"4", 4},     {"-4", 4},   {"4/m", 8},  {"422", 8},
      {"4mm", 8},  {"-42m", 8},  {"-4m2", 8}, {"4/mmm", 16}, {"3", 3},   {"-3", 6},   {"32", 6},
      {"3m", 6},   {"-3m", 12},  {"312", 6},  {"31m", 6},   {"-31m", 12}, {"6", 6},   {"-6", 6},
      {"6/m", 12}, {"622", 12},  {"6mm", 12}, {"-62m", 12}, {"-6m2", 12}, {"6/mmm", 24}, {"23", 12},
      {"m-3", 24}, {"432", 24},  {"-43m", 24}, {"m-3m", 48}};
  for (int i = 1; i <= 612; ++i) {
    const kst::spgr_info_row& r = kst::spgr_info[static_cast<size_t>(i - 1)];
    std::vector<Op> gens;
    int centrings = 0;
    ASSERT_TRUE(read_hall(trimmed(r.hall_symbol), gens, centrings)) << "row " << i << " " << r.hall_symbol;
    const std::string pg = trimmed(kst::point_group[static_cast<size_t>(r.point_group_index - 1)]);
    EXPECT_EQ(order(gens), pg_order.at(pg) * static_cast<size_t>(centrings))
        << "row " << i << " " << r.hm_symbol << " " << r.hall_symbol;
  }
}

// Every point of the cell has an image inside the row's asymmetric-unit box
// (sampled on a grid of points off all special planes).  The boxes of rows
// 362, 400 and 429 are copies that do not cover a unit on their own.
TEST(HallSymbols, BoxesCoverTheCell) {
  kst::set_spgr_info();
  for (int i = 1; i <= 612; ++i) {
    if (i == 362 || i == 400 || i == 429) continue;
    const kst::spgr_info_row& r = kst::spgr_info[static_cast<size_t>(i - 1)];
    std::vector<Op> gens;
    int centrings = 0;
    ASSERT_TRUE(read_hall(trimmed(r.hall_symbol), gens, centrings));
    // All operators of the group.
    Op e;
    for (size_t k = 0; k < 3; ++k) e.r[k][k] = 1;
    std::set<Op> g = {e};
    std::vector<Op> todo = {e};
    while (!todo.empty()) {
      const Op a = todo.back();
      todo.pop_back();
      for (const Op& x : gens) {
        const Op c = product(a, x);
        if (g.insert(c).second) todo.push_back(c);
      }
    }
    // Limits in 48ths; points (4k+1)/48.
    std::array<int, 3> lo{}, hi{};
    for (size_t k = 0; k < 3; ++k) {
      lo[k] = 2 * r.asu_limits[k];
      hi[k] = 2 * r.asu_limits[k + 3];
    }
    int missed = 0;
    for (int a = 0; a < 12 && missed == 0; ++a)
      for (int b = 0; b < 12 && missed == 0; ++b)
        for (int c = 0; c < 12 && missed == 0; ++c) {
          const V3 p = {4 * a + 1, 4 * b + 1, 4 * c + 1};
          bool inside = false;
          for (const Op& op : g) {
            bool ok = true;
            for (size_t k = 0; k < 3 && ok; ++k) {
              int q = 4 * op.t[k];
              for (size_t j = 0; j < 3; ++j) q += op.r[k][j] * p[j];
              q = ((q % 48) + 48) % 48;
              // Some lattice translate of q must lie in [lo, hi].
              // Smallest translate not below lo.
              int up = q;
              while (up < lo[k]) up += 48;
              while (up - 48 >= lo[k]) up -= 48;
              ok = up <= hi[k];
            }
            if (ok) {
              inside = true;
              break;
            }
          }
          if (!inside) ++missed;
        }
    EXPECT_EQ(missed, 0) << "row " << i << " " << r.hm_symbol << " " << r.hall_symbol;
  }
}
