// A compound string that frees itself: every XmString the back end makes is
// held by one of these for as long as a widget call needs it (Motif copies
// what it keeps).
#pragma once
#include <Xm/Xm.h>

#include <string>
#include <utility>

namespace kit::motif {

class xm_string {
 public:
  explicit xm_string(const std::string& text)
      : s_(XmStringCreateLocalized(const_cast<char*>(text.c_str()))) {}
  ~xm_string() {
    if (s_) XmStringFree(s_);
  }
  xm_string(const xm_string&) = delete;
  xm_string& operator=(const xm_string&) = delete;
  xm_string(xm_string&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
  xm_string& operator=(xm_string&& other) noexcept {
    if (this != &other) {
      if (s_) XmStringFree(s_);
      s_ = std::exchange(other.s_, nullptr);
    }
    return *this;
  }
  // For widget calls (variadic ones take no conversion of their own).
  XmString get() const { return s_; }

 private:
  XmString s_ = nullptr;
};

}  // namespace kit::motif
