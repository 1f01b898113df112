// The event loop and the file actions: New, Open, Close, Save, Save As,
// Exit, and Run, View, Print, Manual and About.
#include <string>

#include "KVX_Base/texts.h"
#include "KVX_IO_MessWin.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/menu_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
namespace main_dialog = vendrag_ids::main_dialog;
namespace menu = vendrag_ids::menu;
using kvx_base::trimmed;

namespace {

const char* const cdr_filter = "Vendra Input File (*.cdr)|*.cdr|";

// Folder (ending with "/") and base name (without a final ".cdr") of an
// absolute path.
void split_path(const std::string& path, std::string& folder, std::string& base) {
  const size_t sep = path.rfind('/');
  folder = path.substr(0, sep + 1);
  base = path.substr(sep + 1);
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".cdr") == 0) base.resize(base.size() - 4);
}

void no_document() {
  vp::filenam.clear();
  vi::default_vendra_parameters();
  show_disabled_options();
}

// New and Close: the pages show an unnamed document of the defaults; after
// New it is open for editing, after Close the window holds no document.
// Nothing is written.
void default_document(bool open) {
  vp::exit_code = 0;
  vp::filenam.clear();
  vi::default_vendra_parameters();
  show_cdr_information();
  if (open) {
    show_enabled_options();
  } else {
    show_disabled_options();
  }
  vi::write_statusbar_info();
}

// Save As: names the document, then writes it; the name and folder change
// only once the file is written. The selector offers the document's own
// file name (nothing for a document without a name).
void save_as_named() {
  const std::string base = trimmed(vp::filenam);
  std::string selection = base.empty() ? std::string() : base + ".cdr";
  kit::WSelectFile(cdr_filter, 11, selection, "Select Vendra Files");
  if (kit::WInfoDialog(4) == 1 && !trimmed(selection).empty()) {
    std::string folder, base;
    split_path(trimmed(selection), folder, base);
    if (!base.empty()) {
      vi::write_cdrfile(folder + base);
      if (vp::exit_code == 0) {
        vp::var_workdir = folder;
        vp::filenam = base;
      }
      vp::exit_code = 0;
    }
  }
  vi::write_statusbar_info();
}

void save_action() {
  save_cdr_information();
  if (vp::exit_code != 0) {
    vp::exit_code = 0;
    return;
  }
  if (!trimmed(vp::filenam).empty()) {
    vi::write_cdrfile();
    if (vp::exit_code != 0) {
      vp::exit_code = 0;  // the writer has shown why; nothing else changes
      return;
    }
    vi::write_statusbar_info();
    return;
  }
  save_as_named();
}

void save_as_action() {
  save_cdr_information();
  if (vp::exit_code != 0) {
    vp::exit_code = 0;
    vi::write_statusbar_info();
    return;
  }
  save_as_named();
}

void open_action() {
  vp::exit_code = 0;
  std::string path;
  vi::selecting_file(cdr_filter, path);
  if (path.empty()) return;
  std::string folder, base;
  split_path(path, folder, base);
  vp::var_workdir = folder;
  vp::filenam = base;
  kit::IOsDirChange(folder);
  vi::default_vendra_parameters();
  vi::read_cdrfile();
  if (vp::exit_code == 0) {
    show_enabled_options();
    show_cdr_information();
  } else {
    no_document();
    vp::exit_code = 0;
  }
  vi::write_statusbar_info();
}

void run_action() {
  const std::string base = trimmed(vp::filenam);
  if (base.empty()) return;
  kit::WCursorShape(1);
  kit::WindowOutStatusBar(2, "Vendra Program is running...");
  // The base name is one argument, as it stands; the prefix only on Windows.
  if (vp::var_system == "WIND") {
    vi::run_program("vendra", 0, base, "prefix");
  } else {
    vi::run_program("vendra", 0, base);
  }
  kit::WindowOutStatusBar(2, trimmed(vp::var_workdir));
  kit::WCursorShape(0);
  if (kit::InfoError(1) == 13) kvx_io_messages::error_message("Error executing Vendra Program");
}

}  // namespace

void main_procedure() {
  if (!trimmed(vp::filenam).empty()) {
    vi::default_vendra_parameters();
    vi::read_cdrfile();
    if (vp::exit_code == 0) {
      show_enabled_options();
      show_cdr_information();
    } else {
      no_document();
    }
  } else {
    show_disabled_options();
  }
  vi::write_statusbar_info();
  vp::exit_code = 0;
  kit::WMessageEnable(kit::msg_field_changed, 1);
  for (;;) {
    int kind = 0;
    kit::WMessage(kind, vp::mensaje);
    vp::evento = kind;
    switch (kind) {
      case kit::msg_menu: evento_menu(); break;
      case kit::msg_push_button: evento_pushbutton(); break;
      case kit::msg_expose:
        vi::write_statusbar_info();
        kit::WDialogSelect(main_dialog::dialog);
        break;
      case kit::msg_close_request:
        if (vp::ic_editor > 0 && vp::mensaje.win == vp::ic_editor) {
          kit::WindowCloseChild(vp::ic_editor);
          vp::ic_editor = -1;
          continue;
        }
        return;
      case kit::msg_field_changed:
        evento_fieldchanged();
        kit::WDialogSelect(main_dialog::dialog);
        break;
      default:
        continue;
    }
    if (vp::exit_code == 1) return;
  }
}

void evento_menu() {
  switch (vp::mensaje.value1) {
    case menu::new_file: default_document(true); break;
    case menu::open: open_action(); break;
    case menu::close: default_document(false); break;
    case menu::save: save_action(); break;
    case menu::save_as: save_as_action(); break;
    case menu::exit: vp::exit_code = 1; break;
    case menu::run: run_action(); break;
    case menu::view: {
      std::string path;
      vi::selecting_file("Output Vendra File (*.lpt)|*.lpt|", path);
      if (!path.empty()) vi::prog_editor(path);
      break;
    }
    case menu::print: vi::print_cdrfile(); break;
    case menu::manual: kit::WHelpFile(trimmed(vp::var_fullp) + "vendra.chm"); break;
    case menu::about: vi::about(); break;
    default: break;
  }
}

void evento_pushbutton() {
  kit::WDialogSelect(main_dialog::dialog);
  if (vp::mensaje.value1 == main_dialog::save) save_action();
  if (vp::mensaje.value1 == main_dialog::exit) vp::exit_code = 1;
  kit::WDialogSelect(main_dialog::dialog);
}

}  // namespace vendrag_procedures
