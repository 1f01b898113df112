// Field rules: what a change of one field does to the others, and the
// controls that need an open document.
#include <array>

#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor/rc/fourier_ids.h"
#include "editor/rc/intensity_data_ids.h"
#include "editor/rc/known_information_ids.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/menu_ids.h"
#include "editor/rc/sfft_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
namespace crystal_data = vendrag_ids::crystal_data;
namespace fourier = vendrag_ids::fourier;
namespace intensity_data = vendrag_ids::intensity_data;
namespace known_information = vendrag_ids::known_information;
namespace main_dialog = vendrag_ids::main_dialog;
namespace menu = vendrag_ids::menu;
namespace sfft = vendrag_ids::sfft;
using namespace detail;

namespace {

// The field a change in place names (both identifiers equal), else 0.
int changed_field() {
  return vp::mensaje.value1 == vp::mensaje.value2 ? vp::mensaje.value1 : 0;
}

// Asks the selected dialog, so the caller has to select the field's page first.
bool checked(int field) {
  int v = 0;
  kit::WDialogGetCheckBox(field, v);
  return v == 1;
}

// Applies one state to several fields of the selected dialog; the caller selects it.
void set_states(std::initializer_list<int> fields, int state) {
  for (int f : fields) kit::WDialogFieldState(f, state);
}

// Known atoms or phases chosen: the grid's rows go back into the block
// being left (for the phases with their lowest d-spacing, DSMSK),
// then the page shows the other block. A bad row keeps the grid and sets
// the radio button back.
void switch_known_block(bool to_atoms) {
  // The count on the page still belongs to the block being left, which is why the rows are read
  // with !to_atoms.
  int n = 0;
  kit::WDialogGetInteger(known_information::count, n);
  // Passing true for all_or_nothing keeps the stored block whole when a row is bad, so a refused
  // switch has no partial effect.
  if (!read_grid_block(!to_atoms, n, true)) {
    vp::exit_code = 0;  // a refused switch ends nothing
    kit::WDialogPutRadioButton(to_atoms ? known_information::phases : known_information::atoms);
    return;
  }
  // Leaving the phases, DSMSK has to be read now; known_states hides its field once the atoms are
  // shown.
  if (to_atoms) kit::WDialogGetReal(known_information::dsmsk, vp::dsmsk);
  fill_known_block(to_atoms);
  // The box counts as ticked here because known_states closes both radio buttons when it is not.
  known_states(true, to_atoms, to_atoms ? vp::n_model : vp::n_mask);
}

}  // namespace

// Hands the message to the rules of the page it came from. Those rules select their own dialogs,
// so the main dialog is selected again at the end, also when no page matched.
void evento_fieldchanged() {
  switch (vp::mensaje.win) {
    case crystal_data::dialog: evento_fc_crystaldata(); break;
    case intensity_data::dialog: evento_fc_intensitydata(); break;
    case known_information::dialog: evento_fc_knowninformation(); break;
    case fourier::dialog: evento_fc_fourierrecycling(); break;
    case main_dialog::dialog: evento_fc_main(); break;
    case sfft::dialog: evento_fc_sfft(); break;
    default: break;
  }
  kit::WDialogSelect(main_dialog::dialog);
}

// Turns the pressed page button into the page shown in the tab.
void evento_fc_main() {
  kit::WDialogSelect(main_dialog::dialog);
  const int f = changed_field();
  // The range test needs the page buttons' identifiers to run on without a gap or a foreign field
  // between the first and the last.
  if (f < main_dialog::crystal_data_button || f > main_dialog::known_information_button) return;
  int position = 0;
  kit::WDialogGetRadioButton(f, position);
  // The page of each button, in the order of the buttons.
  static constexpr std::array<int, 5> pages = {crystal_data::dialog, intensity_data::dialog,
                                               sfft::dialog, fourier::dialog,
                                               known_information::dialog};
  // Positions count from 1 and the array from 0: the third button, S-FFT, reads pages[2]. A
  // position outside 1..5 changes nothing.
  if (position >= 1 && position <= 5)
    kit::WDialogSetTab(main_dialog::pages, pages[static_cast<size_t>(position - 1)]);
}

// Keeps the two ways of giving the symmetry apart: the space group field and the three operator
// fields are open in turn.
void evento_fc_crystaldata() {
  kit::WDialogSelect(crystal_data::dialog);
  const int f = changed_field();
  int position = 0;
  if (f == crystal_data::by_space_group || f == crystal_data::by_operators)
    kit::WDialogGetRadioButton(f, position);
  // Both buttons belong to one group, so the position tells which is on. The message must name
  // that same button; one about the button just released matches neither branch.
  if (f == crystal_data::by_space_group && position == 1) {
    kit::WDialogFieldState(crystal_data::space_group, state_on);
    set_states({crystal_data::lattice, crystal_data::symmetry, crystal_data::centrosymmetric},
               state_off);
  } else if (f == crystal_data::by_operators && position == 2) {
    kit::WDialogFieldState(crystal_data::space_group, state_off);
    set_states({crystal_data::lattice, crystal_data::symmetry, crystal_data::centrosymmetric},
               state_on);
  }
}

