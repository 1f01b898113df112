// The control keywords in the order the writer emits them.
#include "Vendrag_Init/keywords.h"

#include "Vendrag_Par.h"

namespace vendrag_initialize::detail {

namespace vp = vendrag_parameters;

namespace {

// Builds a row whose value lives in 32-bit integers: d is 0, the reader's extra keys stay empty
// and both float pointers are null. Code that walks the table must therefore look at kind before
// it follows a pointer.
constexpr control_keyword int_kw(std::string_view item, int w, std::string_view key,
                                 std::string_view message, int32_t* v, int32_t* t,
                                 double general) {
  // The values are matched to the fields of control_keyword by position alone, so a field added or
  // moved in the struct has to be added or moved here, in real_kw and in the BINIT row.
  return {item, value_kind::integer, w, 0, key, 0, {}, {}, message, v, t, nullptr, nullptr,
          general};
}

// Counterpart of int_kw for single precision values, with the integer pointers null. The trailing
// arguments are for rows whose four-character key is not enough: ROCUTL and ROCUTH share "ROCU"
// and pass a sixth character, SEPMIN and SEPMAX share "SEPM" and pass six, and DSMSK passes a
// second key.
constexpr control_keyword real_kw(std::string_view item, int w, int d, std::string_view key,
                                  std::string_view message, float* v, float* t,
                                  double general, char sixth = 0, std::string_view key6 = {},
                                  std::string_view alt_key = {}) {
  return {item, value_kind::real, w, d, key, sixth, key6, alt_key, message, nullptr, nullptr,
          v, t, general};
}

}  // namespace

// Row order is the order of the items in the &CONTROL record. The array has to be filled to
// n_keywords: a row too few leaves a last one with an empty item and null pointers, which the
// default sets would write through. Widths count the sign, so w=4 for NSET takes -999 to 9999, and
// 10000 makes the writer refuse the document. BINIT is spelled out because neither helper gives
// the kind whole. Keys of three-letter keywords take in the "=" to reach four characters, as in
// "PEQ=".
const control_keyword keywords[n_keywords] = {
    int_kw(" IPOW=", 2, "IPOW", "Problems reading the Keyword IPOW Control", &vp::ipow, &vp::ipowc, 0),
    int_kw(" IHKL=", 2, "IHKL", "Problems reading the Keyword IHKL Control", &vp::ihkl, &vp::ihklc, 0),
    real_kw(" FACDF=", 8, 1, "FACD", "Problems reading the Keyword FACDF Control", &vp::facdf, &vp::facdfc, 2.0),
    int_kw(" ISK=", 2, "ISK=", "Problems reading the Keyword ISK Control", &vp::isk, &vp::iskc, 1),
    int_kw(" IBO=", 2, "IBO=", "Problems reading the Keyword IBO Control", &vp::ibo, &vp::iboc, 1),
    real_kw(" BO=", 8, 1, "BO", "Problems reading the Keyword BO Control", &vp::bo, &vp::boc, 3.0),
    int_kw(" IFFORM=", 2, "IFFO", "Problems reading the Keyword IFFORM Control", &vp::ifform, &vp::ifformc, 0),
    int_kw(" NSHELL=", 3, "NSHE", "Problems reading the Keyword NSHELL Control", &vp::nshell, &vp::nshellc, 5),
    real_kw(" ELIM=", 8, 2, "ELIM", "Problems reading the Keyword ELIM Control", &vp::elim, &vp::elimc, 1.35),
    real_kw(" DSDM=", 8, 1, "DSDM", "Problems reading the Keyword DSDM Control", &vp::dsdm, &vp::dsdmc, 0.0),
    real_kw(" ERATIO=", 8, 2, "ERAT", "Problems reading the Keyword ERATIO Control", &vp::eratio, &vp::eratioc, -1.0),
    real_kw(" CCTLV=", 8, 2, "CCTL", "Problems reading the Keyword CCTLV Control", &vp::cctlv, &vp::cctlvc, 0.0),
    int_kw(" NSET=", 4, "NSET", "Problems reading the Keyword NSET Control", &vp::nset, &vp::nsetc, 25),
    {" BINIT=", value_kind::whole, 12, 0, "BINI", 0, {}, {}, "Problems reading the Keyword BINIT Control",
     nullptr, nullptr, &vp::binit, &vp::binitc, 0.0},
    real_kw(" DSFOU=", 8, 1, "DSFO", "Problems reading the Keyword DSFOU Control", &vp::dsfou, &vp::dsfouc, 0.0),
    real_kw(" ETRUNC=", 8, 1, "ETRU", "Problems reading the Keyword ETRUNC Control", &vp::etrunc, &vp::etruncc, 0.7),
    real_kw(" GRID=", 8, 2, "GRID", "Problems reading the Keyword GRID Control", &vp::grid, &vp::gridc, 0.33),
    int_kw(" NITER=", 6, "NITE", "Problems reading the Keyword NITER Control", &vp::niter, &vp::niterc, 10),
    int_kw(" NMAP=", 6, "NMAP", "Problems reading the Keyword NMAP Control", &vp::nmap, &vp::nmapc, 1),
    real_kw(" RVMIN=", 8, 1, "RVMI", "Problems reading the Keyword RVMIN Control", &vp::rvmin, &vp::rvminc, 30.0),
    int_kw(" IRVOUT=", 3, "IRVO", "Problems reading the Keyword IRVOUT Control", &vp::irvout, &vp::irvoutc, 0),
    int_kw(" NEGPKS=", 3, "NEGP", "Problems reading the Keyword NEGPKS Control", &vp::negpks, &vp::negpksc, 0),
    real_kw(" ROTLV=", 8, 1, "ROTL", "Problems reading the Keyword ROTLV Control", &vp::rotlv, &vp::rotlvc, 2.5),
    int_kw(" IRODM=", 2, "IROD", "Problems reading the Keyword IRODM Control", &vp::irodm, &vp::irodmc, 1),
    real_kw(" ROCUTL=", 8, 1, "ROCU", "Problems reading the Keyword ROCUTL Control", &vp::rocutl, &vp::rocutlc, 0.5, 'L'),
    real_kw(" ROCUTH=", 8, 1, "ROCU", "Problems reading the Keyword ROCUTH Control", &vp::rocuth, &vp::rocuthc, 15.0, 'H'),
    // Two decimals, as the page shows it: 1.15 must not be written as 1.1.
    real_kw(" EXFAC=", 8, 2, "EXFA", "Problems reading the Keyword EXFAC Control", &vp::exfac, &vp::exfacc, 1.2),
    real_kw(" PEQ=", 8, 2, "PEQ=", "Problems reading the Keyword PEQ Control", &vp::peq, &vp::peqc, 0.33),
    int_kw(" IPICUP=", 6, "IPIC", "Problems reading the Keyword IPICUP Control", &vp::ipicup, &vp::ipicupc, 2),
    int_kw(" IDIST=", 2, "IDIS", "Problems reading the Keyword IDIST Control", &vp::idist, &vp::idistc, 0),
    int_kw(" IANG=", 2, "IANG", "Problems reading the Keyword IANG Control", &vp::iang, &vp::iangc, 0),
    int_kw(" ICONN=", 2, "ICON", "Problems reading the Keyword ICONN Control", &vp::iconn, &vp::iconnc, 0),
    int_kw(" IFIRST=", 4, "IFIR", "Problems reading the Keyword IFIRST Control", &vp::ifirst, &vp::ifirstc, 0),
    int_kw(" ILAST=", 4, "ILAS", "Problems reading the Keyword ILAST Control", &vp::ilast, &vp::ilastc, 0),
    real_kw(" SEPMIN=", 8, 2, "SEPM", "Problems reading the Keyword SEPMIN Control", &vp::sepmin, &vp::sepminc, 1.2, 0, "SEPMIN"),
    real_kw(" SEPMAX=", 8, 2, "SEPM", "Problems reading the Keyword SEPMAX Control", &vp::sepmax, &vp::sepmaxc, 1.75, 0, "SEPMAX"),
    int_kw(" KARLE=", 2, "KARL", "Problems reading the Keyword KARLE Control", &vp::karle, &vp::karlec, 0),
    real_kw(" DSMSK=", 8, 2, "DSMS", "Problems reading the Keyword DSMSK/DSFX Control", &vp::dsmsk, &vp::dsmskc, 0.25, 0, {}, "DSFX"),
};

// The result is a view into the row's item text and makes no copy. It relies on each item starting
// with one blank and ending with "=".
std::string_view keyword_name(const control_keyword& k) {
  // For " NSET=" the size is 6, so 4 characters from position 1 give "NSET"; " BO=" gives "BO".
  return k.item.substr(1, k.item.size() - 2);
}

// Writing the same number to value and twin makes the keyword count as unchanged, so the writer
// leaves it out until the value is edited; ILAST is the exception, being compared with a suggested
// peak instead. The row's general default is not touched: after set_default("EXFAC", 1.0) a later
// default_vendra_parameters brings back 1.2. A name found in no row changes nothing and gives no
// message.
void set_default(std::string_view name, double value) {
  for (const control_keyword& k : keywords) {
    // The full keyword is compared, not the reader's key: "EXFAC" matches, "EXFA" does not.
    if (keyword_name(k) != name) continue;
    // Testing for integer alone is enough to pick the pointers that are set, since real and whole
    // rows both keep their value in rvalue and rtwin. An integer row drops any fraction of the
    // number passed.
    if (k.kind == value_kind::integer) {
      *k.ivalue = static_cast<int32_t>(value);
      *k.itwin = static_cast<int32_t>(value);
    } else {
      *k.rvalue = static_cast<float>(value);
      *k.rtwin = static_cast<float>(value);
    }
    return;
  }
}

}  // namespace vendrag_initialize::detail
