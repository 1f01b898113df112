// Start-up and shut-down of the editor: kind of system, settings file,
// command line, main window and status bar.
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_String_Util.h"
#include "Vendrag_Init.h"
#include "Vendrag_Init/safe_save.h"
#include "Vendrag_Par.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/menu_ids.h"
#include "kit/Kit.h"

namespace vendrag_initialize {

namespace vp = vendrag_parameters;
using kvx_base::trimmed;

namespace {

// Set by remember_startup_folder() and used by from_startup() as the base of relative paths. It is
// needed because load_settings() may move the process to the last work folder before
// line_arguments() resolves its argument.
std::string startup_folder;

std::string with_sep(std::string folder) {
  // An empty folder stays empty; a bare "/" would turn "no folder" into the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string current_folder() {
  std::string f;
  kit::IOsDirName(f);
  return f;
}

// An absolute form of a path given relative to the start-up folder.
std::string from_startup(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::string base = startup_folder.empty() ? current_folder() : startup_folder;
  return with_sep(base) + path;
}

// The settings file; blank when it has no place (UNIX without HOME).
std::string settings_path(bool rimelda_blank) {
  // The bare name is relative to the current folder. Otherwise var_fullp must already be set and
  // end with its separator, so load_settings() fills it before calling here.
  if (vp::var_system == "WIND") {
    return rimelda_blank ? std::string("vendrag.set") : vp::var_fullp + "vendrag.set";
  }
  std::string home;
  kit::IOsVariable("HOME", home);
  // Both callers take the empty path as "no settings file" and neither read nor write one.
  if (trimmed(home).empty()) return {};
  return with_sep(home) + ".rmz/vendrag.set";
}

bool rimelda_unset() {
  std::string v;
  kit::IOsVariable("RIMELDA", v);
  return trimmed(v).empty();
}

// The base name of a file name: without a final ".cdr".
std::string base_name(const std::string& name) {
  // "ab.cdr" gives "ab", while a name that is just ".cdr" is kept, since cutting it would leave
  // nothing. The comparison is case-sensitive.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cdr") == 0)
    return name.substr(0, name.size() - 4);
  return name;
}

}  // namespace

void remember_startup_folder() { startup_folder = current_folder(); }

// Must run before load_settings() and save_settings(), because settings_path() chooses the file by
// var_system.
void detect_system() {
  vp::var_system = kit::WInfoSystem(1) == 6 ? "WIND" : "UNIX";
  vp::var_sep = std::string(1, static_cast<char>(kit::WInfoSystem(6)));
}

void load_settings() {
  std::string rimelda;
  kit::IOsVariable("RIMELDA", rimelda);
  rimelda = trimmed(rimelda);
  // Made absolute once, against the start-up folder.
  vp::var_fullp = rimelda.empty() ? std::string() : with_sep(from_startup(rimelda));
  vp::var_lastdir.clear();
  vp::var_workdir.clear();
  vp::var_prefix = "cmd /t:0e /c";
  const std::string path = settings_path(rimelda.empty());
  // Stays -1 when there is no path, so the block below is skipped and the current folder becomes
  // the work folder.
  int32_t unit = -1;
  if (!path.empty()) kvx_string_utilities::get_logunit(unit);
  if (unit > 0 && kvx_base::open_read(unit, path)) {
    std::string line;
    while (kvx_base::read_line(unit, line) == kvx_base::read_status::ok) {
      line = kvx_base::adjustl(line);
      if (line.empty() || line[0] == '!' || line[0] == ' ') continue;
      // Five letters in any case are enough: "LastDirectory" gives "LASTD". When several lines
      // match, the last one wins.
      if (kvx_string_utilities::u_case(line.substr(0, 5)) != "LASTD") continue;
      const size_t eq = line.find('=');
      std::string folder = eq == std::string::npos ? line : line.substr(eq + 1);
      folder = trimmed(kvx_base::adjustl(folder));
      vp::var_lastdir = with_sep(folder);
    }
    kvx_base::close_unit(unit);
  }
  // Also reached when the line was found but its value was blank, since with_sep() leaves an empty
  // folder empty.
  if (trimmed(vp::var_lastdir).empty()) {
    vp::var_workdir = with_sep(current_folder());
  } else {
    kit::IOsDirChange(trimmed(vp::var_lastdir));
    vp::var_workdir = vp::var_lastdir;
  }
}

void line_arguments() {
  vp::filenam.clear();
  if (kit::WInfoSystem(2) < 1) {
    vp::var_workdir = with_sep(current_folder());
    return;
  }
  std::string argument;
  kit::IOsArgument(1, argument);
  // Resolved against the start-up folder, not the current one, which load_settings() may have
  // changed.
  argument = from_startup(trimmed(argument));
  const size_t sep = argument.rfind('/');
  // "/data/run/ab.cdr" gives "/data/run/" here and "ab" below. A blank argument has no "/": npos +
  // 1 wraps to 0, and both parts come out empty.
  vp::var_workdir = argument.substr(0, sep + 1);
  vp::filenam = base_name(argument.substr(sep + 1));
  // The final "/" is dropped for the call, except for the root, where nothing would remain.
  kit::IOsDirChange(vp::var_workdir.size() > 1 ? vp::var_workdir.substr(0, vp::var_workdir.size() - 1)
                                               : vp::var_workdir);
}

void main_window() {
  kit::WInitialise("");
  kit::WindowOpen(35, 10, 125, -1, -1, vendrag_ids::main_menu, {vendrag_ids::tool_bar, 0, 0, 0},
                  vendrag_ids::main_dialog::dialog, "Vendra Graphical Editor");
  kit::WMenu(vendrag_ids::main_menu);
  // Odd parts hold the fixed labels, even parts the values; write_statusbar_info() later rewrites
  // parts 2 and 4 by these same numbers.
  kit::WindowStatusBarParts(6, {630, 5000, 360, 2000, 400, -1}, {0, 1, 0, 1, 0, 1});
  kit::WindowOutStatusBar(1, "WorkDir:");
  kit::WindowOutStatusBar(3, "CDR:");
  kit::WindowOutStatusBar(5, "Date:");
  kit::WindowOutStatusBar(2, trimmed(vp::var_workdir));
  kit::WindowOutStatusBar(4, trimmed(vp::filenam));
  int year = 0, month = 0, day = 0;
  kit::IOsDate(year, month, day);
  std::string date;
  kit::WDateToString(year, month, day, date);
  kit::WindowOutStatusBar(6, trimmed(date));
}

void write_statusbar_info() {
  kit::WindowOutStatusBar(2, trimmed(vp::var_workdir));
  kit::WindowOutStatusBar(4, trimmed(vp::filenam));
}

void save_settings() {
  const std::string path = settings_path(rimelda_unset());
  if (path.empty()) return;
  if (vp::var_system != "WIND") {
    // "/home/u/.rmz/vendrag.set" gives "/home/u/.rmz", which must exist before the file can be
    // written in it.
    const std::string rmz = path.substr(0, path.rfind('/'));
    if (!kit::IOsDirExists(rmz)) kit::IOsDirMake(rmz);
  }
  vp::var_lastdir = current_folder();
  // A folder name with a line break would make another settings line.
  if (vp::var_lastdir.find_first_of("\r\n") != std::string::npos) return;
  // Final separators are cut below, but a lone "/" is kept; load_settings() puts the separator
  // back through with_sep().
  std::string folder = trimmed(vp::var_lastdir);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // load_settings() skips the "!" line and finds the other by its first five letters and "=", so
  // the key must keep both.
  detail::save_lines(path, {"! Last Directory Worked", "  LastDirectory = " + folder});
}

}  // namespace vendrag_initialize
