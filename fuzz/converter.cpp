// The converter in process. The input is written as x.kvxf in the private
// folder, which becomes the working folder, and mol_param::run({"x.kvxf"})
// converts it to x.zqrf; statuses 0 and 1 are both normal ends. The first
// line of the input also goes through the name rules (complete_input_name,
// output_name_from). The screen output is dropped by -close_fd_mask=1.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "mol_param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const bool moved = [] {
    std::filesystem::current_path(kvx_fuzz::scratch_dir());
    return true;
  }();
  (void)moved;
  kvx_fuzz::write_file("x.kvxf", text);
  const int status = mol_param::run({"x.kvxf"});
  if (status != 0 && status != 1) __builtin_trap();
  // Every unit of the run is closed at its end.
  if (kvx_base::unit_is_open(mol_param::unit_in) || kvx_base::unit_is_open(mol_param::unit_out))
    __builtin_trap();

  const std::string first = text.substr(0, text.find('\n'));
  const std::string in_name = mol_param::complete_input_name(first);
  const std::string out_name = mol_param::output_name_from(first);
  if (out_name.size() < 4 || out_name.compare(out_name.size() - 4, 4, "zqrf") != 0) __builtin_trap();
  (void)in_name;
  return 0;
}
