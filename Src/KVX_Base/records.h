// Sequential unformatted records. Each record is its payload framed by the
// payload's byte count (int32, little-endian) before and after. Items:
// int32 LE, real32 IEEE LE, real64 IEEE LE, logical as 4 bytes (-1 true,
// 0 false; read as true when the lowest bit is set), texts at their declared
// length blank-padded without terminator, arrays column by column (a row-
// major mat3 is written transposed).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/matrix.h"

namespace kvx_base {

class rec_writer {
 public:
  rec_writer& put_i(int32_t v);
  rec_writer& put_r(float v);
  rec_writer& put_d(double v);
  rec_writer& put_l(bool v);
  rec_writer& put_text(std::string_view s, int len);
  rec_writer& put_i(const std::vector<int32_t>& v);
  rec_writer& put_r(const std::vector<float>& v);
  rec_writer& put_i(const mat3<int32_t>& m);  // column by column
  rec_writer& put_r(const mat3<float>& m);    // column by column
  rec_writer& put_r(const vec3<float>& v);
  rec_writer& put_i(const vec3<int32_t>& v);
  // Write the framed record to an unformatted unit; false on an I/O error.
  bool write(int unit);
  void clear() { buf_.clear(); }
  const std::vector<unsigned char>& bytes() const { return buf_; }

 private:
  std::vector<unsigned char> buf_;
};

enum class rec_status { ok, end, damaged, short_record, io_error };

class rec_reader {
 public:
  // Read the next record of an unformatted unit. At a clean end of file the
  // status is `end`; a negative count, a count beyond the file or a trailing
  // count that differs gives `damaged`. Never reads past the record.
  rec_status read(int unit);
  // Read one record from a byte buffer instead (tests).
  rec_status read_bytes(const std::vector<unsigned char>& bytes, size_t& offset);
  rec_status status() const { return status_; }
  std::string message() const;
  // Bytes of the payload not read yet.
  size_t remaining() const { return payload_.size() - pos_; }
  // Each get fails (status short_record, nothing read) beyond the payload.
  bool get_i(int32_t& v);
  bool get_r(float& v);
  bool get_d(double& v);
  bool get_l(bool& v);
  bool get_text(std::string& s, int len);
  bool get_i(std::vector<int32_t>& v, int n);
  bool get_r(std::vector<float>& v, int n);
  bool get_i(mat3<int32_t>& m);
  bool get_r(mat3<float>& m);
  bool get_r(vec3<float>& v);
  bool get_i(vec3<int32_t>& v);

 private:
  bool take(void* dst, size_t n);
  std::vector<unsigned char> payload_;
  size_t pos_ = 0;
  rec_status status_ = rec_status::ok;
};

}  // namespace kvx_base
