// The main menu, the tool bar and the string table of its tool tips.
#include <vector>

#include "editor/rc/menu_ids.h"
#include "kit/Resource.h"

namespace vendrag_rc {

namespace menu = vendrag_ids::menu;
using vendrag_ids::main_menu;
using vendrag_ids::tool_bar;

using kit::menu_def;
using kit::menu_entry_kind;
using kit::string_def;
using kit::toolbar_def;

// Builds the menu, tool bar and tip tables as fresh vectors on each call. The three are tied
// together only by the command numbers: a button and its tip carry the number of the menu entry
// they stand for, so a changed command has to stay consistent in all three.
std::vector<menu_def> menus() {
  const auto popup = menu_entry_kind::popup;
  const auto item = menu_entry_kind::item;
  const auto line = menu_entry_kind::separator;
  const auto command = menu_entry_kind::command;
  // The entries are one flat list without nesting or end marks, so their order matters: New to
  // Exit follow the File popup, Manual and About follow Help. Separators have number 0 and no
  // text.
  return {{main_menu,
           {{menu::file, "File", popup},
            {menu::new_file, "New", item},
            {menu::open, "Open", item},
            {menu::close, "Close", item},
            {0, "", line},
            {menu::save, "Save", item},
            {menu::save_as, "Save As...", item},
            {0, "", line},
            {menu::print, "Print", item},
            {0, "", line},
            {menu::exit, "Exit", item},
            {menu::run, "Run", command},
            {menu::view, "View", command},
            {menu::help, "Help", popup},
            {menu::manual, "Manual", item},
            {0, "", line},
            {menu::about, "About", item}}}};
}

std::vector<toolbar_def> toolbars() {
  // New, Open, Close, Save, Print, View, Run and Manual, with gaps (0).
  const std::vector<int> buttons = {menu::new_file, menu::open, menu::close, menu::save,
                                    0,              menu::print, 0,          menu::view,
                                    0,              menu::run,   0,          menu::manual};
  // The same number is given twice, once for the bar and once for the image of its buttons.
  return {{tool_bar, tool_bar, 32, 32, buttons}};
}

std::vector<string_def> strings() {
  // Each nonzero button has one entry here, eight in all; Save As, Exit and About have no button
  // and no tip.
  return {{menu::new_file, "New CDR File"},    {menu::open, "Open a CDR File"},
          {menu::close, "Close the CDR File"}, {menu::save, "Save a CDR File"},
          {menu::print, "Print the CDR File"}, {menu::view, "View Output File"},
          {menu::run, "Run Vendra Program"},   {menu::manual, "View the manual"}};
}

}  // namespace vendrag_rc
