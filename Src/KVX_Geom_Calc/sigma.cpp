// Distance and angle listing with standard deviations propagated from the
// coordinates and the cell, with its restraint file and CIF loops.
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
#include "KVX_Geom_Calc/files_internal.h"
#include "KVX_Geom_Calc/search_internal.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"

namespace kvx_geometry_calc {

using kvx_atom_typedef::atom_list_record;
using kvx_base::fit;
using kvx_base::rec;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystal_metrics::deriv_orth_cell_array;
using kvx_crystallographic_symmetry::spacegroup_record;

namespace {

// The distance and its standard deviation, with no report: coincident
// points give 0 and 0 (the listings below pass over such a pair).
void propagate(const crystal_cell_record& cell, const deriv_orth_cell_array& derm,
               const vec3<float>& x0, const vec3<float>& x1, const vec3<float>& s0,
               const vec3<float>& s1, float& dis, float& s) {
  // Cr_Orth_cel takes the fractional difference xf to the Cartesian vector xc, whose length is the
  // distance. Both are used again in the derivatives below.
  const mat3<float>& m = cell.Cr_Orth_cel;
  vec3<float> xf{}, xc{};
  for (int i = 0; i < 3; ++i) xf[i] = x1[i] - x0[i];
  for (int i = 0; i < 3; ++i) xc[i] = m[i][0] * xf[0] + m[i][1] * xf[1] + m[i][2] * xf[2];
  dis = std::sqrt(xc[0] * xc[0] + xc[1] * xc[1] + xc[2] * xc[2]);
  // dc holds the derivatives for the six cell parameters (three lengths, then three angles), df
  // those for the coordinates of x1 and then x0. Both are kept multiplied by the distance, since
  // d(dis)/dp = xc . d(xc)/dp / dis; the common division waits until the last line.
  std::array<float, 6> dc{}, df{};
  for (int k = 0; k < 6; ++k) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
      float inner = 0.0f;
      for (int j = 0; j < 3; ++j) inner += derm[i][j][k] * xf[j];
      sum += xc[i] * inner;
    }
    dc[k] = sum;
  }
  // The cell matrix transposed and applied to xc. The difference is x1 - x0, so the derivatives
  // for x0 are those for x1 with the sign turned.
  for (int j = 0; j < 3; ++j) {
    df[j] = m[0][j] * xc[0] + m[1][j] * xc[1] + m[2][j] * xc[2];
    df[j + 3] = -df[j];
  }
  // The variances are added without cross terms, so all parameters count as independent. Take a
  // cubic cell of edge 10 and points 0.1 apart along x: xc = (1, 0, 0) and df = 10 for that axis.
  // Errors of 0.001 on both x coordinates give c = 0.01 and d = -0.01, a sum of 0.0002 and s =
  // 0.0141.
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float a = dc[i] * cell.cell_std[i];
    sum += a * a;
    // The angle errors are held in degrees and are turned into radians here, as the angle
    // derivatives are per radian. The product is formed in double and the sum rounded back to
    // single, so regrouping it can change the last digits printed.
    const double b = static_cast<double>(dc[i + 3] * cell.ang_std[i]) * 0.017453292519943295;
    sum = static_cast<float>(static_cast<double>(sum) + b * b);
    const float c = df[i] * s1[i];
    const float d = df[i + 3] * s0[i];
    sum += c * c + d * d;
  }
  // The missing division by the distance is made up here; the test keeps coincident points from
  // giving 0 / 0.
  s = dis == 0.0f ? 0.0f : std::sqrt(sum) / dis;
}

}  // namespace

