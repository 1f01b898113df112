// Distance and angle listings around the atoms of an atom list.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Geom_Calc/search_internal.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"

namespace kvx_geometry_calc {

using kvx_atom_typedef::atom_list_record;
using kvx_base::rec;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

namespace detail {

// Lists operators num_ops + 1 to 2 * num_ops, two to a row: odd k in the left 34 characters, even
// k from character 36 on, with the row advancing after an even k. For num_ops = 4, operators 5 to
// 8 fill rows 1 and 2. An odd num_ops starts on the right: for 3, operator 4 stands alone in row
// 1, and 5 and 6 share row 2.
std::vector<std::string> inversion_block(const spacegroup_record& spg) {
  std::vector<std::string> block(12, std::string(80, ' '));
  int32_t line = 1;
  const int32_t last = std::min<int32_t>(2 * spg.num_ops, static_cast<int32_t>(spg.symop_symb.size()));
  for (int32_t k = spg.num_ops + 1; k <= last; ++k) {
    const std::string entry =
        " => SYMM(" + kvx_base::fmt_i(k, 2) + "): " + kvx_base::trimmed(spg.symop_symb[k - 1]);
    if (line <= 12) {
      std::string& row = block[line - 1];
      if (k % 2 == 1) {
        row.replace(0, 34, kvx_base::fit(entry, 34));
      } else {
        row.replace(35, 35, kvx_base::fit(entry, 35));
      }
    }
    if (k % 2 == 0) ++line;
  }
  // line already points past the last full row, so a blank row closes the block (3 rows for
  // num_ops = 4) unless the twelve are used up.
  block.resize(static_cast<size_t>(std::min<int32_t>(line, 12)));
  return block;
}

}  // namespace detail

namespace {

const std::string hyphens67 = "    " + std::string(67, '-');
const std::string hyphens55 = "   " + std::string(55, '-');

void write_rec(int32_t unit, const rec& r) { kvx_base::write_lines(unit, r.lines()); }

int32_t list_count(const atom_list_record& atoms) {
  return std::min<int32_t>(std::max<int32_t>(atoms.atom_count, 0),
                           static_cast<int32_t>(atoms.atoms.size()));
}

// Operators of the listings: the reduced set, with the inversion images
// whenever the group is centric (centre at the origin or not).
int32_t listing_ops(const spacegroup_record& spg) {
  // With num_ops = 4 a centric group gives 8 operators and an acentric one 4. The bound by
  // symop.size() keeps symop[k - 1] valid when fewer are stored.
  const int32_t n = spg.centred != 1 ? 2 * spg.num_ops : spg.num_ops;
  return std::max<int32_t>(0, std::min<int32_t>(n, static_cast<int32_t>(spg.symop.size())));
}

// The atom heading "Distances less than ... to atom: ..." between its rules.
void atom_heading(rec& r, float dmax, const std::string& name, const vec3<float>& xo) {
  r.a("    Distances less than").f(dmax, 8, 4).a("  to atom: ").a(name);
  for (float v : xo) r.f(v, 8, 4);
}

std::string translation_text(const vec3<float>& tn) {
  std::string text(40, ' ');
  kvx_string_utilities::frac_trans_1dig(tn, text);
  return text;
}

// The rules, the atom heading and the column heading of one atom.
void write_distance_heading(int32_t lun, float dmax, const std::string& name,
                            const vec3<float>& xo) {
  rec r;
  r.slash().slash().a(hyphens67).slash();
  atom_heading(r, dmax, name, xo);
  r.slash().a(hyphens67).slash().slash();
  write_rec(lun, r);
  rec h;
  h.slash().slash()
      .a(" Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.")
      .slash().slash();
  write_rec(lun, h);
}

// Stores the neighbours of atom i (named name) within the search s and
// writes one line for each when lun is above 0; c is their count, false
// when they overflow max_coor.
bool collect_distances(detail::around& s, const spacegroup_record& spg,
                       const atom_list_record& atoms, int32_t i, const std::string& name,
                       int32_t nop, int32_t max_coor, std::vector<vec3<float>>& images,
                       int32_t lun, int32_t& c) {
  coordination_record& t = coord_info;
  const int32_t natoms = list_count(atoms);
  const bool listing = lun > 0;
  c = 0;
  bool fits = true;
  for (int32_t j = 1; j <= natoms && fits; ++j) {
    const std::string name_j = detail::short_name(atoms.atoms[j - 1].label, 5);
    s.restart();
    for (int32_t k = 1; k <= nop && fits; ++k) {
      const vec3<float> y =
          kvx_crystallographic_symmetry::applyso(spg.symop[k - 1], atoms.atoms[j - 1].x);
      fits = s.run_translations(y, [&](const vec3<float>& x, const vec3<float>& tn, float d) {
        // A surplus neighbour is refused before it is stored, so on overflow c ends at max_coor +
        // 1 and is no usable count.
        if (++c > max_coor) return false;
        t.neighbour_index(c - 1, i - 1) = j;
        t.neighbour_distance(c - 1, i - 1) = d;
        for (int l = 0; l < 3; ++l)
          t.neighbour_translation(l, (i - 1) * t.max_coor + c - 1) = tn[l];
        // images runs parallel to the table columns of atom i and keeps the coordinates of the
        // image itself, which the table does not hold. write_angles needs them, and the next atom
        // overwrites them.
        images[c - 1] = x;
        if (listing) {
          rec r;
          r.a(" ").i(i, 4).i(j, 4).i(k, 4).a("  (").a(name).a(")-(").a(name_j).a("):")
              .f(d, 9, 4).a("   ");
          for (float v : x) r.f(v, 8, 4);
          r.a("  " + translation_text(tn));
          // Operators without a stored symbol get a blank here, since symop and symop_symb may
          // differ in length.
          r.t(85).a(k <= static_cast<int32_t>(spg.symop_symb.size())
                        ? kvx_base::trimmed(spg.symop_symb[k - 1])
                        : std::string());
          write_rec(lun, r);
        }
        return true;
      });
    }
  }
  return fits;
}

// The angles around atom i between its c neighbours within dangl.
void write_angles(int32_t lun, const crystal_cell_record& cell, const atom_list_record& atoms,
                  int32_t i, const std::string& name, int32_t c, float dangl,
                  const std::vector<vec3<float>>& images) {
  coordination_record& t = coord_info;
  // Takes each pair once, as m2 starts after m1: 4 neighbours within dangl give up to 6 triangles.
  for (int32_t m1 = 1; m1 <= c; ++m1) {
    const float d1 = t.neighbour_distance(m1 - 1, i - 1);
    // A neighbour on top of the atom itself gives no direction, and its distance would be a
    // divisor below.
    if (d1 < 0.001f || d1 > dangl) continue;
    for (int32_t m2 = m1 + 1; m2 <= c; ++m2) {
      const float d2 = t.neighbour_distance(m2 - 1, i - 1);
      if (d2 < 0.001f || d2 > dangl) continue;
      const vec3<float>& p1 = images[m1 - 1];
      const vec3<float>& p2 = images[m2 - 1];
      // The third side comes from the difference of the two image positions, so both must be the
      // images stored by collect_distances and not the list positions of the atoms.
      const float d3 = detail::cart_length(cell, {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]});
      if (d3 < 1.0e-4f) continue;  // coincident neighbours form no angle
      // Law of cosines with the division by d1 and d2 carried out term by term. For d1 = 3, d2 =
      // 4, d3 = 5 it gives (0.75 + 1.333) - 2.083 = 0, so a1, the angle at the central atom, is
      // 90.
      const float c1 = ((d1 / d2 + d2 / d1) - (d3 * d3 / d1) / d2) * 0.5f;
      const float a1 = kvx_math_general::acosd_sp(c1);
      // The same law for the corner at the second neighbour, opposite d1: (1.25 + 0.8 - 0.45) / 2
      // = 0.8, so a2 is 36.87, and a3 at the first neighbour is the remainder to 180, 53.13. d3 is
      // a divisor here, hence the test above.
      const float c2 = ((d3 / d2 + d2 / d3) - (d1 * d1 / d3) / d2) * 0.5f;
      const float a2 = kvx_math_general::acosd_sp(c2);
      const float a3 = 180.0f - a1 - a2;
      const std::string n1 =
          detail::short_name(atoms.atoms[t.neighbour_index(m1 - 1, i - 1) - 1].label, 5);
      const std::string n2 =
          detail::short_name(atoms.atoms[t.neighbour_index(m2 - 1, i - 1) - 1].label, 5);
      rec r;
      // The central atom is Atm-2 in this heading, so d1 is d12, d2 is d23 and d3 is d13.
      r.slash().a("     Atm-1   Atm-2   Atm-3            d12 =").f(d1, 8, 4)
          .a("  d23 =").f(d2, 8, 4).a("   d13 =").f(d3, 8, 4);
      r.slash().a("    (").a(n1).a(")-(").a(name).a(")-(").a(n2).a("):").f(a1, 8, 3);
      r.slash().a("    (").a(name).a(")-(").a(n2).a(")-(").a(n1).a("):").f(a2, 8, 3);
      r.slash().a("    (").a(name).a(")-(").a(n1).a(")-(").a(n2).a("):").f(a3, 8, 3);
      r.slash().a("         (").a(n1).a(") :");
      for (float v : p1) r.f(v, 8, 4);
      r.a("  (").a(n2).a(") :");
      for (float v : p2) r.f(v, 8, 4);
      write_rec(lun, r);
    }
  }
}

}  // namespace

