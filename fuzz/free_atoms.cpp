// The free-atom block: the input (after its first byte) as a file read by
// read_free_atoms into an array of 0 to 15 atoms (first byte), then the
// table of what was read written by write_free_atoms to a scratch unit.
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/units.h"
#include "KVX_Molecules.h"
#include "fuzz_util.h"

namespace mc = kvx_molecular_crystals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const size_t start = in.byte() % 16;
  const std::string path = kvx_fuzz::write_file("atoms.txt", in.rest());
  kvx_fuzz::open_unit u(path, kvx_fuzz::open_unit::text);
  if (!u.ok()) return 0;
  std::vector<kvx_atom_typedef::atom_record> atoms(start);
  int32_t n = 0;
  mc::read_free_atoms(u.unit(), atoms, n);
  if (!mc::err_molec && n > 0) {
    if (atoms.size() < static_cast<size_t>(n)) __builtin_trap();
    const int out = kvx_base::free_unit();
    if (kvx_base::open_write(out, (kvx_fuzz::scratch_dir() / "atoms.out").string())) {
      mc::write_free_atoms(atoms, n, out);
      kvx_base::close_unit(out);
    }
  }
  mc::init_err_molec();
  return 0;
}
