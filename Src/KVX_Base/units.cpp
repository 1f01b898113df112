// The unit table. Every file of the library is reached through a unit
// number bound here to an open C stream; 5 and 6 are bound to standard input
// and output for the whole run.
#include "KVX_Base/units.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace kvx_base {

namespace {

// The mode decides which calls accept a unit: line calls take the text and standard modes, raw
// byte calls take only the matching bin mode.
enum class unit_mode { text_read, text_write, bin_read, bin_write, std_in, std_out };

struct unit_entry {
  std::FILE* fp = nullptr;
  std::string name;
  unit_mode mode = unit_mode::text_read;
  // Non-seekable input keeps the last line so that it can be read again.
  std::string last_line;
  // Set once a line has been read from standard input; before that a backspace has nothing to give
  // back and fails.
  bool have_last = false;
  // Set by a backspace and cleared by the next read, so two backspaces in a row still repeat only
  // one line.
  bool replay = false;
};

constexpr int max_unit = 999;

// Built on the first call, so it is ready whenever it is first needed. A map keeps an entry at its
// address while others come and go, so a pointer from find stays good until its own unit is
// closed.
std::map<int, unit_entry>& table() {
  static std::map<int, unit_entry> t = [] {
    std::map<int, unit_entry> m;
    unit_entry in;
    in.fp = stdin;
    in.mode = unit_mode::std_in;
    m[unit_stdin] = in;
    unit_entry out;
    out.fp = stdout;
    out.mode = unit_mode::std_out;
    m[unit_stdout] = out;
    return m;
  }();
  return t;
}

unit_entry* find(int unit) {
  auto& t = table();
  auto it = t.find(unit);
  return it == t.end() ? nullptr : &it->second;
}

bool is_reader(const unit_entry& u) {
  return u.mode == unit_mode::text_read || u.mode == unit_mode::std_in;
}
bool is_writer(const unit_entry& u) {
  return u.mode == unit_mode::text_write || u.mode == unit_mode::std_out;
}
// Judged by mode alone, without asking the stream. The same test keeps standard input and output
// out of rewinding, closing and the search by file name.
bool seekable(const unit_entry& u) {
  return u.mode != unit_mode::std_in && u.mode != unit_mode::std_out;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// All checks come before fopen, because mode "wb" empties an existing file as soon as it is
// opened. Units 5 and 6 are in the table from the start and are therefore refused as already open.
bool open_unit(int unit, const std::string& path, const char* how, unit_mode mode) {
  if (unit <= 0 || unit > max_unit || find(unit) != nullptr) return false;
  // On some systems fopen opens a directory for reading and only the first read fails, so
  // directories are turned away here.
  if (path.empty() || is_directory(path)) return false;
  // A file is connected to one unit at a time (opening an open file for
  // writing would otherwise truncate it under its reader).
  if (unit_of_file(path) != 0) return false;
  std::FILE* fp = std::fopen(path.c_str(), how);
  if (fp == nullptr) return false;
  unit_entry e;
  e.fp = fp;
  e.name = path;
  e.mode = mode;
  table()[unit] = e;
  return true;
}

// Start of the line that ends just before position p (a newline at p-1
// belongs to that line); reads backwards in small blocks.
long line_start_before(std::FILE* fp, long p) {
  if (p <= 0) return 0;
  long q = p;
  char c = 0;
  // Steps over the newline that ends the line itself, or the scan would stop there and return p.
  // For "ab\ncd\n" and p = 6, q becomes 5, the scan meets the newline at 2 and the result is 3.
  if (std::fseek(fp, q - 1, SEEK_SET) == 0 && std::fread(&c, 1, 1, fp) == 1 && c == '\n') --q;
  char buf[256];
  while (q > 0) {
    const long n = q >= static_cast<long>(sizeof buf) ? static_cast<long>(sizeof buf) : q;
    if (std::fseek(fp, q - n, SEEK_SET) != 0) return 0;
    if (std::fread(buf, 1, static_cast<size_t>(n), fp) != static_cast<size_t>(n)) return 0;
    for (long k = n - 1; k >= 0; --k)
      if (buf[k] == '\n') return q - n + k + 1;
    q -= n;
  }
  return 0;
}

}  // namespace

bool unit_is_open(int unit) { return find(unit) != nullptr; }

bool file_exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool open_read(int unit, const std::string& path) {
  return open_unit(unit, path, "rb", unit_mode::text_read);
}

bool open_write(int unit, const std::string& path) {
  return open_unit(unit, path, "wb", unit_mode::text_write);
}

bool open_unformatted_read(int unit, const std::string& path) {
  return open_unit(unit, path, "rb", unit_mode::bin_read);
}

bool open_unformatted_write(int unit, const std::string& path) {
  return open_unit(unit, path, "wb", unit_mode::bin_write);
}

read_status read_line(int unit, std::string& line, int* iostat) {
  line.clear();
  unit_entry* u = find(unit);
  if (u == nullptr || !is_reader(*u)) {
    if (iostat) *iostat = u == nullptr ? EBADF : EINVAL;
    return read_status::error;
  }
  // A replayed line comes from memory and leaves the stream untouched, so the following read goes
  // on with new input.
  if (u->replay) {
    u->replay = false;
    line = u->last_line;
    if (iostat) *iostat = 0;
    return read_status::ok;
  }
  std::FILE* fp = u->fp;
  bool any = false;
  int c = 0;
  while ((c = std::getc(fp)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // EOF from getc means either the end or a failure; only ferror tells them apart. On a failure
  // the part of the line already read is dropped.
  if (c == EOF && std::ferror(fp)) {
    // The caller needs a positive number, as 0 means success and -1 the end, so EIO stands in when
    // errno is 0.
    const int e = errno != 0 ? errno : EIO;
    std::clearerr(fp);
    line.clear();
    if (iostat) *iostat = e;
    return read_status::error;
  }
  // A lone newline sets any and counts as an empty line, whereas no byte at all is the end. A file
  // holding "a\n" thus gives one line and then end, without an extra empty line.
  if (!any) {
    std::clearerr(fp);  // a later rewind or backspace may read again
    if (iostat) *iostat = -1;
    return read_status::end;
  }
  if (c == EOF) std::clearerr(fp);
  // Removes one CR at most, also from a last line that has no newline.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!seekable(*u)) {
    u->last_line = line;
    u->have_last = true;
  }
  if (iostat) *iostat = 0;
  return read_status::ok;
}

bool write_line(int unit, std::string_view line) {
  unit_entry* u = find(unit);
  if (u == nullptr || !is_writer(*u)) return false;
  if (!line.empty() && std::fwrite(line.data(), 1, line.size(), u->fp) != line.size()) return false;
  if (std::fputc('\n', u->fp) == EOF) return false;
  // Flushed line by line so that output shows at once, even when the stream is buffered.
  if (u->mode == unit_mode::std_out) std::fflush(u->fp);
  return true;
}

bool write_no_advance(int unit, std::string_view text) {
  unit_entry* u = find(unit);
  if (u == nullptr || !is_writer(*u)) return false;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), u->fp) != text.size()) return false;
  if (u->mode == unit_mode::std_out) std::fflush(u->fp);
  return true;
}

