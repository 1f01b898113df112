// Page 104, Known Information: the known atoms (MODEL) or the known phases
// (FIXED) in its grid.
#include <string>

#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/known_information_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;
namespace known_information = vendrag_ids::known_information;

namespace detail {

// Field states for the KARLE check box, the block shown and its count.
void known_states(bool checked, bool atoms, int count) {
  const int s = checked ? state_on : state_off;
  kit::WDialogFieldState(known_information::atoms, s);
  kit::WDialogFieldState(known_information::phases, s);
  kit::WDialogFieldState(known_information::count, s);
  kit::WDialogFieldState(known_information::grid, checked && count > 0 ? state_on : state_off);
  if (atoms) {
    kit::WDialogFieldState(known_information::dsmsk_label, state_hidden);
    kit::WDialogFieldState(known_information::dsmsk, state_hidden);
  } else {
    kit::WDialogFieldState(known_information::dsmsk_label, state_on);
    kit::WDialogFieldState(known_information::dsmsk, checked ? state_on : state_off);
  }
}

// Labels of the block shown.
void known_labels(bool atoms) {
  kit::WDialogPutString(known_information::count_label,
                        atoms ? "Number of Atoms:" : "Number of Phases:");
  kit::WDialogPutString(known_information::heading, atoms ? atom_heading : phase_heading);
}

// Count, grid rows and row texts of one block, rows beyond the count
// emptied; the phases with their lowest d-spacing.
void fill_known_block(bool atoms) {
  const int n = std::min(std::max(atoms ? vp::n_model : vp::n_mask, 0), 100);
  kit::WDialogPutRadioButton(atoms ? known_information::atoms : known_information::phases);
  known_labels(atoms);
  kit::WDialogPutInteger(known_information::count, atoms ? vp::n_model : vp::n_mask);
  grid_rows_for(n);
  for (int i = 1; i <= n; ++i)
    kit::WGridPutCellString(known_information::grid, 1, i,
                            atoms ? model_row_text(i) : mask_row_text(i));
  for (int i = n + 1; i <= 100; ++i) kit::WGridPutCellString(known_information::grid, 1, i, "");
  if (!atoms) kit::WDialogPutReal(known_information::dsmsk, vp::dsmsk);
}

}  // namespace detail

void write_dialog_knowninformation() {
  kit::WDialogSelect(known_information::dialog);
  const bool checked = vp::karle == 1;
  kit::WDialogPutCheckBox(known_information::karle, checked ? 1 : 0);
  // Known atoms win when both blocks are held; with neither, an empty
  // block of atoms.
  const bool atoms = vp::n_model > 0 || vp::n_mask <= 0;
  fill_known_block(atoms);
  known_states(checked, atoms, atoms ? vp::n_model : vp::n_mask);
}

void read_dialog_knowninformation() {
  kit::WDialogSelect(known_information::dialog);
  int v = 0;
  kit::WDialogGetCheckBox(known_information::karle, v);
  vp::karle = v;
  if (vp::karle == 0) return;
  int position = 1;
  kit::WDialogGetRadioButton(known_information::atoms, position);
  int n = 0;
  kit::WDialogGetInteger(known_information::count, n);
  const bool atoms = position == 1;
  if (!read_grid_block(atoms, n, false)) return;
  if (!atoms) kit::WDialogGetReal(known_information::dsmsk, vp::dsmsk);
}

}  // namespace vendrag_procedures
