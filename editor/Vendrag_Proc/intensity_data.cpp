// Page 103, Intensity Data.
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;

void write_dialog_intensitydata() {
  kit::WDialogSelect(dlg_intensity);
  if (vp::ipow == 0) kit::WDialogPutRadioButton(1075);
  if (vp::ipow == 1) kit::WDialogPutRadioButton(1076);
  if (vp::ihkl == 0 || vp::ihkl == 1) kit::WDialogPutOption(1010, vp::ihkl + 1);
  if (vp::ifform >= 0 && vp::ifform <= 2) kit::WDialogPutOption(1014, vp::ifform + 1);
  kit::WDialogPutReal(1074, vp::facdf);
  if (vp::isk == 0) {
    kit::WDialogPutCheckBox(1054, 0);
    kit::WDialogFieldState(1082, state_on);
    kit::WDialogPutReal(1082, vp::sk);
  } else if (vp::isk == 1) {
    kit::WDialogPutCheckBox(1054, 1);
    kit::WDialogFieldState(1082, state_off);
  }
  if (vp::ibo == 0) {
    kit::WDialogPutCheckBox(1055, 0);
    kit::WDialogFieldState(1058, state_off);
    kit::WDialogFieldState(1056, state_on);
    kit::WDialogPutReal(1056, vp::bo);
  } else if (vp::ibo == 1) {
    kit::WDialogPutCheckBox(1055, 1);
    kit::WDialogFieldState(1058, state_on);
    kit::WDialogPutInteger(1058, vp::nshell);
    kit::WDialogFieldState(1056, state_off);
  }
}

void read_dialog_intensitydata() {
  kit::WDialogSelect(dlg_intensity);
  int v = 1;
  kit::WDialogGetRadioButton(1075, v);
  vp::ipow = v - 1;
  kit::WDialogGetMenu(1010, v);
  vp::ihkl = v - 1;
  kit::WDialogGetMenu(1014, v);
  vp::ifform = v - 1;
  kit::WDialogGetReal(1074, vp::facdf);
  kit::WDialogGetCheckBox(1054, v);
  vp::isk = v;
  if (vp::isk == 0) kit::WDialogGetReal(1082, vp::sk);
  kit::WDialogGetCheckBox(1055, v);
  vp::ibo = v;
  if (vp::ibo == 0) {
    kit::WDialogGetReal(1056, vp::bo);
  } else {
    kit::WDialogGetInteger(1058, v);
    vp::nshell = v;
  }
}

}  // namespace vendrag_procedures
