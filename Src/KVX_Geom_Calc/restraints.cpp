// Restraint help file and CIF geometry loops of the distance listing with
// standard deviations.
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Geom_Calc/files_internal.h"
#include "KVX_String_Util.h"

namespace kvx_geometry_calc::detail {

namespace {

using kvx_base::fit;
using kvx_base::rec;
using kvx_base::trimmed;

// Past this limit a new restraint line replaces the last one, whereas the CIF limits below make
// later entries drop out.
constexpr size_t max_restraint_lines = 500;
constexpr size_t max_cif_bonds = 1500;
constexpr size_t max_cif_angles = 6000;
// Restraint lines are padded or cut to this length, so that two of them can be compared by column.
constexpr int line_len = 132;

// Gives a label exactly four columns, short ones padded and long ones cut. The comparison in
// distance() reads the labels back from these columns.
std::string first4(const std::string& s) { return fit(s, 4); }

// Trailing blanks cut (leading ones kept).
std::string rtrim(const std::string& s) { return trimmed(s); }

std::string std_text(float v, float s) {
  std::string text(20, ' ');
  kvx_string_utilities::setnum_std(v, s, text);
  return text;
}

// " nnn_ddd" with the digits nint(t + 5), "*" outside 0-9.
std::string cif_code(int32_t op, const vec3<float>& t) {
  rec r;
  r.a(" ").i(op, 3).a("_");
  for (float v : t) r.i(kvx_base::nint(static_cast<double>(v + 5.0f)), 1);
  return r.str();
}

bool write_all(int32_t unit, const std::vector<std::string>& lines) {
  return kvx_base::write_lines(unit, lines);
}

}  // namespace

// Opens the file and writes its heading. The other methods do nothing unless open_ is set, so
// after a failed open the caller may still call them.
bool restraint_file_writer::open(int32_t unit, const std::string& name) {
  unit_ = unit;
  name_ = name;
  if (!kvx_base::open_write(unit, name)) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => The restraint file cannot be opened: " + name);
    return false;
  }
  // Set before the heading is written, because abandon() closes the unit only when open_ is true.
  open_ = true;
  const std::vector<std::string> head = {
      " FILE with lines for soft distance and angle constraints (restraints).",
      " It is intended to help editing QRF files with restraints by pasting, ",
      " after correcting the values as wished, to the appropriate lines.  ",
      " Lines with repeated identical distances have been excluded because symmetry ",
      " already force a hard constraint.",
      " Accidental coincidences have also been excluded, check that in list of distances! ",
      "",
      " Warning! ",
      " Symmetry constrained angles have not been eliminated,",
      " this has to be performed by hand!",
      ""};
  write_all(unit_, head);
  if (!kvx_base::unit_write_ok(unit_)) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => The restraint file could not be written: " + name_);
    abandon();
    return false;
  }
  return true;
}

// In a full list the newest line overwrites the last one, so the size stays at the limit.
void restraint_file_writer::store(std::vector<std::string>& lines, std::string line) {
  if (lines.size() < max_restraint_lines) {
    lines.push_back(std::move(line));
  } else {
    lines.back() = std::move(line);
  }
}

