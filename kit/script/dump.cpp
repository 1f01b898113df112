// Printing the records of a headless run.
#include <sstream>

#include "kit/core/Model.h"
#include "kit/script/Script.h"

namespace kit::script {

// Escapes carriage return, line feed, backslash and double quote, so each record stays on one
// output line and a closing quote can't be mistaken for one in the text. Other bytes, tabs
// included, pass unchanged, and an empty string still prints as a pair of quotes.
std::string quoted(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    switch (c) {
      case '\r': o += "\\r"; break;
      case '\n': o += "\\n"; break;
      case '\\': o += "\\\\"; break;
      case '"': o += "\\\""; break;
      default: o += c;
    }
  }
  return o + "\"";
}

namespace {

using core::field;
using core::model;

std::string name(int dialog, int id) { return core::window_name(dialog, id); }

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when a kind is added.
const char* kind_text(field_kind k) {
  switch (k) {
    case field_kind::label: return "label";
    case field_kind::group_box: return "group";
    case field_kind::text: return "text";
    case field_kind::integer: return "integer";
    case field_kind::real: return "real";
    case field_kind::push_button: return "push";
    case field_kind::check_box: return "check";
    case field_kind::radio_button: return "radio";
    case field_kind::option_list: return "option";
    case field_kind::tab: return "tab";
    case field_kind::grid: return "grid";
  }
  // Reached only by a value that none of the cases names.
  return "?";
}

void main_lines(std::ostream& o) {
  const model& m = core::the_model();
  o << "main " << (m.main_open ? "open" : "closed") << " flags=" << m.main_flags
    << " menu=" << m.main_menu << " dialog=" << m.main_dialog << " current=" << m.current_dialog
    << " title=" << quoted(m.main_title) << "\n";
}

// The map holds only items whose state was set; an item without an entry counts as enabled and
// gives 1. Looking up with find keeps the dump from adding entries to the model it prints.
int enabled(int item) {
  const auto& s = core::the_model().menu_enabled;
  auto it = s.find(item);
  return it == s.end() ? 1 : it->second;
}

void menu_lines(std::ostream& o) {
  const model& m = core::the_model();
  // Menus and toolbars are stored in the model as ids only; without the resource there is nothing
  // to resolve them with, so the section stays empty.
  if (!m.res) return;
  if (const menu_def* menu = m.res->menu(m.main_menu)) {
    for (const menu_entry& e : menu->entries) {
      if (e.kind == menu_entry_kind::separator) continue;
      o << "menu " << core::menu_name(e.id) << " enabled=" << enabled(e.id) << " "
        << quoted(e.text) << "\n";
    }
  }
  // An id of 0 skips the lookup, and an id the resource doesn't know gives null; both print
  // nothing.
  for (int t : m.toolbars) {
    const toolbar_def* tb = t ? m.res->toolbar(t) : nullptr;
    if (!tb) continue;
    for (int id : tb->slots) {
      if (id == 0) continue;
      // The tip is the string resource with the same id as the tool. Without one, an empty quoted
      // text keeps the shape of the line.
      const std::string* tip = m.res->string(id);
      o << "tool " << core::tool_name(id) << " enabled=" << enabled(id) << " "
        << quoted(tip ? *tip : "") << "\n";
    }
  }
}

// Prints the present parts first, numbered from 1, and then every recorded change, whose part
// number is printed as it was recorded.
void status_lines(std::ostream& o, const headless::backend& b) {
  const model& m = core::the_model();
  for (size_t i = 0; i < m.status.size(); ++i)
    o << "status " << i + 1 << " width=" << m.status[i].width << " style=" << m.status[i].style
      << " " << quoted(m.status[i].text) << "\n";
  for (const headless::status_record& r : b.status_history)
    o << "status-history " << r.part << " " << quoted(r.text) << "\n";
}

// All kinds share the head of the line; the tail depends on the kind. The default case serves
// labels, groups, texts, numbers and push buttons, while tabs and grids print no text.
void field_line(std::ostream& o, const field& f) {
  o << "field " << name(f.dialog, f.id) << " " << kind_text(f.kind) << " state=" << f.state;
  switch (f.kind) {
    case field_kind::check_box:
      o << " checked=" << f.checked << " " << quoted(f.text);
      break;
    case field_kind::radio_button:
      o << " set=" << f.checked << " " << quoted(f.text);
      break;
    case field_kind::option_list: {
      o << " option=" << f.option;
      // Options count from 1. The test for at least 1 must come before the cast, since a negative
      // number would turn into a huge index. With three options, 3 reads element 2, while 0 and 4
      // print an empty text, as does a field without a definition.
      const bool in = f.def && f.option >= 1 && static_cast<size_t>(f.option) <= f.def->options.size();
      o << " " << quoted(in ? f.def->options[static_cast<size_t>(f.option - 1)] : "");
      break;
    }
    case field_kind::tab:
      o << " page=" << f.page;
      break;
    case field_kind::grid:
      o << " rows=" << f.rows;
      break;
    default:
      o << " " << quoted(f.text);
  }
  o << "\n";
}

// An only of 0 prints the fields of all dialogs; another value keeps just the dialog with that id.
void field_lines(std::ostream& o, int only) {
  const model& m = core::the_model();
  for (const auto& [id, d] : m.dialogs) {
    if (only && id != only) continue;
    for (const field& f : d.fields) field_line(o, f);
  }
}

void tab_lines(std::ostream& o) {
  for (const auto& [id, d] : core::the_model().dialogs)
    for (const field& f : d.fields)
      if (f.kind == field_kind::tab) o << "tab " << name(id, f.id) << " page=" << f.page << "\n";
}

void grid_lines(std::ostream& o) {
  for (const auto& [id, d] : core::the_model().dialogs) {
    for (const field& f : d.fields) {
      if (f.kind != field_kind::grid) continue;
      o << "grid " << name(id, f.id) << " state=" << f.state << " rows=" << f.rows << "\n";
      // Runs over the whole store rather than the rows in use, so f.cells, f.cell_states and
      // f.labels must each hold grid_store_rows entries.
      for (int r = 1; r <= core::grid_store_rows; ++r) {
        const size_t i = static_cast<size_t>(r - 1);
        // A row past f.rows is printed only if its cell still holds text, and is then marked as
        // stored. With rows=2 and text left in row 5, rows 1, 2 and 5 appear; a label or state
        // alone doesn't bring a row back.
        if (r > f.rows && f.cells[i].empty()) continue;
        o << "grid-row " << name(id, f.id) << " " << r << (r > f.rows ? " stored" : "")
          << " cell=" << f.cell_states[i] << " label=" << quoted(f.labels[i]) << " "
          << quoted(f.cells[i]) << "\n";
      }
    }
  }
}

void child_lines(std::ostream& o) {
  for (const auto& [h, c] : core::the_model().children) {
    o << "child " << h << " flags=" << c.flags << " height=" << c.height
      << " title=" << quoted(c.title);
    // Editor flags, font, path and text are printed only for a child that has an editor; other
    // children end after the title.
    if (c.has_editor)
      o << " editor=" << c.editor_flags << " font=" << c.font << " path=" << quoted(c.path)
        << " " << quoted(c.text);
    o << "\n";
  }
}

void box_lines(std::ostream& o, const headless::backend& b) {
  for (const headless::box_record& r : b.boxes)
    o << "box buttons=" << r.buttons << " icon=" << r.icon << " default=" << r.default_button
      << " answer=" << r.answer << " title=" << quoted(r.title) << " " << quoted(r.message) << "\n";
}

// The path appears only for a selection that was confirmed. Refused paths come from a separate
// list and follow all selections, so the output doesn't show how the two were interleaved.
void selector_lines(std::ostream& o, const headless::backend& b) {
  for (const headless::selector_record& r : b.selectors)
    o << "select flags=" << r.flags << " title=" << quoted(r.title)
      << " filter=" << quoted(r.filter) << " " << (r.ok ? "ok " + quoted(r.path) : "cancel")
      << "\n";
  for (const std::string& p : b.refused) o << "select-refused " << quoted(p) << "\n";
}

}  // namespace

