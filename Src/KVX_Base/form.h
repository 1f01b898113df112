// Which form of the library a translation unit belongs to. The editor links
// `korvex_editor`, an earlier and smaller form of the library compiled from
// the same sources with KVX_EDITOR_FORM=1; everything else links `korvex`,
// where the macro is absent (0). The build sets the macro as a public
// compile definition of the editor-form targets, so every user of a switched
// header sees the declarations of the library it links. Never define it by
// hand.
#pragma once

#ifndef KVX_EDITOR_FORM
#define KVX_EDITOR_FORM 0
#endif

namespace kvx_base {

inline constexpr bool editor_form = KVX_EDITOR_FORM != 0;

}  // namespace kvx_base
