#include "outputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "printable.h"

namespace kit::outputs {

namespace {

// The folder a path's last name is in, and that name.
std::string folder_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with the symbolic links of its last name followed, to the file
// a write would reach (also when that file does not exist yet). The
// folders on the way need no following: the folder's identity covers them.
std::string final_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) break;
    const std::string to(target, static_cast<size_t>(n));
    path = to[0] == '/' ? to : folder_of(path) + "/" + to;
  }
  return path;
}

// Where a path leads: an existing file's inode, or a new file's folder and
// name; the path as written when not even its folder exists.
struct Place {
  enum class Kind { file, new_file, unknown } kind = Kind::unknown;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;

  bool operator==(const Place &o) const {
    if (kind != o.kind) return false;
    if (kind == Kind::unknown) return name == o.name;
    return dev == o.dev && ino == o.ino && name == o.name;
  }
};

Place place_of(const std::string &written) {
  const std::string path = final_target(written);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return {Place::Kind::file, st.st_dev, st.st_ino, {}};
  if (::stat(folder_of(path).c_str(), &st) == 0)
    return {Place::Kind::new_file, st.st_dev, st.st_ino, name_of(path)};
  return {Place::Kind::unknown, 0, 0, written};
}

// The frames folder's files that exist, by identity: an existing file may
// be one of them by a hard link.
std::map<std::pair<dev_t, ino_t>, std::string> existing_frame_files(const std::string &dir) {
  std::map<std::pair<dev_t, ino_t>, std::string> found;
  if (DIR *d = ::opendir(dir.c_str())) {
    while (const dirent *e = ::readdir(d)) {
      struct stat st;
      if (is_frame_file(e->d_name) && ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0)
        found.emplace(std::pair{st.st_dev, st.st_ino}, e->d_name);
    }
    ::closedir(d);
  }
  return found;
}

// The places of the files reserve() noted.
std::vector<Place> &reserved() {
  static std::vector<Place> places;
  return places;
}

}  // namespace

void reserve(const std::vector<Named> &files) {
  for (const Named &f : files)
    if (!f.input) reserved().push_back(place_of(f.path));
}

bool create_numbered(const std::string &stem, const std::string &ext, std::string *path,
                     std::string *error) {
  for (int n = 1; n <= 999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", n);
    const std::string name = stem + number + ext;
    const Place here = place_of(name);
    bool taken = false;
    for (const Place &p : reserved()) taken = taken || p == here;
    if (taken) continue;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      *path = name;
      return true;
    }
    if (errno != EEXIST) {
      *error = printable(name) + ": " + std::strerror(errno);
      return false;
    }
  }
  *error = "every name from " + printable(stem + "-001" + ext) + " to " +
           printable(stem + "-999" + ext) + " is taken";
  return false;
}

bool is_frame_file(const std::string &name) {
  if (name == "index.txt") return true;
  const std::string head = "frame-", tail = ".png";
  if (name.size() < head.size() + 5 + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

bool check_distinct(const std::vector<Named> &files, const std::string &frames_dir,
                    std::string *error) {
  // A script may hold many shots, mostly of a few names: each name is
  // looked up once, and shots are compared with the other files only.
  std::map<std::string, Place> known;
  std::vector<const Place *> places;
  std::vector<size_t> others;  // the files that are not shots
  places.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    auto it = known.find(files[i].path);
    if (it == known.end()) it = known.emplace(files[i].path, place_of(files[i].path)).first;
    places.push_back(&it->second);
    if (!files[i].shot) others.push_back(i);
  }
  const Place null_device = place_of("/dev/null");
  const Place frames = frames_dir.empty() ? Place{} : place_of(frames_dir);
  std::map<std::pair<dev_t, ino_t>, std::string> frame_files;
  if (!frames_dir.empty()) frame_files = existing_frame_files(frames_dir);

  auto refuse = [&](size_t j, const std::string &other, bool input) {
    *error = files[j].label + " is the same file as " + other + "; " +
             (input ? "the run would write over the input script"
                    : "the two would write over each other");
    return false;
  };
  for (size_t j = 0; j < files.size(); ++j) {
    const Place &p = *places[j];
    if (p.kind == Place::Kind::file && p == null_device) continue;
    auto clash = [&](size_t i) { return i < j && *places[i] == p; };
    if (files[j].shot) {
      for (const size_t i : others)
        if (clash(i)) return refuse(j, files[i].label, files[i].input);
    } else {
      for (size_t i = 0; i < j; ++i)
        if (clash(i)) return refuse(j, files[i].label, files[i].input || files[j].input);
    }
    if (frames_dir.empty()) continue;
    std::string frame;
    if (p.kind == Place::Kind::new_file && frames.kind == Place::Kind::file &&
        p.dev == frames.dev && p.ino == frames.ino && is_frame_file(p.name))
      frame = p.name;
    if (p.kind == Place::Kind::file) {
      const auto it = frame_files.find({p.dev, p.ino});
      if (it != frame_files.end()) frame = it->second;
    }
    if (!frame.empty())
      return refuse(j, frame + " in KIT_FRAMES=" + printable(frames_dir), files[j].input);
  }
  return true;
}

bool check_writable(const std::string &path, bool in_place, std::string *why) {
  const std::string target = final_target(path);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      *why = std::strerror(EISDIR);
      return false;
    }
    if (::access(target.c_str(), W_OK) != 0) {
      *why = std::strerror(errno);
      return false;
    }
    // Written where it is: a device, a pipe, or a stream such as the trace.
    if (in_place || !S_ISREG(st.st_mode)) return true;
  } else if (errno != ENOENT) {
    *why = std::strerror(errno);
    return false;
  }
  // A new file, or one that is replaced whole: its folder must take new files.
  const std::string folder = folder_of(target);
  if (::stat(folder.c_str(), &st) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = std::strerror(ENOTDIR);
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    *why = std::string("its folder takes no new files: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool WholeFile::open(const std::string &path, std::string *why) {
  discard();
  target_ = final_target(path);
  // Named from where the run started: a program that changes its folder
  // while the file is written still gives it the name it was opened under.
  if (!target_.empty() && target_[0] != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here)) target_ = std::string(here) + "/" + target_;
  }
  struct stat st;
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    *why = std::strerror(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    file_ = std::fopen(target_.c_str(), "wb");
    if (!file_) *why = std::strerror(errno);
    return file_ != nullptr;
  }
  // A name beside the target that nothing else uses: hidden, and marked as
  // a part. The target's name is cut so that the whole stays a valid name.
  static unsigned serial = 0;
  const std::string stem = folder_of(target_) + "/." + name_of(target_).substr(0, 128) + "." +
                           std::to_string(::getpid()) + "-";
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_ = stem + std::to_string(++serial) + ".part";
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *why = std::strerror(errno);
    temp_.clear();
    return false;
  }
  // A file that replaces another keeps its permissions.
  if (exists) (void)::fchmod(fd, st.st_mode & 07777);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    *why = std::strerror(errno);
    ::close(fd);
    discard();
    return false;
  }
  return true;
}

bool WholeFile::commit(std::string *why) {
  if (!file_) {
    *why = std::strerror(EBADF);
    return false;
  }
  errno = 0;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  int failure = errno ? errno : EIO;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  file_ = nullptr;
  if (ok && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) *why = std::strerror(failure);
  if (!ok && !temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

void WholeFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace kit::outputs
