/*
 * Turns the KIT_ variables into one Settings value and loads an input script into memory. Both
 * functions report failure by returning false with a message in *error that opens with the
 * variable's name. read_settings checks one variable after another and stops at the first bad
 * value; the KIT_FRAMES check comes last, since it depends on the back-end already chosen.
 */
#include "settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "backend/scale.h"
#include "base/printable.h"
#include "platform/platform.h"

namespace kit {

namespace {

// Gives "" for an unset variable, so callers treat unset and empty alike and never build a
// std::string from a null pointer.
const char *env(const char *name) {
  const char *v = platform::environment(name);
  return v ? v : "";
}

}  // namespace

bool read_settings(Settings *out, std::string *error) {
  // Filled locally and copied to *out only after the last check, so a failure leaves the caller's
  // settings untouched.
  Settings s;
  const std::string video = env("KIT_VIDEO");
  if (!video.empty() && !(s.video = find_backend(video))) {
    *error = "KIT_VIDEO=" + printable(video) + " is not a back-end: use ";
    // Comparing addresses finds the first entry, which gets no " or " before it: entries a and b
    // read "use a or b".
    for (const BackendEntry &entry : backend_entries())
      *error += std::string(&entry == backend_entries().data() ? "" : " or ") + entry.name;
    return false;
  }
  const std::string adapter = env("KIT_ADAPTER");
  if (adapter.empty() || adapter == "vga") {
    s.adapter = AdapterKind::vga;
  } else if (adapter == "ega") {
    s.adapter = AdapterKind::ega;
  } else if (adapter == "cga") {
    s.adapter = AdapterKind::cga;
  } else {
    *error = "KIT_ADAPTER=" + printable(adapter) + " is not an adapter: use vga, ega or cga";
    return false;
  }
  const std::string mouse = env("KIT_MOUSE");
  if (mouse == "none") {
    s.mouse = false;
  } else if (!mouse.empty()) {
    *error = "KIT_MOUSE=" + printable(mouse) + " is not understood: use none, or leave it unset";
    return false;
  }
  s.input = env("KIT_INPUT");
  s.trace = env("KIT_TRACE");
  s.frames = env("KIT_FRAMES");
  s.record = env("KIT_RECORD");
  s.input_record = env("KIT_INPUT_RECORD");
  s.sound_record = env("KIT_SOUND_RECORD");
  const std::string size = env("KIT_RECORD_SIZE");
  if (size == "1:1") {
    s.record_shape = record::Shape::pixels;
  } else if (!size.empty() && size != "4:3") {
    *error = "KIT_RECORD_SIZE=" + printable(size) +
             " is not a size: use 4:3 (the screen's shape, 640x480) or 1:1 (the mode's pixels)";
    return false;
  }
  const std::string scale = env("KIT_SCALE");
  if (!scale.empty()) {
    const std::optional<Scaling> scaling = scale::parse(scale);
    if (!scaling) {
      *error = "KIT_SCALE=" + printable(scale) + " is not a scaling: use sharp, exact or whole";
      return false;
    }
    s.scaling = *scaling;
  }
  // A null s.video means KIT_VIDEO was unset or empty, so the default back-end is the one asked.
  if (!s.frames.empty() && !(s.video ? *s.video : default_backend()).writes_frames) {
    *error = "KIT_FRAMES needs KIT_VIDEO=";
    for (const BackendEntry &entry : backend_entries())
      if (entry.writes_frames) {
        *error += entry.name;
        break;
      }
    return false;
  }
  *out = s;
  return true;
}

bool read_script(const std::string &path, std::string *text, std::string *error) {
  const std::string name = "KIT_INPUT=" + printable(path);
  const int fd = platform::open_for_reading(path);
  if (fd < 0) {
    *error = name + ": " + std::strerror(errno);
    return false;
  }
  platform::FileInfo st;
  bool ok = platform::file_info(fd, &st);
  if (!ok) {
    *error = name + ": " + std::strerror(errno);
  } else if (st.kind == platform::FileInfo::Kind::folder) {
    *error = name + ": is a directory, not an input script";
    ok = false;
  }
  // The shift turns bytes back into megabytes: 8 << 20 gives "8 MB".
  const std::string too_long = name + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                               " MB, the most an input script may hold";
  // Only a regular file's size is relied on here; other kinds are measured by the read loop.
  if (ok && st.kind == platform::FileInfo::Kind::regular && st.size > kMaxScriptBytes) {
    *error = too_long;
    ok = false;
  }
  if (ok) {
    text->clear();
    if (st.kind == platform::FileInfo::Kind::regular) text->reserve(static_cast<size_t>(st.size));
    char chunk[65536];
    for (;;) {
      const long n = platform::read_some(fd, chunk, sizeof chunk);
      if (n < 0) {
        *error = name + ": " + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      // Checked before appending, so *text never exceeds the limit, even if the file grew after
      // its size was taken. Exactly kMaxScriptBytes still passes.
      if (text->size() + static_cast<size_t>(n) > kMaxScriptBytes) {
        *error = too_long;
        ok = false;
        break;
      }
      text->append(chunk, static_cast<size_t>(n));
    }
  }
  // Failures after the open set ok rather than return, so that each path reaches this close.
  platform::close_descriptor(fd);
  return ok;
}

}  // namespace kit
