// Field rules: what a change of one field does to the others, and the
// controls that need an open document.
#include <array>

#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;

namespace {

// The field a change in place names (both identifiers equal), else 0.
int changed_field() {
  return vp::mensaje.value1 == vp::mensaje.value2 ? vp::mensaje.value1 : 0;
}

bool checked(int field) {
  int v = 0;
  kit::WDialogGetCheckBox(field, v);
  return v == 1;
}

void set_states(std::initializer_list<int> fields, int state) {
  for (int f : fields) kit::WDialogFieldState(f, state);
}

// Known atoms (1032) or phases (1033) chosen: the grid's rows go back into
// the block being left, then the grid shows the other block. A bad row
// keeps the grid and sets the radio button back.
void switch_known_block(bool to_atoms) {
  int n = 0;
  kit::WDialogGetInteger(1015, n);
  if (!read_grid_block(!to_atoms, n, true)) {
    vp::exit_code = 0;  // a refused switch ends nothing
    kit::WDialogPutRadioButton(to_atoms ? 1033 : 1032);
    return;
  }
  fill_known_block(to_atoms);
  known_states(true, to_atoms, to_atoms ? vp::n_model : vp::n_mask);
}

}  // namespace

void evento_fieldchanged() {
  switch (vp::mensaje.win) {
    case dlg_crystal: evento_fc_crystaldata(); break;
    case dlg_intensity: evento_fc_intensitydata(); break;
    case dlg_known: evento_fc_knowninformation(); break;
    case dlg_fourier: evento_fc_fourierrecycling(); break;
    case dlg_main: evento_fc_main(); break;
    case dlg_sfft: evento_fc_sfft(); break;
    default: break;
  }
  kit::WDialogSelect(dlg_main);
}

void evento_fc_main() {
  kit::WDialogSelect(dlg_main);
  const int f = changed_field();
  if (f < 1046 || f > 1050) return;
  int position = 0;
  kit::WDialogGetRadioButton(f, position);
  static constexpr std::array<int, 5> pages = {dlg_crystal, dlg_intensity, dlg_sfft, dlg_fourier,
                                               dlg_known};
  if (position >= 1 && position <= 5) kit::WDialogSetTab(1045, pages[static_cast<size_t>(position - 1)]);
}

void evento_fc_crystaldata() {
  kit::WDialogSelect(dlg_crystal);
  const int f = changed_field();
  int position = 0;
  if (f == 1080 || f == 1081) kit::WDialogGetRadioButton(f, position);
  if (f == 1080 && position == 1) {
    kit::WDialogFieldState(1006, state_on);
    set_states({1004, 1079, 1083}, state_off);
  } else if (f == 1081 && position == 2) {
    kit::WDialogFieldState(1006, state_off);
    set_states({1004, 1079, 1083}, state_on);
  }
}

void evento_fc_intensitydata() {
  kit::WDialogSelect(dlg_intensity);
  const int f = changed_field();
  int position = 0;
  if (f == 1075 || f == 1076) kit::WDialogGetRadioButton(f, position);
  if ((f == 1075 && position == 1) || (f == 1076 && position == 2)) {
    if (f == 1075) {
      vendrag_initialize::default_vendrasc_param();
    } else {
      vendrag_initialize::default_vendrapow_param();
    }
    write_dialog_sfft();
    write_dialog_fourierrecycling();
    return;
  }
  if (f == 1055) {
    const bool on = checked(1055);
    kit::WDialogFieldState(1058, on ? state_on : state_off);
    kit::WDialogFieldState(1056, on ? state_off : state_on);
  }
}

void evento_fc_sfft() {
  kit::WDialogSelect(dlg_sfft);
  const int f = changed_field();
  if (f == 1086) set_states({1089, 1090}, checked(1086) ? state_on : state_off);
  if (f == 1070) set_states({1088, 1087}, checked(1070) ? state_on : state_off);
}

void evento_fc_fourierrecycling() {
  kit::WDialogSelect(dlg_fourier);
  if (vp::mensaje.value1 == 1022) {
    float factor = 0.0f;
    kit::WDialogGetReal(1022, factor);
    kit::WDialogPutInteger(1038, last_peak_suggestion(factor));
  }
  const int f = changed_field();
  if (f == 1034) {
    if (checked(1034)) {
      set_states({1036, 1038}, state_on);
    } else {
      kit::WDialogPutCheckBox(1016, 0);
      set_states({1036, 1038}, state_off);
    }
  } else if (f == 1016) {
    if (checked(1016)) {
      kit::WDialogPutCheckBox(1034, 1);
      set_states({1036, 1038}, state_on);
    }
  } else if (f == 1043) {
    set_states({1040, 1042}, checked(1043) ? state_on : state_off);
  }
}

void evento_fc_knowninformation() {
  const int f = changed_field();
  if (f == 0) return;
  kit::WDialogSelect(dlg_known);
  int position = 1;
  if (f == 1012) {
    kit::WDialogGetRadioButton(1032, position);
    int n = 0;
    kit::WDialogGetInteger(1015, n);
    known_states(checked(1012), position == 1, n);
  } else if (f == 1032 || f == 1033) {
    kit::WDialogGetRadioButton(f, position);
    if ((f == 1032 && position == 1) || (f == 1033 && position == 2)) switch_known_block(f == 1032);
  } else if (f == 1015) {
    int n = 0;
    kit::WDialogGetInteger(1015, n);
    if (n == 0) {
      kit::WGridLabelRow(1030, 1, "");
      kit::WDialogFieldState(1030, state_off);
    } else if (n > 0) {
      kit::WDialogFieldState(1030, state_on);
      grid_rows_for(n);
    }
  }
}

namespace {

void file_controls(int state) {
  kit::WDialogSelect(dlg_main);
  for (int item : {40007, 40008, 40009, 40010, 40002}) kit::WMenuSetState(item, 1, state);
  set_states({1046, 1047, 1048, 1049, 1050, 1051}, state);
  kit::WDialogPutRadioButton(1046);  // the pressed page button names the page shown
  kit::WDialogSetTab(1045, dlg_crystal);
  kit::WDialogSelect(dlg_crystal);
  set_states({1044, 1002, 1006, 1008}, state);
  kit::WDialogSelect(dlg_main);
}

}  // namespace

void show_enabled_options() { file_controls(state_on); }
void show_disabled_options() { file_controls(state_off); }

}  // namespace vendrag_procedures
