// Operators written with decimals (0.333 for 1/3, 0.4998 for 1/2, a
// translation a little below a whole cell) build the group that their exact
// spelling builds: every translation is taken to its nearest 24th before
// anything is decided on it. The reference of each case is the record that
// the same call builds from the exact spelling. A fixed list with a centring
// letter is the whole group: it must hold each operator with each centring
// vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "../../fuzz/group_check.h"
#include "KVX_Base/form.h"
#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "list_builds.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using list_builds::from_list;
using list_builds::texts;

std::string joined(const texts& t) {
  std::string s;
  for (const std::string& x : t) s += x + "; ";
  return s;
}

std::string number_text(float x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(x));
  return buf;
}

// 24ths of a translation component, reduced into 0..23.
long steps_in_cell(float t) {
  const long k = std::lround(24.0 * static_cast<double>(t)) % 24;
  return k < 0 ? k + 24 : k;
}

// The record as lines "field: value", for a comparison that names the field
// that differs. A fixed list keeps the whole cells its caller wrote: there,
// the operator texts and the inversion's text in the centre text are left
// out, and the translations are compared in 24ths within the cell. The
// generalized Hall symbol describes the generator texts as written and is
// left out too.
texts record_lines(const spacegroup_record& g, bool fixed) {
  texts r;
  auto add = [&](const std::string& name, const std::string& value) { r.push_back(name + ": " + value); };
  add("error", err_symm ? "yes " + kvx_base::trimmed(err_symm_mess) : "no");
  add("number", std::to_string(g.number));
  add("hm_symbol", g.hm_symbol);
  add("hall_symbol", g.hall_symbol);
  add("crystal_system", g.crystal_system);
  add("laue", g.laue);
  add("point_group", g.point_group);
  add("table_setting", g.table_setting);
  add("setting_type", g.setting_type);
  add("hexa", g.hexa ? "T" : "F");
  add("lattice", g.lattice_char + " " + g.lattice_symbol + " " + std::to_string(g.num_lattice) + " " + g.bravais);
  for (int c = 0; c < g.lattice_trans.cols(); ++c)
    add("lattice_trans " + std::to_string(c + 1), number_text(g.lattice_trans(0, c)) + " " +
                                                       number_text(g.lattice_trans(1, c)) + " " +
                                                       number_text(g.lattice_trans(2, c)));
  const size_t gen_text = g.centre.find("Gen(-1):");
  add("centre", fixed && gen_text != std::string::npos ? g.centre.substr(0, gen_text) : g.centre);
  add("centred", std::to_string(g.centred));
  add("centre_coord", number_text(g.centre_coord[0]) + " " + number_text(g.centre_coord[1]) + " " +
                          number_text(g.centre_coord[2]));
  add("counts", std::to_string(g.num_ops) + " " + std::to_string(g.multip) + " " + std::to_string(g.num_gen));
  for (size_t k = 0; k < g.symop.size(); ++k) {
    const symop_record& o = g.symop[k];
    std::string rot;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rot += std::to_string(o.rot[i][j]) + " ";
    std::string tr;
    for (int i = 0; i < 3; ++i)
      tr += (fixed ? std::to_string(steps_in_cell(o.tr[i])) + "/24" : number_text(o.tr[i])) + " ";
    add("symop " + std::to_string(k + 1), rot + "| " + tr);
    if (!fixed && k < g.symop_symb.size()) add("symop_symb " + std::to_string(k + 1), g.symop_symb[k]);
  }
  for (int k = 0; k < g.wyckoff.num_orbit; ++k) {
    const wyckoff_site_record& o = g.wyckoff.orbit[static_cast<size_t>(k)];
    std::string line = std::to_string(o.multp) + ":";
    for (int j = 0; j < o.norb; ++j) line += " " + o.str_orbit[static_cast<size_t>(j)];
    add("wyckoff " + std::to_string(k + 1), line);
  }
  for (int i = 0; i < 3; ++i)
    add("asym_unit " + std::to_string(i + 1),
        number_text(g.asym_unit[static_cast<size_t>(i)][0]) + " " + number_text(g.asym_unit[static_cast<size_t>(i)][1]));
  return r;
}

