// Labels of built groups against their operators: the number, Hall symbol
// and centre code of a record describe the operators it holds. The
// reference is built here from the settings table's Hall symbols through
// the Hall operator source alone, expanded by this file's own code, and
// operator sets are compared modulo whole cells. Also: special positions
// of every spelling of a setting, and fixed lists that are not groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;
namespace tab = kvx_symmetry_tables;

namespace {

using lb_texts = std::vector<std::string>;
// One operator: nine rotation entries, then the translation in 24ths of
// the cell edges reduced into 0..23.
using lb_op = std::array<int, 12>;
using lb_set = std::vector<lb_op>;  // sorted

lb_op lb_key(const mat3<int32_t>& r, const vec3<float>& t) {
  lb_op k{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) k[static_cast<size_t>(3 * i + j)] = r[i][j];
  for (int i = 0; i < 3; ++i) {
    const double v = 24.0 * static_cast<double>(t[i]);
    const long n = std::lround(v);
    EXPECT_LT(std::fabs(v - static_cast<double>(n)), 0.01) << "translation not in 24ths: " << t[i];
    k[static_cast<size_t>(9 + i)] = static_cast<int>(((n % 24) + 24) % 24);
  }
  return k;
}

lb_set lb_sorted(lb_set s) {
  std::sort(s.begin(), s.end());
  return s;
}

lb_set lb_record_ops(const spacegroup_record& g) {
  lb_set s;
  for (const symop_record& o : g.symop) s.push_back(lb_key(o.rot, o.tr));
  return s;
}

// Operators of a Hall symbol in the order the builder lists them: the
// reduced set, its images under the inversion (through the source's
// centre), then every centring copy. Empty when the source refuses it.
lb_set lb_hall_ops_in_order(const std::string& hall) {
  int32_t system = 0, centred = 1, lattice = 0, n = 0, ngen = 0;
  std::vector<mat3<int32_t>> rot(384);
  std::vector<vec3<float>> tr(384);
  std::string latsy;
  vec3<float> co{};
  get_so_from_hall(system, centred, lattice, n, rot, tr, latsy, co, ngen, hall);
  if (err_symm) return {};
  std::vector<std::pair<mat3<int32_t>, std::array<double, 3>>> ops;
  for (int k = 0; k < n; ++k)
    ops.push_back({rot[static_cast<size_t>(k)], {tr[static_cast<size_t>(k)][0], tr[static_cast<size_t>(k)][1],
                                                 tr[static_cast<size_t>(k)][2]}});
  if (centred != 1) {
    for (int k = 0; k < n; ++k) {
      mat3<int32_t> m = ops[static_cast<size_t>(k)].first;
      for (auto& row : m)
        for (auto& e : row) e = -e;
      std::array<double, 3> t{};
      for (int i = 0; i < 3; ++i)
        t[static_cast<size_t>(i)] = (centred == 0 ? 2.0 * co[i] : 0.0) - ops[static_cast<size_t>(k)].second[static_cast<size_t>(i)];
      ops.push_back({m, t});
    }
  }
  const size_t K = ops.size();
  for (int c = 1; c < nlat; ++c)
    for (size_t k = 0; k < K; ++k) {
      std::array<double, 3> t = ops[k].second;
      for (int i = 0; i < 3; ++i) t[static_cast<size_t>(i)] += ltr[static_cast<size_t>(i)][static_cast<size_t>(c)];
      ops.push_back({ops[k].first, t});
    }
  lb_set s;
  for (const auto& [m, t] : ops) s.push_back(lb_key(m, {static_cast<float>(t[0]), static_cast<float>(t[1]),
                                                        static_cast<float>(t[2])}));
  return s;
}

// Operator set of every settings row's Hall symbol, and the numbers of the
// rows that build each set.
struct lb_reference {
  std::vector<lb_set> of_row;
  std::map<lb_set, std::set<int>> numbers;
};

const lb_reference& lb_ref() {
  static const lb_reference r = [] {
    lb_reference x;
    tab::set_spgr_info();
    for (const tab::spgr_info_row& row : tab::spgr_info) {
      x.of_row.push_back(lb_sorted(lb_hall_ops_in_order(kvx_base::trimmed(row.hall_symbol))));
      EXPECT_FALSE(x.of_row.back().empty()) << row.hall_symbol;
      x.numbers[x.of_row.back()].insert(row.group_number);
    }
    return x;
  }();
  return r;
}

// Centre code from the operators: 2 with the inversion through the origin
// (up to a centring vector), 0 with an inversion elsewhere only, 1 without.
int lb_centre_of(const spacegroup_record& g) {
  const mat3<int32_t> minus_one{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  int code = 1;
  for (const symop_record& o : g.symop) {
    if (o.rot != minus_one) continue;
    code = 0;
    for (int c = 0; c < g.lattice_trans.cols(); ++c) {
      double dev = 0.0;
      for (int i = 0; i < 3; ++i) {
        const double d = static_cast<double>(o.tr[i]) - static_cast<double>(g.lattice_trans(i, c));
        dev += std::fabs(d - std::nearbyint(d));
      }
      if (dev < 1e-3) return 2;
    }
  }
  return code;
}

// The record's label agrees with its operators. A tabulated record's Hall
// symbol builds them and its number is the group they form; a record named
// from its operators is untabulated only when no row has them (an
// untabulated Hall symbol given by the caller keeps number 0 whatever group
// it builds).
void lb_expect_agrees(const spacegroup_record& g, const std::string& what, bool named_by_ops = true) {
  ASSERT_EQ(g.symop.size(), static_cast<size_t>(g.multip)) << what;
  const lb_set mine = lb_sorted(lb_record_ops(g));
  if (g.number > 0) {
    ASSERT_FALSE(kvx_base::trimmed(g.hall_symbol).empty()) << what;
    EXPECT_EQ(lb_sorted(lb_hall_ops_in_order(kvx_base::trimmed(g.hall_symbol))), mine)
        << what << ": Hall symbol " << g.hall_symbol << " builds other operators";
  }
  const auto it = lb_ref().numbers.find(mine);
  if (it == lb_ref().numbers.end()) {
    EXPECT_EQ(g.number, 0) << what << ": no settings row has these operators";
  } else if (g.number > 0 || named_by_ops) {
    EXPECT_EQ(it->second, std::set<int>{g.number}) << what << ": the operators are those of group "
                                                    << *it->second.begin();
  }
  EXPECT_EQ(g.centred, lb_centre_of(g)) << what;
  const char* centre_text[3] = {"Centric (-1 not at origin)", "Acentric", "Centric (-1 at origin)"};
  if (g.centred >= 0 && g.centred <= 2) {
    EXPECT_EQ(g.centre.substr(0, std::string(centre_text[g.centred]).size()), centre_text[g.centred]) << what;
  }
}

spacegroup_record lb_build(const std::string& text, const char* mode) {
  spacegroup_record g;
  set_spacegroup(text, g, nullptr, std::nullopt, std::string_view(mode));
  return g;
}

spacegroup_record lb_build_list(const lb_texts& ops, const char* mode, const std::string& text = " ") {
  spacegroup_record g;
  set_spacegroup(text, g, &ops, static_cast<int32_t>(ops.size()), std::string_view(mode));
  return g;
}

TEST(Labels, EveryTabulatedSettingInModesItcHmsHal) {
  const lb_reference& ref = lb_ref();
  ASSERT_EQ(ref.of_row.size(), 612u);
  int itc_built = 0;
  for (size_t i = 0; i < tab::spgr_info.size(); ++i) {
    const std::string hm = kvx_base::trimmed(tab::spgr_info[i].hm_symbol);
    const std::string hall = kvx_base::trimmed(tab::spgr_info[i].hall_symbol);
    for (const char* mode : {"ITC", "HMS", "HAL"}) {
      const std::string text = std::string(mode) == "HAL" ? hall : hm;
      const spacegroup_record g = lb_build(text, mode);
      if (std::string(mode) == "ITC") {
        if (err_symm) continue;  // a spelling the generator table does not hold
        ++itc_built;
      }
      ASSERT_FALSE(err_symm) << mode << " " << text << ": " << err_symm_mess;
      lb_expect_agrees(g, std::string(mode) + " " + text);
    }
  }
  EXPECT_GE(itc_built, 230);
}

TEST(Labels, SmallInputsOfLabelFaults) {
  // Mode "ITC" takes the whole symbol: "C 2 2 2" is group 21, not the
  // first row that begins so (C 2 2 21); "P a" begins "P a -3" only.
  {
    const spacegroup_record g = lb_build("C 2 2 2", "ITC");
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(g.number, 21);
    EXPECT_EQ(g.multip, 8);
    lb_expect_agrees(g, "ITC C 2 2 2");
  }
  for (const char* text : {"P a", "I 2", "P n", "A m", "I m"}) {
    const spacegroup_record g = lb_build(text, "ITC");
    if (err_symm) continue;
    EXPECT_LT(g.multip, 24) << text;
    lb_expect_agrees(g, std::string("ITC ") + text);
  }
  // Mode "HMS": the H-M parser's origin is kept, the label follows it.
  for (const char* text : {"P N M 21", "P 21 N M", "P M 21 N", "C 4 2 21", "C -4 B 2", "F -4 D 2"}) {
    const spacegroup_record g = lb_build(text, "HMS");
    ASSERT_FALSE(err_symm) << text << err_symm_mess;
    lb_expect_agrees(g, std::string("HMS ") + text);
  }
  // Hall symbols whose generators make the inversion.
  struct centre_case {
    const char* hall;
    int multip;
  };
  for (const centre_case& c : {centre_case{"P 2 -2z", 4}, centre_case{"P 4 -2z", 8}, centre_case{"F -1ab", 8},
                               centre_case{"C 2bc 2n -1ab", 16}, centre_case{"B 2ab 2c -1ac", 16}}) {
    const spacegroup_record g = lb_build(c.hall, "HAL");
    ASSERT_FALSE(err_symm) << c.hall << err_symm_mess;
    EXPECT_EQ(g.centred, 2) << c.hall;
    EXPECT_EQ(g.centre, "Centric (-1 at origin)") << c.hall;
    EXPECT_EQ(g.multip, c.multip) << c.hall;
    lb_expect_agrees(g, c.hall, false);
  }
  // The tabulated rows keep their operator texts and order.
  for (const char* hm : {"C C M B:1", "B M M B:1"}) {
    const spacegroup_record g = lb_build(hm, "HMS");
    ASSERT_FALSE(err_symm) << hm << err_symm_mess;
    EXPECT_EQ(lb_record_ops(g), lb_hall_ops_in_order(kvx_base::trimmed(g.hall_symbol))) << hm;
  }
  // Generators whose derived symbol drops a rotation that is no reference.
  {
    const spacegroup_record g = lb_build_list({"x,y,y-z", "-x,y,z"}, "GEN");
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(g.multip, 4);
    EXPECT_EQ(g.number, 0);
    EXPECT_EQ(g.hm_symbol, "Unknown");
    lb_expect_agrees(g, "GEN x,y,y-z; -x,y,z");
  }
  {
    const spacegroup_record g = lb_build_list({"X,Y,Z", "-X,-X+Y,-Z"}, "GEN");
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(g.multip, 2);
    EXPECT_EQ(g.number, 0);
    EXPECT_EQ(g.hm_symbol, "Unknown");
  }
}

// Special positions: the multiplicity and the set of orbit positions of
// each, a position being read from its text and taken modulo the record's
// lattice (routes that list the operators in another order may write an
// image plus a centring vector).
std::vector<std::pair<int, std::set<lb_op>>> lb_positions(const spacegroup_record& g) {
  std::vector<std::pair<int, std::set<lb_op>>> p;
  for (int k = 0; k < g.wyckoff.num_orbit; ++k) {
    const wyckoff_site_record& o = g.wyckoff.orbit[static_cast<size_t>(k)];
    std::set<lb_op> s;
    for (int j = 0; j < o.norb; ++j) {
      mat3<int32_t> w{};
      vec3<float> t{};
      read_xsym(o.str_orbit[static_cast<size_t>(j)], 1, w, &t, false);
      EXPECT_FALSE(err_symm) << o.str_orbit[static_cast<size_t>(j)];
      lb_op best{};
      for (int c = 0; c < g.lattice_trans.cols(); ++c) {
        vec3<float> u{};
        for (int i = 0; i < 3; ++i) u[i] = t[i] + g.lattice_trans(i, c);
        const lb_op key = lb_key(w, u);
        if (c == 0 || key < best) best = key;
      }
      s.insert(best);
    }
    p.push_back({o.multp, s});
  }
  return p;
}

TEST(Labels, SpecialPositionsOfEverySpellingOfASetting) {
  tab::set_spgr_info();
  tab::set_wyckoff_info();
  // Positions of the Wyckoff row of a spelling; -1 without a row.
  auto wyckoff_count = [](const std::string& hm) {
    for (const tab::wyckoff_info_row& w : tab::wyckoff_info)
      if (kvx_base::same_text(w.hm, kvx_base::fit(hm, 12))) return w.num_orbit;
    return -1;
  };
  // Rows by Hall symbol; the first row of each number.
  std::map<std::string, std::vector<size_t>> by_hall;
  std::map<int, size_t> first_of_number;
  for (size_t i = 0; i < tab::spgr_info.size(); ++i) {
    by_hall[kvx_base::trimmed(tab::spgr_info[i].hall_symbol)].push_back(i);
    first_of_number.emplace(tab::spgr_info[i].group_number, i);
  }
  int settings = 0;
  for (const auto& [hall, rows] : by_hall) {
    int positions = -1;
    for (size_t i : rows)
      if (positions < 0) positions = wyckoff_count(tab::spgr_info[i].hm_symbol);
    if (positions < 0) continue;
    ++settings;
    std::vector<std::pair<std::string, spacegroup_record>> builds;
    for (size_t i : rows) {
      const std::string hm = kvx_base::trimmed(tab::spgr_info[i].hm_symbol);
      spacegroup_record g;
      set_spacegroup(hm, g);
      ASSERT_FALSE(err_symm) << hm << err_symm_mess;
      builds.push_back({hm, g});
      const int number = tab::spgr_info[i].group_number;
      if (first_of_number.at(number) == i) {
        spacegroup_record h;
        set_spacegroup(std::to_string(number), h);
        ASSERT_FALSE(err_symm) << number << err_symm_mess;
        builds.push_back({std::to_string(number), h});
      }
    }
    const auto want = lb_positions(builds.front().second);
    EXPECT_EQ(static_cast<int>(want.size()), positions) << builds.front().first;
    for (const auto& [what, g] : builds) EXPECT_EQ(lb_positions(g), want) << what << " against " << builds.front().first;
  }
  EXPECT_GT(settings, 200);
  // The example: group 14 by number and by its short symbol.
  spacegroup_record by_number, by_symbol;
  set_spacegroup("14", by_number);
  set_spacegroup("P 21/c", by_symbol);
  EXPECT_EQ(by_number.wyckoff.num_orbit, 4);
  EXPECT_EQ(lb_positions(by_number), lb_positions(by_symbol));
}

TEST(Labels, FixedListsMustBeGroupsAsGiven) {
  struct refused {
    lb_texts ops;
    const char* missing;
  };
  const refused cases[] = {
      {{"x,y,z", "-x,-y,z", "x+1/2,y,z"}, "-x+1/2,-y,z"},
      {{"x,y,z", "x,y,z+1/4"}, "x,y,z+1/2"},
      {{"x,y,z", "x,y,z+1/3"}, "x,y,z+2/3"},
      // 1/8 is on the grid of 24ths: x+1/8 needs x+1/4.
      {{"x,y,z", "x+1/8,y,z"}, "x+1/4,y,z"},
  };
  for (const refused& c : cases) {
    const spacegroup_record g = lb_build_list(c.ops, "FIX");
    EXPECT_TRUE(err_symm) << c.ops[1];
    EXPECT_EQ(err_symm_mess, std::string(" The operators do not form a group: ") + c.missing);
    EXPECT_EQ(g.multip, 0) << c.ops[1];
  }
  // Complete lists: every operator with every centring vector.
  struct complete {
    lb_texts ops;
    const char* letter;
    int num_lattice;
    int centred;
  };
  const complete groups[] = {
      {{"x,y,z", "-x,-y,z", "x+1/2,y,z", "-x+1/2,-y,z"}, "Z", 2, 1},
      {{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z", "-x+1/2,-y+1/2,-z",
        "x+1/2,-y+1/2,z"},
       "C", 2, 2},
      {{"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "x+1/2,y+1/2,z+1/2", "-x+1/2,-y+1/2,z+1/2",
        "-x+1/2,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z+1/2"},
       "I", 2, 1},
      {{"x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z", "-x,-y,-z", "-x,-y+1/2,-z+1/2",
        "-x+1/2,-y,-z+1/2", "-x+1/2,-y+1/2,-z"},
       "F", 4, 2},
      {{"x,y,z", "x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"}, "R", 3, 1},
  };
  for (const complete& c : groups) {
    const spacegroup_record g = lb_build_list(c.ops, "FIX");
    ASSERT_FALSE(err_symm) << c.letter << err_symm_mess;
    EXPECT_EQ(g.multip, static_cast<int>(c.ops.size())) << c.letter;
    EXPECT_EQ(g.num_ops, static_cast<int>(c.ops.size())) << c.letter;
    EXPECT_EQ(g.lattice_char, c.letter);
    EXPECT_EQ(g.num_lattice, c.num_lattice) << c.letter;
    EXPECT_EQ(g.centred, c.centred) << c.letter;
    EXPECT_EQ(g.table_setting, "Fixed");
    for (size_t k = 0; k < c.ops.size(); ++k) EXPECT_EQ(kvx_base::trimmed(g.symop_symb[k]), c.ops[k]) << c.letter;
  }
}

}  // namespace
