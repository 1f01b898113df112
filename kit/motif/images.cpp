// Pixmaps from the resource's 32-bit images: the tool-bar tiles and the
// program's icon, blended over the background of the widget that shows
// them.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "kit/motif/internal.h"

namespace kit::motif {
namespace {

int shift_of(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int bits_of(unsigned long mask) {
  int b = 0;
  while (mask) {
    b += static_cast<int>(mask & 1);
    mask >>= 1;
  }
  return b;
}

// One colour channel of 8 bits placed in a visual's pixel by its mask.
unsigned long channel(unsigned value, unsigned long mask) {
  const int bits = std::min(8, bits_of(mask));
  return (static_cast<unsigned long>(value) >> (8 - bits)) << shift_of(mask);
}

// The grey of a pixel of a greyed image over a background: the background's
// grey, darkened by how far the pixel's colour lies from the background
// (at most to 60 of 255). Every shape shows, in greys, with its detail and
// modest contrast; what has the background's colour stays background.
unsigned greyed_level(unsigned r, unsigned g, unsigned b, const XColor& bg) {
  const int br = bg.red >> 8, bgr = bg.green >> 8, bb = bg.blue >> 8;
  const int distance = (std::abs(static_cast<int>(r) - br) + std::abs(static_cast<int>(g) - bgr) +
                        std::abs(static_cast<int>(b) - bb)) / 3;
  const int level = (299 * br + 587 * bgr + 114 * bb) / 1000 - distance * 3 / 5;
  return static_cast<unsigned>(std::max(60, level));
}

}  // namespace

Pixmap motif_backend::make_pixmap(const rgba_image& img, int x0, int w, int h, Widget bg_from, bool greyed) {
  Screen* scr = XtScreen(top_);
  const int depth = DefaultDepthOfScreen(scr);
  Visual* vis = DefaultVisualOfScreen(scr);
  Pixel bg = 0;
  XtVaGetValues(bg_from, XmNbackground, &bg, nullptr);
  XColor bgc{};
  bgc.pixel = bg;
  XQueryColor(dpy_, DefaultColormapOfScreen(scr), &bgc);
  XImage* xi = XCreateImage(dpy_, vis, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                            static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  xi->data = static_cast<char*>(std::malloc(static_cast<size_t>(xi->bytes_per_line) * static_cast<size_t>(h)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t o = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x0 + x)) * 4;
      const unsigned a = img.pixels[o + 3];
      unsigned red = img.pixels[o], green = img.pixels[o + 1], blue = img.pixels[o + 2];
      if (greyed) red = green = blue = greyed_level(red, green, blue, bgc);
      auto mix = [&](unsigned c, unsigned short back) { return (c * a + (back >> 8) * (255 - a)) / 255; };
      const unsigned r = mix(red, bgc.red), g = mix(green, bgc.green), b = mix(blue, bgc.blue);
      XPutPixel(xi, x, y, channel(r, vis->red_mask) | channel(g, vis->green_mask) | channel(b, vis->blue_mask));
    }
  }
  Pixmap pm = XCreatePixmap(dpy_, RootWindowOfScreen(scr), static_cast<unsigned>(w), static_cast<unsigned>(h),
                            static_cast<unsigned>(depth));
  GC gc = XCreateGC(dpy_, pm, 0, nullptr);
  XPutImage(dpy_, pm, gc, xi, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XFreeGC(dpy_, gc);
  XDestroyImage(xi);
  return pm;
}

void motif_backend::set_program_icon() {
  const core::model& m = core::the_model();
  const image_def* icon = m.res ? m.res->image(-1, 2) : nullptr;
  if (!icon) return;
  rgba_image img = decode_image(*icon);
  if (img.pixels.empty()) return;
  Pixmap pm = make_pixmap(img, 0, img.width, img.height, top_);
  // The mask: the pixels more opaque than not.
  const int stride = (img.width + 7) / 8;
  std::vector<unsigned char> bits(static_cast<size_t>(stride * img.height), 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4 + 3] > 127)
        bits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<unsigned char>(1u << (x % 8));
  Pixmap mask = XCreateBitmapFromData(dpy_, RootWindowOfScreen(XtScreen(top_)), reinterpret_cast<char*>(bits.data()),
                                      static_cast<unsigned>(img.width), static_cast<unsigned>(img.height));
  XtVaSetValues(top_, XmNiconPixmap, pm, XmNiconMask, mask, nullptr);
}

}  // namespace kit::motif