// Each fraction n/d of exact operator texts written as a decimal that is off
// by a few ten-thousandths, as papers and older files print them.
std::string decimal_spelling(const std::string& exact) {
  struct spelled {
    const char* fraction;
    const char* decimal;
  };
  const spelled table[] = {{"1/2", "0.4998"}, {"1/3", "0.333"},  {"2/3", "0.667"},  {"1/4", "0.2502"},
                           {"3/4", "0.7497"}, {"1/6", "0.167"},  {"5/6", "0.833"}};
  std::string out;
  for (size_t i = 0; i < exact.size();) {
    bool done = false;
    for (const spelled& s : table)
      if (exact.compare(i, 3, s.fraction) == 0) {
        out += s.decimal;
        i += 3;
        done = true;
        break;
      }
    if (!done) out += exact[i++];
  }
  return out;
}

texts decimal_spelling(const texts& exact) {
  texts r;
  for (const std::string& t : exact) r.push_back(decimal_spelling(t));
  return r;
}

texts operators_of(const char* symbol) {
  spacegroup_record g;
  set_spacegroup(symbol, g);
  EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess;
  texts r;
  for (const std::string& t : g.symop_symb) r.push_back(kvx_base::trimmed(t));
  return r;
}

struct spellings {
  texts decimal;
  texts exact;
};

// Generators: the record of the decimal spelling is the record of the exact
// one, operator texts and special positions included.
TEST(DecimalSpellings, GeneratorsBuildTheGroupOfTheirExactSpelling) {
  const spellings cases[] = {
      // Pure translations: a component just below a whole cell, just below
      // a half; whole cells added.
      {{"x+1/2,y+1/2,z-0.0003"}, {"x+1/2,y+1/2,z"}},
      {{"x,-y,-z", "x+1/2,y+1/2,z-0.0003"}, {"x,-y,-z", "x+1/2,y+1/2,z"}},
      {{"x+0.4998,y,0.4997+z", "x+0.5003,0.4993+y,z"}, {"x+1/2,y,z+1/2", "x+1/2,y+1/2,z"}},
      {{"-y,x,z", "x+0.4996,y+0.4996,z+0.4996"}, {"-y,x,z", "x+1/2,y+1/2,z+1/2"}},
      {{"x+1.0003,y+1.4998,z-0.5", "-x+2,y,-z-1"}, {"x,y+1/2,z+1/2", "-x,y,-z"}},
      {{"x+0.333,y,z", "-x,-y,z"}, {"x+1/3,y,z", "-x,-y,z"}},
      // Inversions at and off the origin.
      {{"-x,-y,z", "x+1/2,y+1/2,z+1/2", "-x+0.5005,-y+0.5005,-z+1/2"},
       {"-x,-y,z", "x+1/2,y+1/2,z+1/2", "-x+1/2,-y+1/2,-z+1/2"}},
      {{"-x+1/2,-y+0.4996,-z"}, {"-x+1/2,-y+1/2,-z"}},
      {{"-y,x,z", "-x+0.0004,-y-0.0002,-z+0.9997"}, {"-y,x,z", "-x,-y,-z"}},
      {{"-x+0.167,-y,-z-0.0004"}, {"-x+1/6,-y,-z"}},
      {{"-x,y+0.4998,-z+0.5002", "-x,-y,-z"}, {"-x,y+1/2,-z+1/2", "-x,-y,-z"}},
      // Rotations with three-decimal thirds and sixths.
      {{"x-y,x,z+0.167"}, {"x-y,x,z+1/6"}},
      {{"x-y,x,z+0.833"}, {"x-y,x,z+5/6"}},
      {{"-y,x-y,z+0.333", "y,x,-z"}, {"-y,x-y,z+1/3", "y,x,-z"}},
      {{"-y,x,z+0.2502", "-x,-y,-z"}, {"-y,x,z+1/4", "-x,-y,-z"}},
      // An R-centred group in three decimals.
      {{"x+0.667,y+0.333,z+0.333", "-y,x-y,z", "-x,-y,-z"}, {"x+2/3,y+1/3,z+1/3", "-y,x-y,z", "-x,-y,-z"}},
      {{"x+0.333,y+0.667,z+0.667", "-y,x-y,z+0.4998", "y,x,-z"}, {"x+1/3,y+2/3,z+2/3", "-y,x-y,z+1/2", "y,x,-z"}},
  };
  for (const spellings& c : cases) {
    const spacegroup_record exact = from_list(c.exact, "GEN");
    ASSERT_FALSE(err_symm) << joined(c.exact) << err_symm_mess;
    const texts want = record_lines(exact, false);
    const spacegroup_record decimal = from_list(c.decimal, "GEN");
    EXPECT_EQ(record_lines(decimal, false), want) << joined(c.decimal);
    kvx_fuzz::require_group(decimal, joined(c.decimal));
    kvx_fuzz::require_label(decimal, joined(c.decimal));
  }
}

