// The files a run reads and writes: which of them are one file, whether one
// can be written at all, and files that take their name only once whole.
//
// Two names are one file when they lead to the same inode (after symbolic
// links, through any spelling or a hard link), or, for a file that does not
// exist yet, when they end in the same name in the same folder.
#ifndef KIT_BASE_OUTPUTS_H
#define KIT_BASE_OUTPUTS_H

#include <cstdio>
#include <string>
#include <vector>

namespace kit::outputs {

// A file of the run as its messages name it.
struct Named {
  std::string label;  // printable: "KIT_TRACE=t.txt", "in.txt:3: shot x.png"
  std::string path;
  bool shot = false;   // shots may share a file: a later one replaces an earlier one
  bool input = false;  // read, not written: the input script
};

// Whether a name is one the frames folder's writer uses: its index.txt or a
// frame, frame-NNNNN.png.
bool is_frame_file(const std::string &name);

// Refuses the first file that is one file with another of the list (two
// shots excepted) or with one of the frames folder's files (frames_dir may
// be empty): false, with *error naming both. The null device holds nothing
// and is never refused.
bool check_distinct(const std::vector<Named> &files, const std::string &frames_dir,
                    std::string *error);

// Notes the files the run's settings write (the inputs of the list are
// left out), so that the names create_numbered() chooses never take one of
// them: a file written under a temporary name until the run ends would
// otherwise replace, at the end, a file the run made meanwhile.
void reserve(const std::vector<Named> &files);

// A new file in the current folder that nothing has yet and no reserved
// file will be: stem-001.ext, stem-002.ext and on, up to stem-999.ext. It
// is created empty, so that nothing else takes it; false with *error.
bool create_numbered(const std::string &stem, const std::string &ext, std::string *path,
                     std::string *error);

// Whether a file can be written at path before anything is: an existing one
// must not be a folder and must take writes; a new one, or a regular file
// replaced whole (WholeFile) rather than written in place, needs a folder
// that exists and takes new files. *why says what stands in the way.
bool check_writable(const std::string &path, bool in_place, std::string *why);

// A file written whole or not at all. A regular file (or a new one) is
// written under a temporary name in its folder and takes its name only when
// committed, so an older file of that name stays as it was until then and
// a failed or discarded one leaves nothing behind. Anything else (a device
// such as /dev/full, a pipe) is written where it is.
class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile() { discard(); }
  WholeFile(const WholeFile &) = delete;
  WholeFile &operator=(const WholeFile &) = delete;

  // Opens it for writing; false with *why (without the path) on failure.
  bool open(const std::string &path, std::string *why);
  FILE *stream() const { return file_; }
  // The temporary name it is written under; empty when written in place.
  const std::string &temp_path() const { return temp_; }
  // Completes it: flushes, closes and gives it its name. False with *why
  // when any of it failed, and then nothing is left behind.
  bool commit(std::string *why);
  // Closes it and leaves nothing behind.
  void discard();

 private:
  std::string target_;  // the name it takes
  std::string temp_;    // the name it is written under; empty when written in place
  FILE *file_ = nullptr;
};

}  // namespace kit::outputs

#endif
