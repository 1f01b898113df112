// Look-ups in the interface resource and the decoding of its images.
#include <zlib.h>

#include "kit/Resource.h"

namespace kit {

// Finds definitions in the interface resource by scanning for the id, and unpacks zlib-compressed
// images into RGBA pixels. A look-up returns the first match as a pointer into the resource's own
// containers, so it holds only while those are not changed, or null when nothing matches.
const menu_def* resource::menu(int id) const {
  for (const menu_def& m : menus)
    if (m.id == id) return &m;
  return nullptr;
}

const toolbar_def* resource::toolbar(int id) const {
  for (const toolbar_def& t : toolbars)
    if (t.id == id) return &t;
  return nullptr;
}

const std::string* resource::string(int id) const {
  for (const string_def& s : strings)
    if (s.id == id) return &s.text;
  return nullptr;
}

const image_def* resource::image(int id, int kind) const {
  for (const image_def& i : images)
    if (i.id == id && i.kind == kind) return &i;
  return nullptr;
}

const dialog_def* resource::dialog(int id) const {
  for (const dialog_def& d : dialogs)
    if (d.id == id) return &d;
  return nullptr;
}

rgba_image decode_image(const image_def& image) {
  rgba_image out;
  if (!image.data || image.width <= 0 || image.height <= 0) return out;
  // Four bytes a pixel: a 16 by 16 image must unpack to exactly 1024 bytes.
  const uLongf want = static_cast<uLongf>(image.width) * static_cast<uLongf>(image.height) * 4u;
  std::vector<std::uint8_t> pixels(want);
  uLongf got = want;
  // uncompress takes the buffer's capacity in got and leaves the number of bytes written there, so
  // data that unpacks short is refused too and the empty image goes back.
  if (uncompress(pixels.data(), &got, image.data, static_cast<uLong>(image.size)) != Z_OK ||
      got != want)
    return out;
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(pixels);
  return out;
}

}  // namespace kit