// An operator text with each translation component written as a decimal,
// off its 24th by err[i] (rotation entries -1, 0, 1).
std::string decimal_text(const mat3<int32_t>& rot, const vec3<float>& tr, const std::array<double, 3>& err) {
  std::string s;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) s += ",";
    bool first = true;
    for (int j = 0; j < 3; ++j) {
      if (rot[i][j] == 0) continue;
      if (rot[i][j] < 0) s += "-";
      else if (!first) s += "+";
      s += "xyz"[j];
      first = false;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+.4f", static_cast<double>(steps_in_cell(tr[i])) / 24.0 + err[static_cast<size_t>(i)]);
    s += buf;
  }
  return s;
}

// Every tabulated setting from generators written with decimals, each
// translation component off its 24th by 0.0001 to 0.0009 either way:
// the reduced set besides the identity, the inversion and the centring
// translations. The record is that of the same generators written exactly.
TEST(DecimalSpellings, EverySettingFromDecimalGenerators) {
  namespace tab = kvx_symmetry_tables;
  tab::set_spgr_info();
  std::vector<std::string> halls;
  for (const tab::spgr_info_row& r : tab::spgr_info) halls.push_back(kvx_base::trimmed(r.hall_symbol));
  uint32_t seed = 12345u;
  auto error = [&] {
    seed = seed * 1103515245u + 12345u;
    const double e = 0.0001 * static_cast<double>(1 + (seed >> 16) % 9);
    return (seed >> 8) % 2 == 0 ? e : -e;
  };
  int built = 0;
  for (const std::string& hall : halls) {
    spacegroup_record g;
    set_spacegroup(hall, g, nullptr, std::nullopt, "HAL");
    ASSERT_FALSE(err_symm) << hall << ": " << err_symm_mess;
    std::vector<size_t> picked;
    for (int k = 1; k < g.num_ops; ++k) picked.push_back(static_cast<size_t>(k));
    if (g.centred != 1) picked.push_back(static_cast<size_t>(g.num_ops));
    const size_t block = static_cast<size_t>(g.multip / g.num_lattice);
    for (int c = 1; c < g.num_lattice; ++c) picked.push_back(static_cast<size_t>(c) * block);
    texts exact, decimal;
    for (size_t k : picked) {
      exact.push_back(kvx_base::trimmed(g.symop_symb[k]));
      decimal.push_back(decimal_text(g.symop[k].rot, g.symop[k].tr, {error(), error(), error()}));
    }
    if (exact.empty()) continue;
    const spacegroup_record e = from_list(exact, "GEN");
    const texts want = record_lines(e, false);
    const spacegroup_record d = from_list(decimal, "GEN");
    EXPECT_EQ(record_lines(d, false), want) << hall << ": " << joined(decimal);
    ++built;
  }
  EXPECT_GT(built, 600);
}

