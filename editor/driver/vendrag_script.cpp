// vendrag-script <script> -- <args>: the editor on the headless kit, driven
// by a script of user actions; prints what the script dumps. For tests.
#include <iostream>
#include <string>
#include <vector>

#include "Vendrag_Program.h"
#include "editor/rc/Vendrag_Rc.h"
#include "kit/script/Script.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: vendrag-script <script> [--windows] [-- <args>]\n";
    return 2;
  }
  kit::headless::options opts;
  std::vector<char*> args = {argv[0]};
  int i = 2;
  for (; i < argc && std::string(argv[i]) != "--"; ++i)
    if (std::string(argv[i]) == "--windows") opts.windows_system = true;
  for (++i; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  const int n = static_cast<int>(args.size()) - 1;
  return kit::script::run_file(
      argv[1], vendrag_resource(), [&] { return vendrag_main(n, args.data()); }, std::cout, opts);
}
