// The interface resource as the kit reads it: menus, tool bars, strings,
// images and dialogs with their fields, by identifier. The program supplies
// the tables (for the editor, editor/rc) and hands them to the kit at
// start-up (kit::install in kit/core/Backend.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

enum class menu_entry_kind {
  popup,      // top-level entry opening a submenu
  item,       // entry of the last popup
  separator,  // line in the last popup
  command,    // top-level entry that is itself a command
};

struct menu_entry {
  int id = 0;  // 0 for a separator
  std::string text;
  menu_entry_kind kind = menu_entry_kind::item;
};

struct menu_def {
  int id = 0;
  std::vector<menu_entry> entries;
};

struct toolbar_def {
  int id = 0;
  int image = 0;               // image of the button tiles, one per button
  int button_width = 32;
  int button_height = 32;
  std::vector<int> slots;      // menu identifiers, 0 for a gap
};

struct string_def {
  int id = 0;
  std::string text;
};

// 32-bit pixels, row by row, bytes R, G, B, A (A 0 transparent, 255
// opaque), compressed with zlib.
struct image_def {
  int id = 0;
  int kind = 0;  // 1 tool-bar strip, 2 icon
  int width = 0;
  int height = 0;
  bool mask = false;  // the alpha channel is a transparency mask
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

enum class field_kind {
  label,
  group_box,
  text,
  integer,
  real,
  push_button,
  check_box,
  radio_button,
  option_list,
  tab,
  grid,
};

// Field flags.
inline constexpr unsigned f_group_start = 1u << 0;  // first radio button of a group
inline constexpr unsigned f_set = 1u << 1;          // radio set / check box checked
inline constexpr unsigned f_disabled = 1u << 2;     // created disabled
inline constexpr unsigned f_push_like = 1u << 3;    // radio button drawn as a push button
inline constexpr unsigned f_multi_line = 1u << 4;   // text of several lines, Enter adds a line
inline constexpr unsigned f_vscroll = 1u << 5;      // vertical scroll bar
inline constexpr unsigned f_framed = 1u << 6;       // framed label
inline constexpr unsigned f_colour = 1u << 7;       // text colour given
inline constexpr unsigned f_range = 1u << 8;        // range given

struct tab_page {
  int dialog = 0;
  std::string caption;
};

struct field_def {
  int id = 0;
  field_kind kind = field_kind::label;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::string text;      // caption, or value shown before the editor fills it
  unsigned flags = 0;
  int length = 0;        // text fields: maximum characters (0: no limit)
  double range_min = 0;  // integer and real fields with f_range
  double range_max = 0;
  std::string format;    // real fields: "(f8.3)"; empty for none
  std::vector<std::string> options;  // option lists
  std::vector<tab_page> pages;       // tab field, in tab order; the first shows
  int grid_column_dialog = 0;        // grid: dialog defining its column
  int grid_max_rows = 0;             // grid: rows at most
  int grid_label_width = 0;          // grid: width of the row-label column
  int grid_labelled_rows = 0;        // grid: rows labelled "1".."n" at first
  std::uint8_t red = 0, green = 0, blue = 0;  // with f_colour
};

enum class dialog_kind {
  child_page,     // a page of a tab field
  column,         // column definition of a grid
  child,          // child dialog filling a window
  modal_popup,    // modal dialog with a title bar
};

struct dialog_def {
  int id = 0;
  int width = 0, height = 0;  // dialog units
  dialog_kind kind = dialog_kind::child;
  std::string title;
  std::vector<field_def> fields;
};

struct resource {
  std::vector<menu_def> menus;
  std::vector<toolbar_def> toolbars;
  std::vector<string_def> strings;
  std::vector<image_def> images;
  std::vector<dialog_def> dialogs;

  const menu_def* menu(int id) const;
  const toolbar_def* toolbar(int id) const;
  const std::string* string(int id) const;
  const image_def* image(int id, int kind) const;
  const dialog_def* dialog(int id) const;
};

// A decoded image: width * height * 4 bytes RGBA; empty when the data does
// not decode to its stated size.
struct rgba_image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};
rgba_image decode_image(const image_def& image);

}  // namespace kit