// Complete lists: a list that is a group on the grid is accepted, with the
// centring, centre code and multiplicity of its exact spelling; the record
// holds the texts of the grid values (whole cells as written).
TEST(DecimalSpellings, FixedListsAreDecidedOnTheGrid) {
  struct fixed_case {
    texts decimal;
    texts exact;
    const char* letter;
  };
  std::vector<fixed_case> cases = {
      {{"x,y,z", "-y,x-y,z+0.333", "-x+y,-x,z+0.667", "-x,-y,z+0.5", "y,-x+y,z+0.833", "x-y,x,z+0.167"},
       {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "-x,-y,z+1/2", "y,-x+y,z+5/6", "x-y,x,z+1/6"},
       " "},
      {{"x,y,z", "x+1/2,y+1/2,z-0.0003", "-x,-y,z", "-x+1/2,-y+0.4998,z+1"},
       {"x,y,z", "x+1/2,y+1/2,z", "-x,-y,z", "-x+1/2,-y+1/2,z"},
       " "},
      {{"x,y,z", "-x+0.5003,-y,-z"}, {"x,y,z", "-x+1/2,-y,-z"}, " "},
      {{"x,y,z", "-x,-y,-z+0.9991"}, {"x,y,z", "-x,-y,-z"}, "P"},
      {{"x+1,y,z", "-x,-y+1,z+2"}, {"x,y,z", "-x,-y,z"}, " "},
  };
  for (const char* symbol : {"P 61", "R 3", "R -3 c", "F d -3 m", "I 41/a m d", "C 2/c"}) {
    const texts exact = operators_of(symbol);
    cases.push_back({decimal_spelling(exact), exact, " "});
    cases.push_back({decimal_spelling(exact), exact, symbol});
  }
  for (const fixed_case& c : cases) {
    const spacegroup_record exact = from_list(c.exact, "FIX", c.letter);
    ASSERT_FALSE(err_symm) << c.letter << " " << joined(c.exact) << err_symm_mess;
    const texts want = record_lines(exact, true);
    const spacegroup_record decimal = from_list(c.decimal, "FIX", c.letter);
    EXPECT_EQ(record_lines(decimal, true), want) << c.letter << " " << joined(c.decimal);
    EXPECT_EQ(decimal.symop_symb.size(), c.decimal.size());
    for (size_t k = 0; k < decimal.symop_symb.size() && k < c.decimal.size(); ++k) {
      // The texts of the grid values, in the writer's form.
      mat3<int32_t> rot{};
      vec3<float> tr{};
      read_xsym(c.decimal[k], 1, rot, &tr);
      for (int i = 0; i < 3; ++i) tr[i] = static_cast<float>(std::lround(24.0 * tr[i])) / 24.0f;
      std::string text;
      get_symsymbi(rot, tr, text);
      EXPECT_EQ(decimal.symop_symb[k], kvx_base::trimmed(text)) << c.decimal[k];
    }
    kvx_fuzz::require_group(decimal, joined(c.decimal));
    kvx_fuzz::require_label(decimal, joined(c.decimal));
  }
}

