// The dialogs: the main dialog, the five pages, the grid column and the
// about dialog. Positions and sizes in dialog units; the identifiers of
// fields the editor never addresses (labels and frames) stand as numbers.
#include "editor/rc/about_dialog_ids.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor/rc/fourier_ids.h"
#include "editor/rc/intensity_data_ids.h"
#include "editor/rc/known_information_ids.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/sfft_ids.h"
#include "fields.h"

namespace vendrag_rc {

using kit::dialog_def;
using kit::dialog_kind;
using kit::f_colour;
using kit::f_disabled;
using kit::f_framed;
using kit::f_group_start;
using kit::f_multi_line;
using kit::f_push_like;
using kit::f_range;
using kit::f_set;
using kit::f_vscroll;

namespace {

// The frame of the editor: a column of buttons at the left and the tab with the pages beside it,
// from 109 to 109 + 419 = 528 of the 532 units of width.
dialog_def main_dialog() {
  namespace ids = vendrag_ids::main_dialog;
  dialog_def d{ids::dialog, 532, 304, dialog_kind::child, "", {}};
  // The top of the tab lies 16 units above the dialog's edge, so its 312 units of height end at
  // 296, within the dialog's 304.
  field_def pages = make(ids::pages, field_kind::tab, 109, -16, 419, 312, "");
  // The tabs stand in another order than the buttons: S-FFT is the second tab but the third
  // button. That does no harm because evento_fc_main picks a page by its dialog identifier, not by
  // its place.
  pages.pages = {{vendrag_ids::crystal_data::dialog, "CD"},
                 {vendrag_ids::sfft::dialog, "DM"},
                 {vendrag_ids::intensity_data::dialog, "ID"},
                 {vendrag_ids::fourier::dialog, "FR"},
                 {vendrag_ids::known_information::dialog, "RP"}};
  // The five page buttons form one radio group, and evento_fc_main uses the position in it as an
  // index into its own list of pages. Moving a button here means moving its entry there. The first
  // button starts pressed, in step with the first tab.
  d.fields = {
      radio(ids::crystal_data_button, 14, 18, 82, 14, "Crystal Data",
            f_group_start | f_push_like | f_set),
      radio(ids::intensity_data_button, 14, 41, 82, 14, "Intensity Data", f_push_like),
      radio(ids::sfft_button, 14, 66, 82, 14, "S-FFT", f_push_like),
      radio(ids::fourier_button, 14, 91, 82, 14, "Fourier Recycling", f_push_like),
      radio(ids::known_information_button, 14, 116, 82, 14, "Known Information", f_push_like),
      pages,
      group(1009, 9, 9, 93, 225),
      push(ids::save, 14, 245, 82, 14, "Save"),
      push(ids::exit, 14, 265, 82, 14, "Exit"),
  };
  return d;
}

// Symmetry starts as given by space group: that button is set, and the lattice, operators and
// centre are disabled. This is the same state evento_fc_crystaldata produces when that button is
// pressed.
dialog_def crystal_data() {
  namespace ids = vendrag_ids::crystal_data;
  dialog_def d{ids::dialog, 412, 292, dialog_kind::child_page, "", {}};
  // The two symmetry buttons have to stay in this order, since the rules expect position 1 for the
  // space group and 2 for the operators.
  d.fields = {
      label(1001, 18, 59, 54, 12, "Cell Parameters:"),
      label(1003, 20, 139, 24, 12, "Lattice:"),
      label(1005, 19, 117, 46, 12, "Space Group:"),
      label(1007, 19, 78, 40, 12, "Cell content:"),
      group(1009, 12, 44, 379, 183, "Crystal Data"),
      label(1023, 11, 21, 19, 12, "Title:"),
      text(ids::title, 35, 20, 357, 14, 80),
      text(ids::cell, 77, 57, 308, 14),
      text(ids::content, 77, 76, 308, 14),
      radio(ids::by_space_group, 116, 96, 55, 14, "Space Group", f_group_start | f_set),
      radio(ids::by_operators, 231, 96, 55, 14, "User define"),
      text(ids::space_group, 77, 116, 95, 14),
      options(ids::lattice, 49, 137, 28, 57, {"P", "A", "B", "C", "F", "I", "R"}, f_disabled),
      text(ids::symmetry, 178, 137, 205, 65, 0, f_multi_line | f_vscroll | f_disabled),
      check(ids::centrosymmetric, 179, 207, 69, 14, "Centrosymmetric", f_disabled),
      group(1053, 2, 9, 400, 270),
      label(1026, 19, 98, 87, 12, "Symmtery information from:"),
      label(1028, 114, 138, 59, 12, "Symm. Operators:"),
  };
  return d;
}

// Lays out the kind of data, its format and the scaling values. This page is 412 by 292 units,
// like the other four shown in the tab.
dialog_def intensity_data() {
  namespace ids = vendrag_ids::intensity_data;
  dialog_def d{ids::dialog, 412, 292, dialog_kind::child_page, "", {}};
  // The order of buttons and options is the stored code plus one. F is ihkl 0 and F**2 is 1; X
  // Rays, Neutrons and Electrons are ifform 0, 1 and 2. A new choice put in the middle would shift
  // the meaning of the later codes.
  d.fields = {
      label(1001, 127, 30, 41, 12, "Data format:"),
      label(1013, 245, 30, 46, 12, "Form Factors:"),
      label(1003, 245, 116, 68, 12, "Shells in Wilson Plot:"),
      group(1009, 14, 79, 378, 59, "Scaling"),
      group(1053, 2, 9, 400, 270),
      label(1005, 20, 115, 27, 12, "B value:"),
      label(1007, 127, 52, 137, 12, "Reflection observed if greater than sigma x"),
      radio(ids::single_crystal, 20, 28, 78, 14, "Single Crystal Data", f_group_start | f_set),
      radio(ids::powder, 20, 48, 60, 14, "Powder Data"),
      options(ids::ihkl, 171, 28, 34, 40, {"F", "F**2"}),
      options(ids::ifform, 295, 29, 64, 56, {"X Rays", "Neutrons", "Electrons"}),
      real(ids::facdf, 267, 50, 25, 14, "2.0", "(f8.1)"),
      real(ids::sk, 67, 95, 40, 14, "1.0000", ""),
      real(ids::bo, 67, 114, 40, 14, "0.000", "(f8.3)"),
      check(ids::isk, 133, 95, 80, 14, "Refine Scale Factor", f_set),
      check(ids::ibo, 133, 113, 95, 14, "B value from Wilson Plot", f_set),
      integer(ids::nshell, 314, 115, 28, 14, "5", 1, 10),
      group(1077, 14, 20, 92, 48),
      group(1078, 122, 20, 270, 48),
      label(1023, 20, 96, 45, 12, "Scale Factor:"),
  };
  return d;
}

// Lays out the reciprocal space and direct space parts. Labels that are hidden or closed along
// with their fields carry named identifiers, because the page code has to address them.
dialog_def sfft() {
  namespace ids = vendrag_ids::sfft;
  dialog_def d{ids::dialog, 412, 292, dialog_kind::child_page, "", {}};
  // The number of sets is held to 0..500, as its label says, and the peak search interval starts
  // at 1. The frame of the direct space part is not hidden for single-crystal data, since the
  // negative peaks box and its threshold stay in it.
  d.fields = {
      label(1001, 16, 102, 133, 12, "Refine phases of  reflections with E > Elim:"),
      integer(ids::nset, 138, 26, 33, 14, "25", 0, 500),
      real(ids::cctlv, 138, 43, 34, 14, "0.00", "(f8.2)"),
      real(ids::binit, 138, 62, 34, 14, "0.0000", ""),
      real(ids::elim, 156, 100, 32, 14, "1.350", "(f8.3)"),
      real(ids::dsdm, 156, 118, 32, 14, "0.00", "(f8.2)"),
      real(ids::eratio, 156, 135, 32, 14, "-1.00", "(f8.2)"),
      integer(ids::ipicup, 284, 179, 35, 14, "2", 1, max_int),
      check(ids::irodm, 205, 197, 79, 14, "Density Modification", f_set),
      real(ids::rocutl, 307, 214, 31, 14, "0.50", "(f8.2)"),
      real(ids::rocuth, 307, 233, 31, 14, "15.00", "(f8.2)"),
      label(1018, 16, 119, 139, 12, "Only reflections with d-spacing greater than:"),
      label(1013, 16, 137, 100, 12, "Ratio large-to-weak reflections:"),
      label(1003, 16, 46, 87, 12, "Correlation coefficient TLV:"),
      label(1007, 16, 28, 100, 12, "Number of S-FFT sets (<=500):"),
      label(1023, 16, 63, 120, 12, "SEED for random number generation:"),
      group(1009, 2, 9, 400, 270),
      group(1053, 10, 86, 382, 68, "Reciprocal Space Part"),
      group(1011, 11, 165, 381, 89, "Direct Space Part"),
      label(ids::rocutl_label, 216, 215, 85, 12, "Min. Density (Sigma units):"),
      label(ids::rocuth_label, 216, 234, 85, 12, "Max. Density (Sigma units):"),
      label(ids::ipicup_label, 205, 180, 77, 12, "Search for peaks every"),
      label(ids::ipicup_unit, 322, 180, 40, 12, "cycles"),
      check(ids::negpks, 17, 180, 103, 14, "Negative Constraints Peaks"),
      real(ids::rotlv, 82, 199, 30, 14, "0.00", "(F8.2)"),
      label(ids::rotlv_label, 28, 201, 50, 10, "Threshold limit:"),
  };
  return d;
}

// Lays out the map settings above and the peak calculations in the frame below, where the check
// boxes govern the peak range and the separations.
dialog_def fourier_recycling() {
  namespace ids = vendrag_ids::fourier;
  dialog_def d{ids::dialog, 412, 292, dialog_kind::child_page, "", {}};
  // Built apart from the list because it needs limits of its own, which are set on the finished
  // field before it is copied in.
  field_def rvmin = real(ids::rvmin, 159, 98, 28, 14, "30.0", "(f8.1)");
  // Adds the range flag to the flags the field already has; a plain assignment would lose those.
  rvmin.flags |= f_range;
  // The value is a percentage, as its label says, so it is held between 0 and 99.99.
  rvmin.range_min = 0;
  rvmin.range_max = 99.99;
  // First and last peak may be 0 but not negative. A last peak of 0 has a use:
  // write_dialog_fourierrecycling takes it as none given and shows the suggestion instead.
  d.fields = {
      integer(ids::niter, 82, 19, 33, 14, "10"),
      integer(ids::nmap, 186, 35, 33, 14, "1"),
      real(ids::dsfou, 158, 52, 30, 14, "0.000", "(f8.3)"),
      real(ids::etrunc, 158, 71, 29, 14, "0.700", "(f8.3)"),
      real(ids::grid, 254, 70, 25, 14, "0.33", "(f8.2)"),
      rvmin,
      check(ids::irvout, 220, 95, 163, 14, "Stop Fourier recycling if Rmin or less is reached"),
      real(ids::exfac, 187, 139, 25, 14, "1.20", "(f8.2)"),
      check(ids::idist, 18, 162, 137, 14, "Distances between the following peaks"),
      check(ids::iang, 18, 181, 139, 14, "Angles between the following peaks"),
      integer(ids::ifirst, 222, 171, 30, 14, "0", 0, max_int),
      integer(ids::ilast, 315, 171, 30, 14, "0", 0, max_int),
      real(ids::peq, 132, 200, 25, 14, "0.33", "(f8.2)"),
      check(ids::iconn, 17, 219, 301, 14,
            "All peaks with separations comprised in the following interval are grouped into "
            "clusters."),
      real(ids::sepmin, 96, 237, 23, 14, "1.20", "(f8.2)"),
      real(ids::sepmax, 236, 237, 23, 14, "1.75", "(f8.2)"),
      label(1001, 11, 54, 142, 12, "Only reflections with d-spacing greater than:"),
      label(1018, 11, 72, 111, 12, "Smallest E value to be considered:"),
      label(1013, 220, 72, 31, 12, "Grid size:"),
      label(1005, 11, 20, 69, 12, "Number of iterations:"),
      label(1007, 11, 36, 172, 12, "Number of set for which the Fourier map is calculated:"),
      label(1028, 17, 142, 168, 12, "Factor modifying the default number of sought atoms:"),
      label(1029, 17, 201, 113, 12, "Peaks are equivalent if closer than:"),
      group(1009, 11, 124, 381, 132, "Peaks calculations"),
      label(1035, 186, 173, 35, 10, "First peak:"),
      label(1037, 277, 173, 36, 10, "Last peak:"),
      label(1039, 28, 239, 67, 12, "Minimum separation:"),
      label(1041, 167, 239, 67, 12, "Maximum separation:"),
      group(1053, 2, 9, 400, 270),
      label(1067, 10, 95, 143, 17, "Minimal R value (%) for considering a solution as good:"),
  };
  return d;
}

// One page serves both atoms and phases: the count label and the heading have named identifiers
// because known_labels rewrites them when the block changes.
dialog_def known_information() {
  namespace ids = vendrag_ids::known_information;
  dialog_def d{ids::dialog, 412, 292, dialog_kind::child_page, "", {}};
  // Built apart from the list so that its grid members can be set before it is copied in.
  field_def grid = make(ids::grid, field_kind::grid, 12, 101, 377, 123, "");
  // The rows take their layout from the dialog built by grid_column, named here by identifier.
  grid.grid_column_dialog = vendrag_ids::grid_column::dialog;
  // This limit belongs with the 100 in fill_known_block, which cuts the count to it and empties
  // the rows up to it. Change them together.
  grid.grid_max_rows = 100;
  grid.grid_label_width = 25;
  // Ten rows is also the least that grid_rows_for shows, so the grid looks the same before and
  // after a small block is filled in.
  grid.grid_labelled_rows = 10;
  // The count field itself accepts numbers far above the grid's size; the bound of 100 is enforced
  // on reading. A count of 150 can be typed, but read_grid_block refuses it with a message. Atoms
  // come first in the group, so position 1 means atoms.
  d.fields = {
      label(ids::count_label, 12, 68, 62, 12, "Number of Atoms:"),
      check(ids::karle, 11, 21, 77, 14, "Known Information"),
      radio(ids::atoms, 12, 43, 76, 14, "Atoms Information", f_group_start | f_set),
      radio(ids::phases, 138, 44, 76, 14, "Phase Information"),
      integer(ids::count, 75, 66, 33, 14, "0", 0, max_int),
      grid,
      real(ids::dsmsk, 198, 243, 26, 14, "0.25", "(f8.2)"),
      group(1009, 2, 9, 400, 270),
      label(ids::dsmsk_label, 13, 244, 183, 12,
            "The lowest d-spacing of the reflections to be considered :"),
      // The known-atom heading the editor shows (its titles over the
      // columns of the rows), from the start.
      label(ids::heading, 12, 88, 376, 12,
            "N\t    Atom Type                       x/a            y/b            z/c           Mult", f_framed),
  };
  return d;
}

// The layout of a grid row: one text cell for the whole row. All the numbers of an atom or phase
// share that single string, which is why the page code addresses column 1 only and read_grid_block
// has to split the text.
dialog_def grid_column() {
  namespace ids = vendrag_ids::grid_column;
  dialog_def d{ids::dialog, 1000, 16, dialog_kind::column, "", {}};
  // The text is set on the field afterwards, before it goes into the list.
  field_def cell = text(ids::cell, 0, 0, 380, 14, 120);
  cell.text = "Atom Type           x/a           y/b           z/c           Mult";
  d.fields = {cell};
  return d;
}

// The only dialog here that opens as a modal window of its own, and the only one with a title.
dialog_def about() {
  namespace ids = vendrag_ids::about_dialog;
  dialog_def d{ids::dialog, 328, 108, dialog_kind::modal_popup, "About...", {}};
  // The colour flag goes with the components set on the field: red 255 for this line and blue 191
  // for the rights beside it.
  field_def version = label(ids::release, 8, 22, 80, 10, "Version", f_colour);
  version.red = 255;
  field_def rights = label(ids::rights, 131, 22, 136, 10, "", f_colour);
  rights.blue = 191;
  // The program, release and rights lines have named identifiers so that code can address them;
  // the authors' lines are fixed text under plain numbers.
  d.fields = {
      label(ids::program, 8, 8, 152, 10, "Vendrag Program"),
      version,
      rights,
      // Two authors side by side, as the project's own lines (no person named).
      label(1013, 14, 52, 235, 8, "The Korvex developers              The Vendrag maintainers"),
      label(1003, 14, 64, 235, 8, "Crystallographic library           Structure-solution editor"),
      label(1005, 14, 76, 235, 8, "The Korvex project                 The Korvex project"),
      label(1007, 14, 88, 235, 8, "Contact: see README.md             Licence: see NOTICE.md"),
      group(1009, 8, 40, 264, 62, "Authors"),
      push(ids::ok, 278, 86, 40, 14, "OK"),
  };
  return d;
}

}  // namespace

// Builds every dialog anew at each call and returns them by value. The tab and the grid refer to
// other dialogs by identifier alone, so a page or column named there has to be in this list too.
std::vector<dialog_def> dialogs() {
  return {crystal_data(), intensity_data(), sfft(),  fourier_recycling(),
          known_information(), grid_column(), main_dialog(), about()};
}

}  // namespace vendrag_rc
