#include "outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "platform/platform.h"
#include "printable.h"

namespace kit::outputs {

namespace {

// The folder a path's last name is in, and that name.
std::string folder_of(const std::string &path) {
  const size_t slash = path.find_last_of(platform::kPathSeparators);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path) {
  const size_t slash = path.find_last_of(platform::kPathSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with the symbolic links of its last name followed, to the file
// a write would reach (also when that file does not exist yet). The
// folders on the way need no following: the folder's identity covers them.
std::string final_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::string to;
    if (!platform::read_link(path, &to)) break;
    path = platform::is_absolute(to) ? to : folder_of(path) + "/" + to;
  }
  return path;
}

// Where a path leads: an existing file's inode, or a new file's folder and
// name; the path as written when not even its folder exists.
struct Place {
  enum class Kind { file, new_file, unknown } kind = Kind::unknown;
  uint64_t dev = 0;
  uint64_t ino = 0;
  std::string name;

  bool operator==(const Place &o) const {
    if (kind != o.kind) return false;
    if (kind == Kind::unknown) return name == o.name;
    return dev == o.dev && ino == o.ino && name == o.name;
  }
};

Place place_of(const std::string &written) {
  const std::string path = final_target(written);
  platform::FileInfo st;
  if (platform::file_info(path, &st)) return {Place::Kind::file, st.device, st.inode, {}};
  if (platform::file_info(folder_of(path), &st))
    return {Place::Kind::new_file, st.device, st.inode, name_of(path)};
  return {Place::Kind::unknown, 0, 0, written};
}

// The frames folder's files that exist, by identity: an existing file may
// be one of them by a hard link.
std::map<std::pair<uint64_t, uint64_t>, std::string> existing_frame_files(const std::string &dir) {
  std::map<std::pair<uint64_t, uint64_t>, std::string> found;
  platform::list_folder(
      dir,
      [](const char *name, const platform::FileInfo *st, void *context) {
        auto &found = *static_cast<std::map<std::pair<uint64_t, uint64_t>, std::string> *>(context);
        if (st && is_frame_file(name)) found.emplace(std::pair{st->device, st->inode}, name);
      },
      &found);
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
    if (FILE *made = platform::create_file(name, -1)) {
      std::fclose(made);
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
  const Place null_device = place_of(platform::null_device());
  const Place frames = frames_dir.empty() ? Place{} : place_of(frames_dir);
  std::map<std::pair<uint64_t, uint64_t>, std::string> frame_files;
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
  platform::FileInfo st;
  if (platform::file_info(target, &st)) {
    if (st.kind == platform::FileInfo::Kind::folder) {
      *why = std::strerror(EISDIR);
      return false;
    }
    if (!platform::can_write(target)) {
      *why = std::strerror(errno);
      return false;
    }
    // Written where it is: a device, a pipe, or a stream such as the trace.
    if (in_place || st.kind != platform::FileInfo::Kind::regular) return true;
  } else if (errno != ENOENT) {
    *why = std::strerror(errno);
    return false;
  }
  // A new file, or one that is replaced whole: its folder must take new files.
  const std::string folder = folder_of(target);
  if (!platform::file_info(folder, &st)) {
    *why = std::strerror(errno);
    return false;
  }
  if (st.kind != platform::FileInfo::Kind::folder) {
    *why = std::strerror(ENOTDIR);
    return false;
  }
  if (!platform::can_create_in(folder)) {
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
  if (!target_.empty() && !platform::is_absolute(target_)) {
    const std::string here = platform::current_folder();
    if (!here.empty()) target_ = here + "/" + target_;
  }
  platform::FileInfo st;
  const bool exists = platform::file_info(target_, &st);
  if (exists && st.kind == platform::FileInfo::Kind::folder) {
    *why = std::strerror(EISDIR);
    return false;
  }
  if (exists && st.kind != platform::FileInfo::Kind::regular) {
    file_ = platform::open_file(target_, "wb");
    if (!file_) *why = std::strerror(errno);
    return file_ != nullptr;
  }
  // A name beside the target that nothing else uses: hidden, and marked as
  // a part. The target's name is cut so that the whole stays a valid name.
  static unsigned serial = 0;
  const std::string stem = folder_of(target_) + "/." + name_of(target_).substr(0, 128) + "." +
                           std::to_string(platform::process_id()) + "-";
  // A file that replaces another keeps its permissions.
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    temp_ = stem + std::to_string(++serial) + ".part";
    file_ = platform::create_file(temp_, exists ? static_cast<int>(st.mode) : -1);
    if (!file_ && errno != EEXIST) break;
  }
  if (!file_) {
    *why = std::strerror(errno);
    temp_.clear();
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
  if (ok && !temp_.empty() && !platform::replace_file(temp_, target_)) {
    ok = false;
    failure = errno;
  }
  if (!ok) *why = std::strerror(failure);
  if (!ok && !temp_.empty()) platform::remove_file(temp_);
  temp_.clear();
  return ok;
}

void WholeFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) platform::remove_file(temp_);
  temp_.clear();
}

}  // namespace kit::outputs
