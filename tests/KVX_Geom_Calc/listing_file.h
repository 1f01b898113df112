// Test helper: runs a listing routine on a unit opened on a scratch file of
// this process and returns the lines it wrote.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KVX_Base/units.h"

namespace geom_test {

template <class F>
std::vector<std::string> listing_lines(const std::string& stem, F write) {
  const std::string path = stem + "_" + std::to_string(getpid()) + ".txt";
  const int unit = kvx_base::free_unit();
  EXPECT_TRUE(kvx_base::open_write(unit, path));
  write(unit);
  kvx_base::close_unit(unit);
  std::vector<std::string> lines;
  EXPECT_TRUE(kvx_base::open_read(unit, path));
  std::string line;
  while (kvx_base::read_line(unit, line) == kvx_base::read_status::ok) lines.push_back(line);
  kvx_base::close_unit(unit);
  std::remove(path.c_str());
  return lines;
}

}  // namespace geom_test
