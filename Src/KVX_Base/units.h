// The unit table: small positive numbers bound to open files. Unit 5 is
// standard input and unit 6 standard output from the start and are never
// handed out by get_logunit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_base {

enum class read_status { ok, end, error };

inline constexpr int unit_stdin = 5;
inline constexpr int unit_stdout = 6;

bool unit_is_open(int unit);
bool file_exists(const std::string& path);
// Open an existing text file for reading from its start. False if the unit
// is invalid or already open, or the file cannot be opened.
bool open_read(int unit, const std::string& path);
// Open (create or truncate) a text file for writing.
bool open_write(int unit, const std::string& path);
// Sequential unformatted (binary) files.
bool open_unformatted_read(int unit, const std::string& path);
bool open_unformatted_write(int unit, const std::string& path);

// Read one line: the newline and a CR before it are dropped; a last line
// without a newline counts as a line. iostat receives 0, -1 at end, or a
// positive error number.
read_status read_line(int unit, std::string& line, int* iostat = nullptr);
// Write one line (a newline is appended).
bool write_line(int unit, std::string_view line);
// Write text without ending the line (a prompt answered on the same line);
// standard output is flushed.
bool write_no_advance(int unit, std::string_view text);
// Write several lines.
bool write_lines(int unit, const std::vector<std::string>& lines);
// Step back one line: the next read returns the last line read again.
bool backspace_unit(int unit);
bool rewind_unit(int unit);
void close_unit(int unit);
// Flush a unit open for writing and tell whether every write to it so far
// reached the file (false also for a unit that is not open for writing).
bool unit_write_ok(int unit);
// The unit holding the named file, 0 if none.
int unit_of_file(const std::string& path);
// The name of the file open on a unit ("" if none).
std::string unit_file_name(int unit);
// True when the unit holds a text file opened for reading (open_read).
bool unit_reads_text_file(int unit);
// Lowest free unit number from `first` on (never 5 or 6); 0 if none below
// the table's limit (999).
int free_unit(int first = 10);

// Raw byte access for unformatted units (used by the record reader/writer).
bool unit_write_bytes(int unit, const void* data, size_t n);
// Reads up to n bytes; returns the number read.
size_t unit_read_bytes(int unit, void* data, size_t n);
// Byte position and size for unformatted units (-1 if not available).
int64_t unit_tell(int unit);
int64_t unit_size(int unit);
bool unit_seek(int unit, int64_t pos);

}  // namespace kvx_base
