// Page 102, Crystal Data: title, cell, content and the space group.
#include <array>
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_String_Util.h"
#include "KVX_Symmetry.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/crystal_data_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;
namespace crystal_data = vendrag_ids::crystal_data;

namespace {

// The operators shown for the group: the reduced set, or the whole
// centric set when the centre lies off the origin (the reader would add
// the inversion at the origin to a reduced set and build another group).
int shown_operators(const kvx_crystallographic_symmetry::spacegroup_record& g) {
  const int n = g.centred == 0 ? 2 * g.num_ops : g.num_ops;
  // Bounded by the size of symop_symb, because the caller indexes that array up to the number
  // returned.
  return std::min(std::max(n, 0), static_cast<int>(g.symop_symb.size()));
}

}  // namespace

// Besides filling the page, this rebuilds vp::lsymm from vp::spgr, so operators held there before
// the call are replaced.
void write_dialog_crystaldata() {
  kit::WDialogSelect(crystal_data::dialog);
  kit::WDialogPutString(crystal_data::title, kvx_base::trimmed(vp::title));
  bool any = false;
  // One positive value is enough to show the cell; a cell of zeros is shown as a blank field
  // instead of six zeros.
  for (float v : vp::cell) any = any || v > 0.0f;
  if (any) {
    kvx_base::rec r;
    // Three lengths of 15 characters, 3 blanks and three angles of 10 make 78, within the 80 kept
    // below. read_dialog_crystaldata() takes the six numbers back from this text.
    for (int i = 0; i < 3; ++i) r.f(vp::cell[static_cast<size_t>(i)], 15, 4);
    r.x(3);
    for (int i = 3; i < 6; ++i) r.f(vp::cell[static_cast<size_t>(i)], 10, 3);
    kit::WDialogPutString(crystal_data::cell, kvx_base::trimmed(kvx_base::fit(r.str(), 80)));
  } else {
    kit::WDialogPutString(crystal_data::cell, "");
  }
  // The page is always filled in the space-group mode, so lattice, operators and centre only
  // display what the group implies and are set to state_off.
  kit::WDialogPutRadioButton(crystal_data::by_space_group);
  kit::WDialogPutString(crystal_data::space_group, kvx_base::trimmed(vp::spgname));
  kit::WDialogFieldState(crystal_data::lattice, state_off);
  const int code = lattice_code(vp::spgr.lattice_char);
  // Code 0 means the letter is not one of PABCFIR; the menu then keeps its earlier option.
  if (code > 0) kit::WDialogPutOption(crystal_data::lattice, code);
  vp::lsymm.clear();
  const int n = shown_operators(vp::spgr);
  for (int k = 0; k < n; ++k)
    vp::lsymm += kvx_string_utilities::u_case(kvx_base::trimmed(vp::spgr.symop_symb[static_cast<size_t>(k)])) + "\r\n";
  if (kvx_base::trimmed(vp::lsymm).empty()) {
    kit::WDialogClearField(crystal_data::symmetry);
  } else {
    kit::WDialogPutString(crystal_data::symmetry, vp::lsymm);
  }
  kit::WDialogFieldState(crystal_data::symmetry, state_off);
  kit::WDialogFieldState(crystal_data::centrosymmetric, state_off);
  // Only the value 2 ticks the box. With 0 the box stays clear, because shown_operators() has
  // already listed the inverted operators as well.
  kit::WDialogPutCheckBox(crystal_data::centrosymmetric, vp::spgr.centred == 2 ? 1 : 0);
  std::string content;
  for (int i = 0; i < vp::n_type && i < vp::max_content; ++i) {
    const vp::content_entry_record& c = vp::content[static_cast<size_t>(i)];
    // Symbol and count are joined without a blank, as in " C12 H20", because the reader expects
    // one word for each element.
    content += " " + kvx_base::trimmed(c.symbol) + std::to_string(c.count);
  }
  kit::WDialogPutString(crystal_data::content, content);
}

