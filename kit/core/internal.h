// Helpers shared by the topic files of kit/core (not seen outside the kit).
#pragma once
#include <string>
#include <utility>

#include "kit/core/Backend.h"
#include "kit/core/Model.h"

namespace kit::core {

// Tell the back end, when one is installed.
void notify(change what, int a = 0, int b = 0);
// A dialog in its resource state.
dialog build_dialog(const dialog_def& def);
// (Re)build every dialog of the resource.
void build_all_dialogs();
// A field of the current dialog.
field* current_field(int id);
// A dialog the user can see: the main window's dialog, a page in front of a
// visible tab field, or a modal dialog on screen.
bool dialog_visible(int id);
// Take the text of an integer or real field as its value, or put the last
// valid value back when the text is no number; then keep the value within
// the field's range. True when the text shown changed. A value the user
// typed that is refused or set to a bound is said (a notice).
bool settle(field& f);
// The bounds of an integer field's range (the whole int range without one).
std::pair<long long, long long> integer_bounds(const field& f);
// An integer or real field's value outside its range is set to the nearest
// bound the field can show, text and value; true when it was outside.
bool keep_in_range(field& f);
// The text shown for a value.
std::string integer_text(int v);
std::string real_field_text(const field& f, float v, const std::string& format);
// Cut a text to a field's length (0: no limit).
std::string fit_length(const field& f, const std::string& text);

// Counts a modal part on screen for as long as it lives.
class modal_guard {
 public:
  modal_guard() { notify(change::modal, ++the_model().modal_depth); }
  ~modal_guard() { notify(change::modal, --the_model().modal_depth); }
  modal_guard(const modal_guard&) = delete;
  modal_guard& operator=(const modal_guard&) = delete;
};

}  // namespace kit::core