// Coincident points are refused. The standard deviation of a distance is
// propagated through its derivatives, the unit vector from one point to the
// other; at a distance of zero that vector has no direction, so the formula
// has no limit (it depends on the side the points are approached from
// unless the errors happen to be isotropic in space), and even then a
// length cannot scatter symmetrically about zero. No value would be sound.
// A coordinate or a standard deviation (of a coordinate or of the cell)
// that is not a finite number is refused, dis and s left as they were.
void distance_and_sigma(const crystal_cell_record& cell, const deriv_orth_cell_array& derm,
                        const vec3<float>& x0, const vec3<float>& x1, const vec3<float>& s0,
                        const vec3<float>& s1, float& dis, float& s) {
  auto finite = [](const vec3<float>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
  };
  if (!finite(x0) || !finite(x1)) {
    kvx_base::set_error(err_geom, err_geom_mess, " => A coordinate is not a finite number");
    return;
  }
  // The cell errors are checked along with those of the coordinates because one bad value among
  // them would spoil the whole variance sum in propagate.
  if (!finite(s0) || !finite(s1) || !finite(cell.cell_std) || !finite(cell.ang_std)) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => A standard deviation is not a finite number");
    return;
  }
  propagate(cell, derm, x0, x1, s0, s1, dis, s);
  // dis and s have already been set to 0 at this point, so the caller receives both zeros together
  // with the error.
  if (dis == 0.0f)
    kvx_base::set_error(err_geom, err_geom_mess,
                        " => Coincident points: a zero distance has no standard deviation");
}

