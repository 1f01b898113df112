// System queries: kind of system, command line, environment, folders, date
// and the last error code.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "KVX_Base/format.h"
#include "kit/core/internal.h"

namespace kit {
namespace core {
namespace {
// Answers the program's questions about its surroundings through POSIX calls, and keeps one
// pending error code in the model. set_command_line must run before arguments can be counted by
// WInfoSystem or read by IOsArgument, as both look at the static list it fills. An error code is
// handed out once: InfoError clears it as it reads it.
std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

void set_error(int code) { the_model().last_error = code; }

}  // namespace core

using namespace core;

void set_command_line(int argc, const char* const* argv) {
  std::vector<std::string>& args = arguments();
  args.clear();
  // argv[0] is skipped, so argument 1 of IOsArgument is argv[1]. A null entry is kept as an empty
  // text, so that the numbering of the others holds.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
}

int WInfoSystem(int code) {
  switch (code) {
    case 1: {
      backend* b = installed_backend();
      return b ? b->system_kind() : 1;
    }
    case 2:
      return static_cast<int>(arguments().size());
    case 6:
      return '/';
    default:
      return 0;
  }
}

void IOsArgument(int n, std::string& argument) {
  const std::vector<std::string>& args = arguments();
  if (n >= 1 && static_cast<size_t>(n) <= args.size())
    argument = args[static_cast<size_t>(n - 1)];
  else
    argument.clear();
}

void IOsVariable(const std::string& name, std::string& value) {
  const char* v = std::getenv(name.c_str());
  value = v ? v : "";
}

void IOsDirName(std::string& folder) {
  std::string buf(4096, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) break;
    // ERANGE means that the path did not fit: the buffer doubles, from 4096 to 8192 bytes, and the
    // call is repeated. Another error gives an empty folder.
    if (errno != ERANGE) {
      folder.clear();
      return;
    }
    buf.resize(buf.size() * 2);
  }
  // c_str() ends the copy at the path's terminating zero; assigning buf itself would bring its
  // padding along.
  folder = buf.c_str();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
}

void IOsDirChange(const std::string& folder) {
  // A failure is not reported: the callers test none.
  if (::chdir(folder.c_str()) != 0) return;
}

bool IOsDirExists(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void IOsDirMake(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return;
}

void IOsDate(int& year, int& month, int& day) {
  std::time_t now = std::time(nullptr);
  std::tm t {};
  ::localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0: March 2024 arrives as 124 and 2.
  year = t.tm_year + 1900;
  month = t.tm_mon + 1;
  day = t.tm_mday;
}

void WDateToString(int year, int month, int day, std::string& text, int /*options*/) {
  text = kvx_base::fmt_i(day, 2, 2) + "/" + kvx_base::fmt_i(month, 2, 2) + "/" +
         kvx_base::fmt_i(year, 4, 4);
}

int InfoError(int code) {
  if (code != 1) return 0;
  model& m = the_model();
  const int e = m.last_error;
  m.last_error = 0;
  return e;
}

}  // namespace kit
