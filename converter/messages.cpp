// Messages of the converter: errors and warnings on standard error, apart
// from the report on standard output.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "mol_param.h"

namespace mol_param {

void message(std::string_view text) {
  std::fflush(stdout);
  std::string line(text);
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

std::string system_reason(int err) {
  if (err == 0) return "";
  return std::string(" (") + std::strerror(err) + ")";
}

}  // namespace mol_param