namespace {

const std::string hyphens67 = "    " + std::string(67, '-');
const std::string hyphens55 = "   " + std::string(55, '-');

// The display name: the first five characters of the label, two blanks in
// front of a one-character label, one in front of two or three.
std::string display_name(const std::string& label) {
  // For example "O" becomes "  O  ", "Cu1" becomes " Cu1 " and "Fe12" becomes "Fe12 ". The length
  // is that of the trimmed label, but a label of four or more characters is cut from the untrimmed
  // text.
  const std::string t = kvx_base::trimmed(label);
  const size_t n = t.size();
  if (n == 1) return fit("  " + t, 5);
  if (n == 2 || n == 3) return fit(" " + t, 5);
  return fit(label, 5);
}

std::string std_text(float v, float s) {
  std::string text(20, ' ');
  kvx_string_utilities::setnum_std(v, s, text);
  return text;
}

std::string symm_code(int32_t op, const vec3<float>& t) {
  std::string code(8, ' ');
  kvx_crystallographic_symmetry::write_symtrans_code(op, t, code);
  return code;
}

// Angle standard deviation: sums and root in single precision, the factor
// to degrees in double.
float angle_sigma(float a, float b, float c) {
  // The three arguments are contributions in radians, combined as the root of the sum of their
  // squares.
  const float r = std::sqrt(a * a + b * b + c * c);
  return static_cast<float>(static_cast<double>(r) * 57.29577951308232);
}

// What one listing run shares between its steps.
struct sigma_run {
  // calc_dist_angle_sigma fills this struct by position, so the order of the fields must match the
  // list there. The reference members refer to its arguments and local variables and are valid
  // only while it runs.
  float dmax;
  // The longest arm an angle may have. It selects among neighbours already found within dmax, so a
  // value above dmax brings in no more of them.
  float dangl;
  const crystal_cell_record& cell;
  const spacegroup_record& spg;
  const atom_list_record& atoms;
  std::optional<int32_t> lun;
  std::optional<int32_t> lun_restraints;
  std::optional<int32_t> lun_cif;
  // True only when lun is present and positive. The writing steps dereference lun on the strength
  // of this flag.
  bool listing;
  // The room for neighbours of one atom, both in coord_info and in the three n_ vectors.
  int32_t max_coor;
  int32_t nops;
  int32_t natoms;
  const deriv_orth_cell_array& derm;
  detail::around& s;
  detail::restraint_file_writer& restraints;
  detail::cif_loops_writer& cif;
  // Entry j - 1 belongs to operator j. The entries stay 0 unless a restraint file was asked for.
  const std::vector<int32_t>& itnum;
  // This and the next two vectors describe the neighbours of the current atom only. They are
  // overwritten from the start for the next atom, so entries past its count may be left over from
  // an earlier one.
  std::vector<vec3<float>>& n_xyz;
  std::vector<vec3<float>>& n_sigma;
  std::vector<vec3<float>>& n_shift;
};

// One neighbour found: the atom k under operator j and lattice shift tn,
// at x1, with its distance and standard deviation.
struct neighbour_hit {
  int32_t k;
  int32_t j;
  // The lattice part alone; the operator's own translation is not in it and is added where a
  // restraint is written.
  vec3<float> tn;
  vec3<float> x1;
  float dd;
  float sdd;
};

// lun is dereferenced without a test, so this may be called only when listing is true.
void write_distance_heading(const sigma_run& c, const std::string& nam, const vec3<float>& xo) {
  rec r;
  r.slash().slash().a(hyphens67).slash().a("    Distances less than").f(c.dmax, 8, 4)
      .a("  to atom: ").a(nam);
  for (float v : xo) r.f(v, 8, 4);
  r.slash().a(hyphens67).slash().slash().slash().slash().slash()
      .a(" Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.")
      .slash().slash();
  kvx_base::write_lines(*c.lun, r.lines());
}

// Stores neighbour lk of atom i and writes its listing line, restraint and
// CIF row.
void record_neighbour(sigma_run& c, int32_t i, int32_t lk, const neighbour_hit& h,
                      const kvx_atom_typedef::atom_record& ai,
                      const kvx_atom_typedef::atom_record& ak, const std::string& nam,
                      const std::string& nam1) {
  // The results go into the shared coord_info, which must already have been sized by
  // allocate_coordination_type. The numbers i, lk, k and j count from one; one is taken off only
  // for indexing.
  coordination_record& t = coord_info;
  const int32_t k = h.k, j = h.j;
  const vec3<float>& tn = h.tn;
  const vec3<float>& x1 = h.x1;
  const float dd = h.dd, sdd = h.sdd;
  t.neighbour_index(lk - 1, i - 1) = k;
  t.neighbour_op(lk - 1, i - 1) = j;
  t.neighbour_distance(lk - 1, i - 1) = dd;
  t.neighbour_sigma(lk - 1, i - 1) = sdd;
  // The shifts of all atoms lie in one row of columns, max_coor to an atom. With max_coor = 12,
  // neighbour 2 of atom 3 is in column 2 * 12 + 2 - 1 = 25.
  for (int l = 0; l < 3; ++l)
    t.neighbour_translation(l, (i - 1) * t.max_coor + lk - 1) = tn[l];
  // collect_neighbours runs its own loops instead of run_translations, so the accepted position
  // has to be added by hand. Without it the repeat test would let the same position through again
  // under another operator.
  c.s.taken.push_back(x1);
  c.n_xyz[lk - 1] = x1;
  c.n_sigma[lk - 1] = ak.x_std;
  c.n_shift[lk - 1] = tn;
  if (c.listing) {
    std::string transla(40, ' ');
    kvx_string_utilities::frac_trans_1dig(tn, transla);
    rec r;
    r.a(" ").i(i, 4).i(k, 4).i(j, 4).a("  (").a(nam).a(")-(").a(nam1).a("):")
        .a(std_text(dd, sdd), 12);
    for (float v : x1) r.f(v, 8, 4);
    // The operator's symbol is left blank when the symbol table is shorter than the operator list.
    r.a("  " + transla).t(85).a(j <= static_cast<int32_t>(c.spg.symop_symb.size())
                                    ? kvx_base::trimmed(c.spg.symop_symb[j - 1])
                                    : std::string());
    kvx_base::write_lines(*c.lun, r.lines());
  }
  if (c.lun_restraints) {
    // The restraint gets the full translation: the lattice shift plus the operator's own part.
    const vec3<float>& tr = c.spg.symop[j - 1].tr;
    c.restraints.distance(ai.label, ak.label, c.itnum[j - 1],
                          {tn[0] + tr[0], tn[1] + tr[1], tn[2] + tr[2]}, dd, sdd,
                          symm_code(j, tn));
  }
  if (c.lun_cif) c.cif.bond(ai.label, ak.label, dd, sdd, j, tn);
}

// The neighbours of atom i within dmax; false when they overflow max_coor.
bool collect_neighbours(sigma_run& c, int32_t i, const std::string& nam, int32_t& lk) {
  const kvx_atom_typedef::atom_record& ai = c.atoms.atoms[i - 1];
  const vec3<float> xo = ai.x, so = ai.x_std;
  lk = 0;
  // The break further down leaves only the innermost loop; every outer loop tests this flag to
  // stop as well.
  bool fits = true;
  for (int32_t k = 1; k <= c.natoms && fits; ++k) {
    const kvx_atom_typedef::atom_record& ak = c.atoms.atoms[k - 1];
    const std::string nam1 = display_name(ak.label);
    const vec3<float> ss = ak.x_std;
    // The list of positions taken starts afresh, with the centre alone, for each atom k. Images
    // are therefore compared only with others of the same atom, and two different atoms sharing
    // one site are both listed. The centre entry keeps atom i from being its own neighbour at
    // distance zero.
    c.s.restart();
    for (int32_t j = 1; j <= c.nops && fits; ++j) {
      const vec3<float> xx = kvx_crystallographic_symmetry::applyso(c.spg.symop[j - 1], ak.x);
      std::array<int32_t, 3> lo{}, hi{};
      // The window centres on the shift that brings the image into the cell of the centre. With xo
      // = 0.1, xx = 1.2 and n = 2 on an axis, that shift is -1 and the loop runs from -3 to 1. An
      // image that cannot be shifted so is passed over.
      if (!c.s.window(xx, lo, hi)) continue;
      for (int32_t i1 = lo[0]; i1 <= hi[0] && fits; ++i1)
        for (int32_t i2 = lo[1]; i2 <= hi[1] && fits; ++i2)
          for (int32_t i3 = lo[2]; i3 <= hi[2] && fits; ++i3) {
            const vec3<float> tn{static_cast<float>(i1), static_cast<float>(i2),
                                 static_cast<float>(i3)};
            const vec3<float> x1{xx[0] + tn[0], xx[1] + tn[1], xx[2] + tn[2]};
            // The plane and repeat tests need only a few operations for most candidates, so they
            // come before propagate with its root and derivative sums.
            if (!c.s.passes(x1)) continue;
            float dd = 0.0f, sdd = 0.0f;
            propagate(c.cell, c.derm, xo, x1, so, ss, dd, sdd);
            // The comparison is written so that a distance that is not a number fails it and is
            // passed over.
            if (!(dd >= 0.001f && dd <= c.dmax)) continue;
            // The count goes up before the test, so nothing is stored past the end: with max_coor
            // = 12 the thirteenth hit clears the flag and twelve stay recorded.
            if (++lk > c.max_coor) {
              fits = false;
              break;
            }
            record_neighbour(c, i, lk, neighbour_hit{k, j, tn, x1, dd, sdd}, ai, ak, nam, nam1);
          }
    }
  }
  return fits;
}

// The three angles of the triangle of atom i with its neighbours jj and kk.
void angle_triplet(sigma_run& c, int32_t i, const std::string& nam, int32_t jj, int32_t kk,
                   float d1, float s1, const std::string& nam1) {
  coordination_record& t = coord_info;
  const kvx_atom_typedef::atom_record& ai = c.atoms.atoms[i - 1];
  const float d2 = t.neighbour_distance(kk - 1, i - 1);
  if (d2 < 0.001f || d2 > c.dangl) return;
  const float s2 = t.neighbour_sigma(kk - 1, i - 1);
  const std::string nam2 =
      display_name(c.atoms.atoms[t.neighbour_index(kk - 1, i - 1) - 1].label);
  float d3 = 0.0f, s3 = 0.0f;
  // The third side runs between the two neighbours, from the positions and errors kept by
  // record_neighbour. It is not limited by dmax or dangl.
  propagate(c.cell, c.derm, c.n_xyz[jj - 1], c.n_xyz[kk - 1], c.n_sigma[jj - 1],
            c.n_sigma[kk - 1], d3, s3);
  // d3 is a divisor in the second angle and in two of the deviations below, so two neighbours on
  // the same spot form no triangle.
  if (d3 < 1.0e-4f) return;
  // The cosine rule, divided through by the two adjacent sides. ang1 is at atom i, ang2 at
  // neighbour kk and ang3 at neighbour jj. For d1 = d2 = 2 and d3 = 2.828 the first cosine is 0.5
  // * (1 + 1 - 2) = 0, giving 90 degrees, and the others come to 45 each.
  const float ang1 = kvx_math_general::acosd_sp(0.5f * (d1 / d2 + d2 / d1 - d3 * d3 / d1 / d2));
  const float ang2 = kvx_math_general::acosd_sp(0.5f * (d3 / d2 + d2 / d3 - d1 * d1 / d3 / d2));
  // Taken from the angle sum, so the three always add up to 180 degrees apart from rounding.
  const float ang3 = 180.0f - ang1 - ang2;
  // Each line has the same pattern: the error of the opposite side times that side over the
  // product of the adjacent ones, then the relative errors of the adjacent sides. With sides 2, 2
  // and 2.828 and all errors 0.01, the terms for ang1 are 0.0071, 0.005 and 0.005, which make 0.01
  // rad or 0.57 degrees.
  const float sa1 = angle_sigma(s3 * d3 / d1 / d2, s1 / d1, s2 / d2);
  const float sa2 = angle_sigma(s1 * d1 / d2 / d3, s3 / d3, s2 / d2);
  const float sa3 = angle_sigma(s2 * d2 / d1 / d3, s1 / d1, s3 / d3);
  if (c.listing) {
    rec r;
    // Atm-2 is the central atom, so d12 and d23 are its two distances and d13 is the side between
    // the neighbours.
    r.slash().a("     Atm-1   Atm-2   Atm-3           ")
        .a(fit(" d12 =" + std_text(d1, s1), 21))
        .a(fit("  d23 =" + std_text(d2, s2), 21))
        .a(fit("   d13 =" + std_text(d3, s3), 21));
    r.slash().a("    (").a(nam1).a(")-(").a(nam).a(")-(").a(nam2).a("):")
        .a(std_text(ang1, sa1), 12);
    r.slash().a("    (").a(nam).a(")-(").a(nam2).a(")-(").a(nam1).a("):")
        .a(std_text(ang2, sa2), 12);
    r.slash().a("    (").a(nam).a(")-(").a(nam1).a(")-(").a(nam2).a("):")
        .a(std_text(ang3, sa3), 12);
    r.slash().a("         (").a(nam1).a(") :");
    for (float v : c.n_xyz[jj - 1]) r.f(v, 9, 5);
    r.a("  (").a(nam2).a(") :");
    for (float v : c.n_xyz[kk - 1]) r.f(v, 9, 5);
    kvx_base::write_lines(*c.lun, r.lines());
  }
  const int32_t oj = t.neighbour_op(jj - 1, i - 1), ok = t.neighbour_op(kk - 1, i - 1);
  const vec3<float>& tj = c.n_shift[jj - 1];
  const vec3<float>& tk = c.n_shift[kk - 1];
  if (c.lun_restraints) {
    const vec3<float>& ra = c.spg.symop[oj - 1].tr;
    const vec3<float>& rb = c.spg.symop[ok - 1].tr;
    c.restraints.angle(ai.label, nam1, nam2, c.itnum[oj - 1], c.itnum[ok - 1],
                       {tj[0] + ra[0], tj[1] + ra[1], tj[2] + ra[2]},
                       {tk[0] + rb[0], tk[1] + rb[1], tk[2] + rb[2]}, ang2, sa2, ang3, sa3,
                       symm_code(oj, tj), symm_code(ok, tk));
  }
  // The CIF row carries the angle at the central atom only, with the operator and lattice shift of
  // each neighbour.
  if (c.lun_cif) c.cif.angle(nam, nam1, nam2, ang1, sa1, oj, tj, ok, tk);
}

// The angles around atom i between its lk neighbours within dangl.
void list_angles(sigma_run& c, int32_t i, const std::string& nam, int32_t lk) {
  coordination_record& t = coord_info;
  const kvx_atom_typedef::atom_record& ai = c.atoms.atoms[i - 1];
  if (c.lun_restraints) c.restraints.angle_heading(ai.label);
  if (c.listing) {
    rec r;
    r.slash().slash().a(hyphens55).slash().a("   -  Angles around atom: ").a(nam);
    for (float v : ai.x) r.f(v, 8, 4);
    r.slash().a(hyphens55).slash();
    kvx_base::write_lines(*c.lun, r.lines());
  }
  // kk starts after jj, so each pair of neighbours is treated once: four neighbours within dangl
  // give six triangles.
  for (int32_t jj = 1; jj <= lk; ++jj) {
    const float d1 = t.neighbour_distance(jj - 1, i - 1);
    if (d1 < 0.001f || d1 > c.dangl) continue;
    const float s1 = t.neighbour_sigma(jj - 1, i - 1);
    const std::string nam1 =
        display_name(c.atoms.atoms[t.neighbour_index(jj - 1, i - 1) - 1].label);
    for (int32_t kk = jj + 1; kk <= lk; ++kk) angle_triplet(c, i, nam, jj, kk, d1, s1, nam1);
  }
}

}  // namespace

