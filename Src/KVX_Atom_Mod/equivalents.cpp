// Equivalent atoms: the distinct images of every atom of a list, kept as an
// equivalent-atom list or written into an atoms-in-cell record, with their
// listings.
#include <algorithm>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Atom_Mod/internal.h"
#include "KVX_Base/format.h"
#include "KVX_Base/units.h"
#include "KVX_Math_Gen.h"

namespace kvx_atom_typedef {

namespace {

namespace mg = kvx_math_general;
namespace cs = kvx_crystallographic_symmetry;
using kvx_base::rec;

// Turns each atom of a list into its symmetry images, either as one record per atom or one after
// the other in the arrays of a cell record, and can print them as a table on the way. Both routes
// enter the atom's own position as image 1 and then take the images of get_site_images from index
// 1 on. The list route builds its result apart and replaces the target at the end, while the cell
// route writes in place and stops at the first image without room.
const char* const kConvTitle = "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ";
const char* const kConvRule = "     =============================================== ";
const char* const kPrimTitle = "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL ";
const char* const kPrimRule = "     =========================================== ";
const char* const kHeading = " => Equivalent positions of atom: ";
const char* const kColumns =
    "                                    x         y         z          Xc        Yc        Zc";

void line(int unit, const std::string& s) { kvx_base::write_line(unit, s); }

void title(int unit, const char* text, const char* rule) {
  line(unit, "");
  line(unit, text);
  line(unit, rule);
  line(unit, "");
}

// Label of image number `number` of an atom: its label, "_" and the number.
// When the whole would pass 20 characters the label is shortened, so that
// the suffix stays whole and the labels of the images stay distinct.
std::string image_label(const std::string& label, size_t number) {
  const std::string suffix = "_" + std::to_string(number);
  std::string stem = kvx_base::trimmed(detail::cut(label, 20));
  // A 19-character stem with suffix "_12" is cut to 17 characters, 20 in all. The inner test keeps
  // the unsigned subtraction from wrapping round when the suffix alone fills the field.
  if (stem.size() + suffix.size() > 20) stem.resize(suffix.size() < 20 ? 20 - suffix.size() : 0);
  return detail::cut(stem + suffix, 20);
}

// Multiplies the matrix by x as a column vector. With Cr_Orth_cel this turns fractional into
// Cartesian coordinates: a diagonal of 5, 6, 7 and x = (0.5, 0.5, 0.5) give (2.5, 3, 3.5).
vec3<float> row(const mat3<float>& m, const vec3<float>& x) {
  vec3<float> r{};
  for (size_t i = 0; i < 3; ++i) r[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
  return r;
}

}  // namespace

void set_atom_equiv_list(const spacegroup_record& spg, const crystal_cell_record& cell,
                         const atom_list_record& atoms, atom_equiv_list_record& equiv,
                         std::optional<int32_t> unit) {
  const size_t n = detail::held(atoms);
  const int32_t nop = detail::held_ops(spg, spg.multip);
  atom_equiv_list_record out;
  // A count below 1 is passed on as it stands, any other becomes the number of atoms held: a
  // released list with count 5 gives 0.
  out.atom_count = atoms.atom_count < 1 ? atoms.atom_count : static_cast<int32_t>(n);
  out.atoms.resize(n);
  if (unit) title(*unit, kConvTitle, kConvRule);

  std::vector<vec3<float>> pos;
  std::vector<std::string> labs;
  for (size_t i = 0; i < n; ++i) {
    const atom_record& atom = atoms.atoms[i];
    atom_equiv_record& e = out.atoms[i];
    e.chem_symbol = detail::cut(atom.chem_symbol, 2);
    // The lambda takes a 0-based index and reads pos and labs by reference, so an image must be in
    // both vectors before its line is written.
    auto image_line = [&](size_t m) {
      rec r;
      r.x(7).a(kvx_base::fit(labs[m], 20)).x(2);
      for (float v : pos[m]) r.f(v, 10, 5);
      r.x(2);
      for (float v : row(cell.Cr_Orth_cel, pos[m])) r.f(v, 10, 5);
      line(*unit, r.str());
    };
    // The atom's own position, reduced by modulo_lat, is entered before the symmetry search, so
    // mult is at least 1. Using assign also drops the images of the previous atom, as both vectors
    // are reused.
    pos.assign(1, mg::modulo_lat(atom.x));
    labs.assign(1, image_label(atom.label, 1));
    if (unit) {
      line(*unit, "");
      line(*unit, kHeading + kvx_base::fit(atom.label, 20));
      line(*unit, kColumns);
      image_line(0);
    }
    cs::site_images_record site;
    cs::get_site_images(atom.x, spg, false, nop, site);
    // Index 0 is skipped because the first image is already entered. The size after the push is
    // the image number, so the first image added here gets the suffix "_2".
    for (size_t j = 1; j < site.positions.size(); ++j) {
      pos.push_back(site.positions[j]);
      labs.push_back(image_label(atom.label, pos.size()));
      if (unit) image_line(pos.size() - 1);
    }
    e.mult = static_cast<int32_t>(pos.size());
    e.labels = labs;
    e.x = Mat<float>(3, e.mult);
    for (int c = 0; c < e.mult; ++c)
      for (int k = 0; k < 3; ++k) e.x(k, c) = pos[static_cast<size_t>(c)][static_cast<size_t>(k)];
  }
  if (unit) {
    line(*unit, "");
    line(*unit, "");
  }
  // The target is replaced in one step after every atom is done, so an exception on the way leaves
  // it as it was.
  equiv = std::move(out);
}

void multi(int32_t unit, bool print, bool conventional, const spacegroup_record& spg,
           atom_list_record& atoms, atoms_in_cell_record& cell_atoms) {
  atoms_in_cell_record& c = cell_atoms;
  if (print) title(unit, conventional ? kConvTitle : kPrimTitle, conventional ? kConvRule : kPrimRule);
  const int32_t nop = detail::operators_for_cell(spg, conventional);
  // Only the arrays written below limit the room; free_values and the neighbour arrays play no
  // part and are left alone.
  const size_t room = std::min({c.labels.size(), detail::columns(c.xyz, 3), c.charge.size(),
                                c.moment.size()});
  const size_t n = detail::held(atoms);
  // Runs on over all atoms: if the first atom has 4 images, the second starts at 0-based column 4.
  size_t l = 0;
  for (size_t i = 0; i < n; ++i) {
    atom_record& atom = atoms.atoms[i];
    if (print) {
      line(unit, "");
      line(unit, kHeading + kvx_base::fit(atom.label, 5));
    }
    // Stores image number `number` at y; false when the record is full.
    auto store = [&](const vec3<float>& y, size_t number) {
      // The test comes before any write. On a refusal the images already stored stay valid, and
      // atom_count is set to their number so that it does not cover old columns.
      if (l >= room) {
        detail::refuse(" The cell record has no room for every image of the atoms");
        c.atom_count = static_cast<int32_t>(l);
        return false;
      }
      const std::string label = image_label(atom.label, number);
      c.labels[l] = label;
      for (int k = 0; k < 3; ++k) c.xyz(k, static_cast<int>(l)) = y[static_cast<size_t>(k)];
      c.charge[l] = atom.charge;
      c.moment[l] = atom.moment;
      ++l;
      if (print) {
        rec r;
        r.x(7).a(kvx_base::fit(label, 5)).x(2);
        for (float v : y) r.f(v, 10, 5);
        r.a("   M = ").f(atom.moment, 6, 3).a(" Q = ").f(atom.charge, 6, 3);
        line(unit, r.str());
      }
      return true;
    };
    const vec3<float> x0 = atom.x;
    // Image 1 is stored with the coordinates as given, without modulo_lat. A return here or in the
    // loop below leaves the mult of this atom and of the later ones unchanged.
    if (!store(x0, 1)) return;
    cs::site_images_record site;
    cs::get_site_images(x0, spg, !conventional, nop, site);
    for (size_t j = 1; j < site.positions.size(); ++j)
      if (!store(site.positions[j], j + 1)) return;
    // Reached only when every image of the atom has been stored; an empty position list still
    // counts as the one image written above.
    atom.mult = static_cast<int32_t>(std::max<size_t>(site.positions.size(), 1));
  }
  c.atom_count = static_cast<int32_t>(l);
  if (print) {
    line(unit, "");
    line(unit, "");
  }
}

}  // namespace kvx_atom_typedef
