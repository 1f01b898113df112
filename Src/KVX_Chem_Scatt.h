// Element and scattering tables: the table of the chemical elements with its
// look-ups by symbol, X-ray form-factor coefficients, anomalous-dispersion
// corrections, X-ray tube wavelengths and magnetic form-factor coefficients.
//
// Every table except xray_wavelengths is absent (an empty vector) until its
// set_ routine fills it; a present table always holds its full row count and
// row i (1-based) is element [i-1]. Each set_ call stores every row again, so
// a row a caller changed is restored. The remove_ routines release a present
// table and do nothing otherwise. The module has no error pair: a symbol the
// table lacks gives a default value.
//
// Texts are stored at their declared width, blank-padded ("H ", "fe+3",
// "MV0 "); symbols keep the case of their table (element and magnetic tables
// upper case, anomalous-dispersion and X-ray form-factor tables lower case).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_scattering_chemical_tables {

// ---------------------------------------------------------------------------
// Element table
// ---------------------------------------------------------------------------

struct chem_info_record {
  std::string symbol = "  ";                  // 2 characters, upper case
  std::string name = std::string(12, ' ');    // 12 characters
  int32_t z = 0;                              // atomic number
  float atomic_mass = 0.0f;                   // g/mol
  float covalent_radius = 0.0f;               // angstrom
  float second_radius = 0.0f;                 // angstrom
  float atomic_vol = 0.0f;                    // cm^3/mol
  std::array<int32_t, 5> oxid_states{};       // states first, zeros after
  std::array<float, 5> ionic_radii{};         // radius of the state at the same place
  float fermi_length = 0.0f;                  // coherent scattering length, 1e-12 cm
  float inc_xs = 0.0f;                        // incoherent cross-section, barn
  float abs_xs = 0.0f;                        // absorption cross-section, barn
};

inline constexpr int chem_info_rows = 108;

// Rows 1-105: elements by atomic number; 106 "BS" boron-11, 107 "ZE" zero
// scatterer, 108 "D " deuterium.
inline std::vector<chem_info_record> chem_info;

void set_chem_info();
void remove_chem_info();

// Look-ups by chemical symbol. Only the first two characters of the symbol are
// read (a shorter one is taken as blank-padded); it is raised to upper case.
// get_atomic_mass and get_atomic_vol compare both characters as given; the
// others blank a second character that is not a letter A-Z. The element table
// is filled when absent. Unknown symbols give 0.0 (1.4 for the covalent radius).
void get_atomic_mass(std::string_view symbol, float& mass);
void get_atomic_vol(std::string_view symbol, float& vol);
void get_covalent_radius(std::string_view symbol, float& radius);
void get_fermi_length(std::string_view symbol, float& length);
void get_inc_xs(std::string_view symbol, float& xs);
void get_abs_xs(std::string_view symbol, float& xs);
// Radius of the first oxidation state equal to valence; 0.0 when none.
void get_ionic_radius(std::string_view symbol, int32_t valence, float& radius);

// Chemical symbol of an atom label: first two characters of the left-adjusted
// label, the second blanked when one of "1234567890+-.", written as upper
// then lower case ("fe3+" gives "Fe"), cut or padded to symbol_len. When z is
// given, it receives the atomic number of the first element-table row whose
// symbol equals the upper-cased output (filling the table when absent); with
// no match it keeps its value. Without z the element table is not touched.
void get_chemsymb(std::string_view label, std::string& symbol,
                  int32_t* z = nullptr, int symbol_len = 2);

// ---------------------------------------------------------------------------
// Anomalous dispersion and X-ray tube wavelengths
// ---------------------------------------------------------------------------

struct anomalous_scfac_row {
  std::string symbol = "  ";      // 2 characters, lower case
  std::array<float, 5> fp{};      // delta f' at Cr, Fe, Cu, Mo, Ag K-alpha
  std::array<float, 5> fpp{};     // delta f'' at the same wavelengths
};

inline constexpr int anomalous_scfac_rows = 98;

// Rows 1-97: atomic numbers 1-97; row 98 "ze", the zero scatterer.
inline std::vector<anomalous_scfac_row> anomalous_scfac;

void set_delta_fp_fpp();
void remove_delta_fp_fpp();

struct xray_wavelength_row {
  std::string symbol;              // 2 characters, upper case
  std::array<float, 2> kalpha{};   // K-alpha1, K-alpha2 (angstrom)
  float kbeta = 0.0f;              // K-beta (angstrom)
};

inline constexpr int xray_wavelength_rows = 7;

// Constant, present from program start: CR, FE, CU, MO, AG, CO, NI.
extern const std::array<xray_wavelength_row, xray_wavelength_rows> xray_wavelengths;

// ---------------------------------------------------------------------------
// X-ray form factors: f0(s) = sum a_i exp(-b_i s^2) + c, s = sin(theta)/lambda
// ---------------------------------------------------------------------------

struct xray_form_row {
  std::string symbol = "    ";   // 4 characters, lower case ("fe+3", "h   ")
  int32_t z = 0;                 // atomic number of the element
  std::array<float, 4> a{};      // electrons
  std::array<float, 4> b{};      // angstrom^2
  float c = 0.0f;                // electrons
};

inline constexpr int xray_form_rows = 214;

inline std::vector<xray_form_row> xray_form;

void set_xray_form();
void remove_xray_form();

// ---------------------------------------------------------------------------
// Magnetic form factors
// <j0>(s) = A exp(-a s^2) + B exp(-b s^2) + C exp(-c s^2) + D;
// <jl>(s) = s^2 times the same sum for l = 2, 4, 6.
// ---------------------------------------------------------------------------

struct magnetic_form_row {
  std::string symbol = "    ";          // 4 characters, upper case
  std::array<float, 7> coefficients{};  // A, a, B, b, C, c, D
};

inline constexpr int magnetic_form_rows = 119;
inline constexpr int magnetic_j2_rows = 97;
inline constexpr int magnetic_j4_rows = 97;
inline constexpr int magnetic_j6_rows = 39;

inline std::vector<magnetic_form_row> magnetic_form;  // <j0>, prefixes M and J
inline std::vector<magnetic_form_row> magnetic_j2;
inline std::vector<magnetic_form_row> magnetic_j4;
inline std::vector<magnetic_form_row> magnetic_j6;

// Allocates the absent tables and refills all four.
void set_magnetic_form();
void remove_magnetic_form();

}  // namespace kvx_scattering_chemical_tables
