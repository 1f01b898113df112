// wyckoff_orbit against a slow orbit written in this file, which writes
// every image of a position as text and looks it up among the texts kept so
// far.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KVX_Math_Gen.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

std::string padless(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

float cell_part(float v) {
  const float w = v + 10.0f;
  return w - std::trunc(w);
}

// The orbit by texts: the image of the position under each operator
// without centring (the first multip / num_lattice of the list) is written
// with get_symsymbr and cut to 40 characters; it is kept unless it, or its
// copy shifted by a centring vector, is among the texts kept already
// (compared without trailing blanks). Entries past the count stay empty.
std::vector<std::string> orbit_by_texts(const spacegroup_record& g, const std::string& pos, size_t room) {
  std::vector<std::string> out(room);
  size_t lead = 0;
  while (lead < pos.size() && pos[lead] == ' ') ++lead;
  if (lead == pos.size()) return out;
  out[0] = pos.substr(lead, 40);
  size_t norb = 1;
  mat3<int32_t> w{};
  vec3<float> t{};
  read_xsym(pos, 1, w, &t);
  const int n = std::min(g.multip / std::max(g.num_lattice, 1), static_cast<int>(g.symop.size()));
  auto listed = [&](const std::string& s) {
    for (size_t k = 0; k < norb; ++k)
      if (padless(out[k]) == padless(s)) return true;
    return false;
  };
  std::string s1, s2;
  for (int k = 2; k <= n; ++k) {
    const symop_record& op = g.symop[static_cast<size_t>(k - 1)];
    mat3<float> w1{};
    vec3<float> t1{};
    for (int i = 0; i < 3; ++i) {
      float s = 0.0f;
      for (int j = 0; j < 3; ++j) {
        w1[i][j] = static_cast<float>(op.rot[i][0] * w[0][j] + op.rot[i][1] * w[1][j] + op.rot[i][2] * w[2][j]);
        s += static_cast<float>(op.rot[i][j]) * t[j];
      }
      t1[i] = cell_part(s + op.tr[i]);
    }
    get_symsymbr(w1, t1, s1);
    s1 = s1.substr(0, 40);
    bool known = listed(s1);
    for (int c = 2; c <= g.num_lattice && c <= g.lattice_trans.cols() && !known; ++c) {
      vec3<float> t2;
      for (int i = 0; i < 3; ++i) t2[i] = cell_part(t1[i] + g.lattice_trans(i, c - 1));
      get_symsymbr(w1, t2, s2);
      known = listed(s2.substr(0, 40));
    }
    if (!known && norb < room) out[norb++] = s1;
  }
  return out;
}

// Position texts like those of the Wyckoff table and others: other
// coefficients, translations that are not multiples of 1/24, texts spelled
// otherwise than get_symsymbr writes them, and texts longer than an orbit
// entry.
const std::vector<std::string>& sample_positions() {
  static const std::vector<std::string> p = {
      "x,y,z",     "0,0,0",         "1/2,y,1/4",         "x,x,z",          "x,-x,1/4",       "-x+y,x,-z",
      "2x,x,z",    "x,2x,1/3",      "x,y,z+0.1234",      "x,y+1/12,-z+5/24", "X,Y,Z",        "x, y, z",
      "+x,y,z",    "x,y,z+0.5",     "3x-y,x+2z,-y+7/24", "1/8,y,-y+1/4",   "x,x,x",          "9x,y,z",
      "-2x+2y-2z+0.1234,-2x+2y-2z+0.1234,-2x+2y-2z+0.1234"};
  return p;
}

// wyckoff_orbit against the orbit by texts for an array of `room` texts.
void expect_orbit_by_texts(const spacegroup_record& g, const std::string& pos, size_t room,
                           const std::string& label) {
  std::vector<std::string> texts(room);
  int32_t norb = 0;
  wyckoff_orbit(g, pos, norb, texts);
  const std::vector<std::string> want = orbit_by_texts(g, pos, room);
  for (size_t k = 0; k < room; ++k) EXPECT_EQ(texts[k], want[k]) << pos << " " << label << " entry " << k;
}

TEST(SpecialPositions, OrbitsAgreeWithTheOrbitByTextsInEverySetting) {
  kvx_symmetry_tables::set_spgr_info();
  std::vector<std::string> names;
  for (const auto& r : kvx_symmetry_tables::spgr_info) names.push_back(padless(r.hm_symbol));
  spacegroup_record g;
  for (size_t gi = 0; gi < names.size(); gi += 3) {
    set_spacegroup(names[gi], g);
    ASSERT_FALSE(err_symm) << names[gi];
    for (const std::string& p : sample_positions())
      for (size_t room : {size_t{48}, size_t{2}}) {
        std::vector<std::string> texts(room, "old");
        int32_t norb = -1;
        wyckoff_orbit(g, p, norb, texts);
        const std::vector<std::string> want = orbit_by_texts(g, p, room);
        size_t filled = 0;
        while (filled < want.size() && !want[filled].empty()) ++filled;
        EXPECT_EQ(norb, static_cast<int32_t>(filled)) << names[gi] << " | " << p << " room " << room;
        for (size_t k = 0; k < room; ++k)
          EXPECT_EQ(texts[k], want[k]) << names[gi] << " | " << p << " entry " << k;
      }
  }
}

// The texts of fractions depend on the tolerance: under a coarse one,
// translations a little off a fraction are written as that fraction, and
// images that differ by them are the same position.
TEST(SpecialPositions, OrbitsFollowTheToleranceOfTheirTexts) {
  spacegroup_record g;
  set_spacegroup("F m -3 m", g);
  ASSERT_FALSE(err_symm);
  const float keep = kvx_math_general::epss;
  for (float eps : {keep, 0.0f, 0.02f}) {
    kvx_math_general::epss = eps;
    // ("x,y,z+0.1234" and "x,0.2510,1/4" are written so under the usual
    // tolerance, and with 1/8 and 1/4 under the coarse one.)
    for (const char* p : {"x,1/4+0.001,1/4", "x,0.2345,0.2345", "0,y,z+0.01", "1/4,1/4,1/4", "x,y,z+0.1234",
                          "x,0.2510,1/4"}) {
      expect_orbit_by_texts(g, p, 48, "eps " + std::to_string(eps));
    }
  }
  kvx_math_general::epss = keep;
}

// After wyckoff_orbit, err_symm is false and err_symm_mess holds what
// read_xsym left for the position, on a first and on a repeated call alike:
// a rotation without inverse, a bad character, a good text, a text longer
// than an orbit entry.
TEST(SpecialPositions, ErrorTextOfTheReadingStays) {
  spacegroup_record g;
  set_spacegroup("P 1 21/c 1", g);
  ASSERT_FALSE(err_symm);
  const std::string longer = "x+0.1234,y+0.1234,z+0.1234+0.0001+0.0002+0.0003";
  const std::pair<std::string, std::string> cases[] = {
      {"0,0,0", " The above operator is wrong: 0,0,0"},
      {"x,q,z", " Invalid character... q in operator string"},
      {"x,y,z", ""},
      {"  1/2,0,0", " The above operator is wrong:   1/2,0,0"},
      {longer, ""},
  };
  std::vector<std::string> texts(8);
  for (int round = 0; round < 2; ++round)
    for (const auto& [pos, mess] : cases) {
      err_symm = true;
      err_symm_mess = "before";
      int32_t norb = 0;
      wyckoff_orbit(g, pos, norb, texts);
      EXPECT_FALSE(err_symm) << pos;
      EXPECT_EQ(err_symm_mess, mess) << pos << " round " << round;
    }
  int32_t norb = 0;
  wyckoff_orbit(g, "  1/2,0,0", norb, texts);  // (-x,y+1/2,-z+1/2 gives 1/2,1/2,1/2)
  ASSERT_EQ(norb, 2);
  EXPECT_EQ(texts[0], "1/2,0,0");
  EXPECT_EQ(texts[1], "1/2,1/2,1/2");
}

// More distinct position texts than a build meets, each twice: every orbit
// still equals the one by texts, and the error text is read_xsym's.
TEST(SpecialPositions, ManyDistinctPositionTexts) {
  spacegroup_record g;
  set_spacegroup("C 1 2/c 1", g);
  ASSERT_FALSE(err_symm);
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 1300; ++k) {
      // 0.0001 to 0.1300 and their halves: decimal texts, some as written
      const std::string d = std::to_string(10000 + k + 1).substr(1);
      const std::string pos = k % 2 == 0 ? "x,0." + d + ",1/4" : "0,0." + d + ",z";
      mat3<int32_t> w{};
      vec3<float> t{};
      read_xsym(pos, 1, w, &t);
      const std::string mess = err_symm_mess;
      expect_orbit_by_texts(g, pos, 8, "round " + std::to_string(round));
      EXPECT_EQ(err_symm_mess, mess) << pos;
    }
}