// Stops at the first failure, leaving the earlier lines written; an empty list succeeds.
bool write_lines(int unit, const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (!write_line(unit, l)) return false;
  return true;
}

bool backspace_unit(int unit) {
  unit_entry* u = find(unit);
  if (u == nullptr || !is_reader(*u)) return false;
  if (!seekable(*u)) {
    if (!u->have_last) return false;
    u->replay = true;
    return true;
  }
  const long p = std::ftell(u->fp);
  if (p < 0) return false;
  // At position 0 this gives 0, so a backspace at the start of a file succeeds and stays there.
  // After a read that met the end, the position is still the file's end, so the step leads to the
  // start of the last line.
  const long s = line_start_before(u->fp, p);
  std::clearerr(u->fp);
  return std::fseek(u->fp, s, SEEK_SET) == 0;
}

bool rewind_unit(int unit) {
  unit_entry* u = find(unit);
  if (u == nullptr || !seekable(*u)) return false;
  // Rewinding a unit open for writing does not shorten the file: later writes go over the old
  // bytes from the start.
  if (u->mode == unit_mode::text_write || u->mode == unit_mode::bin_write) std::fflush(u->fp);
  std::clearerr(u->fp);
  return std::fseek(u->fp, 0, SEEK_SET) == 0;
}

