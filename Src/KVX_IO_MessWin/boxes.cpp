// The four kinds of box and the lines they copy into a file.
#include <cstdlib>
#include <utility>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_IO_MessWin.h"
#include "kit/Kit.h"

namespace kvx_io_messages {
namespace {

using kvx_base::trimmed;

void kit_box(int buttons, int icon, int default_button, const std::string& message,
             const std::string& title) {
  kit::WMessageBox(buttons, icon, default_button, message, title);
}

box_function& current_box() {
  static box_function f = kit_box;
  return f;
}

void show(int buttons, int icon, const std::string& message, const std::string& title) {
  const box_function& f = current_box();
  if (f) f(buttons, icon, 1, message, title);
}

// A title held in a text of 80 characters: cut to 80, blank when absent.
std::string title_80(std::optional<std::string_view> title) {
  if (!title) return std::string();
  return trimmed(title->substr(0, 80));
}

// Each line is one blank followed by one item.
void put_items(int file, const std::vector<std::string>& items) {
  for (const std::string& item : items) kvx_base::write_line(file, " " + item);
}

}  // namespace

box_function set_box_function(box_function f) {
  box_function old = std::move(current_box());
  current_box() = f ? std::move(f) : box_function(kit_box);
  return old;
}

void info_message(std::string_view message, std::optional<int> file) {
  const std::string text = trimmed(message);
  show(0, 4, text, "Information Message");
  if (file) put_items(*file, {" ", " " + text, " "});
}

void warning_message(std::string_view message, std::optional<int> file) {
  const std::string text = trimmed(message);
  show(0, 3, text, "Warning Message");
  if (file) put_items(*file, {"****", "**** WARNING: " + text, "****"});
}

void error_message(std::string_view message, std::optional<int> file,
                   std::optional<std::string_view> routine, std::optional<bool> fatal) {
  const std::string text = trimmed(message);
  show(0, 3, text, "Error Message");
  if (!file) return;
  std::vector<std::string> items = {"****", "**** ERROR: " + text, "****", " "};
  if (routine) items.push_back("**** Subroutine: " + trimmed(*routine));
  put_items(*file, items);
  if (fatal && *fatal) {
    // The empty line has no character at all, not even the leading blank.
    kvx_base::write_line(*file, "");
    kvx_base::write_line(*file, " **** The Program Will Stop Here.");
    kvx_base::unit_write_ok(*file);
    std::exit(1);
  }
}

void question_message(std::string_view message, std::optional<std::string_view> title) {
  show(3, 2, trimmed(message), title_80(title));
}

void stop_message(std::string_view message, std::optional<std::string_view> title) {
  show(3, 1, trimmed(message), title_80(title));
}

}  // namespace kvx_io_messages