// The steps depend on their order: the search ranges are checked, coord_info is sized, the cell
// derivatives are formed and the output files are started before the first atom is handled. For
// each atom the distances come first, because the angles are built from the neighbours just
// stored. A failure returns early with the error state set; otherwise the results also remain in
// coord_info.
void calc_dist_angle_sigma(float dmax, float dangl, const crystal_cell_record& cell,
                           const spacegroup_record& spg, const atom_list_record& atoms,
                           std::optional<int32_t> lun, std::optional<int32_t> lun_restraints,
                           std::optional<int32_t> lun_cif,
                           std::optional<std::string_view> restraint_file) {
  // err_geom is tested after the allocation below, so an error left by an earlier call must not
  // still be standing.
  init_err_geom();
  detail::around s;
  // No space group is handed over, so the window is not widened for centring vectors;
  // collect_neighbours goes through the operators itself.
  s.setup(dmax, cell);
  if (!detail::search_ranges(dmax, cell, s.n)) return;  // nothing sized or written
  int32_t max_coor = 0;
  allocate_coordination_type(atoms, spg.multip, dmax, max_coor);
  if (err_geom) return;
  const bool listing = lun && *lun > 0;
  // The derivatives depend on the cell alone and serve every distance of the run. The cell's own
  // cart_type is passed so that they belong to the same Cartesian setting as its matrix.
  deriv_orth_cell_array derm{};
  kvx_crystal_metrics::get_deriv_orth_cell(cell, derm, cell.cart_type);

  // The smaller of the two numbers keeps symop[j - 1] inside the list.
  const int32_t nops = std::min<int32_t>(spg.multip, static_cast<int32_t>(spg.symop.size()));
  detail::restraint_file_writer restraints;
  std::vector<int32_t> itnum(static_cast<size_t>(std::max(nops, 0)), 0);
  if (lun_restraints) {
    const std::string name = restraint_file ? kvx_base::trimmed(*restraint_file)
                                            : std::string("KVX_Restraints.zqrf");
    if (!restraints.open(*lun_restraints, name)) return;
    for (int32_t j = 1; j <= nops; ++j) {
      // The rotation is looked up among entries 25 to 36 for a hexagonal group and 1 to 24
      // otherwise. This is done once per operator here, not for each restraint written.
      if (spg.hexa) {
        kvx_crystallographic_symmetry::searchop(spg.symop[j - 1].rot, 25, 36, itnum[j - 1]);
      } else {
        kvx_crystallographic_symmetry::searchop(spg.symop[j - 1].rot, 1, 24, itnum[j - 1]);
      }
    }
  }
  detail::cif_loops_writer cif;
  if (lun_cif) cif.cell_block(*lun_cif, spg);

  coordination_record& t = coord_info;
  const int32_t natoms = std::min<int32_t>(std::max<int32_t>(atoms.atom_count, 0),
                                           static_cast<int32_t>(atoms.atoms.size()));
  const size_t cap = static_cast<size_t>(std::max(max_coor, 0));
  std::vector<vec3<float>> n_xyz(cap), n_sigma(cap), n_shift(cap);
  // One place more than the neighbours, for the centre that restart puts in first.
  s.taken.reserve(cap + 1);
  sigma_run c{dmax,     dangl, cell,        spg,   atoms, lun,   lun_restraints,
              lun_cif,  listing, max_coor,  nops,  natoms, derm, s,
              restraints, cif,  itnum,      n_xyz, n_sigma, n_shift};

  for (int32_t i = 1; i <= natoms; ++i) {
    const kvx_atom_typedef::atom_record& ai = atoms.atoms[i - 1];
    const std::string nam = display_name(ai.label);
    // The centre has to be set before collect_neighbours, as both the window and restart read it.
    s.xo = ai.x;
    if (listing) write_distance_heading(c, nam, ai.x);
    int32_t lk = 0;
    if (!collect_neighbours(c, i, nam, lk)) {
      kvx_base::set_error(err_geom, err_geom_mess, " => Too many distances around atom: " + nam);
      return;  // the restraint file is closed as it stands
    }
    // Set only when all neighbours fitted; an atom with none within dmax gets 0.
    t.neighbour_count[i - 1] = lk;

    // A dangl of 0.001 or less asks for distances only.
    if (dangl <= 0.001f) continue;
    list_angles(c, i, nam, lk);
  }
  if (lun_restraints) restraints.finish();
  if (lun_cif) cif.finish();
}

}  // namespace kvx_geometry_calc
