// The lines a message box shows: a message broken so that no line is
// longer than a box may be wide. No X header: the rule is tested without a
// display.
#pragma once
#include <string>

namespace kit::motif {

// The longest line of a message box, in characters.
inline constexpr size_t message_line_chars = 80;

// The message with its lines (ended by LF) broken to at most `width`
// characters each: at the last blank that keeps a line within the width
// (the blank itself is dropped), unless that leaves less than half the
// width on the line and a path separator "/" comes later within it: then
// after that separator (a long path is cut between its folders); a run of
// more than `width` characters with neither is cut at the width. Lines
// that fit stay as they are.
inline std::string message_lines(const std::string& message, size_t width = message_line_chars) {
  if (width == 0) return message;
  std::string out;
  size_t start = 0;
  while (start <= message.size()) {
    const size_t lf = message.find('\n', start);
    std::string rest = message.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    while (rest.size() > width) {
      size_t end = width;  // where the line ends
      size_t cut = width;  // where the next line starts
      const size_t blank = rest.rfind(' ', width);
      const size_t slash = rest.rfind('/', width - 1);
      const bool at_blank = blank != std::string::npos && blank > 0;
      const bool at_slash = slash != std::string::npos && slash > 0;
      if (at_blank && (2 * blank >= width || !at_slash || slash < blank)) {
        end = blank;
        cut = blank + 1;
      } else if (at_slash) {
        end = cut = slash + 1;
      }
      out += rest.substr(0, end);
      out += '\n';
      rest.erase(0, cut);
    }
    out += rest;
    if (lf == std::string::npos) break;
    out += '\n';
    start = lf + 1;
  }
  return out;
}

}  // namespace kit::motif
