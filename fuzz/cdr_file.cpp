// The editor's .cdr reader: the input is written as x.cdr in the private
// folder, which becomes the work folder, and read_cdrfile reads it into the
// document after the general defaults, as the editor opens a file. Message
// boxes are kept, not shown.
//
// When the input reads, the document is written with write_cdrfile as y.cdr
// and read again: a written file that does not read, or reads as another
// document (cdr_round_trip.h), is a finding. A document the writer refuses
// is not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "KVX_IO_MessWin.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "cdr_round_trip.h"
#include "fuzz_util.h"

namespace vp = vendrag_parameters;

namespace {

std::string last_message;

bool read_as(const std::string& name) {
  vendrag_initialize::default_vendra_parameters();
  vp::var_workdir = kvx_fuzz::scratch_dir().string() + "/";
  vp::filenam = name;
  vp::exit_code = 0;
  last_message.clear();
  vendrag_initialize::read_cdrfile();
  const bool ok = vp::exit_code == 0;
  vp::exit_code = 0;
  return ok;
}

std::string file_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

[[noreturn]] void round_trip_fails(std::string_view input, const std::string& what) {
  const std::string written = file_text(kvx_fuzz::scratch_dir().string() + "/y.cdr");
  std::fprintf(stderr, "ROUND TRIP: %s\n--- input\n%.*s\n--- written\n%s\n", what.c_str(),
               static_cast<int>(input.size()), input.data(), written.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kvx_fuzz::cdr_document defaults = [] {
    kvx_io_messages::set_box_function(
        [](int, int, int, const std::string& message, const std::string&) { last_message = message; });
    vendrag_initialize::default_vendra_parameters();
    return kvx_fuzz::take_cdr_document();
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  kvx_fuzz::write_file("x.cdr", input);
  if (!read_as("x")) return 0;

  const kvx_fuzz::cdr_document before = kvx_fuzz::take_cdr_document();
  vp::exit_code = 0;
  vendrag_initialize::write_cdrfile(kvx_fuzz::scratch_dir().string() + "/y");
  const bool written = vp::exit_code == 0;
  vp::exit_code = 0;
  if (!written) return 0;
  if (!read_as("y")) round_trip_fails(input, "the written file does not read: " + last_message);
  const std::string difference =
      kvx_fuzz::cdr_document_difference(before, kvx_fuzz::take_cdr_document(), defaults);
  if (!difference.empty()) round_trip_fails(input, difference);
  return 0;
}
