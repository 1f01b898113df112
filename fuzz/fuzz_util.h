// Helpers shared by the fuzz targets: taking leading bytes off the input as
// choices, splitting it into lines, and handing it to a reader as a file in
// a private folder of this process, opened on a free unit.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/units.h"

namespace kvx_fuzz {

// The input, consumed from the front.
class input {
 public:
  input(const uint8_t* data, size_t size) : s_(reinterpret_cast<const char*>(data), size) {}
  size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  // Next byte (0 once the input is used up).
  uint8_t byte() {
    if (s_.empty()) return 0;
    const auto b = static_cast<uint8_t>(s_[0]);
    s_.remove_prefix(1);
    return b;
  }
  // Next four bytes, little-endian.
  uint32_t u32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(byte()) << (8 * k);
    return v;
  }
  float f32() {
    const uint32_t u = u32();
    float f;
    static_assert(sizeof f == sizeof u);
    __builtin_memcpy(&f, &u, sizeof f);
    return f;
  }
  // Text up to the next newline (dropped), or all that is left.
  std::string line() {
    const size_t p = s_.find('\n');
    std::string l(s_.substr(0, p));
    s_.remove_prefix(p == std::string_view::npos ? s_.size() : p + 1);
    return l;
  }
  std::string rest() {
    std::string r(s_);
    s_ = {};
    return r;
  }
  std::string_view view() const { return s_; }

 private:
  std::string_view s_;
};

// Lines of a text split at '\n' (a last line without one counts).
inline std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t p = text.find('\n', start);
    if (p == std::string_view::npos) p = text.size();
    out.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
  return out;
}

// The private folder of this process (created once, name with the pid).
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("korvex-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// Writes bytes to a file of the private folder; returns its path.
inline std::string write_file(const std::string& name, std::string_view bytes) {
  const std::string path = (scratch_dir() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A unit open on a file for the time of one input; closed when it ends.
class open_unit {
 public:
  enum kind { text, unformatted };
  open_unit(const std::string& path, kind k) : unit_(kvx_base::free_unit()) {
    ok_ = k == text ? kvx_base::open_read(unit_, path) : kvx_base::open_unformatted_read(unit_, path);
  }
  ~open_unit() {
    if (ok_) kvx_base::close_unit(unit_);
  }
  open_unit(const open_unit&) = delete;
  open_unit& operator=(const open_unit&) = delete;
  bool ok() const { return ok_; }
  int unit() const { return unit_; }

 private:
  int unit_;
  bool ok_ = false;
};

}  // namespace kvx_fuzz
