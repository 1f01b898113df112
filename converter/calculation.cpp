// The per-molecule work: a framed molecule is placed in the crystal by the
// frame of its three points, listed, converted into the three other
// coordinate kinds, listed again in every form and written as rigid-body
// blocks; a molecule without a frame is converted and listed only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Geom_Calc.h"
#include "mol_param.h"

namespace mol_param {

namespace {

namespace kmc = kvx_molecular_crystals;
using kvx_base::rec;
using kvx_base::write_line;

// First the frame matrix of the current molecule, then the orientation
// matrix rebuilt from its angles.
mat3<float> EUM{};

void list_directed(std::string_view text, int32_t i) {
  kvx_base::list_writer lw;
  lw << text << i;
  write_line(screen, lw.str());
}

void write_rec(int unit, const rec& r) {
  for (const std::string& l : r.lines()) write_line(unit, l);
}

void message_rec(const rec& r) {
  for (const std::string& l : r.lines()) message(l);
}

// A frame of three points that coincide or lie on one line has no axes.
void check_frame(int32_t i, float phi, float theta, float chi) {
  bool finite = std::isfinite(phi) && std::isfinite(theta) && std::isfinite(chi);
  for (const auto& row : EUM)
    for (float v : row) finite = finite && std::isfinite(v);
  if (finite) return;
  message(rec()
              .a(" => ")
              .a(fildat)
              .a(", molecule #")
              .i(i, 2)
              .a(" (")
              .a(kvx_base::trimmed(mol[static_cast<size_t>(i - 1)].name))
              .a("): the frame of its XYZ_FRAME points is not a finite number (two points coincide or "
                 "the three lie on one line) ... program interrupted!")
              .str());
  stop_run(1);
}

void full_copy(molecule_record& target, const molecule_record& source) {
  kmc::init_molecule(target, source.atom_count);
  target = source;
}

void frame_report(int32_t i) {
  const size_t k = static_cast<size_t>(i - 1);
  write_rec(unit_out, rec().slash().a(" => INPUT MOLECULE #").i(i, 2));
  write_line(unit_out, "  Conversion of Fractional coordinates to internal coordinates given P1,P2,P3");
  write_rec(unit_out,
            rec().a("  z//P1-P3, x within the plane (P1-P3,P2-P3), y completes the direct frame ").slash());
  write_line(unit_out, std::string(" => Euler Matrix (get_euler_from_fract)                      ") +
                           "Input Points                      Fractional to Cartesian");
  const vec3<float>* points[3] = {&x1[k], &x2[k], &x3[k]};
  for (int r = 0; r < 3; ++r) {
    rec line;
    line.x(10);
    for (int c = 0; c < 3; ++c) line.f(EUM[r][c], 10, 5);
    line.x(10);
    for (int c = 0; c < 3; ++c) line.f((*points[r])[c], 10, 5);
    line.x(10);
    for (int c = 0; c < 3; ++c) line.f(celda.Cr_Orth_cel[r][c], 10, 5);
    write_rec(unit_out, line);
  }
}

// Places molecule i in the crystal by its frame and lists it.
void place_framed(int32_t i) {
  const size_t k = static_cast<size_t>(i - 1);
  molecule_record& m = mol[k];

  float phi = 0.0f, theta = 0.0f, chi = 0.0f;
  kvx_geometry_calc::init_err_geom();
  kvx_geometry_calc::get_euler_from_fract(x1[k], x2[k], x3[k], celda.Cr_Orth_cel, phi, theta, chi,
                                          &EUM, "D");
  if (kvx_geometry_calc::err_geom)
    message(rec()
                .a(" => Warning for Molecule #")
                .i(i, 2)
                .a(kvx_base::trimmed(kvx_geometry_calc::err_geom_mess))
                .str());
  check_frame(i, phi, theta, chi);

  frame_report(i);

  m.centre = x3[k];
  m.orientation = {phi, theta, chi};
  // The angles are those of the frame (polar angles); a molecule given with
  // Euler angles keeps its kind, so that its listing names them as such,
  // while its matrix is the frame's.
  const std::string kind = kvx_base::same_text(m.rotation_kind, "E") ? "P" : m.rotation_kind;
  kmc::set_euler_matrix(kind, phi, theta, chi, EUM);
  m.euler_matrix = EUM;
  m.has_euler_matrix = true;
  m.in_crystal = true;
  // Every atom carries its place in the file through the conversions, so
  // that the blocks can pair the forms atom by atom.
  for (int32_t a = 0; a < m.atom_count && static_cast<size_t>(a) < m.atom_number.size(); ++a)
    m.atom_number[static_cast<size_t>(a)] = a + 1;

  check_finite(m, i);
  kmc::write_molecule(m, unit_out);
}

// The torsions of a Z-matrix form in (-180, 180], as every listing and
// block writes them: a computed torsion of a trans chain comes out as -180.
void reduce_torsions(molecule_record& z) {
  if (z.coordinate_kind != "Z") return;
  const auto n = std::min(static_cast<size_t>(std::max(z.atom_count, 0)), z.coords.size());
  for (size_t k = 0; k < n; ++k) z.coords[k][2] = kmc::reduced_torsion(z.coords[k][2]);
}

// Runs one conversion with a clean error pair; a failure leaves its code.
template <class F>
void convert(int32_t& ierr, int32_t code, F&& f) {
  kmc::init_err_molec();
  f();
  if (kmc::err_molec) ierr = code;
}

// The failure of molecule i's last conversion, in the output file and on
// the screen.
void error_report(int32_t i) {
  const std::string mess = kvx_base::trimmed(kmc::err_molec_mess);
  write_rec(unit_out, rec().slash().a(" => ERROR for Molecule #").i(i, 2));
  write_rec(unit_out, rec().a("   ").a(mess).slash());
  message_rec(rec().slash().a(" => ERROR for Molecule #").i(i, 2));
  message_rec(rec().a("    ").a(mess).slash());
}

void convert_framed(int32_t i) {
  molecule_record& m = mol[static_cast<size_t>(i - 1)];
  int32_t ierr = 0;
  const std::string& kind = m.coordinate_kind;

  if (kind == "F") {
    full_copy(molf, m);
    convert(ierr, 2, [&] { kmc::fractional_to_spherical(m, celda, &moln); });
    convert(ierr, 3, [&] { kmc::spherical_to_cartesian(moln, &molc); });
    convert(ierr, 4, [&] { kmc::fractional_to_zmatrix(m, celda, &molz); });
  } else if (kind == "C") {
    full_copy(molc, m);
    convert(ierr, 2, [&] { kmc::cartesian_to_spherical(m, &moln); });
    convert(ierr, 1, [&] { kmc::cartesian_to_fractional(m, celda, &molf); });
    convert(ierr, 4, [&] { kmc::cartesian_to_zmatrix(m, &molz); });
  } else if (kind == "S") {
    full_copy(moln, m);
    convert(ierr, 1, [&] { kmc::spherical_to_fractional(m, celda, &molf); });
    convert(ierr, 3, [&] { kmc::spherical_to_cartesian(m, &molc); });
    convert(ierr, 4, [&] { kmc::spherical_to_zmatrix(m, &molz); });
  } else if (kind == "Z") {
    full_copy(molz, m);
    convert(ierr, 2, [&] { kmc::zmatrix_to_spherical(m, &moln); });
    convert(ierr, 1, [&] { kmc::zmatrix_to_fractional(m, celda, &molf); });
    convert(ierr, 3, [&] { kmc::zmatrix_to_cartesian(m, &molc); });
  } else {
    return;  // the reader stores no other kind
  }

  if (kmc::err_molec) error_report(i);
  reduce_torsions(molz);
  for (const molecule_record* form : {&moln, &molf, &molc, &molz}) check_finite(*form, i);

  write_rec(unit_out, rec().slash().a(" => OUTPUT MOLECULE #").i(i, 2));
  if (ierr != 2) kmc::write_molecule(moln, unit_out);
  if (ierr != 1) kmc::write_molecule(molf, unit_out);
  if (ierr != 3) kmc::write_molecule(molc, unit_out);
  if (ierr != 4) kmc::write_molecule(molz, unit_out);

  write_zqrf(ierr);
}

// The coordinate kind named in words.
std::string kind_name(const std::string& kind) {
  if (kind == "C") return "Cartesian";
  if (kind == "F") return "fractional";
  if (kind == "S") return "spherical";
  return "Z-matrix";
}

// A molecule without a frame is taken as fractional (with a cell) or as a
// Z-matrix (without one) whatever its kind: another kind is named.
void warn_kind_taken(int32_t i, const std::string& taken) {
  const std::string& kind = mol[static_cast<size_t>(i - 1)].coordinate_kind;
  if (kind == taken) return;
  message(rec()
              .a(" => Warning: ")
              .a(fildat)
              .a(", molecule #")
              .i(i, 2)
              .a(" (")
              .a(kvx_base::trimmed(mol[static_cast<size_t>(i - 1)].name))
              .a(") has no XYZ_FRAME line: its " + kind_name(kind) + " coordinates are taken as " +
                 kind_name(taken) + " ones")
              .str());
}

void convert_unframed(int32_t i) {
  molecule_record& m = mol[static_cast<size_t>(i - 1)];
  list_directed(" => No XYZ_Frame instruction has been given for molecule #", i);
  warn_kind_taken(i, cell_read ? "F" : "Z");
  if (cell_read) {
    list_directed(" => Transformation to Z-matrix of molecule #", i);
    kmc::init_err_molec();
    kmc::fractional_to_cartesian(m, celda, &molc);
    kmc::init_err_molec();
    kmc::fractional_to_zmatrix(m, celda, &molz);
    full_copy(molf, m);
    reduce_torsions(molz);
    for (const molecule_record* form : {&molf, &molc, &molz}) check_finite(*form, i);
    kmc::write_molecule(molf, unit_out);
    kmc::write_molecule(molc, unit_out);
    kmc::write_molecule(molz, unit_out);
  } else {
    list_directed(" => Transformation from Z-matrix to cartesian of molecule #", i);
    full_copy(molz, m);
    kmc::init_err_molec();
    kmc::zmatrix_to_spherical(m, &moln);
    kmc::init_err_molec();
    kmc::zmatrix_to_cartesian(m, &molc);
    // A Z-matrix that cannot be built (reference atoms that coincide or
    // lie on one line) is named, not listed as an empty Cartesian form
    // without a word.
    if (kmc::err_molec) error_report(i);
    for (const molecule_record* form : {&m, &moln, &molc}) check_finite(*form, i);
    kmc::write_molecule(m, unit_out);
    kmc::write_molecule(moln, unit_out);
    kmc::write_molecule(molc, unit_out);
  }
}

// True when the work on molecule i searches its connectivity and so holds
// the pair tables: the conversion to a Z-matrix of a molecule in
// fractional, Cartesian or spherical coordinates, of three atoms or more,
// whose references were not all given; it runs for a framed molecule, and
// for an unframed fractional one when there is a cell.
bool builds_pair_tables(int32_t i) {
  const molecule_record& m = mol[static_cast<size_t>(i - 1)];
  const std::string& kind = m.coordinate_kind;
  if (m.has_connectivity || m.atom_count < 3) return false;
  if (fracframe_read[static_cast<size_t>(i - 1)]) return kind == "F" || kind == "C" || kind == "S";
  return cell_read && kind == "F";
}

// Stops the run before molecule i's work when the pair tables it would
// build need more bytes than `memory`, or than the process can take when
// `memory` is not given.
void check_memory(int32_t i, std::optional<uint64_t> memory) {
  if (!builds_pair_tables(i)) return;
  const uint64_t available = memory ? *memory : memory_available();
  if (pair_table_bytes(mol[static_cast<size_t>(i - 1)].atom_count) <= available) return;
  message(out_of_memory_message());
  stop_run(1);
}

}  // namespace

void calculation(std::optional<uint64_t> memory) {
  if (cell_read) kvx_crystal_metrics::write_crystal_cell(celda, unit_out);
  const int32_t n = nmol;
  for (int32_t i = 1; i <= n; ++i) {
    imol = i;
    check_memory(i, memory);
    if (fracframe_read[static_cast<size_t>(i - 1)]) {
      place_framed(i);
      convert_framed(i);
    } else {
      convert_unframed(i);
    }
  }
}

}  // namespace mol_param