// A fixed list with a centring letter is the whole group: without the
// centring copies of its operators it is refused, naming the first copy
// missing (operators in list order, centring vectors in order); with them
// it is accepted, the multiplicity being the count given.
TEST(DecimalSpellings, FixedListWithALetterHoldsItsCentringCopies) {
  struct refused {
    const char* letter;
    texts ops;
    const char* missing;
  };
  const refused cases[] = {
      {"R", {"x,y,z", "-x,-y,-z"}, "x+2/3,y+1/3,z+1/3"},
      {"C", {"x,y,z", "-x,-y,z"}, "x+1/2,y+1/2,z"},
      {"I", {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z+1/2"}, "-x+1/2,-y+1/2,z+1/2"},
      // (The F vectors in the order of the centring state: 1/2,1/2,0 first.)
      {"F", {"x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z", "-x,-y,-z"}, "-x+1/2,-y+1/2,-z"},
      {"A", {"x,y,z", "x,y+0.4998,z+0.5002", "-x,y,-z"}, "-x,y+1/2,-z+1/2"},
      // The centring of the pure translations alike.
      {" ", {"x,y,z", "x+1/2,y+1/2,z", "-x,-y,-z"}, "-x+1/2,-y+1/2,-z"},
  };
  for (const refused& c : cases) {
    const spacegroup_record g = from_list(c.ops, "FIX", c.letter);
    EXPECT_TRUE(err_symm) << c.letter << " " << joined(c.ops);
    EXPECT_EQ(err_symm_mess, std::string(" The operators do not form a group: ") + c.missing) << c.letter;
    EXPECT_EQ(g.multip, 0) << c.letter;
    EXPECT_TRUE(g.symop.empty()) << c.letter;
  }
  struct accepted {
    const char* letter;
    texts ops;
    int num_lattice;
    int centred;
  };
  const accepted whole[] = {
      {"R", {"x,y,z", "-x,-y,-z", "x+2/3,y+1/3,z+1/3", "-x+2/3,-y+1/3,-z+1/3", "x+1/3,y+2/3,z+2/3",
             "-x+1/3,-y+2/3,-z+2/3"}, 3, 2},
      {"C", {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}, 2, 1},
      {"C", {"x,y,z", "-x,-y,z", "x+0.4998,y+1/2,z", "-x+1/2,-y+0.5003,z+1"}, 2, 1},
  };
  for (const accepted& c : whole) {
    const spacegroup_record g = from_list(c.ops, "FIX", c.letter);
    ASSERT_FALSE(err_symm) << c.letter << " " << joined(c.ops) << err_symm_mess;
    EXPECT_EQ(g.lattice_char, c.letter);
    EXPECT_EQ(g.num_lattice, c.num_lattice);
    EXPECT_EQ(g.centred, c.centred);
    EXPECT_EQ(g.multip, static_cast<int>(c.ops.size()));
    EXPECT_EQ(g.num_ops, static_cast<int>(c.ops.size()));
    kvx_fuzz::require_group(g, joined(c.ops));
    kvx_fuzz::require_label(g, joined(c.ops));
  }
}

// The fuzz targets' own check follows the same rules: a list that lacks a
// centring copy of an operator is no group, and an inversion a little below
// a whole cell passes through the origin.
TEST(DecimalSpellingsDeathTest, FuzzCheckFollowsTheSameRules) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  spacegroup_record c = from_list({"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}, "FIX", "C");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  kvx_fuzz::require_group(c, "C 1 1 2 in full");
  c.symop.resize(2);
  c.symop_symb.resize(2);
  c.num_ops = c.multip = 2;
  EXPECT_DEATH(kvx_fuzz::require_group(c, "C 1 1 2 without its copies"), "lacks its copy");
  spacegroup_record inv = from_list({"x,y,z", "-x,-y,-z+0.9991"}, "FIX", "P");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  kvx_fuzz::require_label(inv, "-1 at the origin");
  inv.centred = 0;
  EXPECT_DEATH(kvx_fuzz::require_label(inv, "-1 taken off the origin"), "centre code 0 but the operators give 2");
}

}  // namespace

// ---- Translations on the grid of 24ths ----

namespace {

// An operator with its translation in 24ths, as the tests work it by hand.
struct op24 {
  mat3<int32_t> rot;
  std::array<int, 3> t;
};

int cell24(long v) { return static_cast<int>(((v % 24) + 24) % 24); }

op24 op24_of(const symop_record& o) {
  op24 r{o.rot, {}};
  for (int i = 0; i < 3; ++i) r.t[static_cast<size_t>(i)] = cell24(std::lround(24.0 * o.tr[i]));
  return r;
}

// The operator seen from an origin moved by -s (coordinates x + s): its
// translation t + s - R s, in 24ths within the cell.
op24 moved(const op24& o, const std::array<int, 3>& s) {
  op24 r = o;
  for (int i = 0; i < 3; ++i) {
    long v = o.t[static_cast<size_t>(i)] + s[static_cast<size_t>(i)];
    for (int j = 0; j < 3; ++j) v -= o.rot[i][j] * s[static_cast<size_t>(j)];
    r.t[static_cast<size_t>(i)] = cell24(v);
  }
  return r;
}

// The text of an operator, its translation in lowest terms over 24 (the
// test's own writer).
std::string text_of(const op24& o) {
  std::string s;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) s += ",";
    for (int j = 0; j < 3; ++j) {
      const int c = o.rot[i][j];
      if (c == 0) continue;
      s += c < 0 ? "-" : "+";
      s += "xyz"[j];
    }
    const int n = o.t[static_cast<size_t>(i)];
    if (n != 0) {
      const int g = std::gcd(n, 24);
      s += "+" + std::to_string(n / g) + "/" + std::to_string(24 / g);
    }
  }
  return s;
}

// The operator set of a record: rotation and translation in 24ths within
// the cell, sorted.
std::vector<std::string> op_set(const spacegroup_record& g) {
  std::vector<std::string> r;
  for (const symop_record& o : g.symop) r.push_back(text_of(op24_of(o)));
  std::sort(r.begin(), r.end());
  return r;
}

spacegroup_record built(const char* symbol, const char* mode = nullptr) {
  spacegroup_record g;
  if (mode) set_spacegroup(symbol, g, nullptr, std::nullopt, mode);
  else set_spacegroup(symbol, g);
  EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess;
  return g;
}

}  // namespace

