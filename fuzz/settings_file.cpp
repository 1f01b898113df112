// The editor's settings file: the input as $HOME/.rmz/vendrag.set (HOME a
// private folder of this process), read by load_settings; the working
// folder the reader changes to is restored after every input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  static const std::filesystem::path start = std::filesystem::current_path();
  static const bool home = [] {
    std::filesystem::create_directories(kvx_fuzz::scratch_dir() / ".rmz");
    return ::setenv("HOME", kvx_fuzz::scratch_dir().c_str(), 1) == 0 && ::unsetenv("RIMELDA") == 0;
  }();
  if (!home) return 0;
  kvx_fuzz::write_file(".rmz/vendrag.set", in.rest());
  vendrag_initialize::detect_system();
  vendrag_initialize::load_settings();
  std::error_code ec;
  std::filesystem::current_path(start, ec);
  return 0;
}