// Fills coord_info atom by atom and, with a positive unit, writes the neighbours and then the
// angles between them as it goes. The table is sized here, so unlike the builders in
// coordination.cpp it needs no earlier allocation, and a previous table is replaced. Failures are
// reported through err_geom, which is cleared at the start.
void calc_dist_angle(float dmax, float dangl, const crystal_cell_record& cell,
                     const spacegroup_record& spg, const atom_list_record& atoms,
                     std::optional<int32_t> unit) {
  init_err_geom();
  detail::around s;
  s.setup(dmax, cell, &spg);
  if (!detail::search_ranges(dmax, cell, s.n)) return;  // the table is kept
  int32_t max_coor = 0;
  allocate_coordination_type(atoms, spg.multip, dmax, max_coor);
  if (err_geom) return;
  const bool listing = unit && *unit > 0;
  const int32_t lun = listing ? *unit : 0;
  const int32_t nop = listing_ops(spg);

  if (listing && spg.centred != 1) {
    rec r;
    r.slash().a(" => Symmetry operators combined with inversion centre:");
    write_rec(lun, r);
    kvx_base::write_lines(lun, detail::inversion_block(spg));
  }

  coordination_record& t = coord_info;
  const int32_t natoms = list_count(atoms);
  std::vector<vec3<float>> images(static_cast<size_t>(std::max(max_coor, 0)));
  s.taken.reserve(images.size() + 1);
  for (int32_t i = 1; i <= natoms; ++i) {
    const kvx_atom_typedef::atom_record& ai = atoms.atoms[i - 1];
    const std::string name = detail::short_name(ai.label, 5);
    s.xo = ai.x;
    if (listing) write_distance_heading(lun, dmax, name, s.xo);
    t.neighbour_count[i - 1] = 0;
    int32_t c = 0;
    const bool fits = collect_distances(s, spg, atoms, i, name, nop, max_coor, images, lun, c);
    // An overflow stops the run: this atom and those after it keep a count of 0, while earlier
    // atoms keep their neighbours.
    if (!fits) {
      kvx_base::set_error(err_geom, err_geom_mess,
                          " => Too many distances around atom: " + name);
      return;
    }
    t.neighbour_count[i - 1] = c;

    if (dangl <= 0.001f) continue;
    if (listing) {
      rec r;
      r.slash().slash().a(hyphens55).slash().a("   -  Angles around atom: ").a(name);
      for (float v : s.xo) r.f(v, 8, 4);
      r.slash().a(hyphens55).slash();
      write_rec(lun, r);
    } else {
      continue;  // the angles are only written
    }
    write_angles(lun, cell, atoms, i, name, c, dangl, images);
  }
}

