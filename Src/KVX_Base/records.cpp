// Sequential unformatted records: payload framed by its int32 little-endian
// byte count before and after. Reading trusts nothing in the file: every
// count is checked against what is left of the file before anything is
// allocated, and a record is never read past its end.
#include "KVX_Base/records.h"

#include <cstring>
#include <limits>

#include "KVX_Base/units.h"

namespace kvx_base {

namespace {

// Shifts put the low byte first whatever the byte order of the host: 258 becomes 02 01 00 00.
void put_u32(std::vector<unsigned char>& b, uint32_t u) {
  b.push_back(static_cast<unsigned char>(u & 0xFFu));
  b.push_back(static_cast<unsigned char>((u >> 8) & 0xFFu));
  b.push_back(static_cast<unsigned char>((u >> 16) & 0xFFu));
  b.push_back(static_cast<unsigned char>((u >> 24) & 0xFFu));
}

// Low half first, so the eight bytes are little-endian as a whole; get_d joins the halves in the
// same order.
void put_u64(std::vector<unsigned char>& b, uint64_t u) {
  put_u32(b, static_cast<uint32_t>(u & 0xFFFFFFFFu));
  put_u32(b, static_cast<uint32_t>(u >> 32));
}

uint32_t get_u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Copies the bit pattern, so a stored count of 0xFFFFFFFF comes out as -1 and the readers' test
// for negative counts catches it.
int32_t as_i32(uint32_t u) {
  int32_t v = 0;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// Largest payload the reader accepts when the size of the source is unknown.
constexpr size_t chunk = size_t{1} << 20;

}  // namespace

// ---------------------------------------------------------------- writer

rec_writer& rec_writer::put_i(int32_t v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  put_u32(buf_, u);
  return *this;
}

rec_writer& rec_writer::put_r(float v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  put_u32(buf_, u);
  return *this;
}

rec_writer& rec_writer::put_d(double v) {
  uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  put_u64(buf_, u);
  return *this;
}

// True goes out as -1, all bits set. get_l looks only at the lowest bit, so it takes both 1 and -1
// as true.
rec_writer& rec_writer::put_l(bool v) { return put_i(v ? -1 : 0); }

// Adds exactly len bytes: a longer text is cut, a shorter one is padded with blanks, and a zero or
// negative len adds nothing. "AB" with len 4 gives "AB" and two blanks.
rec_writer& rec_writer::put_text(std::string_view s, int len) {
  for (int k = 0; k < len; ++k) {
    const size_t i = static_cast<size_t>(k);
    buf_.push_back(static_cast<unsigned char>(i < s.size() ? s[i] : ' '));
  }
  return *this;
}

rec_writer& rec_writer::put_i(const std::vector<int32_t>& v) {
  for (int32_t x : v) put_i(x);
  return *this;
}

rec_writer& rec_writer::put_r(const std::vector<float>& v) {
  for (float x : v) put_r(x);
  return *this;
}

// The row index runs fastest, so the file holds m[0][0], m[1][0], m[2][0] and then the next
// column. The mat3 getters loop the same way; changing one side alone would transpose the matrix.
rec_writer& rec_writer::put_i(const mat3<int32_t>& m) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) put_i(m[i][j]);
  return *this;
}

rec_writer& rec_writer::put_r(const mat3<float>& m) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) put_r(m[i][j]);
  return *this;
}

rec_writer& rec_writer::put_r(const vec3<float>& v) {
  for (float x : v) put_r(x);
  return *this;
}

rec_writer& rec_writer::put_i(const vec3<int32_t>& v) {
  for (int32_t x : v) put_i(x);
  return *this;
}