// Collects one distance line and its DFIX line for finish(), unless the same pair of labels, in
// either order, already has the same distance and deviation.
void restraint_file_writer::distance(const std::string& label_i, const std::string& label_k,
                                     int32_t itnum, const vec3<float>& t_total, float dd,
                                     float sdd, const std::string& code) {
  if (!open_) return;
  rec r;
  r.a(first4(label_i)).x(2).a(first4(label_k)).i(itnum, 5);
  // The columns add up to 50 before the distance: 4 + 2 + 4 + 5 + 3 * 10 + 5. The comparison below
  // starts at 50, so a change of any width here has to be carried over there.
  for (float v : t_total) r.f(v, 10, 5);
  r.x(5).f(dd, 7, 4).f(sdd, 7, 4);
  const std::string line = fit(r.str(), line_len);
  for (const std::string& s : distance_lines_) {
    const std::string a1 = s.substr(0, 4), a2 = s.substr(6, 4);
    const std::string b1 = line.substr(0, 4), b2 = line.substr(6, 4);
    const bool same_labels = (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
    // Compares the printed distance and deviation, so values that agree to four decimals count as
    // equal. Operator and translations lie before column 50 and play no part.
    if (same_labels && s.compare(50, std::string::npos, line, 50, std::string::npos) == 0)
      return;  // a repeat: no line, no DFIX
  }
  rec d;
  // Uses the full labels, not the four-column ones, and the symmetry code follows the second label
  // without a blank.
  d.a("DFIX ").f(dd, 9, 5).f(sdd, 9, 5).a("  " + rtrim(label_i) + "  " + rtrim(label_k));
  const std::string dfix = fit(d.str() + rtrim(code), line_len);
  // Both lists grow, or have their last entry replaced, together; entry n of one belongs to entry
  // n of the other.
  if (distance_lines_.size() < max_restraint_lines) {
    distance_lines_.push_back(line);
    dfix_lines_.push_back(dfix);
  } else {
    distance_lines_.back() = line;
    dfix_lines_.back() = dfix;
  }
}

void restraint_file_writer::angle_heading(const std::string& label_i) {
  if (!open_) return;
  kvx_base::write_line(unit_, "=> Help for possible angle restraints around atom " + fit(label_i, 20));
}

// Writes two listing lines at once, for the two orders of the outer atoms, and collects the
// matching AFIX lines for finish(). ang3 goes with the order nam1, nam2 and ang2 with nam2, nam1,
// in the listing as in the AFIX lines.
void restraint_file_writer::angle(const std::string& label_i, const std::string& nam1,
                                  const std::string& nam2, int32_t it1, int32_t it2,
                                  const vec3<float>& tr1, const vec3<float>& tr2, float ang2,
                                  float sa2, float ang3, float sa3, const std::string& code1,
                                  const std::string& code2) {
  if (!open_) return;
  auto line = [&](const std::string& na, const std::string& nb, int32_t ia, int32_t ib,
                  const vec3<float>& ta, const vec3<float>& tb, float ang, float sa) {
    rec r;
    r.a(first4(label_i)).x(1).a(first4(na)).x(1).a(first4(nb)).x(1).i(ia, 3).i(ib, 4).x(1);
    for (float v : ta) r.f(v, 8, 4);
    r.x(1);
    for (float v : tb) r.f(v, 8, 4);
    r.f(ang, 7, 2).f(sa, 7, 2);
    return r.str();
  };
  kvx_base::write_line(unit_, line(nam1, nam2, it1, it2, tr1, tr2, ang3, sa3));
  kvx_base::write_line(unit_, line(nam2, nam1, it2, it1, tr2, tr1, ang2, sa2));

  auto afix = [&](float ang, float sa, const std::string& na, const std::string& ca,
                  const std::string& nb, const std::string& cb) {
    rec r;
    r.a("AFIX ").f(ang, 9, 3).f(sa, 9, 3);
    // Each trim before a code removes the padding of the label, so the code is attached to its
    // atom and not read as a separate item.
    std::string s = r.str() + "  " + rtrim(label_i) + " " + rtrim(na);
    s = rtrim(s) + rtrim(ca);
    s = s + " " + rtrim(nb);
    s = rtrim(s) + rtrim(cb);
    return fit(s, line_len);
  };
  const std::string first = afix(ang3, sa3, nam1, code1, nam2, code2);
  const std::string second = afix(ang2, sa2, nam2, code2, nam1, code1);
  // The first pair is stored without a comparison, even if its two lines agree; later lines are
  // tested one by one.
  if (afix_lines_.empty()) {
    afix_lines_.push_back(first);
    afix_lines_.push_back(second);
    return;
  }
  for (const std::string* l : {&first, &second}) {
    const size_t us = l->find('_');
    // The part compared runs up to and including the first underscore, or over the whole trimmed
    // line if there is none. It covers the angle, its deviation and the labels up to that point;
    // the text behind it does not make a line different.
    const size_t key = us == std::string::npos ? rtrim(*l).size() : us + 1;
    bool repeat = false;
    for (const std::string& s : afix_lines_)
      if (s.compare(0, key, *l, 0, key) == 0) {
        repeat = true;
        break;
      }
    if (!repeat) store(afix_lines_, *l);
  }
}

// Writes the collected lists below what angle() has already put in the file, then closes it.
// Without an open file it returns true, so a second call does no harm.
bool restraint_file_writer::finish() {
  if (!open_) return true;
  std::vector<std::string> out;
  const std::string equals = "   " + std::string(41, '=') + " ";
  out.push_back("");
  out.push_back("=> Total number of independent distances: " +
                kvx_base::fmt_i(static_cast<int64_t>(distance_lines_.size()), 5));
  out.push_back("   List of possible restraints: ");
  out.push_back("");
  out.push_back(" At1   At2  ITnum     T1        T2        T3          DIST   SIGMA");
  for (const std::string& l : distance_lines_) out.push_back("  " + l);
  out.push_back("");
  out.push_back(equals);
  out.push_back("   List of possible restraints in KVXF format ");
  out.push_back(equals);
  out.push_back("");
  out.push_back("");
  out.push_back("=> Total number of independent distance restraints: " +
                kvx_base::fmt_i(static_cast<int64_t>(dfix_lines_.size()), 5));
  for (const std::string& l : dfix_lines_) out.push_back(l);
  out.push_back("");
  out.push_back("=> Total number of possible angle restraints: " +
                kvx_base::fmt_i(static_cast<int64_t>(afix_lines_.size()), 5));
  for (const std::string& l : afix_lines_) out.push_back(l);
  write_all(unit_, out);
  // Asked before the unit is closed, and the file is closed whatever the answer, so a failed write
  // does not leave the unit in use.
  const bool ok = kvx_base::unit_write_ok(unit_);
  kvx_base::close_unit(unit_);
  open_ = false;
  if (!ok)
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => The restraint file could not be written: " + name_);
  return ok;
}

// Closes the file without writing the collected lines; for leaving early, where finish() would add
// lists that are not complete.
void restraint_file_writer::abandon() {
  if (!open_) return;
  kvx_base::close_unit(unit_);
  open_ = false;
}

// Must come before finish(), which writes to the unit remembered here. The unit has to be open
// already and is left open, so closing it remains with the caller.
void cif_loops_writer::cell_block(int32_t unit, const spacegroup_record& spg) {
  unit_ = unit;
  const std::string rule = "#" + std::string(77, '=') + "#";
  std::vector<std::string> out = {
      " ",
      rule,
      "#                      UNIT CELL INFORMATION                                  #",
      rule,
      "_symmetry_cell_setting                " + rtrim(spg.crystal_system),
      "_symmetry_space_group_name_H-M       '" + rtrim(spg.hm_symbol) + "'",
      "_symmetry_space_group_name_Hall      '" + rtrim(spg.hall_symbol) + "'",
      " ",
      "loop_",
      "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'"};
  // Limits the operators to the symbols present, as multip and the vector are separate members.
  const int32_t n = std::min<int32_t>(spg.multip, static_cast<int32_t>(spg.symop_symb.size()));
  // The quotes keep an operator one CIF value even if its text contains blanks.
  for (int32_t j = 1; j <= n; ++j) out.push_back("'" + rtrim(spg.symop_symb[j - 1]) + "'");
  out.push_back(" ");
  out.push_back(rule);
  out.push_back("#                       MOLECULAR GEOMETRY                                    #");
  out.push_back(rule);
  write_all(unit_, out);
}

// Builds one row in the order of the tags written by finish(): two labels, distance, symmetry code
// and publication flag. The flag is "?", the CIF mark for an unknown value.
void cif_loops_writer::bond(const std::string& label_i, const std::string& label_k, float dd,
                            float sdd, int32_t op, const vec3<float>& tn) {
  // A full table keeps its first rows and ignores further bonds, unlike the restraint lists.
  if (bonds_.size() >= max_cif_bonds) return;
  const std::string code = cif_code(op, tn) + " ?";
  // For operator 1 without translation the code part is "   1_555 ?", ten characters padded to
  // twelve.
  bonds_.push_back(first4(label_i) + "  " + first4(label_k) + " " +
                   std_text(dd, sdd).substr(0, 12) + fit(code, 12));
}

// The central atom nam is passed first but written second, as the CIF angle loop has the vertex as
// label 2. Each symmetry code belongs to an outer atom, op1 to nam1 and op2 to nam2.
void cif_loops_writer::angle(const std::string& nam, const std::string& nam1,
                             const std::string& nam2, float ang1, float sa1, int32_t op1,
                             const vec3<float>& t1, int32_t op2, const vec3<float>& t2) {
  // Leaves out angles of 45 degrees or less; the negated comparison also refuses a NaN.
  if (angles_.size() >= max_cif_angles || !(ang1 > 45.0f)) return;
  angles_.push_back(first4(nam1) + " " + first4(nam) + " " + fit(nam2, 5) +
                    std_text(ang1, sa1).substr(0, 12) + " " + rtrim(cif_code(op1, t1)) + " " +
                    rtrim(cif_code(op2, t2) + " ?"));
}

// Writes the collected rows under their loop headings to the unit given to cell_block(), which
// stays open.
void cif_loops_writer::finish() {
  std::vector<std::string> out;
  // A heading is written only with rows to follow, since a CIF loop without values is not valid.
  // The order of the tags must match the order in which bond() builds its row.
  if (!bonds_.empty()) {
    out.insert(out.end(), {"loop_", "   _geom_bond_atom_site_label_1",
                           "   _geom_bond_atom_site_label_2", "   _geom_bond_distance",
                           "   _geom_bond_site_symmetry_2", "   _geom_bond_publ_flag"});
    for (const std::string& l : bonds_) out.push_back(rtrim(l));
  }
  // The same holds here for the seven values of a row from angle(); the empty line in front
  // separates the two loops.
  if (!angles_.empty()) {
    out.insert(out.end(), {"", "loop_", "   _geom_angle_atom_site_label_1",
                           "   _geom_angle_atom_site_label_2", "   _geom_angle_atom_site_label_3",
                           "   _geom_angle", "   _geom_angle_site_symmetry_1",
                           "   _geom_angle_site_symmetry_3", "   _geom_angle_publ_flag"});
    for (const std::string& l : angles_) out.push_back(rtrim(l));
  }
  write_all(unit_, out);
}

}  // namespace kvx_geometry_calc::detail
