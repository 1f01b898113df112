// mol_zqrf: converts the molecules of a .kvxf description file into rigid
// bodies and writes them, with their listings in every coordinate kind, to
// a .zqrf file.
#include <csignal>
#include <string>
#include <vector>

#include "mol_param.h"

int main(int argc, char** argv) {
  // Beyond the file-size limit (ulimit -f) a write fails with EFBIG and the
  // run reports it as a write error, instead of dying silently by SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
  // A standard output closed early (`| head`, `| true`) does not stop the
  // run: the output file is finished and replaces the old one, and the run
  // ends with status 2 saying that the report to standard output was lost.
  // Every other signal that ends a process removes the temporary output
  // file first (see output_file.cpp).
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return mol_param::run(args);
}
