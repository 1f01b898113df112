// Atom records, atom lists and the pair names of interatomic listings.
#include <algorithm>
#include <exception>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/texts.h"

namespace kvx_atom_typedef {

// Creates, copies and releases the atom lists and the magnetic atom lists, and writes or compares
// the pair names used for interatomic listings. An allocation drops the old array before it sizes
// the new one, and falls back to an empty list with count 0 when memory runs out. A release drops
// the array but leaves the count, so code that walks a list has to respect the array size as well
// as the count. The pair-name routines share one layout, the first name at offset 0 and the second
// at offset 4.
void init_err_atmd() { kvx_base::clear_error(err_atmd, err_atmd_mess); }

void init_atom_type(atom_record& a) { a = atom_record{}; }

void allocate_atom_list(int32_t n, atom_list_record& list, int32_t* status) {
  list.atom_count = n;
  if (status) *status = 0;
  // Swapping with an empty vector gives the storage back, which clear() need not do, and doing it
  // before the resize keeps the old and new arrays from existing together.
  std::vector<atom_record>().swap(list.atoms);
  try {
    // A negative n would turn into a huge size_t, so it is raised to 0 for the array only: n = -3
    // leaves no atoms and atom_count = -3.
    list.atoms.resize(static_cast<size_t>(std::max<int32_t>(n, 0)));
  } catch (const std::exception&) {
    std::vector<atom_record>().swap(list.atoms);
    list.atom_count = 0;
    if (status) *status = -1;
  }
}

void deallocate_atom_list(atom_list_record& list) {
  std::vector<atom_record>().swap(list.atoms);
}

void copy_atom_list(const atom_list_record& source, atom_list_record& target) {
  // A self-copy must stop here, because the next statement would release the very atoms that are
  // to be read.
  if (&source == &target) return;
  std::vector<atom_record>().swap(target.atoms);
  const int32_t n = source.atom_count;
  target.atom_count = n;
  try {
    target.atoms.resize(static_cast<size_t>(std::max<int32_t>(n, 0)));
  } catch (const std::exception&) {
    std::vector<atom_record>().swap(target.atoms);
    target.atom_count = 0;
    return;
  }
  // Only the atoms the source actually holds are copied.
  const size_t held = std::min(target.atoms.size(), source.atoms.size());
  // A released source with count 5 gives a target of 5 default atoms, as no entry is held to copy.
  std::copy_n(source.atoms.begin(), held, target.atoms.begin());
}

void atom_uequi_list(const crystal_cell_record& cell, atom_list_record& list) {
  const size_t n =
      std::min(list.atoms.size(), static_cast<size_t>(std::max<int32_t>(list.atom_count, 0)));
  for (size_t i = 0; i < n; ++i)
    list.atoms[i].ueq = kvx_crystal_metrics::u_equiv(cell, list.atoms[i].u);
}

std::string wrt_lab(std::string_view nam1, std::string_view nam2) {
  std::string s(8, ' ');
  // Writes the name of a label from position `from` (0-based) on.
  auto put = [&s](std::string_view nam, size_t from) {
    const size_t p = nam.find('_');
    std::string name;
    if (p == std::string_view::npos)
      name = kvx_base::fit(nam, 4);
    else
      name = std::string(nam.substr(0, p));
    // "Fe1_2" and "O12_1" give "Fe1 O12 ": unwritten positions keep their blank, and the bound of
    // 8 keeps a long second name inside the text.
    for (size_t i = 0; i < name.size() && from + i < 8; ++i) s[from + i] = name[i];
  };
  put(nam1, 0);
  put(nam2, 4);
  return s;
}

bool equiv_atm(std::string_view nam1, std::string_view nam2, std::string_view nameat) {
  const size_t p1 = nam1.find('_');
  const size_t p2 = nam2.find('_');
  if (p1 == std::string_view::npos || p2 == std::string_view::npos) return false;
  const size_t k1 = p1, k2 = p2;
  // Characters beyond the end of the pair name count as blanks.
  std::string pair(nameat);
  const size_t need = 4 + std::max(k1, k2);
  // The padding keeps both offsets valid, since substr(4, ...) throws on a text shorter than 4
  // characters.
  if (pair.size() < need) pair.resize(need, ' ');
  const std::string_view pv(pair);
  const std::string_view n1 = nam1.substr(0, k1), n2 = nam2.substr(0, k2);
  return (n1 == pv.substr(0, k1) && n2 == pv.substr(4, k2)) ||
         (n1 == pv.substr(4, k1) && n2 == pv.substr(0, k2));
}

// ---------------------------------------------------------------------------
// Magnetic atoms

void init_matom_type(magnetic_atom_record& a) { a = magnetic_atom_record{}; }

void allocate_matom_list(int32_t n, magnetic_atom_list_record& list, std::optional<float> value,
                         std::optional<vec3<float>> direction) {
  list.atom_count = n;
  list.value_given = false;
  list.value = 0.0f;
  list.direction = {0.0f, 0.0f, 1.0f};
  std::vector<magnetic_atom_record>().swap(list.atoms);
  try {
    list.atoms.resize(static_cast<size_t>(std::max<int32_t>(n, 0)));
  } catch (const std::exception&) {
    std::vector<magnetic_atom_record>().swap(list.atoms);
    list.atom_count = 0;
  }
  // The optional values are applied after the allocation attempt, so they are stored even when the
  // atoms could not be obtained.
  if (value) {
    list.value_given = true;
    list.value = *value;
  }
  if (direction) list.direction = *direction;
}

void deallocate_matom_list(magnetic_atom_list_record& list) {
  std::vector<magnetic_atom_record>().swap(list.atoms);
}

}  // namespace kvx_atom_typedef
