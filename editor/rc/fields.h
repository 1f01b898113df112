// Short constructors for the field tables (used by the resource sources only).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "kit/Resource.h"

namespace vendrag_rc {

using kit::field_def;
using kit::field_kind;

// Fills a field_def from one argument list: make assigns the identifier, kind, rectangle, text and
// flags, and the constructors after it call make, then add what their kind needs, such as a
// length, range, format or option list. Members that neither step assigns keep whatever field_def
// gives them. The identifier and the rectangle are all plain ints in the order id, x, y, w, h, so
// a swapped pair still compiles.
inline field_def make(int id, field_kind kind, int x, int y, int w, int h, std::string text,
                      unsigned flags = 0) {
  field_def f;
  f.id = id;
  f.kind = kind;
  f.x = x;
  f.y = y;
  f.width = w;
  f.height = h;
  f.text = std::move(text);
  f.flags = flags;
  return f;
}

inline field_def label(int id, int x, int y, int w, int h, std::string text, unsigned flags = 0) {
  return make(id, field_kind::label, x, y, w, h, std::move(text), flags);
}
inline field_def group(int id, int x, int y, int w, int h, std::string caption = "") {
  return make(id, field_kind::group_box, x, y, w, h, std::move(caption));
}
// The last two arguments are length and then flags, so a call that needs flags must spell out the
// length too, as 0 if it has none.
inline field_def text(int id, int x, int y, int w, int h, int length = 0, unsigned flags = 0) {
  field_def f = make(id, field_kind::text, x, y, w, h, "", flags);
  f.length = length;
  return f;
}
inline field_def integer(int id, int x, int y, int w, int h, std::string value) {
  return make(id, field_kind::integer, x, y, w, h, std::move(value));
}
// The two extra bounds select this overload, which alone sets kit::f_range. With "1", 1, max_int
// the field gets range_min 1 and range_max 2147483647.
inline field_def integer(int id, int x, int y, int w, int h, std::string value, double lo,
                         double hi) {
  field_def f = make(id, field_kind::integer, x, y, w, h, std::move(value), kit::f_range);
  f.range_min = lo;
  f.range_max = hi;
  return f;
}
inline field_def real(int id, int x, int y, int w, int h, std::string value, std::string format) {
  field_def f = make(id, field_kind::real, x, y, w, h, std::move(value));
  f.format = std::move(format);
  return f;
}
inline field_def push(int id, int x, int y, int w, int h, std::string caption) {
  return make(id, field_kind::push_button, x, y, w, h, std::move(caption));
}
inline field_def check(int id, int x, int y, int w, int h, std::string caption,
                       unsigned flags = 0) {
  return make(id, field_kind::check_box, x, y, w, h, std::move(caption), flags);
}
inline field_def radio(int id, int x, int y, int w, int h, std::string caption,
                       unsigned flags = 0) {
  return make(id, field_kind::radio_button, x, y, w, h, std::move(caption), flags);
}
// The text stays empty; the choices go into options, in the order given.
inline field_def options(int id, int x, int y, int w, int h, std::vector<std::string> list,
                         unsigned flags = 0) {
  field_def f = make(id, field_kind::option_list, x, y, w, h, "", flags);
  f.options = std::move(list);
  return f;
}

// The largest value of an integer range without upper bound.
inline constexpr double max_int = 2147483647.0;

}  // namespace vendrag_rc
