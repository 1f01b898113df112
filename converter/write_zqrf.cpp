// Rigid-body blocks of a framed molecule: the molecule as one rigid body in
// spherical, Cartesian and Z-matrix internal coordinates, in the fixed
// columns of a QRF control file of the Rimelda refinement program.
#include <cstdint>
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "mol_param.h"

namespace mol_param {

namespace {

using kvx_base::rec;

enum class block_kind { spherical, cartesian, zmatrix };

const char* const comment_1 =
    "!Atom Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc";
const char* const comment_2_sc =
    "!  r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND";
const char* const comment_2_z =
    "!   dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND";

void write_rec(const rec& r) {
  for (const std::string& l : r.lines()) kvx_base::write_line(unit_out, l);
}

// A form holds the molecule's n atoms in the given kind, with every array
// the blocks read.
bool holds(const molecule_record& m, int32_t n, const char* kind) {
  const auto need = static_cast<size_t>(n);
  return n >= 1 && m.atom_count == n && m.coordinate_kind == kind && m.atom_label.size() >= need &&
         m.atom_symbol.size() >= need && m.atom_number.size() >= need &&
         m.coords.size() >= need && m.biso.size() >= need && m.occupancy.size() >= need &&
         m.connectivity.size() >= need;
}

// Index (0-based) in molf of the atom that is atom k (0-based) of the own
// form: the atom with the same file number, else the same place.
size_t paired(const molecule_record& own, size_t k, int32_t n) {
  const int32_t num = own.atom_number[k];
  if (num >= 1 && num <= n) {
    for (size_t j = 0; j < static_cast<size_t>(n); ++j)
      if (molf.atom_number[j] == num) return j;
  }
  return k;
}

void write_block(const molecule_record& own, block_kind kind, int32_t n) {
  const bool zm = kind == block_kind::zmatrix;
  const char* title = kind == block_kind::spherical
                          ? " => Spherical internal coordinates r,the,phi"
                          : kind == block_kind::cartesian
                                ? " => Cartesian internal coordinates xc,yc,zc"
                                : " => Z-matrix type: distance - bond angle - torsion angle";
  write_rec(rec().slash().a(title).slash());
  kvx_base::write_line(unit_out, comment_1);
  kvx_base::write_line(unit_out, zm ? comment_2_z : comment_2_sc);

  const float p6 = zm ? 4.0f : 1.0f;
  const int kind_code = kind == block_kind::spherical ? 0 : kind == block_kind::cartesian ? 1 : 3;

  // Atom 1: position, B and Occ from the fractional form.
  {
    const size_t j = paired(own, 0, n);
    rec r;
    r.a(kvx_base::fit(own.atom_label[0], 4), 4).x(1).a(kvx_base::fit(own.atom_symbol[0], 4), 4).x(2);
    for (int c = 0; c < 3; ++c) r.f(molf.coords[j][c], 9, 5);
    r.f(molf.biso[j], 9, 5).f(molf.occupancy[j], 9, 5).f(p6, 9, 5);
    r.f(own.orientation[1], 9, 3).f(own.orientation[0], 9, 3).i(0, 3).slash();
    r.x(11);
    for (int c = 0; c < 8; ++c) r.f(0.0, 9, 2);
    r.slash().x(2).f(own.coords[0][0], 9, 5).f(own.coords[0][1], 9, 3).f(own.coords[0][2], 9, 3);
    for (int c = 0; c < 3; ++c) r.f(own.centre[c], 9, 5);
    r.f(own.orientation[2], 9, 3).f(0.0, 9, 3).i(1, 6).i(kind_code, 6).slash().x(2);
    for (int c = 0; c < 7; ++c) r.f(0.0, 9, 2);
    write_rec(r);
  }

  // Atoms 2 to N: position from the fractional form, B and Occ their own.
  for (size_t k = 1; k < static_cast<size_t>(n); ++k) {
    const size_t j = paired(own, k, n);
    rec r;
    r.a(kvx_base::fit(own.atom_label[k], 4), 4).x(1).a(kvx_base::fit(own.atom_symbol[k], 4), 4).x(2);
    for (int c = 0; c < 3; ++c) r.f(molf.coords[j][c], 9, 5);
    r.f(own.biso[k], 9, 5).f(own.occupancy[k], 9, 5);
    if (zm) {
      r.x(8);
      for (int c = 0; c < 3; ++c) r.i(own.connectivity[k][c], 4);
      r.x(7);
    } else {
      r.x(20).a(" 0 0 0 ");
    }
    r.i(0, 3).slash().x(11);
    for (int c = 0; c < 5; ++c) r.f(0.0, 9, 2);
    r.slash().x(2).f(own.coords[k][0], 9, 5).f(own.coords[k][1], 9, 3).f(own.coords[k][2], 9, 3);
    r.slash().x(2);
    for (int c = 0; c < 3; ++c) r.f(0.0, 9, 2);
    write_rec(r);
  }
}

}  // namespace

void write_zqrf(const int32_t& ierr) {
  // A block is written only when its own form and the fractional form both
  // hold the placed molecule's N atoms.
  const int32_t n = mol[static_cast<size_t>(imol - 1)].atom_count;
  if (!holds(molf, n, "F")) return;
  if (ierr != 2 && holds(moln, n, "S")) write_block(moln, block_kind::spherical, n);
  if (ierr != 3 && holds(molc, n, "C")) write_block(molc, block_kind::cartesian, n);
  if (ierr != 4 && holds(molz, n, "Z")) write_block(molz, block_kind::zmatrix, n);
}

}  // namespace mol_param