bool unit_write_ok(int unit) {
  unit_entry* u = find(unit);
  if (u == nullptr || !is_writer(*u)) return false;
  // Buffered bytes may fail only when they are handed to the system, hence the flush before the
  // stream's error flag is consulted.
  return std::fflush(u->fp) == 0 && std::ferror(u->fp) == 0;
}

void close_unit(int unit) {
  unit_entry* u = find(unit);
  if (u == nullptr || !seekable(*u)) return;  // 5 and 6 stay bound
  std::fclose(u->fp);
  table().erase(unit);
}

// Exact names are compared first, which needs no file system access. The second pass asks the file
// system, so "a.dat" and "./a.dat" or a link count as one file. If path does not exist yet,
// equivalent reports an error or false, and the result is 0.
int unit_of_file(const std::string& path) {
  if (path.empty()) return 0;
  for (const auto& [n, u] : table())
    if (seekable(u) && u.name == path) return n;
  std::error_code ec;
  for (const auto& [n, u] : table()) {
    if (!seekable(u)) continue;
    if (std::filesystem::equivalent(u.name, path, ec) && !ec) return n;
  }
  return 0;
}

std::string unit_file_name(int unit) {
  const unit_entry* u = find(unit);
  return u == nullptr ? std::string() : u->name;
}

bool unit_reads_text_file(int unit) {
  const unit_entry* u = find(unit);
  return u != nullptr && u->mode == unit_mode::text_read;
}

// With only the standard units bound, a start at 5 gives 7; a start above the limit gives 0.
int free_unit(int first) {
  if (first < 1) first = 1;
  for (int n = first; n <= max_unit; ++n) {
    if (n == unit_stdin || n == unit_stdout) continue;
    if (find(n) == nullptr) return n;
  }
  return 0;
}

bool unit_write_bytes(int unit, const void* data, size_t n) {
  unit_entry* u = find(unit);
  if (u == nullptr || u->mode != unit_mode::bin_write) return false;
  if (n == 0) return true;
  return std::fwrite(data, 1, n, u->fp) == n;
}

size_t unit_read_bytes(int unit, void* data, size_t n) {
  unit_entry* u = find(unit);
  if (u == nullptr || u->mode != unit_mode::bin_read || n == 0) return 0;
  const size_t got = std::fread(data, 1, n, u->fp);
  // With the flags cleared, the short count is the caller's only sign of an end or an error.
  if (got < n) std::clearerr(u->fp);
  return got;
}

int64_t unit_tell(int unit) {
  unit_entry* u = find(unit);
  if (u == nullptr || !seekable(*u)) return -1;
  const long p = std::ftell(u->fp);
  return p < 0 ? -1 : static_cast<int64_t>(p);
}

int64_t unit_size(int unit) {
  unit_entry* u = find(unit);
  if (u == nullptr || !seekable(*u)) return -1;
  // fstat sees the file and not the stream's buffer, so pending bytes must be flushed to be
  // counted.
  if (u->mode == unit_mode::text_write || u->mode == unit_mode::bin_write) std::fflush(u->fp);
  struct stat st {};
  if (::fstat(fileno(u->fp), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool unit_seek(int unit, int64_t pos) {
  unit_entry* u = find(unit);
  if (u == nullptr || !seekable(*u) || pos < 0) return false;
  std::clearerr(u->fp);
  // A position beyond the end is not checked here; on a reading unit it shows up as a short count
  // in the next read.
  return std::fseek(u->fp, static_cast<long>(pos), SEEK_SET) == 0;
}

}  // namespace kvx_base