// A tabulated group seen from an origin moved by a shift in eighths or
// quarters, given as its full list ("FIX") and as the generators of its
// reduced set ("GEN"), builds the moved operators, worked by hand here; a
// shift in twelfths is besides compared with the Hall symbol moved by the
// same shift.
TEST(GridOf24ths, SettingsMovedByShiftsInEighthsAndQuarters) {
  struct moved_case {
    const char* symbol;
    std::array<int, 3> shift;  // 24ths
    const char* hall_moved;    // the Hall symbol with the shift, or null
  };
  const moved_case cases[] = {
      {"R 3:R", {12, 21, 0}, nullptr},       // (1/2, 7/8, 0)
      {"P 63", {12, 21, 0}, nullptr},
      {"P 61", {3, 3, 3}, nullptr},           // (1/8, 1/8, 1/8)
      {"P 42 n m", {12, 21, 0}, nullptr},
      {"R -3", {3, 9, 15}, nullptr},          // (1/8, 3/8, 5/8)
      {"I a -3 d", {3, 3, 3}, nullptr},       // the origin at 16b
      {"P 61", {6, 0, 18}, "P 61 (3 0 -3)"},  // (1/4, 0, 3/4), the last written -1/4
      {"C 2/c", {6, 6, 0}, "-C 2yc (3 3 0)"},
  };
  for (const moved_case& c : cases) {
    const spacegroup_record g = built(c.symbol);
    texts full, gens;
    std::vector<std::string> want;
    for (size_t k = 0; k < g.symop.size(); ++k) {
      const op24 m = moved(op24_of(g.symop[k]), c.shift);
      full.push_back(text_of(m));
      want.push_back(text_of(m));
    }
    std::sort(want.begin(), want.end());
    const size_t block = static_cast<size_t>(g.multip / g.num_lattice);
    for (int k = 1; k < g.num_ops; ++k) gens.push_back(full[static_cast<size_t>(k)]);
    if (g.centred != 1) gens.push_back(full[static_cast<size_t>(g.num_ops)]);
    for (int c2 = 1; c2 < g.num_lattice; ++c2) gens.push_back(full[static_cast<size_t>(c2) * block]);
    const spacegroup_record fix = from_list(full, "FIX");
    ASSERT_FALSE(err_symm) << c.symbol << ": " << err_symm_mess;
    EXPECT_EQ(op_set(fix), want) << c.symbol;
    EXPECT_EQ(fix.num_lattice, g.num_lattice) << c.symbol;
    EXPECT_EQ(fix.centred == 1, g.centred == 1) << c.symbol;
    const spacegroup_record gen = from_list(gens, "GEN");
    ASSERT_FALSE(err_symm) << c.symbol << ": " << err_symm_mess;
    EXPECT_EQ(op_set(gen), want) << c.symbol;
    EXPECT_EQ(gen.multip, g.multip) << c.symbol;
    kvx_fuzz::require_group(fix, c.symbol);
    kvx_fuzz::require_group(gen, c.symbol);
    if (c.hall_moved) {
      const spacegroup_record h = built(c.hall_moved, "HAL");
      EXPECT_EQ(op_set(h), want) << c.hall_moved;
    }
  }
}