// Writes distances straight from the search and stores nothing, so coord_info stays as it was and
// no capacity applies. The unit is used as given, without the test for a positive number that
// calc_dist_angle makes.
void print_distances(int32_t unit, float dmax, const crystal_cell_record& cell,
                     const spacegroup_record& spg, const atom_list_record& atoms) {
  init_err_geom();
  detail::around s;
  s.setup(dmax, cell, &spg);
  if (!detail::search_ranges(dmax, cell, s.n)) return;
  const int32_t nop = listing_ops(spg);
  if (spg.centred != 1) {
    kvx_base::write_line(unit, " => Symmetry operators combined with inversion centre:");
    kvx_base::write_lines(unit, detail::inversion_block(spg));
  }
  const int32_t natoms = list_count(atoms);
  for (int32_t k = 1; k <= natoms; ++k) {
    const std::string name = detail::short_name(atoms.atoms[k - 1].label, 5);
    s.xo = atoms.atoms[k - 1].x;
    rec r;
    r.slash().slash().a(hyphens67).slash();
    atom_heading(r, dmax, name, s.xo);
    r.slash().a(hyphens67).slash().slash().slash().slash().slash()
        .a(" Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext")
        .slash().slash();
    write_rec(unit, r);
    for (int32_t l = 1; l <= natoms; ++l) {
      const std::string name_l = detail::short_name(atoms.atoms[l - 1].label, 5);
      s.restart();
      for (int32_t m = 1; m <= nop; ++m) {
        const vec3<float> y =
            kvx_crystallographic_symmetry::applyso(spg.symop[m - 1], atoms.atoms[l - 1].x);
        s.run_translations(y, [&](const vec3<float>& x1, const vec3<float>& tn, float d) {
          rec line;
          line.a(" ").i(k, 4).i(l, 4).i(m, 4).a("   (").a(name).a(")-(").a(name_l).a("):")
              .f(d, 10, 4).a("  " + translation_text(tn)).t(66);
          for (float v : x1) line.f(v, 8, 4);
          write_rec(unit, line);
          return true;
        });
      }
    }
  }
}

}  // namespace kvx_geometry_calc