// The payload is collected in buf_ first because its size has to precede it. A payload too large
// for an int32 count is refused before anything is written, but a later failure can leave a
// partial record on the unit. buf_ is not cleared here, so a second call writes the same record
// again.
bool rec_writer::write(int unit) {
  if (buf_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  std::vector<unsigned char> head;
  put_u32(head, static_cast<uint32_t>(buf_.size()));
  if (!unit_write_bytes(unit, head.data(), head.size())) return false;
  if (!buf_.empty() && !unit_write_bytes(unit, buf_.data(), buf_.size())) return false;
  return unit_write_bytes(unit, head.data(), head.size());
}

// ---------------------------------------------------------------- reader

rec_status rec_reader::read(int unit) {
  // The old payload goes first, so that a failed read leaves no stale data behind; every exit
  // below also sets status_, which the getters test.
  payload_.clear();
  pos_ = 0;
  if (!unit_is_open(unit)) return status_ = rec_status::io_error;
  unsigned char head[4];
  const size_t got = unit_read_bytes(unit, head, 4);
  if (got == 0) {
    // Nothing at all: a clean end, unless the unit cannot be read.
    const int64_t p = unit_tell(unit);
    // No bytes although the position is before the end means a failed read, not the end of the
    // file. When either value is negative it is unknown, and the result is taken as the end.
    const int64_t s = unit_size(unit);
    if (p >= 0 && s >= 0 && p < s) return status_ = rec_status::io_error;
    return status_ = rec_status::end;
  }
  if (got < 4) return status_ = rec_status::damaged;
  const int32_t n = as_i32(get_u32(head));
  if (n < 0) return status_ = rec_status::damaged;
  const size_t un = static_cast<size_t>(n);
  const int64_t p = unit_tell(unit);
  const int64_t s = unit_size(unit);
  if (p >= 0 && s >= 0) {
    // The payload and the trailing count must fit in what is left.
    if (static_cast<int64_t>(un) + 4 > s - p) return status_ = rec_status::damaged;
    // Allocated only after the fit test. With 16 bytes left after the leading count, a payload of
    // up to 12 passes, since 4 are kept for the trailing count.
    payload_.resize(un);
    if (un > 0 && unit_read_bytes(unit, payload_.data(), un) != un) {
      payload_.clear();
      return status_ = rec_status::damaged;
    }
  } else {
    // Size unknown: grow the buffer only as data really arrives.
    size_t have = 0;
    // The buffer is never sized more than one chunk beyond the data received, so a false count
    // cannot force a huge allocation at once. A count of 2.5 chunks is read as 1, 1 and 0.5.
    while (have < un) {
      const size_t want = un - have < chunk ? un - have : chunk;
      payload_.resize(have + want);
      const size_t r = unit_read_bytes(unit, payload_.data() + have, want);
      have += r;
      if (r < want) {
        payload_.clear();
        return status_ = rec_status::damaged;
      }
    }
  }
  unsigned char tail[4];
  // Both counts must agree. Reading the second one also leaves the unit at the start of the next
  // record.
  if (unit_read_bytes(unit, tail, 4) != 4 || as_i32(get_u32(tail)) != n) {
    payload_.clear();
    return status_ = rec_status::damaged;
  }
  return status_ = rec_status::ok;
}

// Takes the same framing from memory. offset moves only on success, by the payload plus 8 bytes of
// counts (12 bytes of payload move it by 20), so repeated calls walk through the records and a
// damaged one leaves it in place.
rec_status rec_reader::read_bytes(const std::vector<unsigned char>& bytes, size_t& offset) {
  payload_.clear();
  pos_ = 0;
  if (offset >= bytes.size()) return status_ = rec_status::end;
  const size_t left = bytes.size() - offset;
  if (left < 4) return status_ = rec_status::damaged;
  const int32_t n = as_i32(get_u32(bytes.data() + offset));
  if (n < 0) return status_ = rec_status::damaged;
  const size_t un = static_cast<size_t>(n);
  // The order keeps the unsigned subtractions from wrapping: left is at least 4 here, and the
  // second test runs only when un fits in left - 4. With left = 20, un = 12 passes and 13 fails.
  if (un > left - 4 || left - 4 - un < 4) return status_ = rec_status::damaged;
  const unsigned char* p = bytes.data() + offset + 4;
  if (as_i32(get_u32(p + un)) != n) return status_ = rec_status::damaged;
  payload_.assign(p, p + un);
  offset += un + 8;
  return status_ = rec_status::ok;
}

std::string rec_reader::message() const {
  switch (status_) {
    case rec_status::ok:
      return std::string();
    case rec_status::end:
      return "End of file reached on the unformatted file";
    case rec_status::damaged:
      return "Damaged record in the unformatted file";
    case rec_status::short_record:
      return "Record too short for the items requested";
    case rec_status::io_error:
      return "Error reading the unformatted file";
  }
  return std::string();
}

// The scalar getters and get_text draw their bytes from here. A shortage changes status_ and
// leaves pos_ alone; since status_ is tested first, later gets fail too until another record is
// read successfully.
bool rec_reader::take(void* dst, size_t n) {
  if (status_ != rec_status::ok) return false;
  if (n > remaining()) {
    status_ = rec_status::short_record;
    return false;
  }
  // memcpy must not be given a null pointer even for zero bytes, and the data pointer of an empty
  // payload may be null.
  if (n > 0) std::memcpy(dst, payload_.data() + pos_, n);
  pos_ += n;
  return true;
}

bool rec_reader::get_i(int32_t& v) {
  unsigned char b[4];
  if (!take(b, 4)) return false;
  v = as_i32(get_u32(b));
  return true;
}

bool rec_reader::get_r(float& v) {
  unsigned char b[4];
  if (!take(b, 4)) return false;
  const uint32_t u = get_u32(b);
  std::memcpy(&v, &u, sizeof v);
  return true;
}

bool rec_reader::get_d(double& v) {
  unsigned char b[8];
  if (!take(b, 8)) return false;
  const uint64_t u = static_cast<uint64_t>(get_u32(b)) | (static_cast<uint64_t>(get_u32(b + 4)) << 32);
  std::memcpy(&v, &u, sizeof v);
  return true;
}

bool rec_reader::get_l(bool& v) {
  unsigned char b[4];
  if (!take(b, 4)) return false;
  v = (b[0] & 1u) != 0;
  return true;
}

// Takes exactly len characters, trailing blanks included; a negative len counts as 0. s is
// assigned only after the bytes are taken, so it keeps its old value on failure.
bool rec_reader::get_text(std::string& s, int len) {
  if (len < 0) len = 0;
  // The length is checked against the payload before the text is allocated.
  if (status_ == rec_status::ok && static_cast<size_t>(len) > remaining()) {
    status_ = rec_status::short_record;
    return false;
  }
  std::string t(static_cast<size_t>(len), ' ');
  if (!take(t.data(), t.size())) return false;
  s = t;
  return true;
}

// Dividing what remains by 4 avoids an overflow in n * 4: 40 bytes left allow n up to 10. Because
// the whole length is checked first, the element reads below cannot run short, and v is replaced
// only on success. A negative n is reported as a short record.
bool rec_reader::get_i(std::vector<int32_t>& v, int n) {
  if (status_ != rec_status::ok) return false;
  if (n < 0 || static_cast<size_t>(n) > remaining() / 4) {
    status_ = rec_status::short_record;
    return false;
  }
  std::vector<int32_t> out(static_cast<size_t>(n));
  for (int32_t& x : out) get_i(x);
  v = std::move(out);
  return true;
}

bool rec_reader::get_r(std::vector<float>& v, int n) {
  if (status_ != rec_status::ok) return false;
  if (n < 0 || static_cast<size_t>(n) > remaining() / 4) {
    status_ = rec_status::short_record;
    return false;
  }
  std::vector<float> out(static_cast<size_t>(n));
  for (float& x : out) get_r(x);
  v = std::move(out);
  return true;
}

// Nine values of 4 bytes make 36. Testing them together means that a short record leaves m and the
// read position unchanged instead of filling part of the matrix.
bool rec_reader::get_i(mat3<int32_t>& m) {
  if (status_ != rec_status::ok) return false;
  if (remaining() < 36) {
    status_ = rec_status::short_record;
    return false;
  }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) get_i(m[i][j]);
  return true;
}

bool rec_reader::get_r(mat3<float>& m) {
  if (status_ != rec_status::ok) return false;
  if (remaining() < 36) {
    status_ = rec_status::short_record;
    return false;
  }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) get_r(m[i][j]);
  return true;
}

// Three values of 4 bytes, checked together for the same reason as in the matrix forms.
bool rec_reader::get_r(vec3<float>& v) {
  if (status_ != rec_status::ok) return false;
  if (remaining() < 12) {
    status_ = rec_status::short_record;
    return false;
  }
  for (float& x : v) get_r(x);
  return true;
}

bool rec_reader::get_i(vec3<int32_t>& v) {
  if (status_ != rec_status::ok) return false;
  if (remaining() < 12) {
    status_ = rec_status::short_record;
    return false;
  }
  for (int32_t& x : v) get_i(x);
  return true;
}

}  // namespace kvx_base
