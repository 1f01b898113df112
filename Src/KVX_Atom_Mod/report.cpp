// The atom-list report, with the conversions and the principal-axes
// analysis of anisotropic displacement tensors.
#include <algorithm>
#include <cmath>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Math_3D.h"

namespace kvx_atom_typedef {

namespace {

using kvx_base::rec;
using kvx_crystal_metrics::tensor6;
namespace km = kvx_crystal_metrics;

constexpr double pi = 3.141592653589793;

void line(int lun, const std::string& s) { kvx_base::write_line(lun, s); }

void tensor_line(int lun, std::string_view label, std::string_view kind, const tensor6& t) {
  rec r;
  // The label is laid down 20 wide from column 5, then the kind is written over it from column 16,
  // so only its first 11 characters survive. With an empty label the columns before the kind stay
  // blank, which marks a converted form of the tensor above.
  if (!label.empty()) r.t(5).a(kvx_base::fit(label, 20));
  r.t(16).a(kvx_base::fit(kind, 4)).t(20);
  for (float v : t) r.f(v, 12, 6);
  line(lun, r.str());
}

// Principal axes of the tensor given in its beta form.
void eigen_analysis(int lun, const tensor6& beta, const crystal_cell_record& cell) {
  tensor6 us{};
  // Inverts beta = 2 pi^2 U without dividing by cell lengths: a beta of 0.02 gives about 0.00101.
  // The result still refers to fractional coordinates, and the lengths enter through the cell
  // matrix below.
  for (int i = 0; i < 6; ++i) us[i] = static_cast<float>(beta[i] * 0.5 / pi / pi);
  const mat3<float> u = {{{us[0], us[3], us[4]}, {us[3], us[1], us[5]}, {us[4], us[5], us[2]}}};
  const mat3<float>& m = cell.Cr_Orth_cel;
  // Forms uc = M u M^T in two products, which takes the tensor to orthogonal axes. It stays
  // symmetric, and its eigenvalues are then mean-square displacements along perpendicular
  // directions.
  mat3<float> mu{}, uc{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) mu[i][j] = m[i][0] * u[0][j] + m[i][1] * u[1][j] + m[i][2] * u[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      uc[i][j] = mu[i][0] * m[j][0] + mu[i][1] * m[j][1] + mu[i][2] * m[j][2];
  vec3<float> val{};
  mat3<float> vec{};
  kvx_math_3d::matrix_diageigen(uc, val, vec);

  line(lun,
       "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S "
       "(Angstroms)");
  for (int i = 0; i < 3; ++i) {
    rec r;
    r.t(16).f(val[i], 10, 5);
    // A negative eigenvalue has no real square root, so the row carries the warning where the
    // R.M.S. value would stand. Zero passes as valid and gives an R.M.S. of 0.
    const bool neg = val[i] < 0.0f;
    r.a(neg ? "          --- " : "          ---(");
    // Eigenvector i is column i of vec, hence the row index runs here.
    for (int k = 0; k < 3; ++k) r.x(1).f(vec[k][i], 10, 5);
    if (neg)
      r.a("   -> Matrix U non-positive definite!");
    else
      r.a(")").f(std::sqrt(val[i]), 14, 5);
    line(lun, r.str());
  }
  // The trace does not change under rotation, so the mean of the eigenvalues equals a third of the
  // trace of uc. Bequiv is 8 pi^2 times it: 0.01 gives about 0.79.
  const float ueq = (val[0] + val[1] + val[2]) / 3.0f;
  const float beq = ueq * 8.0f * static_cast<float>(pi * pi);
  line(lun, rec().a("               Isotropic temperature factor Uequiv(A**2): ").f(ueq, 8, 4).str());
  line(lun, rec().a("               Isotropic temperature factor Bequiv(A**2): ").f(beq, 8, 4).str());
  line(lun, "");
}

}  // namespace

// Writes one row per atom, then a second table with tensors if some atom is anisotropic. A level
// other than 0 or 1 drops the headings and rows of the first table but not the second. Without a
// cell, conversions that need its metric and the principal-axes analysis are left out.
void write_atom_list(const atom_list_record& ats, int level, int lun,
                     const crystal_cell_record* cell) {
  if (ats.atom_count == 0) {
    line(lun, "");
    line(lun, "  => No atoms provided!");
    line(lun, "");
    return;
  }
  line(lun, "");
  line(lun, "        Atoms information:");
  line(lun, "        ------------------");
  line(lun, "");
  if (level == 0) {
    line(lun, rec().t(5)
                  .a("Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult")
                  .str());
    line(lun, rec().t(5).a(std::string(75, '=')).str());
  } else if (level == 1) {
    line(lun, rec().t(5)
                  .a("Atom      Chem        x/a       y/b       z/c       Biso      Occ     "
                     "Moment    Charge   Active   Mult")
                  .str());
    line(lun, rec().t(5).a(std::string(102, '=')).str());
  }

  // A released list keeps its count: only the atoms held are reported.
  const size_t n =
      std::min(ats.atoms.size(), static_cast<size_t>(std::max<int32_t>(ats.atom_count, 0)));
  bool aniso = false;
  for (size_t i = 0; i < n; ++i) {
    const atom_record& a = ats.atoms[i];
    if (level == 0 || level == 1) {
      rec r;
      r.t(5).a(kvx_base::fit(a.label, 20)).t(16).a(kvx_base::fit(a.chem_symbol, 2)).t(21);
      r.f(a.x[0], 10, 4).f(a.x[1], 10, 4).f(a.x[2], 10, 4).f(a.biso, 10, 4).f(a.occ, 10, 4);
      if (level == 1) {
        r.f(a.moment, 10, 4).f(a.charge, 10, 4);
        // The flag stands in column 96, a minus marking an inactive atom. The multiplicity then
        // fills columns 97 to 105, whatever the flag.
        r.t(96).a(a.active ? " " : "-").t(97);
      }
      r.i(a.mult, 9);
      // info is a text of 40 characters: a longer value shows its first 40.
      const std::string info = kvx_base::trimmed(kvx_base::fit(a.info, 40));
      if (!info.empty()) r.a("  ").a(info);
      line(lun, r.str());
    }
    if (kvx_base::fit(a.th_type, 5) == "aniso") aniso = true;
  }
  if (!aniso) return;

  line(lun, "");
  line(lun, "");
  line(lun, rec().t(5)
                .a("Atom       Type      T_11        T_22        T_33        T_12        T_13"
                   "        T_23")
                .str());
  line(lun, rec().t(5).a(std::string(85, '=')).str());
  for (size_t i = 0; i < n; ++i) {
    const atom_record& a = ats.atoms[i];
    if (kvx_base::fit(a.th_type, 5) != "aniso") continue;
    const std::string ut = kvx_base::fit(a.u_type, 4);
    tensor6 beta{};
    // The comparison is case-sensitive and takes the lower-case forms, while the converted lines
    // print "U_ij", "B_ij" and "Beta".
    if (ut == "beta") {
      tensor_line(lun, a.label, a.u_type, a.u);
      if (cell) {
        tensor_line(lun, "", "U_ij", km::convert_betas_u(a.u, *cell));
        tensor_line(lun, "", "B_ij", km::convert_betas_b(a.u, *cell));
        beta = a.u;
      }
    } else if (ut == "u_ij") {
      tensor_line(lun, a.label, a.u_type, a.u);
      // U and B differ only by a constant factor, so this conversion needs no cell, unlike those
      // to or from beta.
      tensor_line(lun, "", "B_ij", km::convert_u_b(a.u));
      if (cell) {
        beta = km::convert_u_betas(a.u, *cell);
        tensor_line(lun, "", "Beta", beta);
      }
    } else if (ut == "b_ij") {
      tensor_line(lun, a.label, a.u_type, a.u);
      tensor_line(lun, "", "U_ij", km::convert_b_u(a.u));
      if (cell) {
        beta = km::convert_b_betas(a.u, *cell);
        tensor_line(lun, "", "Beta", beta);
      }
    } else {
      continue;  // no known convention: no tensor lines, no analysis
    }
    // Each branch above has filled beta when a cell is given, so the analysis starts from one
    // convention whatever the atom's own.
    if (cell) eigen_analysis(lun, beta, *cell);
  }
}

}  // namespace kvx_atom_typedef
