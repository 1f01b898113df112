// The editor's .cdr reader: the input is written as x.cdr in the private
// folder, which becomes the work folder, and read_cdrfile reads it into the
// document after the general defaults, as the editor opens a file. Message
// boxes are dropped.
#include <cstdint>
#include <string>

#include "KVX_IO_MessWin.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "fuzz_util.h"

namespace vp = vendrag_parameters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    kvx_io_messages::set_box_function([](int, int, int, const std::string&, const std::string&) {});
    return true;
  }();
  (void)quiet;
  kvx_fuzz::write_file("x.cdr", std::string_view(reinterpret_cast<const char*>(data), size));
  vendrag_initialize::default_vendra_parameters();
  vp::var_workdir = kvx_fuzz::scratch_dir().string() + "/";
  vp::filenam = "x";
  vp::exit_code = 0;
  vendrag_initialize::read_cdrfile();
  vp::exit_code = 0;
  return 0;
}
