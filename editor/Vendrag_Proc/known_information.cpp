// Page 104, Known Information: the known atoms (MODEL) or the known phases
// (FIXED) in grid 1030.
#include <string>

#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;

namespace detail {

// Field states for the check box 1012, the block shown and its count.
void known_states(bool checked, bool atoms, int count) {
  const int s = checked ? state_on : state_off;
  kit::WDialogFieldState(1032, s);
  kit::WDialogFieldState(1033, s);
  kit::WDialogFieldState(1015, s);
  kit::WDialogFieldState(1030, checked && count > 0 ? state_on : state_off);
  if (atoms) {
    kit::WDialogFieldState(1071, state_hidden);
    kit::WDialogFieldState(1072, state_hidden);
  } else {
    kit::WDialogFieldState(1071, state_on);
    kit::WDialogFieldState(1072, checked ? state_on : state_off);
  }
}

// Labels of the block shown.
void known_labels(bool atoms) {
  kit::WDialogPutString(1073, atoms ? "Number of Atoms:" : "Number of Phases:");
  kit::WDialogPutString(1057, atoms ? atom_heading : phase_heading);
}

// Count, grid rows and row texts of one block, rows beyond the count
// emptied; the phases with their lowest d-spacing.
void fill_known_block(bool atoms) {
  const int n = std::min(std::max(atoms ? vp::n_model : vp::n_mask, 0), 100);
  kit::WDialogPutRadioButton(atoms ? 1032 : 1033);
  known_labels(atoms);
  kit::WDialogPutInteger(1015, atoms ? vp::n_model : vp::n_mask);
  grid_rows_for(n);
  for (int i = 1; i <= n; ++i)
    kit::WGridPutCellString(1030, 1, i, atoms ? model_row_text(i) : mask_row_text(i));
  for (int i = n + 1; i <= 100; ++i) kit::WGridPutCellString(1030, 1, i, "");
  if (!atoms) kit::WDialogPutReal(1072, vp::dsmsk);
}

}  // namespace detail

void write_dialog_knowninformation() {
  kit::WDialogSelect(dlg_known);
  const bool checked = vp::karle == 1;
  kit::WDialogPutCheckBox(1012, checked ? 1 : 0);
  // Known atoms win when both blocks are held; with neither, an empty
  // block of atoms.
  const bool atoms = vp::n_model > 0 || vp::n_mask <= 0;
  fill_known_block(atoms);
  known_states(checked, atoms, atoms ? vp::n_model : vp::n_mask);
}

void read_dialog_knowninformation() {
  kit::WDialogSelect(dlg_known);
  int v = 0;
  kit::WDialogGetCheckBox(1012, v);
  vp::karle = v;
  if (vp::karle == 0) return;
  int position = 1;
  kit::WDialogGetRadioButton(1032, position);
  int n = 0;
  kit::WDialogGetInteger(1015, n);
  const bool atoms = position == 1;
  if (!read_grid_block(atoms, n, false)) return;
  if (!atoms) kit::WDialogGetReal(1072, vp::dsmsk);
}

}  // namespace vendrag_procedures
