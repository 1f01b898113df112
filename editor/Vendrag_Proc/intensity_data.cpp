// Page 103, Intensity Data.
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/intensity_data_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;
namespace intensity_data = vendrag_ids::intensity_data;

// Stored codes count from 0 but the kit's positions from 1, so ihkl 1 is shown as option 2. A code
// outside the tested range leaves its control unchanged.
void write_dialog_intensitydata() {
  kit::WDialogSelect(intensity_data::dialog);
  if (vp::ipow == 0) kit::WDialogPutRadioButton(intensity_data::single_crystal);
  if (vp::ipow == 1) kit::WDialogPutRadioButton(intensity_data::powder);
  if (vp::ihkl == 0 || vp::ihkl == 1) kit::WDialogPutOption(intensity_data::ihkl, vp::ihkl + 1);
  if (vp::ifform >= 0 && vp::ifform <= 2)
    kit::WDialogPutOption(intensity_data::ifform, vp::ifform + 1);
  kit::WDialogPutReal(intensity_data::facdf, vp::facdf);
  // With isk 0 the scale factor is given by hand and its field is open; with 1 the field is closed
  // and its text is not refreshed.
  if (vp::isk == 0) {
    kit::WDialogPutCheckBox(intensity_data::isk, 0);
    kit::WDialogFieldState(intensity_data::sk, state_on);
    kit::WDialogPutReal(intensity_data::sk, vp::sk);
  } else if (vp::isk == 1) {
    kit::WDialogPutCheckBox(intensity_data::isk, 1);
    kit::WDialogFieldState(intensity_data::sk, state_off);
  }
  // ibo chooses between a given B value (0) and the shells of the Wilson plot (1), so bo and
  // nshell are open in turn, not together.
  if (vp::ibo == 0) {
    kit::WDialogPutCheckBox(intensity_data::ibo, 0);
    kit::WDialogFieldState(intensity_data::nshell, state_off);
    kit::WDialogFieldState(intensity_data::bo, state_on);
    kit::WDialogPutReal(intensity_data::bo, vp::bo);
  } else if (vp::ibo == 1) {
    kit::WDialogPutCheckBox(intensity_data::ibo, 1);
    kit::WDialogFieldState(intensity_data::nshell, state_on);
    kit::WDialogPutInteger(intensity_data::nshell, vp::nshell);
    kit::WDialogFieldState(intensity_data::bo, state_off);
  }
}

// Takes the 1 off each position again and reads only the value fields that the two check boxes
// leave in use.
void read_dialog_intensitydata() {
  kit::WDialogSelect(intensity_data::dialog);
  int v = 1;
  // Asking for the first button gives the position within the group: 1 is single crystal (ipow 0),
  // 2 is powder (ipow 1).
  kit::WDialogGetRadioButton(intensity_data::single_crystal, v);
  vp::ipow = v - 1;
  kit::WDialogGetMenu(intensity_data::ihkl, v);
  vp::ihkl = v - 1;
  kit::WDialogGetMenu(intensity_data::ifform, v);
  vp::ifform = v - 1;
  kit::WDialogGetReal(intensity_data::facdf, vp::facdf);
  kit::WDialogGetCheckBox(intensity_data::isk, v);
  vp::isk = v;
  if (vp::isk == 0) kit::WDialogGetReal(intensity_data::sk, vp::sk);
  kit::WDialogGetCheckBox(intensity_data::ibo, v);
  vp::ibo = v;
  if (vp::ibo == 0) {
    kit::WDialogGetReal(intensity_data::bo, vp::bo);
  } else {
    kit::WDialogGetInteger(intensity_data::nshell, v);
    vp::nshell = v;
  }
}

}  // namespace vendrag_procedures
