// Magnetic operators: the moment part of an operator text and the Shubnikov
// form of an operator.
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

constexpr int work_len = 25;

// A row that was all zero leaves an empty item: write it as "0".
std::string complete(std::string s) {
  s = cut(s, work_len);
  if (!s.empty() && s.front() == ',') s.insert(0, "0");
  if (!s.empty() && s.back() == ',') s += "0";
  const size_t p = s.find(",,");
  if (p != std::string::npos) s.insert(p + 1, "0");
  return packed(cut(s, work_len));
}

}  // namespace

void read_msymm(std::string_view text, mat3<int32_t>& m, int32_t& n, bool check) {
  init_err_symm();
  const std::string whole(text);
  const size_t last_comma = whole.rfind(',');
  {
    const std::string tail =
        last_comma == std::string::npos ? whole : whole.substr(last_comma + 1);
    kvx_base::list_reader r(tail);
    int32_t v = 0;
    n = r.read_int(v) ? v : 0;
  }
  m = mat3<int32_t>{};
  const std::string w = left(kvx_base::lower(text));
  size_t start = 0;
  if (w.rfind("msym", 0) == 0 || w.rfind("dsym", 0) == 0) start = 5;
  const size_t comma = w.rfind(',');
  // Characters [start, end) hold the moment part.
  const size_t end = comma == std::string::npos ? 0 : comma;
  const std::string shown = kvx_base::trimmed(text);
  // The moment part is read whole, as an operator text is: a sign directly
  // followed by another sign or ending its component, a letter right after
  // a letter, and a fourth component refuse the text.
  const auto wrong = [&] { set_err(" The above operator is wrong " + shown); };
  for (int j = 0; j < 3; ++j) {
    if (start >= end) {
      set_err(" Blank operator field " + shown);
      return;
    }
    int sign = 1;
    bool is_signed = false, after_letter = false, malformed = false;
    size_t i = start;
    for (; i < end; ++i) {
      const char c = w[i];
      if (c == ' ') continue;
      if (c == ',' || c == '*') break;
      if (c == '+' || c == '-') {
        malformed = malformed || is_signed;
        sign = c == '+' ? 1 : -1;
        is_signed = true;
      } else if (c == 'u' || c == 'v' || c == 'w') {
        malformed = malformed || (after_letter && !is_signed);
        m[static_cast<size_t>(j)][static_cast<size_t>(c - 'u')] = sign;
        sign = 1;
        is_signed = false;
        after_letter = true;
      } else {
        set_err(std::string(" Invalid character... ") + c + " in Sym. Op.");
        return;
      }
    }
    // A row made of blanks only (signs alone count as content).
    bool blank = true;
    for (size_t k = start; k < i; ++k)
      if (w[k] != ' ') blank = false;
    if (blank) {
      set_err(" Blank operator field " + shown);
      return;
    }
    if (malformed || is_signed) return wrong();
    start = i + 1;  // past the separator, or past the end of the part
  }
  if (start <= end) return wrong();  // a separator after the third component
  if (check && det(m) == 0) wrong();
}

void get_shubnikov_operator_symbol(const mat3<int32_t>& rot, const mat3<int32_t>& mom,
                                   const vec3<float>& tr, std::string& symbol,
                                   std::optional<bool> layout) {
  std::string pos(work_len, ' ');
  get_symsymbi(rot, tr, pos);
  std::string mag(work_len, ' ');
  get_symsymbi(mom, {0.0f, 0.0f, 0.0f}, mag);
  for (char& c : mag) {
    if (c == 'x') c = 'u';
    else if (c == 'y') c = 'v';
    else if (c == 'z') c = 'w';
  }
  pos = complete(pos);
  mag = complete(mag);
  std::string s;
  if (!layout) {
    s = "(" + pos + ";" + mag + ")";
  } else {
    const int32_t d = det(rot);
    bool same = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (d * rot[static_cast<size_t>(i)][static_cast<size_t>(j)] !=
            mom[static_cast<size_t>(i)][static_cast<size_t>(j)])
          same = false;
    std::string mxyz;
    for (char c : mag) {
      if (c == 'u') mxyz += "mx";
      else if (c == 'v') mxyz += "my";
      else if (c == 'w') mxyz += "mz";
      else mxyz += c;
    }
    s = pos + " " + cut(mxyz, work_len) + " " + (same ? "+1" : "-1");
  }
  symbol = kvx_base::fit(s, static_cast<int>(symbol.size()));
}

}  // namespace kvx_crystallographic_symmetry
