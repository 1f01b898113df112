// Writing the document as a Vendra input file.
//
// Every record is built and checked in memory first: a value that does not
// fit its field (or is not a number), or a document without operators, is
// refused before anything is opened. The records then go to a new file in
// the target's folder, which replaces the target only once it is complete.
//
// What is written reads back as the same document: two numbers on a line
// always have a blank between them (the reader cuts lines at blanks), and
// a group is written as operator lines and a LATTICE value from which the
// reader builds that group again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
#include "Vendrag_Init/lattice.h"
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
    int32_t lattice = vp::nlat;
    std::vector<std::string> operator_lines;
    const bool operators_ok = operators(lattice, operator_lines);
    line.clear();
    if (!int_field(line, lattice, 2, "LATTICE")) return false;
    if (!operators_ok) return false;
    lines.push_back(line);
    lines.push_back("SYMMETRY");
    lines.insert(lines.end(), operator_lines.begin(), operator_lines.end());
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

  // A number after another on the line must leave a blank before it: a
  // value that fills its field there does not fit it.
  static bool runs_on(const std::string& line, const std::string& s) {
    return !line.empty() && !s.empty() && s[0] != ' ';
  }

  bool int_field(std::string& line, int32_t v, int w, std::string_view what) {
    const std::string s = fmt_i(v, w);
    if (has_asterisk(s) || runs_on(line, s)) return refuse(what, free_int(v));
    line += s;
    return true;
  }

  bool real_field(std::string& line, float v, int w, int d, std::string_view what) {
    const std::string s = fmt_f(v, w, d);
    if (!std::isfinite(v) || has_asterisk(s) || runs_on(line, s)) return refuse(what, free_real(v));
    line += s;
    return true;
  }

  bool operator_line(std::vector<std::string>& out, const std::string& text) {
    if (has_asterisk(text)) {
      why = "SYMMETRY=" + trimmed(text) + " does not fit its field";
      return false;
    }
    out.push_back(text);
    return true;
  }

  // Line k of the group's operator list, upper case, 40 wide at least.
  bool group_line(std::vector<std::string>& out, size_t k) {
    const std::string text = kvx_string_utilities::u_case(trimmed(vp::spgr.symop_symb[k]));
    const int w = std::max(operator_width, static_cast<int>(text.size()));
    return operator_line(out, kvx_base::fit(text, w));
  }

  // The operators typed or kept in lsymm, one a line, whatever ends the
  // lines (CR, LF or both), under the document's LATTICE value. Otherwise
  // the group's, checked by building the group from them as the reader
  // will: first the reduced set (with the inverted operators when the
  // inversion centre lies off the origin) under the document's LATTICE
  // value; when that gives another group, under the LATTICE value the
  // group gives (its centring and an inversion at the origin) the reduced
  // set, the inverted operators (only the inversion itself when all of them
  // would take the reader past its texts) and, when no LATTICE value
  // carries the group's centring, the centring translations that generate
  // it. A group neither gives is refused.
  bool operators(int32_t& lattice, std::vector<std::string>& out) {
    if (kvx_base::trim_len(vp::lsymm) > 0) {
      size_t start = 0;
      while (start <= vp::lsymm.size()) {
        size_t end = vp::lsymm.find_first_of("\r\n", start);
        if (end == std::string::npos) end = vp::lsymm.size();
        const std::string text = trimmed(vp::lsymm.substr(start, end - start));
        if (!text.empty() && !operator_line(out, text)) return false;
        start = end + 1;
      }
    } else if (vp::spgr.num_ops > 0) {
      const auto& g = vp::spgr;
      const size_t texts = g.symop_symb.size();
      const size_t reduced = std::min(static_cast<size_t>(g.num_ops), texts);
      const size_t inverted = g.centred == 0 ? std::min(2 * reduced, texts) : reduced;
      for (size_t k = 0; k < inverted; ++k)
        if (!group_line(out, k)) return false;
      if (vp::nlat >= -9 && vp::nlat <= 99 && detail::rebuilds(out, vp::nlat, g)) return true;

      lattice = group_lattice(g);
      std::vector<size_t> chosen;
      for (size_t k = 0; k < reduced; ++k) chosen.push_back(k);
      if (std::abs(lattice) == 1)
        for (size_t k : detail::centring_generators(g))
          if (k < texts) chosen.push_back(k);
      const size_t added = detail::centring_texts(lattice).size() + (lattice < 0 ? 1 : 0);
      if (chosen.size() + (inverted - reduced) + added <= detail::max_operator_texts) {
        for (size_t k = reduced; k < inverted; ++k) chosen.push_back(k);
      } else {
        const kvx_base::mat3<int32_t> minus_one{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
        for (size_t k = reduced; k < inverted && k < g.symop.size(); ++k) {
          if (g.symop[k].rot == minus_one) {
            chosen.push_back(k);
            break;
          }
        }
      }
      std::sort(chosen.begin(), chosen.end());
      out.clear();
      for (size_t k : chosen)
        if (!group_line(out, k)) return false;
      if (!detail::rebuilds(out, lattice, g)) {
        why = "SYMMETRY=" + trimmed(vp::spgname) + " does not fit its field";
        return false;
      }
    }
    if (out.empty()) {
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
  // The file, or its folder, named with the system's reason.
  std::string why;
  if (!detail::save_lines(path, records.lines, &why)) detail::fail(head + ": " + why);
}

}  // namespace vendrag_initialize
