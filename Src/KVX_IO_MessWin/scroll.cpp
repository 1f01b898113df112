// The Info Window: a view-only text window to which lines are appended.
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_IO_MessWin.h"
#include "kit/Kit.h"

namespace kvx_io_messages {
namespace {

using kvx_base::trimmed;

constexpr int editor_flags_mode0 = 8388652;  // view only, with a command field
constexpr int editor_flags_mode1 = 8388644;  // view only
constexpr int font_fixed = 4;

}  // namespace

void write_scroll_text(std::string_view text, std::optional<int> mode) {
  const int m = mode.value_or(0);
  if (!wscroll) {
    const int height = kvx_base::nint(kit::WInfoScreen(2) * 0.5);
    int handle = -1;
    kit::WindowOpenChild(handle, 0, -1, -1, -1, height, "Info Window");
    win_console = handle;
    // Any mode but 0 acts as mode 1.
    kit::WEditFile("", m == 0 ? editor_flags_mode0 : editor_flags_mode1, font_fixed);
    wscroll = true;
  }
  kit::WindowSelect(win_console);
  const int length = kit::WInfoEditor(win_console, 2);
  kit::WEditPutTextPart(trimmed(text) + "\r\n", length + 1);
  kit::WindowSelect(0);
}

void close_scroll_window() {
  if (wscroll) kit::WindowCloseChild(win_console);
  win_console = -1;
  wscroll = false;
}

}  // namespace kvx_io_messages
