// Small file helpers for the cell and atom tests: temporary paths, raw
// bytes, little-endian record building and report capture.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "KVX_Base/units.h"

namespace cell_test_files {

// Each test runs in its own process (and ctest runs them in parallel), so
// the process id keeps the files of two tests apart.
inline std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "kvx_cell_" + std::to_string(::getpid()) + "_" + name;
}

inline std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  std::string s;
  while (std::getline(f, s)) lines.push_back(s);
  return lines;
}

// Payload bytes built by hand, little-endian.
struct bytes {
  std::vector<unsigned char> b;
  bytes& i32(int32_t v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
    return *this;
  }
  bytes& f32(float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    return i32(i);
  }
  bytes& text(const std::string& s, size_t len) {
    for (size_t k = 0; k < len; ++k) b.push_back(k < s.size() ? s[k] : ' ');
    return *this;
  }
  // The payload framed by its length before and after.
  std::vector<unsigned char> framed() const {
    bytes r;
    r.i32(static_cast<int32_t>(b.size()));
    r.b.insert(r.b.end(), b.begin(), b.end());
    r.i32(static_cast<int32_t>(b.size()));
    return r.b;
  }
};

inline void append(std::vector<unsigned char>& to, const std::vector<unsigned char>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// Runs `write` against a text unit on a temporary file and returns the lines.
template <class F>
std::vector<std::string> capture(const std::string& name, F&& write) {
  const std::string path = temp_path(name);
  const int unit = kvx_base::free_unit(40);
  EXPECT_TRUE(kvx_base::open_write(unit, path));
  write(unit);
  kvx_base::close_unit(unit);
  return file_lines(path);
}

}  // namespace cell_test_files