// An operator entry outside the range of the fast comparison: where it
// meets only zeros of the position (a column of a coordinate the position
// does not use) it changes no image, and the orbit is the usual one;
// elsewhere the orbit still equals the one by texts.
TEST(SpecialPositions, OperatorsWithLargeEntries) {
  spacegroup_record g;
  set_spacegroup("P 1 2 1", g);
  ASSERT_FALSE(err_symm);
  ASSERT_EQ(g.symop.size(), 2u);
  ASSERT_EQ(g.symop[1].rot[0][2], 0);
  for (int32_t big : {3000, 1 << 30}) {
    g.symop[1].rot[0][2] = big;  // -x+big*z,y,-z
    for (const char* p : {"x,y,0", "0,y,1/2", "x,y,z", "x,1/4,-x"}) {
      expect_orbit_by_texts(g, p, 4, std::to_string(big));
    }
    std::vector<std::string> texts(4);
    int32_t norb = 0;
    wyckoff_orbit(g, "x,y,0", norb, texts);
    ASSERT_EQ(norb, 2) << big;
    EXPECT_EQ(texts[1], "-x,y,0") << big;
    wyckoff_orbit(g, "0,y,1/2", norb, texts);
    EXPECT_EQ(norb, 1) << big;  // -0,y,-1/2 is 0,y,1/2 in the cell
  }
}

