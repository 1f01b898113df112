// The editor's document and state: plain process-wide variables, read and
// written directly by the file code, the dialog pages and the actions.
//
// Texts are held without trailing blanks; a text with a declared length (in
// the comments) is cut to it where it is assigned, and padded where a format
// writes it. Numbers are 32-bit integers and single-precision reals.
//
// Every control parameter of the Vendra input file has a twin, its name
// followed by "c", holding the default in force: the writer emits a keyword
// only when the value differs from its twin.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "KVX_Symmetry.h"
#include "kit/Kit.h"

namespace vendrag_parameters {

// One element of the cell content.
struct content_entry_record {
  std::string symbol;          // 2: chemical symbol, blank when not in the element table
  int32_t atomic_number = 0;
  int32_t count = 0;           // atoms of that element in the cell
};

// One known atom (MODEL block).
struct model_atom_record {
  int32_t atomic_number = 0;
  float x = 0.0f;              // fractional coordinates
  float y = 0.0f;
  float z = 0.0f;
  float multiplicity = 0.0f;
};

// One known phase (FIXED block).
struct mask_reflection_record {
  int32_t h = 0;
  int32_t k = 0;
  int32_t l = 0;
  float amplitude = 0.0f;      // structure-factor amplitude F
  float phase = 0.0f;
};

inline constexpr int max_content = 7;
inline constexpr int max_model = 100;
inline constexpr int max_mask = 100;

// ---------------------------------------------------------- crystal data

inline std::string title;                 // 80
inline std::array<float, 6> cell{};       // a, b, c, alpha, beta, gamma
inline int32_t nlat = 0;                  // |nlat| 1..7 = P A B C F I R; negative: centric
inline std::string lsymm;                 // operators, one a line, lines ended by CR LF
inline std::string spgname;               // 30
inline kvx_crystallographic_symmetry::spacegroup_record spgr;
inline int32_t n_type = 0;                // used rows of content, 0..7
inline std::array<content_entry_record, max_content> content{};  // content[i-1] is row i
inline int32_t ncell = 0;                 // non-hydrogen atoms in the cell (set by the reader)
inline int32_t n_model = 0;               // used rows of model, 0..100
inline std::array<model_atom_record, max_model> model{};
inline int32_t n_mask = 0;                // used rows of mask, 0..100
inline std::array<mask_reflection_record, max_mask> mask{};
inline float sk = 0.0f;                   // scale factor (page only, not in the file)

// ---------------------------------------------------- control parameters

inline int32_t ipow = 0, ipowc = 0;       // 0 single-crystal data, 1 powder data
inline int32_t ihkl = 0, ihklc = 0;
inline float facdf = 0.0f, facdfc = 0.0f;
inline int32_t isk = 0, iskc = 0;
inline int32_t ibo = 0, iboc = 0;
inline float bo = 0.0f, boc = 0.0f;
inline int32_t ifform = 0, ifformc = 0;
inline int32_t nshell = 0, nshellc = 0;
inline float elim = 0.0f, elimc = 0.0f;
inline float dsdm = 0.0f, dsdmc = 0.0f;
inline float eratio = 0.0f, eratioc = 0.0f;
inline float cctlv = 0.0f, cctlvc = 0.0f;
inline int32_t nset = 0, nsetc = 0;
inline float binit = 0.0f, binitc = 0.0f;  // a whole number
inline float dsfou = 0.0f, dsfouc = 0.0f;
inline float etrunc = 0.0f, etruncc = 0.0f;
inline float grid = 0.0f, gridc = 0.0f;
inline int32_t niter = 0, niterc = 0;
inline int32_t nmap = 0, nmapc = 0;
inline float rvmin = 0.0f, rvminc = 0.0f;
inline int32_t irvout = 0, irvoutc = 0;
inline int32_t negpks = 0, negpksc = 0;
inline float rotlv = 0.0f, rotlvc = 0.0f;
inline int32_t irodm = 0, irodmc = 0;
inline float rocutl = 0.0f, rocutlc = 0.0f;
inline float rocuth = 0.0f, rocuthc = 0.0f;
inline float exfac = 0.0f, exfacc = 0.0f;
inline float peq = 0.0f, peqc = 0.0f;
inline int32_t ipicup = 0, ipicupc = 0;
inline int32_t idist = 0, idistc = 0;
inline int32_t iang = 0, iangc = 0;
inline int32_t iconn = 0, iconnc = 0;
inline int32_t ifirst = 0, ifirstc = 0;
inline int32_t ilast = 0, ilastc = 0;
inline float sepmin = 0.0f, sepminc = 0.0f;
inline float sepmax = 0.0f, sepmaxc = 0.0f;
inline int32_t karle = 0, karlec = 0;      // 1: the file carries the known information
inline float dsmsk = 0.0f, dsmskc = 0.0f;

// ---------------------------------------------------------- editor state

inline std::string filenam;               // 80: base name of the open file, no folder, no ".cdr"
inline int32_t exit_code = 0;             // 1 ends the event loop; set by a failed read or write
inline int32_t evento = 0;                // kind of the last message of the message loop
inline kit::message_record mensaje;       // the last message itself
inline int32_t ic_editor = 0;             // listing window: 0 never opened, -1 closed
inline std::string var_workdir;           // 255: work folder, ending with the separator
inline std::string var_lastdir;           // 255: folder of the settings file
inline std::string var_fullp;             // 255: folder of the program suite
inline std::string var_prefix;            // 80: put before the command that runs Vendra
inline std::string var_system;            // 4: "WIND" or "UNIX"
inline std::string var_sep;               // 1: path separator

// Texts of the about dialog.
inline std::string version = "Vendrag Program (version 1.00)";  // 30
inline std::string mmaa = "December 2026";                      // 15
inline std::string rights_notice = "(C) The Korvex developers, 2026";  // 40

}  // namespace vendrag_parameters