// A new kind of data brings its own default parameters, while the Wilson plot box only swaps which
// of two fields is open.
void evento_fc_intensitydata() {
  kit::WDialogSelect(intensity_data::dialog);
  const int f = changed_field();
  int position = 0;
  if (f == intensity_data::single_crystal || f == intensity_data::powder)
    kit::WDialogGetRadioButton(f, position);
  if ((f == intensity_data::single_crystal && position == 1) ||
      (f == intensity_data::powder && position == 2)) {
    if (f == intensity_data::single_crystal) {
      vendrag_initialize::default_vendrasc_param();
    } else {
      vendrag_initialize::default_vendrapow_param();
    }
    // The defaults went into the parameters, so the pages showing them are filled anew. The S-FFT
    // page also shows or hides its powder fields to suit the new choice.
    write_dialog_sfft();
    write_dialog_fourierrecycling();
    // The writers leave another dialog selected, so nothing may address this page after them.
    return;
  }
  if (f == intensity_data::ibo) {
    // Ticked opens the number of shells and closes the B value; cleared does the reverse, as in
    // write_dialog_intensitydata.
    const bool on = checked(intensity_data::ibo);
    kit::WDialogFieldState(intensity_data::nshell, on ? state_on : state_off);
    kit::WDialogFieldState(intensity_data::bo, on ? state_off : state_on);
  }
}

// Opens or closes the limits behind each box. Only states change here; the numbers in the fields
// stay.
void evento_fc_sfft() {
  kit::WDialogSelect(sfft::dialog);
  const int f = changed_field();
  if (f == sfft::irodm)
    set_states({sfft::rocutl, sfft::rocuth}, checked(sfft::irodm) ? state_on : state_off);
  if (f == sfft::negpks)
    set_states({sfft::rotlv_label, sfft::rotlv}, checked(sfft::negpks) ? state_on : state_off);
}

void evento_fc_fourierrecycling() {
  kit::WDialogSelect(fourier::dialog);
  // Looks at value1 alone, so the suggestion also follows when the message names a different
  // second field. It replaces whatever last peak stands on the page.
  if (vp::mensaje.value1 == fourier::exfac) {
    float factor = 0.0f;
    kit::WDialogGetReal(fourier::exfac, factor);
    kit::WDialogPutInteger(fourier::ilast, last_peak_suggestion(factor));
  }
  const int f = changed_field();
  // Angles are not kept without distances: clearing distances clears angles too, and ticking
  // angles ticks distances. Clearing angles alone leaves distances and the peak range as they are.
  if (f == fourier::idist) {
    if (checked(fourier::idist)) {
      set_states({fourier::ifirst, fourier::ilast}, state_on);
    } else {
      kit::WDialogPutCheckBox(fourier::iang, 0);
      set_states({fourier::ifirst, fourier::ilast}, state_off);
    }
  } else if (f == fourier::iang) {
    if (checked(fourier::iang)) {
      kit::WDialogPutCheckBox(fourier::idist, 1);
      set_states({fourier::ifirst, fourier::ilast}, state_on);
    }
  } else if (f == fourier::iconn) {
    set_states({fourier::sepmin, fourier::sepmax}, checked(fourier::iconn) ? state_on : state_off);
  }
}

// Returns before selecting a dialog when the message names no change in place.
void evento_fc_knowninformation() {
  const int f = changed_field();
  if (f == 0) return;
  kit::WDialogSelect(known_information::dialog);
  int position = 1;
  if (f == known_information::karle) {
    kit::WDialogGetRadioButton(known_information::atoms, position);
    int n = 0;
    kit::WDialogGetInteger(known_information::count, n);
    // Ticking the box opens the grid only if the count is above 0, and the block shown decides
    // whether the DSMSK fields appear.
    known_states(checked(known_information::karle), position == 1, n);
  } else if (f == known_information::atoms || f == known_information::phases) {
    // Only the button that is now on starts a switch, which stores the old block before showing
    // the other.
    kit::WDialogGetRadioButton(f, position);
    if ((f == known_information::atoms && position == 1) ||
        (f == known_information::phases && position == 2))
      switch_known_block(f == known_information::atoms);
  } else if (f == known_information::count) {
    int n = 0;
    kit::WDialogGetInteger(known_information::count, n);
    // A count of 0 blanks the first row's label and closes the grid. With 3, rows 1 to 3 are
    // labelled and the rest up to 10 are not. A negative count changes nothing.
    if (n == 0) {
      kit::WGridLabelRow(known_information::grid, 1, "");
      kit::WDialogFieldState(known_information::grid, state_off);
    } else if (n > 0) {
      kit::WDialogFieldState(known_information::grid, state_on);
      grid_rows_for(n);
    }
  }
}

namespace {

// Opens or closes everything that needs a document. The Exit button is not among these controls,
// so its state does not depend on one.
void file_controls(int state) {
  kit::WDialogSelect(main_dialog::dialog);
  for (int item : {menu::close, menu::save, menu::save_as, menu::print, menu::run})
    kit::WMenuSetState(item, 1, state);
  set_states({main_dialog::crystal_data_button, main_dialog::intensity_data_button,
              main_dialog::sfft_button, main_dialog::fourier_button,
              main_dialog::known_information_button, main_dialog::save},
             state);
  kit::WDialogPutRadioButton(main_dialog::crystal_data_button);  // the pressed page button names the page shown
  kit::WDialogSetTab(main_dialog::pages, crystal_data::dialog);
  // The field states go to the selected dialog, so the page has to be selected before its own
  // fields are set.
  kit::WDialogSelect(crystal_data::dialog);
  // The lattice, operator and centre fields are left out: their state depends on how the symmetry
  // is given, not on an open document alone.
  set_states(
      {crystal_data::title, crystal_data::cell, crystal_data::space_group, crystal_data::content},
      state);
  kit::WDialogSelect(main_dialog::dialog);
}

}  // namespace

void show_enabled_options() { file_controls(state_on); }
void show_disabled_options() { file_controls(state_off); }

}  // namespace vendrag_procedures