// Orbits past what the fast comparison holds: more operators than the
// largest point group has, or more distinct translations in one orbit than
// it keeps (each operator here shifts all three coordinates by amounts no
// other one does), still equal the ones by texts. Under such shifts alone
// the images of x,y,z are all distinct: one per operator.
TEST(SpecialPositions, ManyOperatorsAndTranslations) {
  for (int count : {40, 60}) {
    spacegroup_record g;
    set_spacegroup("P 1", g);
    ASSERT_FALSE(err_symm);
    ASSERT_EQ(g.symop.size(), 1u);
    for (int k = 1; k < count; ++k) {
      symop_record op = g.symop[0];
      const float f = static_cast<float>(k);
      op.tr = {0.0137f * f, 0.0291f * f, 0.0419f * f};
      g.symop.push_back(op);
    }
    g.multip = count;
    for (const char* p : {"x,y,z", "x,1/4,0", "0,0,0", "-x,y,1/2"})
      expect_orbit_by_texts(g, p, 64, std::to_string(count) + " operators");
    std::vector<std::string> texts(64);
    int32_t norb = 0;
    wyckoff_orbit(g, "x,y,z", norb, texts);
    EXPECT_EQ(norb, count);
    EXPECT_EQ(texts[1], "x+0.0137,y+0.0291,z+0.0419") << count;
  }
}

}  // namespace
