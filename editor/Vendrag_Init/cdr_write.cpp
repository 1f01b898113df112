// Writing the document as a Vendra input file.
//
// Every record is built and checked in memory first: a value that does not
// fit its field (or is not a number), or a document without operators, is
// refused before anything is opened. The records then go to a new file in
// the target's folder, which replaces the target only once it is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_String_Util.h"
#include "Vendrag_Init.h"
#include "Vendrag_Init/keywords.h"
#include "Vendrag_Init/report.h"
#include "Vendrag_Init/safe_save.h"
#include "Vendrag_Par.h"

namespace vendrag_initialize {

namespace vp = vendrag_parameters;
using detail::value_kind;
using kvx_base::fmt_f;
using kvx_base::fmt_i;
using kvx_base::free_int;
using kvx_base::free_real;
using kvx_base::trimmed;

namespace {

constexpr int operator_width = 40;

bool has_asterisk(std::string_view s) { return s.find('*') != std::string_view::npos; }

// Builds the records, or names in `why` the first value that cannot be
// written.
class record_builder {
 public:
  std::vector<std::string> lines;
  std::string why;

  bool build() {
    lines.push_back(trimmed(vp::title));
    lines.push_back("CELL");
    std::string line;
    for (int i = 0; i < 6; ++i) {
      if (!real_field(line, vp::cell[static_cast<size_t>(i)], 10, i < 3 ? 4 : 2, "CELL"))
        return false;
    }
    lines.push_back(line);
    lines.push_back("LATTICE");
    line.clear();
    if (!int_field(line, vp::nlat, 2, "LATTICE")) return false;
    lines.push_back(line);
    lines.push_back("SYMMETRY");
    if (!operators()) return false;
    lines.push_back("CONTENT");
    if (!content()) return false;
    if (!control_record()) return false;
    if (vp::karle == 1) {
      if (!known_atoms()) return false;
      if (!known_phases()) return false;
    }
    return true;
  }

 private:
  bool refuse(std::string_view what, const std::string& value) {
    why = std::string(what) + "=" + value + " does not fit its field";
    return false;
  }

  bool int_field(std::string& line, int32_t v, int w, std::string_view what) {
    const std::string s = fmt_i(v, w);
    if (has_asterisk(s)) return refuse(what, free_int(v));
    line += s;
    return true;
  }

  bool real_field(std::string& line, float v, int w, int d, std::string_view what) {
    const std::string s = fmt_f(v, w, d);
    if (!std::isfinite(v) || has_asterisk(s)) return refuse(what, free_real(v));
    line += s;
    return true;
  }

  bool operator_line(const std::string& text) {
    if (has_asterisk(text)) {
      why = "SYMMETRY=" + trimmed(text) + " does not fit its field";
      return false;
    }
    lines.push_back(text);
    return true;
  }

  // The operators typed or kept in lsymm, one a line, whatever ends the
  // lines (CR, LF or both); otherwise the reduced set of the group, with the
  // inverted operators when the inversion centre is off the origin (the
  // reader adds the inversion only at the origin).
  bool operators() {
    int written = 0;
    if (kvx_base::trim_len(vp::lsymm) > 0) {
      size_t start = 0;
      while (start <= vp::lsymm.size()) {
        size_t end = vp::lsymm.find_first_of("\r\n", start);
        if (end == std::string::npos) end = vp::lsymm.size();
        const std::string text = trimmed(vp::lsymm.substr(start, end - start));
        if (!text.empty()) {
          if (!operator_line(text)) return false;
          ++written;
        }
        start = end + 1;
      }
    } else {
      const auto& g = vp::spgr;
      int64_t n = static_cast<int64_t>(g.num_ops) * (g.centred == 0 ? 2 : 1);
      n = std::min<int64_t>(n, static_cast<int64_t>(g.symop_symb.size()));
      for (int64_t i = 0; i < n; ++i) {
        const std::string text = kvx_string_utilities::u_case(trimmed(g.symop_symb[static_cast<size_t>(i)]));
        const int w = std::max(operator_width, static_cast<int>(text.size()));
        if (!operator_line(kvx_base::fit(text, w))) return false;
        ++written;
      }
    }
    if (written == 0) {
      why = "no symmetry operators";
      return false;
    }
    return true;
  }

  bool content() {
    if (vp::n_type < 0 || vp::n_type > vp::max_content) return refuse("CONTENT", free_int(vp::n_type));
    for (int i = 0; i < vp::n_type; ++i) {
      const vp::content_entry_record& row = vp::content[static_cast<size_t>(i)];
      std::string line;
      if (!int_field(line, row.atomic_number, 3, "CONTENT")) return false;
      if (!int_field(line, row.count, 7, "CONTENT")) return false;
      lines.push_back(line);
    }
    return true;
  }

