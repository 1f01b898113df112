// The memory the work on a molecule needs beyond its atoms, and the memory
// the process can still take. The connectivity search of a conversion to a
// Z-matrix holds two tables of N x N 4-byte cells (links and distances):
// 3.2 GB for 20,000 atoms, 28.8 GB for 60,000. A molecule whose tables do
// not fit stops the run with a message instead of having the system kill
// the program half-way.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "mol_param.h"

namespace mol_param {

namespace {

constexpr uint64_t unlimited = std::numeric_limits<uint64_t>::max();
constexpr uint64_t pair_cell_bytes = 4;
constexpr int pair_tables = 2;

// The value of the line "<key>: <value> kB" of a file of /proc, in bytes.
std::optional<uint64_t> proc_kb(const char* file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ':')
      continue;
    const size_t b = std::min(line.find_first_not_of(" \t", key.size() + 1), line.size());
    uint64_t kb = 0;
    if (std::from_chars(line.data() + b, line.data() + line.size(), kb).ec != std::errc())
      return std::nullopt;
    return kb * 1024;
  }
  return std::nullopt;
}

// What a resource limit of the process leaves, `used` bytes already taken
// under it (taken as none when unknown).
uint64_t under_limit(int resource, std::optional<uint64_t> used) {
  rlimit rl{};
  if (getrlimit(resource, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return unlimited;
  const auto limit = static_cast<uint64_t>(rl.rlim_cur);
  const uint64_t u = used.value_or(0);
  return limit > u ? limit - u : 0;
}

}  // namespace

uint64_t pair_table_bytes(int32_t atoms) {
  if (atoms <= 0) return 0;
  const auto n = static_cast<uint64_t>(atoms);
  const uint64_t per_cell = pair_tables * pair_cell_bytes;
  // n*n < 2^62; the product with the cell size may not fit.
  if (n * n > unlimited / per_cell) return unlimited;
  return n * n * per_cell;
}

uint64_t memory_available() {
  // The memory the system can give without swapping out what others use,
  // and the free swap; without /proc, the free memory.
  uint64_t system = 0;
  if (const std::optional<uint64_t> avail = proc_kb("/proc/meminfo", "MemAvailable")) {
    system = *avail + proc_kb("/proc/meminfo", "SwapFree").value_or(0);
  } else {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    system = pages > 0 && page > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page) : unlimited;
  }
  const uint64_t address_space = under_limit(RLIMIT_AS, proc_kb("/proc/self/status", "VmSize"));
  const uint64_t data = under_limit(RLIMIT_DATA, proc_kb("/proc/self/status", "VmData"));
  return std::min({system, address_space, data});
}

}  // namespace mol_param
