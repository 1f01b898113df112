// Setting descriptions and changes between conventional settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using F = mat3<float>;
using V = vec3<float>;

// Checks the text that describes a change of axes and the conversion of a group between named
// conventional settings. Converted groups are compared as unordered sets of rotations with
// translations modulo 1, either with operators worked out by hand or with the group before a trip
// out and back. A refused conversion is recognised by err_symm and its message, and by fields of
// the group that keep their old values.
std::string info(const F& m, V o, std::optional<std::string_view> kind = std::nullopt,
                 int len = 80) {
  // The # filling shows positions that were not blanked, since only trailing blanks are stripped.
  std::string s(static_cast<size_t>(len), '#');
  get_setting_info(m, o, s, kind);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(SettingInfo, Descriptions) {
  const F e = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(info(e, {0, 0, 0}), "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
  const F m = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(info(m, {0, 0, 0.5f}), "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,1/2)");
  // By rows m gives a+b and -a+b; the IT kind reads the columns (1,-1,0) and (1,1,0), hence a-b
  // and a+b.
  EXPECT_EQ(info(m, {0, 0, 0.5f}, "IT"), "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)");
  EXPECT_EQ(info(m, {0, 0, 0.5f}, "it's columns"), "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)");
  // The kind is matched on its first two letters, as IT or it; this mixed case falls back to rows.
  EXPECT_EQ(info(m, {0, 0, 0.5f}, "It"), "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,1/2)");
  const F f = {{{0.5f, 0, 0}, {0, 2, 0}, {0, 0, -0.75f}}};
  EXPECT_EQ(info(f, {0, 0, 0}), "a'=a/2, b'=2b, c'=-3c/4  -> Origin: (0,0,0)");
  const F g = {{{1, 0.5f, 0}, {0, 1, 2}, {11.0f / 12, 0, -0.75f}}};
  EXPECT_EQ(info(g, {0, 0, 0}), "a'=a+b/2, b'=b+2c, c'=11a/12-3c/4  -> Origin: (0,0,0)");
  EXPECT_EQ(info(F{}, {0, 0, 0}), "a'=0, b'=0, c'=0  -> Origin: (0,0,0)");
  // The text is cut at the length of the string, here 10.
  EXPECT_EQ(info(e, {0, 0, 0}, std::nullopt, 10), "a'=a, b'=b");
}

struct op {
  mat3<int32_t> r;
  V t;
};

// Operators compared as (R, t mod 1).
std::vector<op> reduced_ops(const spacegroup_record& g) {
  std::vector<op> v;
  for (int k = 0; k < g.multip; ++k) {
    op o{g.symop[static_cast<size_t>(k)].rot, g.symop[static_cast<size_t>(k)].tr};
    for (float& x : o.t) {
      x -= std::floor(x);
      // A value a little below zero, such as -1e-9, becomes 1 in single precision after the floor
      // is taken off; it is put back to 0.
      if (x > 0.9999f) x = 0.0f;
    }
    v.push_back(o);
  }
  return v;
}

// Looks for each operator of a in b, whatever the order. With equal sizes this is equality as long
// as a holds no operator twice.
bool same_set(const std::vector<op>& a, const std::vector<op>& b) {
  if (a.size() != b.size()) return false;
  for (const op& x : a) {
    bool found = false;
    for (const op& y : b) {
      if (x.r != y.r) continue;
      bool eq = true;
      for (int i = 0; i < 3; ++i) {
        // Differences near 1 count as equal too, since 0 and 0.999995 are neighbours modulo 1.
        const float d = std::fabs(x.t[static_cast<size_t>(i)] - y.t[static_cast<size_t>(i)]);
        eq = eq && (d < 1e-5f || d > 1.0f - 1e-5f);
      }
      found = found || eq;
    }
    if (!found) return false;
  }
  return true;
}

// Fills only multip and symop, which is all that reduced_ops looks at.
spacegroup_record from_texts(const std::vector<std::string>& texts) {
  spacegroup_record g;
  g.multip = static_cast<int32_t>(texts.size());
  for (const std::string& s : texts) {
    symop_record o;
    read_xsym(s, 1, o.rot, &o.tr);
    g.symop.push_back(o);
  }
  return g;
}

TEST(ConventionalSettings, ItToMlAndBack) {
  spacegroup_record g;
  set_spacegroup("P 21/c", g);
  ASSERT_EQ(g.number, 14);
  const spacegroup_record start = g;
  std::string t4, t5;
  setting_change_conv("it", "ml", g, t4, t5);
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.setting_type, "Changed from IT to ML");
  // With x'=z, y'=x, z'=y the operator -x,y+1/2,-z+1/2 becomes -x'+1/2,-y',z'+1/2, the second text
  // below.
  EXPECT_EQ(t4, "z,x,y");
  // x' = z, y' = x, z' = y applied to each operator, by hand.
  EXPECT_TRUE(same_set(reduced_ops(g), reduced_ops(from_texts({"x,y,z", "-x+1/2,-y,z+1/2",
                                                                 "-x,-y,-z", "x+1/2,y,-z+1/2"}))));
  for (int k = 0; k < g.multip; ++k) {
    std::string t;
    get_symsymbi(g.symop[static_cast<size_t>(k)].rot, g.symop[static_cast<size_t>(k)].tr, t);
    EXPECT_EQ(g.symop_symb[static_cast<size_t>(k)], t);
  }
  EXPECT_EQ(g.hm_symbol, start.hm_symbol);  // other fields stay
  setting_change_conv("ML", "IT", g, t4, t5);
  ASSERT_FALSE(err_symm);
  EXPECT_TRUE(same_set(reduced_ops(g), reduced_ops(start)));

  // KO holds a quarter shift: every translation comes back in [0, 1), and
  // the way through ML and back to IT restores the group.
  g = start;
  setting_change_conv("IT", "KO", g, t4, t5);
  ASSERT_FALSE(err_symm);
  // Here z'=-y+1/4, so y+1/2 becomes z'-1/2, which has to be stored as z'+1/2 to lie in the cell.
  EXPECT_EQ(t4, "-z+1/4,x,-y+1/4");
  for (const symop_record& o : g.symop)
    for (float x : o.tr) {
      EXPECT_GE(x, 0.0f);
      EXPECT_LT(x, 1.0f);
    }
  setting_change_conv("KO", "ML", g, t4, t5);
  ASSERT_FALSE(err_symm);
  // The text relates the target to IT, not to KO: it is the one that IT to ML gave.
  EXPECT_EQ(t4, "z,x,y");
  EXPECT_TRUE(same_set(reduced_ops(g), reduced_ops(from_texts({"x,y,z", "-x+1/2,-y,z+1/2",
                                                                 "-x,-y,-z", "x+1/2,y,-z+1/2"}))));
  setting_change_conv("ML", "IT", g, t4, t5);
  EXPECT_TRUE(same_set(reduced_ops(g), reduced_ops(start)));

  // Every operator, centring copies included, is transformed.
  spacegroup_record c;
  set_spacegroup("C 1 2/c 1", c);
  const spacegroup_record c0 = c;
  setting_change_conv("IT", "ML", c, t4, t5);
  ASSERT_FALSE(err_symm);
  setting_change_conv("ML", "IT", c, t4, t5);
  EXPECT_TRUE(same_set(reduced_ops(c), reduced_ops(c0)));
}

// The changed operators keep their translations as the single-precision
// values nearest the exact fractions (1/3 as 11184811 / 2^25, 0.33333334,
// not 10 + 1/3 less 10, 349525 / 2^20). P 31's ML setting is its own
// (x,y,z), so the translations are 0, 1/3 and 2/3 along c.
TEST(ConventionalSettings, TranslationsInSinglePrecision) {
  spacegroup_record g;
  set_spacegroup("P 31", g);
  ASSERT_EQ(g.number, 144);
  std::string t4, t5;
  setting_change_conv("IT", "ML", g, t4, t5);
  ASSERT_FALSE(err_symm) << err_symm_mess;
  std::vector<float> along_c;
  for (int k = 0; k < g.multip; ++k) along_c.push_back(g.symop[static_cast<size_t>(k)].tr[2]);
  // The order of the operators does not matter to this comparison, only the exact values.
  std::sort(along_c.begin(), along_c.end());
  EXPECT_EQ(along_c, (std::vector<float>{0.0f, 11184811.0f / 33554432.0f, 11184811.0f / 16777216.0f}));
  EXPECT_EQ(g.symop_symb[1], "-y,x-y,z+1/3");
}

TEST(ConventionalSettings, Refusals) {
  spacegroup_record g;
  set_spacegroup("P 21/c", g);
  const spacegroup_record start = g;
  // Filled beforehand, so that the refused call is seen to empty t4.
  std::string t4 = "x", t5 = "y";
  setting_change_conv(" ", "ML", g, t4, t5);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Blank Option");
  EXPECT_EQ(t4, "");
  EXPECT_EQ(g.setting_type, start.setting_type);
  setting_change_conv("IT", "XY", g, t4, t5);
  EXPECT_EQ(err_symm_mess, " Unknown setting code: XY");
  EXPECT_EQ(g.setting_type, start.setting_type);
  // Space-group numbers run from 1 to 230; these are the two nearest outside.
  for (int n : {0, 231}) {
    spacegroup_record h = g;
    h.number = n;
    setting_change_conv("IT", "ML", h, t4, t5);
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, " Space Group Not Defined...");
    EXPECT_EQ(h.setting_type, start.setting_type);
  }
  // The same code on both sides changes only the setting type.
  setting_change_conv("ko", "KO", g, t4, t5);
  // The loop above left the flag set, so the call has cleared it.
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(g.setting_type, "Changed from KO to KO");
  EXPECT_EQ(t4, "");
  EXPECT_EQ(t5, "");
  EXPECT_EQ(g.symop_symb, start.symop_symb);
  // A table matrix that changes the cell volume is refused.
  spacegroup_record f;
  set_spacegroup("F m -3 m", f);
  const spacegroup_record f0 = f;
  // The matrix has determinant 4, so the cell volume would change by that factor.
  setting_change_conv("IT", "BC", f, t4, t5);
  EXPECT_TRUE(err_symm);
  EXPECT_NE(err_symm_mess.find("-x+y+z,x-y+z,x+y-z"), std::string::npos) << err_symm_mess;
  EXPECT_EQ(f.symop_symb, f0.symop_symb);
}

}  // namespace
