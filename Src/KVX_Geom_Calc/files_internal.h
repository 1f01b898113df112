// The two optional outputs of the listing with standard deviations: the
// restraint help file and the geometry loops of a CIF.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "KVX_Geom_Calc.h"

namespace kvx_geometry_calc::detail {

using kvx_atom_typedef::atom_list_record;
using kvx_crystallographic_symmetry::spacegroup_record;

// Restraint help file: opened at set-up, fed while the search runs, closed
// (with its lists) at the end of a completed call, and closed as it stands
// on any other return.
class restraint_file_writer {
 public:
  // Opens the file on the unit and writes the opening block; false (with
  // err_geom set) when it cannot be opened or written.
  bool open(int32_t unit, const std::string& name);
  void distance(const std::string& label_i, const std::string& label_k, int32_t itnum,
                const vec3<float>& t_total, float dd, float sdd, const std::string& code);
  void angle_heading(const std::string& label_i);
  void angle(const std::string& label_i, const std::string& nam1, const std::string& nam2,
             int32_t it1, int32_t it2, const vec3<float>& tr1, const vec3<float>& tr2,
             float ang2, float sa2, float ang3, float sa3, const std::string& code1,
             const std::string& code2);
  // Writes the lists and closes the file; false (err_geom set) on a failed
  // write.
  bool finish();
  // Closes the file as it stands (failure paths).
  void abandon();
  ~restraint_file_writer() { abandon(); }

 private:
  void store(std::vector<std::string>& lines, std::string line);
  int32_t unit_ = 0;
  std::string name_;
  bool open_ = false;
  std::vector<std::string> distance_lines_, dfix_lines_, afix_lines_;
};

// Geometry loops of a CIF on a unit the caller holds open.
class cif_loops_writer {
 public:
  void cell_block(int32_t unit, const spacegroup_record& spg);
  void bond(const std::string& label_i, const std::string& label_k, float dd, float sdd,
            int32_t op, const vec3<float>& tn);
  void angle(const std::string& nam, const std::string& nam1, const std::string& nam2,
             float ang1, float sa1, int32_t op1, const vec3<float>& t1, int32_t op2,
             const vec3<float>& t2);
  void finish();

 private:
  int32_t unit_ = 0;
  std::vector<std::string> bonds_, angles_;
};

}  // namespace kvx_geometry_calc::detail
