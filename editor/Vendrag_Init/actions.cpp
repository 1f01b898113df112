// File selector, running Vendra, the listing window, printing and the
// about dialog.
#include <sstream>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "editor/rc/about_dialog_ids.h"
#include "kit/Kit.h"

namespace vendrag_initialize {

namespace vp = vendrag_parameters;
namespace about_dialog = vendrag_ids::about_dialog;
using kvx_base::trimmed;

// The filter must not be a view of path, which is emptied before the filter is read.
void selecting_file(std::string_view filter, std::string& path) {
  std::string selection;
  path.clear();
  kit::WSelectFile(trimmed(filter), 10, selection, "Select Vendra Files");
  if (kit::WInfoDialog(4) == 1) path = trimmed(selection);
}

// Only the presence of prefix counts, not its text: with var_prefix "nice -n 5" the list becomes
// nice, -n, 5, program, arguments.
void run_program(std::string_view program, int flags, std::optional<std::string_view> arguments,
                 std::optional<std::string_view> prefix) {
  const std::string name = trimmed(program);
  // Without this return a blank name would leave the prefix words to run with an empty argument.
  if (name.empty()) return;
  std::vector<std::string> argv;
  if (prefix) {
    std::istringstream words(vp::var_prefix);
    for (std::string w; words >> w;) argv.push_back(w);
  }
  argv.push_back(name);
  // Added unsplit, so blanks inside the text do not make further arguments.
  if (arguments) argv.emplace_back(*arguments);
  kit::IOsCommand(argv, flags, vp::var_workdir);
}

void prog_editor(std::string_view path) {
  // While a handle above 0 is held, a call returns at once and its path is not shown.
  if (vp::ic_editor > 0) return;
  int handle = 0;
  kit::WindowOpenChild(handle, 39, -1, -1, -1, -1, "Vendra Editor");
  vp::ic_editor = handle;
  kit::WEditFile(trimmed(path), 0, 4);
}

void print_cdrfile() {
  const std::string base = trimmed(vp::filenam);
  // A blank filenam would otherwise name a file called just ".cdr".
  if (base.empty()) return;
  kit::IGrHardCopyOptions(5, 2);
  kit::IGrHardCopyOptions(101, 85);
  kit::IGrHardCopyTextFile(vp::var_workdir + base + ".cdr");
}

// The texts are set between loading and showing, so the dialog appears already filled.
void about() {
  kit::WDialogLoad(about_dialog::dialog);
  kit::WDialogPutString(about_dialog::program, trimmed(vp::version));
  kit::WDialogPutString(about_dialog::release, trimmed(vp::mmaa));
  kit::WDialogPutString(about_dialog::rights, trimmed(vp::rights_notice));
  kit::WDialogShow(-1, -1, 0, 1);
}

}  // namespace vendrag_initialize
