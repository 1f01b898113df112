// Main menu 30001, tool bar 30101 and the string table of its tool tips.
#include <vector>

#include "kit/Resource.h"

namespace vendrag_rc {

using kit::menu_def;
using kit::menu_entry_kind;
using kit::string_def;
using kit::toolbar_def;

std::vector<menu_def> menus() {
  const auto popup = menu_entry_kind::popup;
  const auto item = menu_entry_kind::item;
  const auto line = menu_entry_kind::separator;
  const auto command = menu_entry_kind::command;
  return {{30001,
           {{40001, "File", popup},
            {40005, "New", item},
            {40006, "Open", item},
            {40007, "Close", item},
            {0, "", line},
            {40008, "Save", item},
            {40009, "Save As...", item},
            {0, "", line},
            {40010, "Print", item},
            {0, "", line},
            {40011, "Exit", item},
            {40002, "Run", command},
            {40003, "View", command},
            {40004, "Help", popup},
            {40012, "Manual", item},
            {0, "", line},
            {40013, "About", item}}}};
}

std::vector<toolbar_def> toolbars() {
  return {{30101, 30101, 32, 32,
           {40005, 40006, 40007, 40008, 0, 40010, 0, 40003, 0, 40002, 0, 40012}}};
}

std::vector<string_def> strings() {
  return {{40005, "New CDR File"},       {40006, "Open a CDR File"},
          {40007, "Close the CDR File"}, {40008, "Save a CDR File"},
          {40010, "Print the CDR File"}, {40003, "View Output File"},
          {40002, "Run Vendra Program"}, {40012, "View the manual"}};
}

}  // namespace vendrag_rc
