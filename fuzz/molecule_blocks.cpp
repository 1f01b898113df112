// Description blocks. The input as a file: read_molecule_in_file block
// after block until it fails (at most 20), each block written by
// write_molecule to a scratch unit; then read_molecule_in_var over the
// input's lines from line 1 to the last, block after block.
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_Base/units.h"
#include "KVX_Molecules.h"
#include "fuzz_util.h"

namespace mc = kvx_molecular_crystals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    const std::string path = kvx_fuzz::write_file("blocks.kvxf", text);
    kvx_fuzz::open_unit u(path, kvx_fuzz::open_unit::text);
    if (!u.ok()) return 0;
    const int out = kvx_base::free_unit();
    const std::string out_path = (kvx_fuzz::scratch_dir() / "blocks.out").string();
    if (!kvx_base::open_write(out, out_path)) return 0;
    for (int k = 0; k < 20; ++k) {
      mc::molecule_record m;
      mc::read_molecule_in_file(u.unit(), m);
      if (mc::err_molec) break;
      mc::write_molecule(m, out);
    }
    kvx_base::close_unit(out);
  }
  const std::vector<std::string> lines = kvx_fuzz::split_lines(text);
  const auto last = static_cast<int32_t>(lines.size());
  int32_t cur = 1;
  for (int k = 0; k < 20 && cur <= last; ++k) {
    mc::molecule_record m;
    const int32_t before = cur;
    mc::read_molecule_in_var(lines, cur, last, m);
    if (mc::err_molec) break;
    if (cur < before) __builtin_trap();
    ++cur;
  }
  mc::init_err_molec();
  return 0;
}
