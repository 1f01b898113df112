/*
 * Looks up a space group by symbol and prints its operators, then turns one operator text into a
 * matrix and vector and back into text. After each of the first two steps err_symm decides whether
 * to go on.
 */
#include <iostream>
#include <string>

#include "KVX_Symmetry.h"

namespace sym = kvx_crystallographic_symmetry;

int main() {
  sym::spacegroup_record group;
  sym::set_spacegroup("P 21/c", group);
  if (sym::err_symm) {
    std::cerr << sym::err_symm_mess << '\n';
    return 1;
  }
  std::cout << "Space group " << group.number << ", Hall symbol " << group.hall_symbol << '\n';
  for (const std::string& op : group.symop_symb) std::cout << "  " << op << '\n';

  sym::mat3<int32_t> rot{};
  sym::vec3<float> tr{};
  sym::read_xsym("-X, 1/2+Y, 1/2-Z", 1, rot, &tr);
  if (sym::err_symm) {
    std::cerr << sym::err_symm_mess << '\n';
    return 1;
  }
  std::string text;
  sym::get_symsymbi(rot, tr, text);
  std::cout << "-X, 1/2+Y, 1/2-Z reads as " << text << '\n';
}
