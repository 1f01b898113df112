// Helpers of the document and .cdr tests: a folder of this process for the
// files, the message boxes recorded instead of shown, and file access.
#pragma once
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KVX_IO_MessWin.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"

namespace cdr_test {

namespace vp = vendrag_parameters;

// A fresh folder of this process, ending with "/".
inline std::string make_folder() {
  std::string templ = ::testing::TempDir() + "vendrag_" + std::to_string(::getpid()) + "_XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  return templ + "/";
}

inline void remove_tree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") remove_tree(path + "/" + n);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

inline std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every test starts from the general defaults in its own folder, with the
// message boxes recorded.
class cdr_files : public ::testing::Test {
 protected:
  std::string folder;
  std::vector<std::string> messages;
  std::vector<std::string> titles;
  kvx_io_messages::box_function previous;

  void SetUp() override {
    folder = make_folder();
    previous = kvx_io_messages::set_box_function(
        [this](int, int, int, const std::string& message, const std::string& title) {
          messages.push_back(message);
          titles.push_back(title);
        });
    vendrag_initialize::default_vendra_parameters();
    vp::filenam.clear();
    vp::var_workdir = folder;
    vp::exit_code = 0;
  }
  void TearDown() override {
    kvx_io_messages::set_box_function(previous);
    remove_tree(folder);
  }

  // Writes `text` as <folder>/<name>.cdr and reads it after the general
  // defaults, as the editor opens a file.
  void open(const std::string& name, const std::string& text) {
    write_text(folder + name + ".cdr", text);
    vendrag_initialize::default_vendra_parameters();
    vp::filenam = name;
    vp::exit_code = 0;
    messages.clear();
    vendrag_initialize::read_cdrfile();
  }
};

}  // namespace cdr_test
