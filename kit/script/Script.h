// The script runner: runs a program on the headless back end, taking its
// user actions and modal answers from a script, and prints the records on
// request.
//
// A script is read line by line; blank lines and lines beginning with "#"
// are skipped. A text or path runs to the end of its line.
//   menu <id> | tool <id>                 menu item or tool-bar button (kind 2)
//   push <dlg> <button>                   push button (kind 3)
//   click <dlg> <field>                   check box or radio button (f, f)
//   option <dlg> <field> <n>              option n of a list (f, f)
//   type <dlg> <field> <text>             set the text, send nothing; "\n" is a
//                                         line break (CR LF), "\\" a backslash
//   enter <dlg> <field>                   Enter: (f, f); a line in a multi-line text
//   leave <dlg> <field> <to>              focus to field <to> (0: no field): (f, to),
//                                         after (f, f) when the text was typed
//   spin <dlg> <field> up|down            one arrow step (f, f)
//   cell <row> <text>                     a cell of grid 1030 on page 104
//   close <handle>                        close request (kind 9)
//   redraw                                main window exposed (kind 7)
//   box yes|no, select ok <path>, select cancel, dialog ok
//                                         answers for the next modal part; a
//                                         modal part with no answer queued also
//                                         takes answers that come next in the
//                                         script (before any action)
//   dump [what]                           print records (see dump())
//   + <action line>                       the action goes on the line before's
//                                         (a click on a button that left a
//                                         field: "leave 109 1063 0", then
//                                         "+ click 108 1049")
// Each action line is one action of the user's: a notice (a value a field
// changed or refused) stands until the next one.
// An action the control cannot take is recorded as ignored. When the
// script ends, WMessage reports a close request for the main window once.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "kit/Resource.h"
#include "kit/headless/Headless.h"

namespace kit::script {

// Run `program` with the kit on the headless back end (installed with the
// resource) driven by the script. Returns the program's result, or 2 when
// the run failed; the reason is printed on `out` as "error: ...".
int run(const std::string& script, const kit::resource& res, const std::function<int()>& program,
        std::ostream& out, const headless::options& opts = {});
// The same with the script read from a file (3 when it cannot be read).
int run_file(const std::string& path, const kit::resource& res,
             const std::function<int()>& program, std::ostream& out,
             const headless::options& opts = {});

// The records as stable text, one item a line, texts quoted with CR, LF,
// backslash and quote escaped. `what`: "all" (or empty), "main", "menu",
// "status", "fields" [dialog], "tab", "grid", "children", "boxes",
// "selectors", "cursor", "programs", "printed", "help", "ignored"; and,
// by name only, "notice": the notice standing ("" none).
std::string dump(const headless::backend& b, const std::string& what);

// A text quoted and escaped as in the dump.
std::string quoted(const std::string& s);

}  // namespace kit::script
