// Space-group save files: the input as an unformatted file read by
// read_bin_spacegroup.
#include <cstdint>
#include <string>

#include "KVX_Symmetry.h"
#include "fuzz_util.h"

namespace cs = kvx_crystallographic_symmetry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const std::string path = kvx_fuzz::write_file("group.bin", in.rest());
  cs::spacegroup_record g;
  bool ok = false;
  kvx_fuzz::open_unit u(path, kvx_fuzz::open_unit::unformatted);
  if (!u.ok()) return 0;
  cs::read_bin_spacegroup(g, u.unit(), ok);
  cs::init_err_symm();
  return 0;
}
