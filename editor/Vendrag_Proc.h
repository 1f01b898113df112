// The dialog pages of the editor and the rules that keep their fields
// consistent while the user edits. Every operation works on the document
// (vendrag_parameters) and on the fields through the window kit.
//
// Pages: Crystal Data, Intensity Data, S-FFT, Fourier Recycling and Known
// Information, shown one at a time in the page field of the main dialog
// (their identifiers: editor/rc/*_ids.h).
#pragma once

namespace vendrag_procedures {

// Fill one page from the document; each leaves its page current.
void write_dialog_crystaldata();
void write_dialog_intensitydata();
void write_dialog_sfft();
void write_dialog_fourierrecycling();
void write_dialog_knowninformation();
// Fill all five pages, then show Crystal Data with its page button set.
void show_cdr_information();

// Read one page back into the document; a failure shows its message and
// sets exit_code to 1.
void read_dialog_crystaldata();
void read_dialog_intensitydata();
void read_dialog_sfft();
void read_dialog_fourierrecycling();
void read_dialog_knowninformation();
// Read every page back (even after a failure); the main dialog current
// afterwards.
void save_cdr_information();

// Field-changed message (mensaje): the rules of its dialog; the main dialog
// current afterwards.
void evento_fieldchanged();
void evento_fc_main();
void evento_fc_crystaldata();
void evento_fc_intensitydata();
void evento_fc_sfft();
void evento_fc_fourierrecycling();
void evento_fc_knowninformation();

// The controls that need an open document: on, or greyed.
void show_enabled_options();
void show_disabled_options();

}  // namespace vendrag_procedures

namespace vendrag_procedures {

// The event loop: opens the document named on the command line, then takes
// the kit's messages until Exit, the button "Exit" or a close request for a
// window other than the listing window.
void main_procedure();
// The action of the menu item or tool-bar button named by mensaje.
void evento_menu();
// The action of the main dialog's button named by mensaje.
void evento_pushbutton();

}  // namespace vendrag_procedures