  // Whether the keyword's value is to be written: it differs from its twin
  // (a value that is not a number always differs).
  static bool differs(const detail::control_keyword& k) {
    if (k.ivalue == &vp::ilast) {
      // Compared with the suggested last peak, never with its twin.
      if (vp::ilast <= 0) return false;
      int32_t suggested = 0;
      const float product = static_cast<float>(vp::ncell) * vp::exfac;
      return !kvx_base::nint_checked(product, suggested) || suggested != vp::ilast;
    }
    switch (k.kind) {
      case value_kind::integer:
        return *k.ivalue != *k.itwin;
      case value_kind::whole:
        return !(*k.rvalue == *k.rtwin);
      case value_kind::real:
        return !(std::fabs(*k.rvalue - *k.rtwin) <= 0.001f);
    }
    return false;
  }

  bool control_record() {
    std::string record = "&CONTROL";
    for (const detail::control_keyword& k : detail::keywords) {
      if (!differs(k)) continue;
      const std::string_view name = detail::keyword_name(k);
      std::string text;
      switch (k.kind) {
        case value_kind::integer:
          text = fmt_i(*k.ivalue, k.w);
          if (has_asterisk(text)) return refuse(name, free_int(*k.ivalue));
          break;
        case value_kind::whole: {
          int32_t whole = 0;
          if (!kvx_base::int_checked(*k.rvalue, whole)) return refuse(name, free_real(*k.rvalue));
          text = fmt_i(whole, k.w);
          if (has_asterisk(text)) return refuse(name, free_real(*k.rvalue));
          break;
        }
        case value_kind::real:
          text = fmt_f(*k.rvalue, k.w, k.d);
          if (!std::isfinite(*k.rvalue) || has_asterisk(text))
            return refuse(name, free_real(*k.rvalue));
          break;
      }
      record += std::string(k.item) + trimmed(kvx_base::adjustl(text)) + ",";
    }
    if (record.back() == ',') record.back() = '/';
    lines.push_back(record);
    return true;
  }

  bool known_atoms() {
    if (vp::n_model <= 0) return true;
    if (vp::n_model > vp::max_model) return refuse("MODEL", free_int(vp::n_model));
    lines.push_back("MODEL");
    std::string line;
    if (!int_field(line, vp::n_model, 4, "MODEL")) return false;
    lines.push_back(line);
    for (int i = 0; i < vp::n_model; ++i) {
      const vp::model_atom_record& a = vp::model[static_cast<size_t>(i)];
      line.clear();
      if (!int_field(line, a.atomic_number, 5, "MODEL")) return false;
      for (float v : {a.x, a.y, a.z, a.multiplicity})
        if (!real_field(line, v, 15, 4, "MODEL")) return false;
      lines.push_back(line);
    }
    return true;
  }

  bool known_phases() {
    if (vp::n_mask <= 0) return true;
    if (vp::n_mask > vp::max_mask) return refuse("FIXED", free_int(vp::n_mask));
    lines.push_back("FIXED");
    std::string line;
    if (!int_field(line, vp::n_mask, 4, "FIXED")) return false;
    lines.push_back(line);
    for (int i = 0; i < vp::n_mask; ++i) {
      const vp::mask_reflection_record& r = vp::mask[static_cast<size_t>(i)];
      line.clear();
      for (int32_t v : {r.h, r.k, r.l})
        if (!int_field(line, v, 5, "FIXED")) return false;
      if (!real_field(line, r.amplitude, 12, 3, "FIXED")) return false;
      if (!real_field(line, r.phase, 10, 2, "FIXED")) return false;
      lines.push_back(line);
    }
    return true;
  }
};

}  // namespace

void write_cdrfile(std::optional<std::string_view> name) {
  std::string path;
  std::string shown;  // the base name in messages, without folder
  if (name) {
    const std::string given = trimmed(*name);
    path = given + ".cdr";
    const size_t slash = given.rfind('/');
    shown = slash == std::string::npos ? given : given.substr(slash + 1);
  } else {
    shown = trimmed(vp::filenam);
    path = trimmed(vp::var_workdir) + shown + ".cdr";
  }
  const std::string head = "Problems writing the file " + shown + ".cdr";

  record_builder records;
  if (!records.build()) {
    detail::fail(head + ": " + records.why);
    return;
  }
  if (!detail::save_lines(path, records.lines)) detail::fail(head);
}

}  // namespace vendrag_initialize
