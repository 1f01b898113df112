// Unformatted records from bytes. The first byte gives the number of calls
// (0 to 15) made on each record, the next two bytes per call its kind and
// its count or length; the rest is the record stream, read record after
// record with rec_reader::read_bytes until it stops.
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_Base/records.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const int ncalls = in.byte() & 15;
  std::vector<std::pair<uint8_t, uint8_t>> calls;
  for (int k = 0; k < ncalls; ++k) {
    const uint8_t kind = in.byte();
    calls.emplace_back(kind, in.byte());
  }
  const std::string rest = in.rest();
  const std::vector<unsigned char> bytes(rest.begin(), rest.end());

  kvx_base::rec_reader r;
  size_t offset = 0;
  for (int rec = 0; rec < 64; ++rec) {
    const size_t before = offset;
    if (r.read_bytes(bytes, offset) != kvx_base::rec_status::ok) break;
    if (offset <= before || offset > bytes.size()) __builtin_trap();
    (void)r.message();
    for (const auto& [kind, n] : calls) {
      const int count = static_cast<int8_t>(n);  // negative counts too
      switch (kind % 11) {
        case 0: { int32_t v; r.get_i(v); break; }
        case 1: { float v; r.get_r(v); break; }
        case 2: { double v; r.get_d(v); break; }
        case 3: { bool v; r.get_l(v); break; }
        case 4: { std::string s; r.get_text(s, count); break; }
        case 5: { std::vector<int32_t> v; r.get_i(v, count); break; }
        case 6: { std::vector<float> v; r.get_r(v, count); break; }
        case 7: { kvx_base::mat3<int32_t> m; r.get_i(m); break; }
        case 8: { kvx_base::mat3<float> m; r.get_r(m); break; }
        case 9: { kvx_base::vec3<float> v; r.get_r(v); break; }
        default: { kvx_base::vec3<int32_t> v; r.get_i(v); break; }
      }
    }
    (void)r.remaining();
  }
  return 0;
}
