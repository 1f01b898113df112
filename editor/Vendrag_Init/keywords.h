// The 38 keywords of the control record, one descriptor row each, shared by
// the default sets, the writer and the reader.
#pragma once
#include <cstdint>
#include <string_view>

namespace vendrag_initialize::detail {

enum class value_kind {
  integer,  // 32-bit integer, written Iw
  real,     // single precision, written Fw.d, compared with a tolerance
  whole     // a real holding a whole number (BINIT), written Iw, compared exactly
};

struct control_keyword {
  std::string_view item;     // the writer's item text, such as " IPOW="
  value_kind kind;
  int w, d;                  // edit descriptor Iw or Fw.d
  std::string_view key;      // reader's key (4 characters, 2 for "BO")
  char sixth;                // for ROCUTL/ROCUTH: the sixth character, else 0
  std::string_view key6;     // for SEPMIN/SEPMAX: the first six characters, else empty
  std::string_view alt_key;  // a second 4-character key ("DSFX"), else empty
  std::string_view message;  // the reader's failure message
  int32_t* ivalue;           // integer value and twin (integer kind)
  int32_t* itwin;
  float* rvalue;             // real value and twin (real and whole kinds)
  float* rtwin;
  double general;            // general default
};

inline constexpr int n_keywords = 38;
extern const control_keyword keywords[n_keywords];

// The keyword itself, as in "NSET": the item text without its blank and "=".
std::string_view keyword_name(const control_keyword& k);

// Loads value and twin of the named keyword.
void set_default(std::string_view name, double value);

}  // namespace vendrag_initialize::detail
