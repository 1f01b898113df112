// A check of its own that a document written as a .cdr file and read back
// is the document that was written: the editor's document is copied before
// and after, and the two copies are compared field by field.
//
// What the file cannot carry is compared as the file carries it:
// - a real is written with its field's decimals, so the two values may
//   differ by half a unit of the last decimal (and the rounding of single
//   precision); a control real within 0.001 of its default is not written
//   and comes back as the default;
// - ILAST is not written when it is 0 or less or the suggested last peak
//   (the nearest whole number to ncell times EXFAC): it comes back as its
//   default;
// - a count of known atoms or phases of 0 or less means none;
// - the LATTICE value is the group's: the group must be the same operator
//   set (translations modulo whole cells), and the value read back must
//   carry no inversion and no centring vector the group has not.
// Used by the .cdr fuzz target (which aborts on a difference) and by the
// round-trip tests.
#pragma once
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"
#include "Vendrag_Init/keywords.h"
#include "Vendrag_Par.h"

namespace kvx_fuzz {

struct cdr_document {
  std::string title;
  std::array<float, 6> cell{};
  int32_t nlat = 0;
  std::string lsymm;
  std::string spgname;
  kvx_crystallographic_symmetry::spacegroup_record spgr;
  int32_t n_type = 0;
  std::array<vendrag_parameters::content_entry_record, vendrag_parameters::max_content> content{};
  int32_t ncell = 0;
  int32_t n_model = 0;
  std::array<vendrag_parameters::model_atom_record, vendrag_parameters::max_model> model{};
  int32_t n_mask = 0;
  std::array<vendrag_parameters::mask_reflection_record, vendrag_parameters::max_mask> mask{};
  float sk = 0.0f;
  std::vector<int32_t> ivalues;  // control values in keyword order (0 for a real)
  std::vector<float> rvalues;    // (0 for an integer)
};

// The document as it stands now.
inline cdr_document take_cdr_document() {
  namespace vp = vendrag_parameters;
  cdr_document d;
  d.title = vp::title;
  d.cell = vp::cell;
  d.nlat = vp::nlat;
  d.lsymm = vp::lsymm;
  d.spgname = vp::spgname;
  d.spgr = vp::spgr;
  d.n_type = vp::n_type;
  d.content = vp::content;
  d.ncell = vp::ncell;
  d.n_model = vp::n_model;
  d.model = vp::model;
  d.n_mask = vp::n_mask;
  d.mask = vp::mask;
  d.sk = vp::sk;
  for (const auto& k : vendrag_initialize::detail::keywords) {
    d.ivalues.push_back(k.ivalue ? *k.ivalue : 0);
    d.rvalues.push_back(k.rvalue ? *k.rvalue : 0.0f);
  }
  return d;
}

namespace cdr_detail {

// Equal as far as a field of `decimals` decimals carries them (at least
// `floor` apart allowed).
inline bool same_real(float a, float b, int decimals, double floor = 0.0) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  const double half = 0.5 * std::pow(10.0, -decimals);
  const double tol = std::max(half, floor) * (1.0 + 1e-6) +
                     4.0 * FLT_EPSILON * std::max(std::fabs(static_cast<double>(a)), std::fabs(static_cast<double>(b)));
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= tol;
}

inline std::string show(float v) { return std::to_string(v); }

// Translation component modulo whole cells, in [0, 1).
inline double cell_frac(double t) { return t - std::floor(t); }

inline bool same_translation(const kvx_base::vec3<float>& a, const kvx_base::vec3<float>& b) {
  for (int i = 0; i < 3; ++i) {
    const double d = cell_frac(static_cast<double>(a[static_cast<size_t>(i)]) - b[static_cast<size_t>(i)]);
    if (d > 2e-3 && d < 1.0 - 2e-3) return false;
  }
  return true;
}

using rot9 = std::array<int32_t, 9>;
inline rot9 flat(const kvx_base::mat3<int32_t>& r) {
  rot9 f{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[static_cast<size_t>(3 * i + j)] = r[static_cast<size_t>(i)][static_cast<size_t>(j)];
  return f;
}

// Whether the group holds the operator (rotation, translation).
inline bool holds(const kvx_crystallographic_symmetry::spacegroup_record& g, const rot9& r,
                  const kvx_base::vec3<float>& t) {
  for (int k = 0; k < g.multip && k < static_cast<int>(g.symop.size()); ++k) {
    const auto& op = g.symop[static_cast<size_t>(k)];
    if (flat(op.rot) == r && same_translation(op.tr, t)) return true;
  }
  return false;
}

// The two groups hold the same operators; empty when they do.
inline std::string group_difference(const kvx_crystallographic_symmetry::spacegroup_record& a,
                                    const kvx_crystallographic_symmetry::spacegroup_record& b) {
  if (a.multip != b.multip) return "multip " + std::to_string(a.multip) + " and " + std::to_string(b.multip);
  std::map<rot9, std::vector<kvx_base::vec3<float>>> by_rot;
  for (int k = 0; k < b.multip && k < static_cast<int>(b.symop.size()); ++k)
    by_rot[flat(b.symop[static_cast<size_t>(k)].rot)].push_back(b.symop[static_cast<size_t>(k)].tr);
  for (int k = 0; k < a.multip && k < static_cast<int>(a.symop.size()); ++k) {
    const auto& op = a.symop[static_cast<size_t>(k)];
    const auto it = by_rot.find(flat(op.rot));
    bool found = false;
    if (it != by_rot.end())
      for (const auto& t : it->second) found = found || same_translation(op.tr, t);
    if (!found) {
      const std::string text = k < static_cast<int>(a.symop_symb.size()) ? a.symop_symb[static_cast<size_t>(k)] : "?";
      return "operator " + text + " lost";
    }
  }
  return {};
}

// The centring vectors a LATTICE code stands for, and its inversion.
inline std::vector<kvx_base::vec3<float>> code_vectors(int32_t code) {
  const float h = 0.5f, a = 2.0f / 3.0f, b = 1.0f / 3.0f;
  switch (code < 0 ? -static_cast<int64_t>(code) : code) {
    case 2: return {{0, h, h}};
    case 3: return {{h, 0, h}};
    case 4: return {{h, h, 0}};
    case 5: return {{0, h, h}, {h, 0, h}, {h, h, 0}};
    case 6: return {{h, h, h}};
    case 7: return {{a, b, b}, {b, a, a}};
    default: return {};
  }
}

}  // namespace cdr_detail

// How `after` (read back) differs from `before` (written); `defaults` is
// the document after the general defaults. Empty when they are the same.
inline std::string cdr_document_difference(const cdr_document& before, const cdr_document& after,
                                           const cdr_document& defaults) {
  namespace cd = cdr_detail;
  namespace vi = vendrag_initialize;
  const cdr_document& a = before;
  const cdr_document& b = after;
  if (a.title != b.title) return "title \"" + a.title + "\" came back as \"" + b.title + "\"";
  for (size_t i = 0; i < 6; ++i)
    if (!cd::same_real(a.cell[i], b.cell[i], i < 3 ? 4 : 2))
      return "cell " + std::to_string(i + 1) + " " + cd::show(a.cell[i]) + " came back as " + cd::show(b.cell[i]);
  if (a.lsymm != b.lsymm) return "operator text \"" + a.lsymm + "\" came back as \"" + b.lsymm + "\"";
  if (const std::string g = cd::group_difference(a.spgr, b.spgr); !g.empty()) return "group: " + g;
  if (a.spgname != b.spgname) return "group symbol \"" + a.spgname + "\" came back as \"" + b.spgname + "\"";
  {
    const cd::rot9 minus{-1, 0, 0, 0, -1, 0, 0, 0, -1};
    if (b.nlat < 0 && !cd::holds(b.spgr, minus, {0.0f, 0.0f, 0.0f}))
      return "LATTICE " + std::to_string(b.nlat) + " holds an inversion the group has not";
    const cd::rot9 one{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const auto& v : cd::code_vectors(b.nlat))
      if (!cd::holds(b.spgr, one, v)) return "LATTICE " + std::to_string(b.nlat) + " holds a centring the group has not";
  }
  if (a.n_type != b.n_type) return "content rows " + std::to_string(a.n_type) + " came back as " + std::to_string(b.n_type);
  for (size_t i = 0; i < a.content.size(); ++i) {
    const auto& x = a.content[i];
    const auto& y = b.content[i];
    if (x.symbol != y.symbol || x.atomic_number != y.atomic_number || x.count != y.count)
      return "content row " + std::to_string(i + 1) + " " + std::to_string(x.atomic_number) + " " +
             std::to_string(x.count) + " came back as " + std::to_string(y.atomic_number) + " " +
             std::to_string(y.count);
  }
  if (a.ncell != b.ncell) return "ncell " + std::to_string(a.ncell) + " came back as " + std::to_string(b.ncell);
  if (a.sk != b.sk) return "sk changed";
  for (size_t i = 0; i < static_cast<size_t>(vi::detail::n_keywords); ++i) {
    const auto& k = vi::detail::keywords[i];
    const std::string name(vi::detail::keyword_name(k));
    switch (k.kind) {
      case vi::detail::value_kind::integer: {
        int32_t expected = a.ivalues[i];
        if (k.ivalue == &vendrag_parameters::ilast) {
          float exfac = 0.0f;
          for (size_t j = 0; j < a.rvalues.size(); ++j)
            if (vi::detail::keywords[j].rvalue == &vendrag_parameters::exfac) exfac = a.rvalues[j];
          const float product = static_cast<float>(a.ncell) * exfac;
          const bool suggested = std::fabs(product) < 2.0e9f && std::lround(product) == a.ivalues[i];
          if (a.ivalues[i] <= 0 || suggested) expected = defaults.ivalues[i];
        }
        if (b.ivalues[i] != expected)
          return name + " " + std::to_string(a.ivalues[i]) + " came back as " + std::to_string(b.ivalues[i]);
        break;
      }
      case vi::detail::value_kind::whole:
        if (a.rvalues[i] != b.rvalues[i]) return name + " " + cd::show(a.rvalues[i]) + " came back as " + cd::show(b.rvalues[i]);
        break;
      case vi::detail::value_kind::real:
        if (!cd::same_real(a.rvalues[i], b.rvalues[i], k.d, 0.001))
          return name + " " + cd::show(a.rvalues[i]) + " came back as " + cd::show(b.rvalues[i]);
        break;
    }
  }
  if (std::max(a.n_model, 0) != std::max(b.n_model, 0))
    return "known atoms " + std::to_string(a.n_model) + " came back as " + std::to_string(b.n_model);
  for (size_t i = 0; i < a.model.size(); ++i) {
    const auto& x = a.model[i];
    const auto& y = b.model[i];
    if (x.atomic_number != y.atomic_number || !cd::same_real(x.x, y.x, 4) || !cd::same_real(x.y, y.y, 4) ||
        !cd::same_real(x.z, y.z, 4) || !cd::same_real(x.multiplicity, y.multiplicity, 4))
      return "known atom " + std::to_string(i + 1) + " changed";
  }
  if (std::max(a.n_mask, 0) != std::max(b.n_mask, 0))
    return "known phases " + std::to_string(a.n_mask) + " came back as " + std::to_string(b.n_mask);
  for (size_t i = 0; i < a.mask.size(); ++i) {
    const auto& x = a.mask[i];
    const auto& y = b.mask[i];
    if (x.h != y.h || x.k != y.k || x.l != y.l || !cd::same_real(x.amplitude, y.amplitude, 3) ||
        !cd::same_real(x.phase, y.phase, 2))
      return "known phase " + std::to_string(i + 1) + " changed";
  }
  return {};
}

}  // namespace kvx_fuzz
