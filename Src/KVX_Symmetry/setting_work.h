// Steps shared by the setting change by a user transformation and the
// similarity transformation of a group (not public).
#pragma once
#include <optional>
#include <string_view>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

using f33 = mat3<float>;

// "it"/"IT" as the first two characters of a matrix kind.
bool columns_are_axes(std::optional<std::string_view> matkind);
// The basis matrix P: mat with "it"/"IT", its transpose otherwise.
f33 basis_matrix(const f33& mat, std::optional<std::string_view> matkind);
f33 to_real(const i3& r);
f33 mul33(const f33& a, const f33& b);
f3 mul3(const f33& a, const f3& v);
// w' = P^-1 (w - (I - W) p), reduced into [0,1).
f3 transformed_translation(const f33& sinv, const i3& w_rot, const f3& w, const f3& p);

// Candidate centring vectors of the new cell: the transformed centring
// vectors of spg, the old unit translations, and (n > 1) the lattice
// points of the n x n x n block; cleaned and named by get_centring_vectors.
// False, with the error pair set, when the candidates overflow the 192
// columns or get_centring_vectors refuses them.
bool centring_search(const f33& sinv, const spacegroup_record& spg, int n, Mat<float>& newlat,
                     int32_t& count, std::string& letter);

}  // namespace kvx_crystallographic_symmetry::detail