// Fields are stored as soon as they pass, so a failure further down leaves the earlier ones
// changed in the document. Each failure goes through fail(), whose exit_code keeps the save
// actions from writing the file.
void read_dialog_crystaldata() {
  kit::WDialogSelect(crystal_data::dialog);
  std::string text;
  kit::WDialogGetString(crystal_data::title, text);
  vp::title = kvx_base::trimmed(kvx_base::fit(text, 80));

  kit::WDialogGetString(crystal_data::cell, text);
  {
    // One place more than the six values needed, leaving room for a seventh number to be counted
    // and refused.
    std::array<float, 7> v{};
    std::array<int32_t, 7> iv{};
    int32_t n = 0;
    kvx_string_utilities::getnum(text, v, iv, n);
    if (n != 6) {
      fail("Wrong number of Cell parameters");
      return;
    }
    // Copied only after the count is checked, so a refused text leaves the previous cell whole.
    for (size_t i = 0; i < 6; ++i) vp::cell[i] = v[i];
  }

  kit::WDialogGetString(crystal_data::content, text);
  {
    kvx_base::text_array words(vp::max_content, 10);
    int32_t n = 0;
    kvx_string_utilities::getword(kvx_base::adjustl(text), words, n);
    if (n < 1 || n > vp::max_content) {
      fail("Problems reading the Contents");
      return;
    }
    vp::n_type = n;
    for (int i = 1; i <= n; ++i) {
      const std::string word = kvx_base::trimmed(words.at1(i));
      std::string symbol(2, ' ');
      int32_t z = -1;  // stays when no element row matches
      kvx_scattering_chemical_tables::get_chemsymb(word, symbol, &z);
      // Padded to two characters so that symbol[1] can be tested below even for a one-letter
      // element.
      symbol = kvx_base::fit(symbol, 2);
      if (z < 1) {
        fail("Problems reading the Contents");
        return;
      }
      // Where the count starts: "C12" has the symbol "C " and is read from position 1 as 12; "CL8"
      // has "CL" and is read from position 2 as 8.
      const size_t from = symbol[1] == ' ' ? 1 : 2;
      std::array<float, 2> v{};
      std::array<int32_t, 2> iv{};
      int32_t count = 0;
      // The length test keeps substr() from throwing when the word is shorter than the symbol
      // matched.
      kvx_string_utilities::getnum(from < word.size() ? word.substr(from) : std::string(), v, iv,
                                   count);
      // Exactly one number must follow the symbol; neither a missing count nor a second number is
      // accepted.
      if (count != 1) {
        fail("Problems reading the Contents");
        return;
      }
      vp::content[static_cast<size_t>(i - 1)].atomic_number = z;
      vp::content[static_cast<size_t>(i - 1)].count = iv[0];
    }
  }

  int mode = 1;
  kit::WDialogGetRadioButton(crystal_data::by_space_group, mode);
  if (mode == 1) {
    // In this mode the group defines the symmetry, so operator text left from filling the page is
    // dropped.
    vp::lsymm.clear();
    kit::WDialogGetString(crystal_data::space_group, text);
    const std::string symbol = kvx_base::trimmed(kvx_base::fit(text, 30));
    // The group shown is kept as it is unless its symbol was changed: a
    // group read from a file (any origin, or one the tables do not name)
    // goes back to the file unchanged.
    // A refused symbol leaves the document's group as it was.
    if (symbol != kvx_base::trimmed(vp::spgname) || vp::spgr.multip < 1) {
      // Also reached with an unchanged symbol when the document has no usable group yet (multip
      // below 1). The result is built apart and moved into the document only after the error test.
      kvx_crystallographic_symmetry::spacegroup_record group;
      kvx_crystallographic_symmetry::set_spacegroup(symbol, group);
      if (kvx_crystallographic_symmetry::err_symm) {
        const std::string m = kvx_base::trimmed(kvx_crystallographic_symmetry::err_symm_mess);
        // A blank message from the symmetry library is replaced by one that names the symbol.
        fail(m.find_first_not_of(' ') == std::string::npos
                 ? "Problems reading the Space Group: " + symbol
                 : m);
        return;
      }
      vp::spgr = std::move(group);
      vp::spgname = symbol;
    }
    // Derived again even when the group was kept, so that a value left by the explicit mode cannot
    // stay beside it.
    vp::nlat = vendrag_initialize::group_lattice(vp::spgr);
  } else {
    int option = 1;
    kit::WDialogGetMenu(crystal_data::lattice, option);
    int centric = 0;
    kit::WDialogGetCheckBox(crystal_data::centrosymmetric, centric);
    // The menu order is that of lattice_code(), so the option is the lattice number itself: B is
    // 3, and with the centre ticked it is stored as -3.
    vp::nlat = centric == 1 ? -option : option;
    kit::WDialogGetString(crystal_data::symmetry, text);
    vp::lsymm = text;
  }
}

}  // namespace vendrag_procedures