namespace kvx_geometry_calc {

// Works on the atoms held in ac and applies no symmetry operator, so symmetry-related atoms must
// be in ac already to be found. Neighbours, distances and translations go to ac and not to
// coord_info, and distinct distances with their label pairs are gathered on the way.
void p1_dist(float dmax, const crystal_cell_record& cell, const spacegroup_record& spg,
             kvx_atom_typedef::atoms_in_cell_record& ac, std::optional<int32_t> lun) {
  init_err_geom();
  const bool listing = lun && *lun > 0;
  const int32_t natoms = std::max<int32_t>(ac.atom_count, 0);
  // The row count of neighbours is both the storage limit per atom and the stride of the
  // translation columns.
  const int32_t cap = ac.neighbours.rows();
  // Every per-atom array must hold the atoms the record counts.
  if (static_cast<int32_t>(ac.labels.size()) < natoms || ac.xyz.cols() < natoms ||
      static_cast<int32_t>(ac.neighbour_count.size()) < natoms || ac.neighbours.cols() < natoms ||
      ac.distances.rows() < cap || ac.distances.cols() < natoms ||
      static_cast<int64_t>(ac.translations.cols()) < static_cast<int64_t>(cap) * natoms) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => The atoms-in-cell record holds fewer atoms than it counts");
    return;
  }
  detail::around s;
  s.setup(dmax, cell, &spg);
  if (!detail::search_ranges(dmax, cell, s.n)) return;
  int32_t base = 0;
  const float r = dmax / 1.1f;
  // The bound on the neighbours of one atom grows with the cube of dmax: for 2.2, r is 2, 0.74048
  // * 8 = 5.92 rounds to 6 and the limit is 18. The test against INT32_MAX / 3 keeps 3 * base from
  // overflowing.
  if (!kvx_base::nint_checked(0.74048f * (r * r * r), base) || base > INT32_MAX / 3) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => Search range of the neighbour search out of range");
    return;
  }
  const int32_t limit = 3 * base;
  // Square table stored by rows: element (k - 1) * natoms + l - 1 counts the images of atom l
  // found around atom k.
  std::vector<int32_t> matrix(static_cast<size_t>(natoms) * natoms, 0);
  int32_t count = 0;
  const size_t distinct_room = std::min(ac.distance_list.size(), ac.distance_labels.size());

  for (int32_t k = 1; k <= natoms; ++k) {
    const std::string name = detail::short_name(ac.labels[k - 1], 6);
    s.xo = {ac.xyz(0, k - 1), ac.xyz(1, k - 1), ac.xyz(2, k - 1)};
    if (listing) {
      rec r1;
      r1.slash().slash().a(hyphens67).slash();
      atom_heading(r1, dmax, name, s.xo);
      r1.slash().a(hyphens67).slash().slash().slash().slash().slash()
          .a(" Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext")
          .slash().slash();
      write_rec(*lun, r1);
    }
    int32_t i = 0;
    bool fits = true;
    for (int32_t l = 1; l <= natoms && fits; ++l) {
      const std::string name_l = detail::short_name(ac.labels[l - 1], 6);
      s.restart();
      const vec3<float> xx{ac.xyz(0, l - 1), ac.xyz(1, l - 1), ac.xyz(2, l - 1)};
      fits = s.run_translations(xx, [&](const vec3<float>& x1, const vec3<float>& tn, float d) {
        if (listing) {
          rec line;
          line.a(" ").i(k, 4).i(l, 4).a("   (").a(name).a(")-(").a(name_l).a("):").f(d, 10, 4)
              .a("  " + translation_text(tn)).t(62);
          for (float v : x1) line.f(v, 8, 4);
          write_rec(*lun, line);
        }
        ++matrix[static_cast<size_t>(k - 1) * natoms + (l - 1)];
        // Whichever of limit and cap is smaller ends the search. In a listing the line for the
        // surplus neighbour has been written by then, but its entry is not stored.
        if (++i > limit || i > cap) return false;
        ac.neighbours(i - 1, k - 1) = l;
        ac.distances(i - 1, k - 1) = d;
        for (int c = 0; c < 3; ++c) ac.translations(c, (k - 1) * cap + i - 1) = tn[c];
        bool known = false;
        // A distance counts as known when it lies within 0.001 of a listed one and equiv_atm
        // accepts the pair for that label. count is not reset between atoms k, so entries made
        // around earlier atoms are compared too.
        for (int32_t p = 1; p <= count && !known; ++p)
          known = std::fabs(d - ac.distance_list[p - 1]) <= 0.001f &&
                  kvx_atom_typedef::equiv_atm(name, name_l, ac.distance_labels[p - 1]);
        // Once the shorter of the two lists is full, further distinct distances are dropped
        // without an error, while the neighbours are still stored.
        if (!known && static_cast<size_t>(count) < distinct_room) {
          ++count;
          ac.distance_list[count - 1] = d;
          ac.distance_labels[count - 1] = kvx_atom_typedef::wrt_lab(name, name_l);
        }
        return true;
      });
    }
    if (!fits) {
      // neighbour_count of this atom and distance_count have not been updated at this point; the
      // atoms before k already have their new counts.
      kvx_base::set_error(err_geom, err_geom_mess, "Too many connected atoms! in sub. P1_dist");
      return;
    }
    ac.neighbour_count[k - 1] = i;
  }
  ac.distance_count = count;

  if (!listing) return;
  std::vector<std::string> out = {"", "", " -------------------", " Neighbouring matrix",
                                  " -------------------", ""};
  rec numbers;
  // Five blanks match the row number in width 3 and the two blanks after it, so the column numbers
  // stand above their counts.
  numbers.a("     ");
  for (int32_t l = 1; l <= natoms; ++l) numbers.i(l, 3);
  out.push_back(numbers.str());
  out.push_back("");
  for (int32_t k = 1; k <= natoms; ++k) {
    rec row;
    row.i(k, 3).a("  ");
    for (int32_t l = 1; l <= natoms; ++l) row.i(matrix[static_cast<size_t>(k - 1) * natoms + (l - 1)], 3);
    out.push_back(row.str());
  }
  out.push_back("");
  kvx_base::write_lines(*lun, out);
}

}  // namespace kvx_geometry_calc
