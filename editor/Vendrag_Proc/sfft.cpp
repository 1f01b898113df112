// Page 109, S-FFT: the peak-search fields exist for powder data only.
#include <array>

#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;

namespace {

constexpr std::array<int, 8> powder_fields = {1027, 1085, 1084, 1062, 1065, 1086, 1089, 1090};

}  // namespace

void write_dialog_sfft() {
  const bool powder = powder_selected();
  kit::WDialogSelect(dlg_sfft);
  kit::WDialogPutInteger(1063, vp::nset);
  kit::WDialogPutReal(1061, vp::cctlv);
  kit::WDialogPutReal(1064, vp::binit);
  kit::WDialogPutReal(1059, vp::elim);
  kit::WDialogPutReal(1060, vp::dsdm);
  kit::WDialogPutReal(1020, vp::eratio);
  kit::WDialogPutCheckBox(1070, vp::negpks);
  if (vp::negpks == 0) {
    kit::WDialogFieldState(1088, state_off);
    kit::WDialogFieldState(1087, state_off);
  } else {
    kit::WDialogFieldState(1088, state_on);
    kit::WDialogFieldState(1087, state_on);
    kit::WDialogPutReal(1087, vp::rotlv);
  }
  if (!powder) {
    for (int f : powder_fields) kit::WDialogFieldState(f, state_hidden);
    return;
  }
  for (int f : powder_fields) kit::WDialogFieldState(f, state_on);
  kit::WDialogPutInteger(1084, vp::ipicup);
  if (vp::irodm == 0) {
    kit::WDialogPutCheckBox(1086, 0);
    kit::WDialogFieldState(1089, state_off);
    kit::WDialogFieldState(1090, state_off);
  } else if (vp::irodm == 1) {
    kit::WDialogPutCheckBox(1086, 1);
    kit::WDialogFieldState(1089, state_on);
    kit::WDialogFieldState(1090, state_on);
    kit::WDialogPutReal(1089, vp::rocutl);
    kit::WDialogPutReal(1090, vp::rocuth);
  }
}

void read_dialog_sfft() {
  const bool powder = powder_selected();
  kit::WDialogSelect(dlg_sfft);
  int v = 0;
  kit::WDialogGetInteger(1063, v);
  vp::nset = v;
  kit::WDialogGetReal(1061, vp::cctlv);
  kit::WDialogGetReal(1064, vp::binit);
  kit::WDialogGetReal(1059, vp::elim);
  kit::WDialogGetReal(1060, vp::dsdm);
  kit::WDialogGetReal(1020, vp::eratio);
  kit::WDialogGetCheckBox(1070, v);
  vp::negpks = v;
  if (vp::negpks == 1) kit::WDialogGetReal(1087, vp::rotlv);
  if (!powder) return;
  kit::WDialogGetInteger(1084, v);
  vp::ipicup = v;
  kit::WDialogGetCheckBox(1086, v);
  vp::irodm = v;
  if (vp::irodm == 1) {
    kit::WDialogGetReal(1089, vp::rocutl);
    kit::WDialogGetReal(1090, vp::rocuth);
  }
}

}  // namespace vendrag_procedures