// Generators with translations in eighths build their own group; a
// component off the grid is refused, naming the text and the component.
TEST(GridOf24ths, GeneratorsInEighthsAndOffTheGrid) {
  // The screw 2-fold by c/8: its square is the translation c/4, so the
  // lattice is centred by (0,0,1/4), (0,0,1/2), (0,0,3/4): 8 operators.
  const spacegroup_record g = from_list({"-x,-y,z+1/8"}, "GEN");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.multip, 8);
  EXPECT_EQ(g.num_lattice, 4);
  std::vector<std::string> lat;
  const mat3<int32_t> one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int c = 0; c < g.num_lattice; ++c)
    lat.push_back(text_of(op24_of({one, {g.lattice_trans(0, c), g.lattice_trans(1, c), g.lattice_trans(2, c)}})));
  std::sort(lat.begin(), lat.end());
  EXPECT_EQ(lat, (std::vector<std::string>{"+x,+y,+z", "+x,+y,+z+1/2", "+x,+y,+z+1/4", "+x,+y,+z+3/4"}));
  // An inversion at (1/16, 1/16, 1/16).
  const spacegroup_record inv = from_list({"-x+1/8,-y+1/8,-z+1/8"}, "GEN");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(inv.centred, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(inv.centre_coord[i], 1.0f / 16.0f);
  struct off {
    texts ops;
    const char* mode;
    const char* mess;
  };
  const off refused[] = {
      {{"x+1/5,y,z"}, "GEN", " Translation component 1 (0.2000) is no multiple of 1/24 in operator x+1/5,y,z"},
      {{"-x,-y,z+1/16"}, "GEN", " Translation component 3 (0.0625) is no multiple of 1/24 in operator -x,-y,z+1/16"},
      {{"x,y,z", "-x,y+0.3,-z"}, "FIX", " Translation component 2 (0.3000) is no multiple of 1/24 in operator -x,y+0.3,-z"},
      {{"x,y,z", "-x+0.1,-y,-z"}, "FIX", " Translation component 1 (0.1000) is no multiple of 1/24 in operator -x+0.1,-y,-z"},
  };
  for (const off& c : refused) {
    const spacegroup_record r = from_list(c.ops, c.mode);
    EXPECT_TRUE(err_symm) << joined(c.ops);
    EXPECT_EQ(err_symm_mess, c.mess);
    EXPECT_EQ(r.multip, 0) << joined(c.ops);
  }
}

// Lists written with two, three and four decimals hold the grid values in
// the record: operators, texts, centre text and centre, so that
// multiplicities and occupancies are those of the exact spelling (checked
// against the International Tables: R -3 c 36f, 12c, 6b; R 3 9b, 3a).
TEST(GridOf24ths, DecimalListsHoldTheGridValues) {
  struct site {
    vec3<float> x;
    int multiplicity;
  };
  struct decimal_case {
    const char* symbol;
    std::vector<site> sites;
  };
  const decimal_case cases[] = {
      {"R -3 c", {{{0.1f, 0.2f, 0.3f}, 36}, {{0.0f, 0.0f, 0.1f}, 12}, {{0.0f, 0.0f, 0.0f}, 6}}},
      {"R 3", {{{0.1f, 0.2f, 0.3f}, 9}, {{0.0f, 0.0f, 0.1f}, 3}}},
  };
  const char* formats[] = {"%.2f", "%.3f", "%.4f"};
  for (const decimal_case& c : cases) {
    const spacegroup_record g = built(c.symbol);
    texts exact;
    for (const std::string& t : g.symop_symb) exact.push_back(kvx_base::trimmed(t));
    for (const char* f : formats) {
      texts dec;
      for (const symop_record& o : g.symop) {
        std::string s;
        for (int i = 0; i < 3; ++i) {
          if (i > 0) s += ",";
          for (int j = 0; j < 3; ++j)
            if (o.rot[i][j] != 0) s += std::string(o.rot[i][j] < 0 ? "-" : "+") + "xyz"[j];
          char buf[32];
          std::snprintf(buf, sizeof buf, f, static_cast<double>(o.tr[i]));
          if (o.tr[i] != 0.0f) s += std::string("+") + buf;
        }
        dec.push_back(s);
      }
      for (const char* mode : {"FIX", "GEN"}) {
        const spacegroup_record e = from_list(exact, mode);
        ASSERT_FALSE(err_symm) << c.symbol << " " << mode << ": " << err_symm_mess;
        const spacegroup_record d = from_list(dec, mode);
        ASSERT_FALSE(err_symm) << c.symbol << " " << mode << " " << f << ": " << err_symm_mess;
        EXPECT_EQ(record_lines(d, false), record_lines(e, false)) << c.symbol << " " << mode << " " << f;
        EXPECT_EQ(d.symop_symb, e.symop_symb) << c.symbol << " " << mode << " " << f;
        for (const site& s : c.sites) {
          EXPECT_EQ(get_multip_pos(s.x, d), s.multiplicity) << c.symbol << " " << mode << " " << f;
          EXPECT_FLOAT_EQ(get_occ_site(s.x, d), get_occ_site(s.x, e)) << c.symbol << " " << mode << " " << f;
        }
      }
    }
  }
  // An inversion off the origin written with decimals: its centre text and
  // its centre carry the grid value.
  const spacegroup_record d = from_list({"x,y,z", "-x+0.33,-y,-z"}, "FIX");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_NE(d.centre.find("Gen(-1):-x+1/3,-y,-z"), std::string::npos) << d.centre;
  EXPECT_FLOAT_EQ(d.centre_coord[0], 1.0f / 6.0f);
}

