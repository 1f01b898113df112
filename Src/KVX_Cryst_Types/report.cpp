// The cell report and the one-record cell save file.
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/records.h"
#include "KVX_Base/units.h"
#include "KVX_Cryst_Types.h"

namespace kvx_crystal_metrics {

namespace {

// Prints a cell record as a fixed-column text listing, and saves or restores it as one binary
// record. The listing only formats what the record holds: volumes, tensors and frame matrices are
// taken as stored, not recomputed from the cell edges. The load routine identifies fields by
// position alone, so its order must match the save routine's, and a field added to one has to be
// added at the same place in the other.
void line(int lun, const std::string& s) { kvx_base::write_line(lun, s); }

// Two matrices side by side, row i, each element F12.dl / F12.dr with six
// blanks between them.
std::string matrix_pair_row(const mat3<float>& l, int dl, const mat3<float>& r, int dr,
                            int i) {
  // Three fields of 12, the gap of 6 and three more fields of 12 give a row of 78 characters; the
  // headings in write_crystal_cell are spaced by hand to suit it.
  kvx_base::rec w;
  for (int j = 0; j < 3; ++j) w.f(l[i][j], 12, dl);
  w.x(6);
  for (int j = 0; j < 3; ++j) w.f(r[i][j], 12, dr);
  return w.str();
}

}  // namespace

void write_crystal_cell(const crystal_cell_record& celda, int lun) {
  using kvx_base::rec;
  line(lun, "");
  line(lun, "        Metric information:");
  line(lun, "        -------------------");
  line(lun, "");
  line(lun, " => Direct cell parameters:");
  line(lun, "");
  line(lun, rec()
                .a("         a = ").f(celda.cell[0], 12, 4)
                .a("      b = ").f(celda.cell[1], 12, 4)
                .a("      c = ").f(celda.cell[2], 12, 4)
                .str());
  line(lun, rec()
                .a("     alpha = ").f(celda.ang[0], 12, 3)
                .a("   beta = ").f(celda.ang[1], 12, 3)
                .a("  gamma = ").f(celda.ang[2], 12, 3)
                .str());
  line(lun, rec().a("                        Direct Cell Volume = ").f(celda.cell_vol, 12, 4).str());
  line(lun, "");
  line(lun, " => Reciprocal cell parameters:");
  line(lun, "");
  line(lun, rec()
                .a("         a*= ").f(celda.rcell[0], 12, 6)
                .a("      b*= ").f(celda.rcell[1], 12, 6)
                .a("      c*= ").f(celda.rcell[2], 12, 6)
                .str());
  line(lun, rec()
                .a("     alpha*= ").f(celda.rang[0], 12, 3)
                .a("   beta*= ").f(celda.rang[1], 12, 3)
                .a("  gamma*= ").f(celda.rang[2], 12, 3)
                .str());
  // Eight decimals, because this volume is small: 0.0005 printed with four would keep a single
  // significant digit.
  line(lun, rec().a("                    Reciprocal Cell Volume = ").f(celda.rcell_vol, 12, 8).str());
  line(lun, "");
  line(lun, " => Direct and Reciprocal Metric Tensors:");
  line(lun, "");
  line(lun, "                   GD                                       GR");
  for (int i = 0; i < 3; ++i) line(lun, matrix_pair_row(celda.GD, 4, celda.GR, 6, i));
  line(lun, "");
  // Only 'A' or 'a' selects the first text; every other code, a blank included, is reported as the
  // z // c frame.
  if (celda.cart_type == 'A' || celda.cart_type == 'a')
    line(lun, " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
  else
    line(lun, " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
  line(lun, "");
  line(lun, "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
  line(lun, "              Cr_Orth_cel                               Orth_Cr_cel  ");
  for (int i = 0; i < 3; ++i)
    line(lun, matrix_pair_row(celda.Cr_Orth_cel, 4, celda.Orth_Cr_cel, 6, i));
  line(lun, "");
  line(lun, "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
  line(lun, "                BL_M                                      BL_Minv  ");
  // The decimals are swapped relative to the pairs above: here the left matrix holds the small
  // reciprocal-space values and gets six.
  for (int i = 0; i < 3; ++i) line(lun, matrix_pair_row(celda.BL_M, 6, celda.BL_Minv, 4, i));
}

void write_bin_crystal_cell(const crystal_cell_record& celda, int lun) {
  kvx_base::rec_writer w;
  w.put_r(celda.cell).put_r(celda.ang).put_r(celda.cell_std).put_r(celda.ang_std);
  w.put_r(celda.rcell).put_r(celda.rang);
  w.put_r(celda.GD).put_r(celda.GR).put_r(celda.Cr_Orth_cel).put_r(celda.Orth_Cr_cel);
  w.put_r(celda.BL_M).put_r(celda.BL_Minv);
  w.put_r(celda.cell_vol).put_r(celda.rcell_vol);
  // The frame code closes the record as a one-character text, after all the reals.
  w.put_text(std::string(1, celda.cart_type), 1);
  w.write(lun);
}

void read_bin_crystal_cell(crystal_cell_record& celda, int lun, bool& ok) {
  ok = true;
  kvx_base::rec_reader r;
  if (r.read(lun) != kvx_base::rec_status::ok) {
    // Nothing has been assigned yet, so celda keeps its old contents when no record could be read.
    ok = false;
    return;
  }
  // Element by element, so that a short record fills exactly what it holds.
  auto vec = [&](vec3<float>& v) {
    for (float& x : v)
      if (!r.get_r(x)) return false;
    return true;
  };
  auto mat = [&](mat3<float>& m) {
    // The column index runs in the outer loop: elements are taken as m[0][0], m[1][0], m[2][0],
    // then m[0][1]. Swapping the loops would transpose the matrices that are not symmetric.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (!r.get_r(m[i][j])) return false;
    return true;
  };
  std::string t;
  // The && chain stops at the first element that is missing. Fields before it already hold new
  // values and later ones keep their old ones, so a caller that gets ok false may have a mixed
  // record.
  ok = vec(celda.cell) && vec(celda.ang) && vec(celda.cell_std) && vec(celda.ang_std) &&
       vec(celda.rcell) && vec(celda.rang) && mat(celda.GD) && mat(celda.GR) &&
       mat(celda.Cr_Orth_cel) && mat(celda.Orth_Cr_cel) && mat(celda.BL_M) &&
       mat(celda.BL_Minv) && r.get_r(celda.cell_vol) && r.get_r(celda.rcell_vol) &&
       r.get_text(t, 1);
  if (ok) celda.cart_type = t.empty() ? ' ' : t[0];
}

}  // namespace kvx_crystal_metrics
