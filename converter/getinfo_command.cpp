// Input and output file names, from the command line or from two prompts.
// The extension rules look at the file-name part of a path only (what
// follows its last "/"); the folder part is kept as given.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "mol_param.h"

namespace mol_param {

namespace {

// A name ends at its last character that is neither a blank nor a carriage
// return; leading blanks belong to it.
std::string clean_name(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\r')) --n;
  return std::string(s.substr(0, n));
}

size_t file_part_start(std::string_view s) {
  const size_t slash = s.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Writes a prompt and reads its answer; the end of input or a failed read
// ends the run.
std::string ask(std::string_view prompt, std::string_view what) {
  kvx_base::write_no_advance(screen, prompt);
  std::string answer;
  const kvx_base::read_status st = kvx_base::read_line(kvx_base::unit_stdin, answer);
  if (st != kvx_base::read_status::ok) {
    kvx_base::write_line(screen, "");
    message(" => The name of the " + std::string(what) +
            " could not be read from standard input ... program interrupted!");
    stop_run(1);
  }
  return clean_name(answer);
}

}  // namespace

std::string complete_input_name(std::string_view given) {
  std::string name = clean_name(given);
  if (name.find('.', file_part_start(name)) == std::string::npos) name += ".kvxf";
  return name;
}

std::string output_name_from(std::string_view given) {
  std::string name = clean_name(given);
  const size_t dot = name.find('.', file_part_start(name));
  if (dot == std::string::npos) return name + ".zqrf";
  return name.substr(0, dot + 1) + "zqrf";
}

void getinfo_command() {
  ierror = false;
  fildat.clear();
  filout.clear();

  const size_t nargs = command_args.size();
  if (nargs == 0) {
    fildat = ask(" =>  Input Data File (.kvxf ): ", "input file");
    filout = ask(" => Output Data File (.zqrf): ", "output file");
  } else if (nargs == 1) {
    fildat = clean_name(command_args[0]);
  } else if (nargs == 2) {
    fildat = clean_name(command_args[0]);
    filout = clean_name(command_args[1]);
  } else {
    ierror = true;
    return;
  }

  if (kvx_base::trim_len(fildat) == 0) {
    ierror = true;
    return;
  }
  fildat = complete_input_name(fildat);
  // An output name that is a device or a pipe (/dev/stdout, /dev/null, a
  // FIFO) is the output as named: it is written directly.
  struct stat st {};
  if (::stat(filout.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
  if (kvx_base::trim_len(filout) == 0) filout = fildat;
  filout = output_name_from(filout);
}

}  // namespace mol_param