// Several translation terms in one field are summed; malformed numbers and
// a fourth field are refused, naming the text.
TEST(GridOf24ths, SeveralTermsAndMalformedTranslations) {
  struct same {
    texts given, exact;
  };
  const same sums[] = {
      {{"-y,x-y,z+1+1/3"}, {"-y,x-y,z+4/3"}},
      {{"-x,-y,z+1/2-1"}, {"-x,-y,z-1/2"}},
      {{"-x,y,-z+1/4+1/4"}, {"-x,y,-z+1/2"}},
  };
  for (const same& c : sums) {
    const spacegroup_record e = from_list(c.exact, "GEN");
    ASSERT_FALSE(err_symm) << err_symm_mess;
    const spacegroup_record g = from_list(c.given, "GEN");
    ASSERT_FALSE(err_symm) << joined(c.given) << err_symm_mess;
    EXPECT_EQ(record_lines(g, false), record_lines(e, false)) << joined(c.given);
  }
  // P 31 (144) by its right-handed screw written as 1 + 1/3, P 1 1 21 (4)
  // (the editor form names no group built from generators).
  if (!kvx_base::editor_form) {
    EXPECT_EQ(from_list({"-y,x-y,z+1+1/3"}, "GEN").number, 144);
    EXPECT_EQ(from_list({"-x,-y,z+1/2-1"}, "GEN").number, 4);
  }
  for (const char* bad : {"x+1/2/3,y,z", "x+0.5.5,y,z", "-x,-y,z+0,5", "-x,-y,z+2147483648", "x+-1/2,y,z",
                          "x+1/0,y,z"}) {
    // (A fixed list: its texts go to the reader alone.)
    const spacegroup_record g = from_list({"x,y,z", bad}, "FIX");
    EXPECT_TRUE(err_symm) << bad;
    EXPECT_EQ(err_symm_mess, std::string(" The above operator is wrong: ") + bad);
    EXPECT_EQ(g.multip, 0) << bad;
  }
}

// The generalized Hall symbol is written from the grid values.
TEST(GridOf24ths, GeneralizedHallSymbolFromTheGrid) {
  if (kvx_base::editor_form) GTEST_SKIP() << "the editor form writes no generalized Hall symbol";
  const spacegroup_record e = from_list({"-x,y+1/2,-z"}, "GEN");
  const spacegroup_record d = from_list({"-x,y+0.4998,-z"}, "GEN");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(d.generalized_hall, "P 2(0,1/2,0)");
  EXPECT_EQ(d.generalized_hall, e.generalized_hall);
}
