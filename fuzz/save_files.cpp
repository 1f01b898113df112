// Save files: the input (after its first byte) as an unformatted file,
// read by read_bin_crystal_cell and then read_bin_atom_list (first byte
// even), or by read_bin_atom_list alone (odd).
#include <cstdint>
#include <string>

#include "KVX_Atom_Mod.h"
#include "KVX_Cryst_Types.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const std::string path = kvx_fuzz::write_file("save.bin", in.rest());
  kvx_fuzz::open_unit u(path, kvx_fuzz::open_unit::unformatted);
  if (!u.ok()) return 0;
  bool ok = false;
  if ((b0 & 1) == 0) {
    kvx_crystal_metrics::crystal_cell_record cell;
    kvx_crystal_metrics::read_bin_crystal_cell(cell, u.unit(), ok);
    if (!ok) return 0;
  }
  kvx_atom_typedef::atom_list_record atoms;
  kvx_atom_typedef::read_bin_atom_list(atoms, u.unit(), ok);
  kvx_crystal_metrics::init_err_crys();
  kvx_atom_typedef::err_atmd = false;
  return 0;
}
