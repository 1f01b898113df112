// List-directed input and the text unit table. The first byte chooses the
// kind of each item read by list_reader (two bits per item: int, float,
// double, text); the rest is the text. The same text goes through read_list
// of each kind with a count from the second byte (0 to 15), then is written
// as a file and read back line by line, stepping back after every third line.
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/units.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t kinds = in.byte();
  const int count = in.byte() & 15;
  const std::string text = in.rest();

  {
    kvx_base::list_reader r(text);
    for (int k = 0; k < 8 && r.ok(); ++k) {
      switch ((kinds >> (2 * (k % 4))) & 3) {
        case 0: { int32_t v; r.read_int(v); break; }
        case 1: { float v; r.read_real(v); break; }
        case 2: { double v; r.read_real(v); break; }
        default: { std::string v; r.read_text(v); break; }
      }
    }
  }
  {
    std::vector<int32_t> vi;
    std::vector<float> vf;
    std::vector<double> vd;
    kvx_base::read_list(text, vi, count);
    kvx_base::read_list(text, vf, count);
    kvx_base::read_list(text, vd, count);
  }

  const std::string path = kvx_fuzz::write_file("list.txt", text);
  kvx_fuzz::open_unit u(path, kvx_fuzz::open_unit::text);
  if (!u.ok()) return 0;
  std::string line;
  std::string again;
  for (int n = 1; kvx_base::read_line(u.unit(), line) == kvx_base::read_status::ok; ++n) {
    if (n % 3 == 0) {
      if (!kvx_base::backspace_unit(u.unit())) __builtin_trap();
      // The line read after stepping back is the same line.
      if (kvx_base::read_line(u.unit(), again) != kvx_base::read_status::ok || again != line)
        __builtin_trap();
    }
  }
  return 0;
}
