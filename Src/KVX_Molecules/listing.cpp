// Fixed-format listing of a molecule: name, kind, atom count, placement and
// rigid-body tensors of a placed molecule, the atom table with refinement
// codes, the geometric centre and the orientation matrix.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Molecules.h"

namespace kvx_molecular_crystals {

namespace {

using kvx_base::rec;
using kvx_base::trimmed;

constexpr double deg_to_rad = 0.017453292519943295;

void put(int32_t unit, const rec& r) { kvx_base::write_lines(unit, r.lines()); }

char kind_of(const molecule_record& m) {
  return m.coordinate_kind.empty() ? ' ' : kvx_base::upper_char(m.coordinate_kind[0]);
}

template <class A>
rec& reals(rec& r, const A& values, int w, int d) {
  for (float v : values) r.f(v, w, d);
  return r;
}

// The name, the kind of description and the atom count.
void write_heading(const molecule_record& m, const std::string& name, char kind, int32_t unit) {
  const int32_t n = m.atom_count;
  {
    rec r;
    r.slash().slash().a(" =>  MOLECULE of name :  ").a(name);
    put(unit, r);
  }
  {
    const char* text = nullptr;
    switch (kind) {
      case 'C': text = "            Type of Molecular description: CARTESIAN COORDINATES"; break;
      case 'F': text = "            Type of Molecular description: FRACTIONAL COORDINATES"; break;
      case 'S': text = "            Type of Molecular description: SPHERICAL COORDINATES"; break;
      case 'Z': text = "            Type of Molecular description: Z-MATRIX"; break;
      default: text = "            Type of Molecular description: UNKNOWN "; break;
    }
    kvx_base::write_line(unit, text);
  }
  {
    rec r;
    r.a("                          Number of atoms: ").i(n, 3);
    put(unit, r);
  }

}

// Placement in the crystal: centre, orientation and the rigid-body tensors,
// each with its refinement codes.
void write_placement(const molecule_record& m, int32_t unit) {
  const char* codes_label = "                         Refinement codes: ";
  rec r;
  reals(r.a("         Fractional coordinates of centre: "), m.centre, 11, 5).slash();
  reals(r.a(codes_label), m.centre_multipliers, 11, 5).slash();
  const bool euler = !m.rotation_kind.empty() && m.rotation_kind[0] == 'E';
  r.a(euler ? "   Orientation EULER angles (alp,bet,gam): "
                             : "   Orientation POLAR angles (PHI,THE,CHI): ");
  reals(r, m.orientation, 11, 5).a(" (radians:");
  for (float v : m.orientation) r.f(static_cast<double>(v) * deg_to_rad, 9, 5);
  r.a(")").slash();
  reals(r.a(codes_label), m.orientation_multipliers, 11, 5);
  const std::string tk = kvx_base::fit(m.thermal_kinds, 3);
  if (tk[0] == 'T') {
    reals(r.slash().a("       T-tensor (T11,T22,T33,T12,T13,T23): "), m.tls_t, 11, 5);
    reals(r.slash().a(codes_label), m.tls_t_multipliers, 11, 5);
  }
  if (tk[1] == 'L') {
    reals(r.slash().a("       L-tensor (L11,L22,L33,L12,L13,L23): "), m.tls_l, 11, 5);
    reals(r.slash().a(codes_label), m.tls_l_multipliers, 11, 5);
  }
  if (tk[2] == 'S') {
    const char* s_labels[3] = {"       S-tensor             (S11,S12,S13): ",
                               "     + Refinement codes     (S21,S22,S23): ",
                               "                            (S31,S32,S33): "};
    for (size_t i = 0; i < 3; ++i) {
      reals(r.slash().a(s_labels[i]), m.tls_s[i], 11, 5).x(5);
      reals(r, m.tls_s_multipliers[i], 11, 5);
    }
  }
  put(unit, r);
}

// The heading of the atom table, after the kind of coordinates.
void write_atom_table_head(const molecule_record& m, char kind, int32_t unit) {
  {
    const char* head = nullptr;
    switch (kind) {
      case 'C': head = "Atom    Type        XC          YC          ZC    N1  N2  N3 "; break;
      case 'F': head = "Atom    Type        X           Y           Z     N1  N2  N3 "; break;
      case 'S': head = "Atom    Type    distance      Theta       Phi     N1  N2  N3 "; break;
      case 'Z': head = "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3 "; break;
      default: head = "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3 "; break;
    }
    rec r;
    r.t(29).a(head);
    if (m.in_crystal) r.a("     Biso        Occ ");
    put(unit, r);
  }
}

// The rows of the first `listed` atoms; returns the sum of the coordinates
// of the atoms counted in the geometric centre.
vec3<float> write_atom_rows(const molecule_record& m, size_t listed, int32_t unit) {
  vec3<float> cent{0.0f, 0.0f, 0.0f};
  const std::string_view skipped = m.in_crystal ? "ZE" : "DU";
  for (size_t a = 0; a < listed; ++a) {
    if (!kvx_base::same_text(m.atom_symbol[a], skipped))
      for (size_t j = 0; j < 3; ++j) cent[j] = cent[j] + m.coords[a][j];
    rec r;
    r.t(29).a(kvx_base::fit(m.atom_label[a], 20)).x(2).a(kvx_base::fit(m.atom_symbol[a], 4));
    reals(r, m.coords[a], 12, 5);
    for (int32_t c : m.connectivity[a]) r.i(c, 4);
    if (m.in_crystal) {
      r.f(m.biso[a], 12, 5).f(m.occupancy[a], 12, 5);
      const float limit = 0.00001f;
      bool vary = std::fabs(m.biso_multiplier[a]) > limit ||
                  std::fabs(m.occupancy_multiplier[a]) > limit;
      for (float c : m.coord_multipliers[a]) vary = vary || std::fabs(c) > limit;
      if (vary) {
        r.slash().t(41);
        reals(r, m.coord_multipliers[a], 12, 5).x(12);
        r.f(m.biso_multiplier[a], 12, 5).f(m.occupancy_multiplier[a], 12, 5);
      }
    }
    put(unit, r);
  }
  return cent;
}

}  // namespace

void write_molecule(const molecule_record& molecule, int32_t unit) {
  const molecule_record& m = molecule;
  const std::string name = trimmed(m.name);
  const char kind = kind_of(m);
  const int32_t n = m.atom_count;
  // Atoms listed: N, or fewer when a record's arrays are shorter than N.
  size_t listed = n > 0 ? static_cast<size_t>(n) : 0;
  for (size_t sz : {m.atom_label.size(), m.atom_symbol.size(), m.coords.size(),
                    m.connectivity.size(), m.biso.size(), m.occupancy.size(),
                    m.coord_multipliers.size(), m.biso_multiplier.size(),
                    m.occupancy_multiplier.size()})
    listed = std::min(listed, sz);

  write_heading(m, name, kind, unit);
  if (m.in_crystal) write_placement(m, unit);
  write_atom_table_head(m, kind, unit);

  // Geometric centre: a placed molecule leaves out "ZE" atoms, another one
  // "DU" atoms; the sum is divided by N in both cases.
  const vec3<float> cent = write_atom_rows(m, listed, unit);

  if (kind == 'C' || kind == 'F') {
    rec r;
    r.slash().slash().a("  => Geometrical centre of molecule ( ").a(name).a(" ):");
    for (float c : cent) {
      // No atoms: the centre shows zeros.
      const float v = n > 0 ? c / static_cast<float>(n) : 0.0f;
      r.f(v, 10, 5);
    }
    put(unit, r);
  }

  {
    rec r;
    r.slash().a("  => Euler Matrix of molecule ( ").a(name).a(" ):");
    for (size_t i = 0; i < 3; ++i) reals(r.slash().t(29), m.euler_matrix[i], 10, 5);
    put(unit, r);
  }
}

}  // namespace kvx_molecular_crystals