// Builds the text of one request from the model and the backend's records. The request is a
// section name and an optional dialog id: "fields 104" prints the fields of dialog 104 only. If
// the number is absent or not a number, only stays 0. An unknown section name gives an empty
// string, not an error.
std::string dump(const headless::backend& b, const std::string& what_in) {
  std::istringstream in(what_in);
  std::string what;
  int only = 0;
  in >> what >> only;
  // An empty request means the same as "all". The sections come in the fixed order below, and a
  // dialog id after "all" narrows the field lines but no other section.
  const bool all = what.empty() || what == "all";
  std::ostringstream o;
  if (all || what == "main") main_lines(o);
  if (all || what == "menu") menu_lines(o);
  if (all || what == "status") status_lines(o, b);
  if (all || what == "fields") field_lines(o, only);
  if (all || what == "tab") tab_lines(o);
  if (all || what == "grid") grid_lines(o);
  if (all || what == "children") child_lines(o);
  if (all || what == "boxes") box_lines(o, b);
  if (all || what == "selectors") selector_lines(o, b);
  if (all || what == "cursor")
    for (int c : b.cursor_history) o << "cursor " << c << "\n";
  if (all || what == "programs") {
    for (const headless::program_record& p : b.programs) {
      o << "program folder=" << quoted(p.folder);
      // Each argument is quoted by itself, so one that contains blanks can be told from two
      // arguments.
      for (const std::string& a : p.argv) o << " " << quoted(a);
      o << "\n";
    }
  }
  if (all || what == "printed")
    for (const std::string& p : b.printed) o << "printed " << quoted(p) << "\n";
  if (all || what == "help")
    for (const std::string& p : b.help_files) o << "help " << quoted(p) << "\n";
  if (all || what == "ignored")
    for (const std::string& p : b.ignored) o << "ignored " << quoted(p) << "\n";
  // The notice standing, asked for by name only.
  if (what == "notice") o << "notice " << quoted(core::the_model().notice) << "\n";
  return o.str();
}

}  // namespace kit::script
