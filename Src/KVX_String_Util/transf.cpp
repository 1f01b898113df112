// Change of setting: a matrix of basis expressions and an origin shift.
// Absent from the editor form of the library.
#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

#if !KVX_EDITOR_FORM
namespace kvx_string_utilities {

void get_transf(std::string_view text, mat3<float>& mat, vec3<float>& origin,
                std::optional<std::array<char, 4>> codes) {
  init_err_string();
  const std::array<char, 4> cd = codes ? *codes : std::array<char, 4>{'a', 'b', 'c', ';'};

  std::string work(text);
  const size_t lp = work.find('(');
  if (lp != std::string::npos) work[lp] = ' ';
  const size_t rp = work.find(')');
  if (rp != std::string::npos) work[rp] = ' ';
  work = kvx_base::adjustl(kvx_base::lower(work));

  const size_t sep = work.find(cd[3]);
  if (sep == std::string::npos) {
    kvx_base::set_error(err_string, err_string_mess,
                        std::string(" No appropriate separator (") + cd[3] +
                            ") is present in the input string:" + kvx_base::trimmed(text));
    return;
  }
  std::string mat_part = work.substr(0, sep);
  std::string ori_part = work.substr(sep + 1);
  if (mat_part.find(cd[0]) == std::string::npos) std::swap(mat_part, ori_part);

  init_err_string();
  get_mat_from_symb(mat_part, mat, {cd[0], cd[1], cd[2]});
  if (err_string)
    kvx_base::set_error(err_string, err_string_mess,
                        " Bad matrix setting...: " + kvx_base::trimmed(err_string_mess));

  std::vector<int32_t> commas;
  int32_t nc = 0;
  get_separator_pos(ori_part, ',', commas, nc);
  if (nc != 2) {
    kvx_base::set_error(err_string, err_string_mess,
                        " Bad origin setting...: " + kvx_base::trimmed(ori_part));
    return;
  }
  read_fract(detail::slice(ori_part, 1, commas[0] - 1), origin[0]);
  read_fract(detail::slice(ori_part, commas[0] + 1, commas[1] - 1), origin[1]);
  read_fract(detail::tail(ori_part, commas[1] + 1), origin[2]);
  if (err_string)
    kvx_base::set_error(err_string, err_string_mess,
                        " Bad origing setting...: " + kvx_base::trimmed(err_string_mess) + " :: " +
                            kvx_base::trimmed(ori_part));
}

}  // namespace kvx_string_utilities
#endif
