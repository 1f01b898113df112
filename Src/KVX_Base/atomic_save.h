// Saving a file so that it is replaced only by a complete new one.
//
// The one way every Korvex program replaces a file (the converter's output,
// the editor's .cdr and the window kit's text windows). Its rules, chosen
// once for all of them:
//  - The new data go to a temporary file ".<name>.XXXXXX" (mkstemp) in the
//    folder of the file replaced, renamed over it when complete: a reader
//    sees the old file or the new one, never a part. A save that fails
//    removes the temporary file and leaves the old file as it was, data
//    and mode.
//  - The new file takes the permission bits (07777) of the file it replaces;
//    a new file gets 0666 less the process's umask, as a file created by
//    open(). Owner and group are those of the process saving.
//  - A name that is a symbolic link is followed (the whole chain): the file
//    the link points to is replaced and the link stays a link. A dangling
//    link's target is created.
//  - A name that is an existing device, pipe or socket (anything but a
//    regular file or a folder, the link followed) is written directly:
//    renaming a file over it would replace the device by a plain file. Such
//    a save is not atomic; a failure may leave part of the data written.
//  - While a temporary file exists, every signal whose default action ends
//    the process (HUP, INT, QUIT, ILL, TRAP, ABRT, BUS, FPE, USR1, SEGV,
//    USR2, PIPE, ALRM, TERM, STKFLT, XCPU, XFSZ, VTALRM, PROF, IO, PWR, SYS
//    and the real-time signals, those the system defines) removes it, then
//    ends the process as that signal would (the default action restored and
//    the signal raised again). A signal the program ignores or handles
//    itself is left to it; the previous actions come back when the last
//    temporary file is gone. Only SIGKILL can leave a temporary file.
//  - No fsync: a complete run is made atomic against other programs and
//    signals, not against a crash of the system.
// A folder as the name is refused (EISDIR). Single-threaded use: at most
// eight saves may be open at once.
#pragma once
#include <string>
#include <string_view>

namespace kvx_base {

class atomic_save {
 public:
  atomic_save() = default;
  ~atomic_save();  // an unfinished save is discarded
  atomic_save(const atomic_save&) = delete;
  atomic_save& operator=(const atomic_save&) = delete;

  // Starts a save of `path`: creates the temporary file (or, for a device
  // or pipe, nothing). False with errno set when it cannot.
  bool begin(const std::string& path);
  // The file to open and write: the temporary file, or the target itself
  // when written directly.
  const std::string& write_path() const { return writing_; }
  // The file replaced (the link followed).
  const std::string& target() const { return target_; }
  bool writes_directly() const { return started_ && temp_.empty(); }
  // Renames the written temporary file over the target. False with errno
  // set when it cannot; the temporary file is then removed.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  std::string target_;
  std::string temp_;
  std::string writing_;
  bool started_ = false;
  int slot_ = -1;
};

// Saves `data` whole as `path` by the rules above. False with errno set
// when it cannot; the old file is then as it was.
bool save_whole_file(const std::string& path, std::string_view data);

}  // namespace kvx_base
