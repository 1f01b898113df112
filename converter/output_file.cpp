// The output file is saved by the library's atomic save (KVX_Base/
// atomic_save.h): written under a temporary name ".<output name>.XXXXXX"
// in its own folder and renamed over the output only when the run is
// complete, so that a run that fails leaves an existing output as it was,
// contents and permissions. A link is followed to the file it points to; a
// device or a pipe is written directly. Every signal whose default ends the
// process removes the temporary file before the run ends by it; only
// SIGKILL can leave it behind.
#include <cerrno>
#include <string>

#include "KVX_Base/atomic_save.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "mol_param.h"

namespace mol_param {

namespace {

kvx_base::atomic_save& the_save() {
  static kvx_base::atomic_save save;
  return save;
}

}  // namespace

bool open_output() {
  kvx_base::atomic_save& save = the_save();
  if (!save.begin(filout)) return false;
  errno = 0;
  if (!kvx_base::open_write(unit_out, save.write_path())) {
    const int err = errno;
    save.discard();
    errno = err;
    return false;
  }
  return true;
}

bool commit_output() {
  errno = 0;
  const bool written = kvx_base::unit_write_ok(unit_out);
  const int write_err = errno;
  if (kvx_base::unit_is_open(unit_out)) kvx_base::close_unit(unit_out);
  if (!written) {
    message(" => Error writing the output file: " + kvx_base::trimmed(filout) + system_reason(write_err) +
            " ... program interrupted!");
    discard_output();
    return false;
  }
  if (!the_save().commit()) {
    const int err = errno;
    message(" => The output file cannot be replaced: " + kvx_base::trimmed(filout) + system_reason(err) +
            " ... program interrupted!");
    return false;
  }
  return true;
}

void discard_output() {
  if (kvx_base::unit_is_open(unit_out)) kvx_base::close_unit(unit_out);
  the_save().discard();
}

}  // namespace mol_param
