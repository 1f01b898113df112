// Operator texts and Wyckoff orbit texts are written through a per-thread
// memory of fraction texts and builders that work in place. Every operator
// of the 612 tabulated settings and every image of every tabulated special
// position, against the plain writers (written out here, each fraction text
// taken fresh from the text module), at two tolerances.
#include <gtest/gtest.h>

#include <cmath>

#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "KVX_Symmetry/internal.h"

using namespace kvx_crystallographic_symmetry;
namespace tab = kvx_symmetry_tables;

namespace {

const char xyz[3] = {'x', 'y', 'z'};

// Asks the text module afresh on every call, so no remembered text can hide a difference. The
// result carries its sign, which is why the writers below strip a leading plus.
std::string plain_fraction(float v) {
  std::string t(25, ' ');
  kvx_string_utilities::get_fraction_2dig(v, t);
  return kvx_base::trimmed(t);
}

// Expected text of an integer operator. Row (1,-1,0) with translation 1/2 collects "+x-y+1/2" and
// loses its leading plus. A row with no coefficients and no translation leaves an empty field
// here, unlike in plain_symsymbr.
std::string plain_symsymbi(const mat3<int32_t>& rot, const vec3<float>& tr) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    std::string field;
    for (int j = 0; j < 3; ++j) {
      const int32_t c = rot[i][j];
      if (c == 0) continue;
      if (c == 1) field += std::string("+") + xyz[j];
      else if (c == -1) field += std::string("-") + xyz[j];
      else field += detail::coefficient_text(c, xyz[j]);
    }
    if (std::fabs(tr[i]) > 2.0e-4f) field += plain_fraction(tr[i]);
    field = detail::packed(field);
    if (!field.empty() && field[0] == '+') field.erase(0, 1);
    // Cut after the plus is gone, so the limit of 25 counts only characters that are written.
    if (field.size() > 25) field.resize(25);
    if (i > 0) out += ',';
    out += field;
  }
  return out;
}

// Expected text of a real-valued image, where the letter goes before the slash: 0.5 in x becomes
// x/2, and 2/3 becomes 2x/3.
std::string plain_symsymbr(const mat3<float>& rot, const vec3<float>& tr) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    bool any = false;
    for (int j = 0; j < 3; ++j) {
      const float c = rot[i][j];
      if (c == 0.0f) continue;
      std::string cs = detail::packed(plain_fraction(c));
      // A coefficient too small to show as a fraction is skipped without setting any, so the next
      // term still counts as the first and drops its plus.
      if (cs == "0" || cs == "+0") continue;
      if (cs == "+1") cs = any ? "+" : "";
      else if (cs == "-1") cs = "-";
      else if (!any && !cs.empty() && cs[0] == '+') cs.erase(0, 1);
      const size_t slash = cs.find('/');
      if (slash == std::string::npos) {
        cs += xyz[j];
      } else {
        std::string numer = cs.substr(0, slash);
        size_t k = 0;
        while (k < numer.size() && (numer[k] == '+' || numer[k] == '-')) ++k;
        // A numerator of 1 is left out but its sign stays: "-1/2" in y gives -y/2.
        cs = numer.substr(k) == "1" ? numer.substr(0, k) + xyz[j] + cs.substr(slash)
                                    : numer + xyz[j] + cs.substr(slash);
      }
      out += cs;
      any = true;
    }
    const float t = tr[i];
    // A row without terms writes its constant even when that is zero, so no field stays empty.
    if (std::fabs(t) > 2.0e-4f || !any) {
      std::string ts = detail::packed(plain_fraction(t));
      const float sum = std::fabs(rot[i][0]) + std::fabs(rot[i][1]) + std::fabs(rot[i][2]);
      // The plus goes only when there is no term before it: 1/4 alone, but x+1/2.
      if (sum <= 6.0e-4f && !ts.empty() && ts[0] == '+') ts.erase(0, 1);
      out += ts;
    }
    if (i < 2) out += ',';
  }
  return out;
}

}  // namespace

TEST(TextPaths, EveryOperatorAndOrbitTextAsThePlainWriters) {
  // Filled first, since the size of the table sets how many groups are built.
  tab::set_spgr_info();
  std::vector<spacegroup_record> groups(tab::spgr_info.size());
  for (size_t s = 0; s < tab::spgr_info.size(); ++s)
    set_spacegroup(tab::spgr_info[s].hall_symbol, groups[s], nullptr, std::nullopt, "HAL");
  tab::set_wyckoff_info();
  int ops = 0, images = 0;
  for (float eps : {1.0e-5f, 2.0e-3f}) {
    // The tolerance holds for this pass only. The groups above were built before it, so both
    // passes write the same operators.
    kvx_math_general::epsg_guard guard(eps);
    for (const spacegroup_record& g : groups) {
      ASSERT_GT(g.multip, 0) << g.hall_symbol;
      std::string text;
      for (int k = 0; k < g.multip; ++k) {
        const symop_record& op = g.symop[static_cast<size_t>(k)];
        get_symsymbi(op.rot, op.tr, text);
        ASSERT_EQ(text, plain_symsymbi(op.rot, op.tr)) << g.hall_symbol << " op " << k + 1;
        ++ops;
      }
    }
    // The images of each special position under every operator of its group,
    // as the orbit builder forms them (also with the centring translations).
    for (const auto& row : tab::wyckoff_info) {
      spacegroup_record g;
      set_spacegroup(row.hm, g, nullptr, std::nullopt, "HMS");
      ASSERT_GT(g.multip, 0) << row.hm;
      for (int p = 0; p < row.num_orbit; ++p) {
        mat3<int32_t> w{};
        vec3<float> t{};
        read_xsym(row.orbit[static_cast<size_t>(p)], 1, w, &t);
        for (const symop_record& op : g.symop) {
          // The image is the operator applied to the position: matrix R·W and translation R·t plus
          // the operator's own. For x,0,1/4 under -x,-y,z+1/2 this gives -x,0,3/4.
          mat3<float> w1{};
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
              for (int m = 0; m < 3; ++m)
                w1[i][j] += static_cast<float>(op.rot[i][m]) * static_cast<float>(w[m][j]);
          vec3<float> t1{};
          for (int i = 0; i < 3; ++i) {
            float s = 0.0f;
            for (int j = 0; j < 3; ++j) s += static_cast<float>(op.rot[i][j]) * t[j];
            t1[i] = detail::frac1(s + op.tr[i]);
          }
          std::string text;
          get_symsymbr(w1, t1, text);
          ASSERT_EQ(text, plain_symsymbr(w1, t1)) << row.hm << " " << row.orbit[static_cast<size_t>(p)];
          ++images;
        }
      }
    }
  }
  // Lower bounds over both tolerances together, so the test cannot pass on empty tables or loops
  // that never ran.
  EXPECT_GT(ops, 18000);
  EXPECT_GT(images, 80000);
}
