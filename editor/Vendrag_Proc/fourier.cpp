// Page 105, Fourier Recycling.
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;

void write_dialog_fourierrecycling() {
  kit::WDialogSelect(dlg_fourier);
  kit::WDialogPutInteger(1066, vp::niter);
  kit::WDialogPutInteger(1024, vp::nmap);
  kit::WDialogPutReal(1017, vp::dsfou);
  kit::WDialogPutReal(1019, vp::etrunc);
  kit::WDialogPutReal(1068, vp::rvmin);
  if (vp::irvout == 0 || vp::irvout == 1) kit::WDialogPutCheckBox(1069, vp::irvout);
  kit::WDialogPutReal(1025, vp::grid);
  kit::WDialogPutReal(1022, vp::exfac);
  kit::WDialogPutReal(1021, vp::peq);
  if (vp::idist == 0 || vp::idist == 1) kit::WDialogPutCheckBox(1034, vp::idist);
  if (vp::iang == 0 || vp::iang == 1) kit::WDialogPutCheckBox(1016, vp::iang);
  const int peaks = vp::idist == 0 && vp::iang == 0 ? state_off : state_on;
  kit::WDialogFieldState(1036, peaks);
  kit::WDialogFieldState(1038, peaks);
  kit::WDialogPutInteger(1036, vp::ifirst);
  // A last peak of the file is shown as it is; without one, the suggestion.
  kit::WDialogPutInteger(1038, vp::ilast > 0 ? vp::ilast : last_peak_suggestion(vp::exfac));
  if (vp::iconn == 0) {
    kit::WDialogPutCheckBox(1043, 0);
    kit::WDialogFieldState(1040, state_off);
    kit::WDialogFieldState(1042, state_off);
  } else if (vp::iconn == 1) {
    kit::WDialogPutCheckBox(1043, 1);
    kit::WDialogFieldState(1040, state_on);
    kit::WDialogFieldState(1042, state_on);
    kit::WDialogPutReal(1040, vp::sepmin);
    kit::WDialogPutReal(1042, vp::sepmax);
  }
}

void read_dialog_fourierrecycling() {
  kit::WDialogSelect(dlg_fourier);
  int v = 0;
  kit::WDialogGetInteger(1066, v);
  vp::niter = v;
  kit::WDialogGetInteger(1024, v);
  vp::nmap = v;
  kit::WDialogGetReal(1017, vp::dsfou);
  kit::WDialogGetReal(1019, vp::etrunc);
  kit::WDialogGetReal(1068, vp::rvmin);
  kit::WDialogGetCheckBox(1069, v);
  vp::irvout = v;
  kit::WDialogGetReal(1025, vp::grid);
  kit::WDialogGetReal(1022, vp::exfac);
  kit::WDialogGetReal(1021, vp::peq);
  kit::WDialogGetCheckBox(1034, v);
  vp::idist = v;
  kit::WDialogGetCheckBox(1016, v);
  vp::iang = v;
  if (vp::idist > 0 || vp::iang > 0) {
    kit::WDialogGetInteger(1036, v);
    vp::ifirst = v;
    kit::WDialogGetInteger(1038, v);
    vp::ilast = v;
  }
  kit::WDialogGetCheckBox(1043, v);
  vp::iconn = v;
  if (vp::iconn > 0) {
    kit::WDialogGetReal(1040, vp::sepmin);
    kit::WDialogGetReal(1042, vp::sepmax);
  }
}

}  // namespace vendrag_procedures
