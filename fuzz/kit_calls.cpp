// Fuzz target: the input becomes a sequence of kit calls with any 16-bit
// arguments (modes valid and not, pages, colours, rectangles on the screen
// and far off it, transfers, saves and restores, bitmaps of any size, text
// of any length, cursor moves, points, lines, dashes, polygons of any vertex
// count, ellipses of any radii, flood fills, clipping regions, images of any
// size, waits, palette entries, key peeks and shift flags, keystrokes,
// mouse motion and buttons, the buttons' press and release counts, the
// speaker's tones of any frequency and length, and image files of any bytes,
// read and written) on a fresh headless kit. Memory faults and undefined
// behaviour are the sanitizers' to find; the target itself checks what must
// hold after every call.
//
// The headless back-end ends a program that waits for input the script can
// no longer give; the target never makes such a call, since that ending is
// a correct answer, not a fault: key waits get a keystroke to find first,
// and waits stay short of the script's last event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/pcx.h"
#include "fg.h"
#include "kit.h"

namespace {

namespace clk = kit::clock;

// The script's last event: the run may wait up to here and a little more.
constexpr int64_t kLastTick = 100000;

uint64_t g_calls = 0, g_inputs = 0;

void report() {
  std::fprintf(stderr, "fuzz_kit_calls: %llu kit calls in %llu inputs\n",
               static_cast<unsigned long long>(g_calls), static_cast<unsigned long long>(g_inputs));
}

class Reader {
 public:
  Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  // Any 16-bit value, with the edges of the screen and of the number range
  // chosen often, since that is where faults live.
  int value() {
    static constexpr int kEdges[] = {0,   1,   -1,  7,     8,      199,   200,  239,
                                     319, 320, 639, 32767, -32768, 16384, -200, 255};
    const uint8_t how = byte();
    if (how < 96) return kEdges[how % 16];
    if (how < 160) return static_cast<int16_t>(u16());
    return how - 160 - 16;  // small: -16 to 79
  }
  int mode() {
    static constexpr int kModes[] = {3, 13, 19, 0, 1, 2, 7, 16, 18, 29, 30, -1};
    const uint8_t how = byte();
    return how < 200 ? kModes[how % 12] : static_cast<int16_t>(u16());
  }
  // Bytes of the input for a buffer, cycled when the input runs short.
  void fill(uint8_t *to, size_t n) {
    for (size_t i = 0; i < n; ++i) to[i] = size_ ? data_[(pos_ + i) % size_] : 0;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

[[noreturn]] void broken(const char *what) {
  std::fprintf(stderr, "fuzz_kit_calls: %s\n", what);
  std::abort();
}

// What must hold whatever the calls were.
void check(kit::Kit &k) {
  const kit::Adapter &a = k.adapter;
  if (a.mode().graphics) {
    if (!a.valid_page(a.active()) || !a.valid_page(a.visual()) || !a.valid_page(a.hidden()))
      broken("a page outside the adapter's memory is in use");
  }
  if (k.mouse.initialised &&
      (k.mouse.x < 0 || k.mouse.x > a.max_x() || k.mouse.y < 0 || k.mouse.y > a.max_y()))
    broken("the pointer is off the screen");
}

int64_t tick(kit::Kit &k) { return clk::tick_at(k.now()); }

// A script with a few events early on and the last one far out, so that
// waits have room.
std::string script_from(Reader &in) {
  std::string s;
  const int events = in.byte() % 8;
  for (int i = 0; i < events; ++i) {
    const int at = in.byte();
    switch (in.byte() % 3) {
      case 0:
        s += std::to_string(at) + " raw " + std::to_string(in.byte()) + " " +
             std::to_string(in.byte()) + "\n";
        break;
      case 1:
        s += std::to_string(at) + " mouse " + std::to_string(in.value()) + " " +
             std::to_string(in.value()) + " " + std::to_string(in.byte() % 8) + "\n";
        break;
      default: s += std::to_string(at) + " key a\n";
    }
  }
  s += std::to_string(kLastTick) + " mouse 0 0\n";
  return s;
}

// A folder of the target's own for the image files it reads and writes,
// removed as the process ends.
std::string g_image_dir;
void remove_image_dir() {
  for (const char *name : {"/in", "/out"}) std::remove((g_image_dir + name).c_str());
  std::remove(g_image_dir.c_str());
}
const std::string &image_dir() {
  if (g_image_dir.empty()) {
    char templ[] = "/tmp/fuzz-kit-calls-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    g_image_dir = templ;
    std::atexit(remove_image_dir);
  }
  return g_image_dir;
}

// A file of the input's bytes for a decoder. For a PCX file, most often a
// header that passes the signature's checks with sizes and colour form
// from the input, so that the run-length decoder and the palette are
// reached; otherwise the bytes as they come.
std::string image_file(Reader &in, int kind) {
  const size_t n = in.u16() % 4096;
  std::string bytes(n, '\0');
  in.fill(reinterpret_cast<uint8_t *>(bytes.data()), n);
  if (kind == 0 && (in.byte() & 3) != 0) {
    uint8_t h[kit::pcx::kHeaderSize] = {0x0A, 5, 1};
    const bool planar = in.byte() & 1;
    h[3] = planar ? 1 : 8;
    h[65] = planar ? 4 : 1;
    const int w = in.value(), height = in.value(), bpl = in.value();
    h[8] = uint8_t(w), h[9] = uint8_t(w >> 8);
    h[10] = uint8_t(height), h[11] = uint8_t(height >> 8);
    h[66] = uint8_t(bpl), h[67] = uint8_t(bpl >> 8);
    bytes = std::string(reinterpret_cast<char *>(h), sizeof h) + bytes;
    if (!planar && (in.byte() & 1)) bytes += '\x0C' + std::string(768, '\x55');
  }
  const std::string path = image_dir() + "/in";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool hooked = false;
  if (!hooked) {
    std::atexit(report);
    hooked = true;
  }
  ++g_inputs;
  Reader in(data, size);
  kit::Settings settings;
  settings.video = kit::find_backend("headless");
  const uint8_t setup = in.byte();
  settings.adapter = setup % 3 == 0   ? kit::AdapterKind::vga
                     : setup % 3 == 1 ? kit::AdapterKind::ega
                                      : kit::AdapterKind::cga;
  settings.mouse = (setup & 4) == 0;
  // One run in eight keeps a trace, so that every call's tracing runs too.
  if ((setup & 0x38) == 0) settings.trace = "/dev/null";
  settings.input_text = script_from(in);
  std::string error;
  auto made = std::make_unique<kit::Kit>(settings, &error);
  if (!made->ok()) broken(error.c_str());
  kit::install(std::move(made));
  kit::Kit &k = kit::instance();

  while (!in.empty()) {
    ++g_calls;
    switch (in.byte() % 58) {
      // clang-format off
      case 0: fg_testmode(in.mode(), in.value()); break;
      case 1: fg_getmode(); break;
      case 2: case 3: fg_setmode(in.mode()); break;
      case 4: fg_reset(); break;
      case 5: fg_setpage(in.value()); break;
      case 6: fg_setvpage(in.value()); break;
      case 7: fg_sethpage(in.value()); break;
      case 8: fg_getmaxx(); fg_getmaxy(); break;
      case 9: fg_setcolor(in.value()); break;
      case 10: fg_getcolor(); break;
      // clang-format on
      case 11: {
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        fg_rect(a, b, c, d);
        break;
      }
      case 12: {
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        fg_box(a, b, c, d);
        break;
      }
      case 13: {
        const int x = in.value(), y = in.value();
        fg_move(x, y);
        break;
      }
      case 14: {
        // A bitmap as large as its sizes say, kept within 64 KB so that a
        // run stays quick; one side may still be anything.
        int w = in.value(), h = in.value();
        if (w > 0 && h > 0 && static_cast<long>(w) * h > 65536) {
          if (w > h) h = 65536 / w > 0 ? 65536 / w : 1;
          else w = 65536 / h > 0 ? 65536 / h : 1;
        }
        const size_t n = w > 0 && h > 0 ? static_cast<size_t>(w) * h : 0;
        // An exact allocation, so that a read past it is caught.
        std::unique_ptr<unsigned char[]> map(new unsigned char[n ? n : 1]);
        in.fill(map.get(), n);
        fg_drawmap(in.byte() == 0 ? nullptr : map.get(), w, h);
        break;
      }
      case 15: {
        const int r = in.value(), c = in.value();
        fg_locate(r, c);
        break;
      }
      case 16: {
        // Text of the length the call is given, without a terminating NUL.
        const int length = in.value();
        const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
        std::unique_ptr<char[]> text(new char[n ? n : 1]);
        in.fill(reinterpret_cast<uint8_t *>(text.get()), n);
        fg_text(in.byte() == 0 ? nullptr : text.get(), length);
        break;
      }
      case 17:
      case 18: {
        int v[8];
        for (int &x : v) x = in.value();
        fg_transfer(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
      }
      case 19: {
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        fg_save(a, b, c, d);
        break;
      }
      case 20: {
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        fg_restore(a, b, c, d);
        break;
      }
      case 21: {
        unsigned char key = 0, aux = 0;
        if (in.byte() & 1) fg_intkey(&key, &aux);
        else fg_intkey(nullptr, nullptr);
        break;
      }
      case 22: {
        if (k.keys.empty()) k.keystroke(in.byte(), in.byte());
        unsigned char key = 0, aux = 0;
        fg_getkey(&key, &aux);
        break;
      }
      case 23:
        // It discards what waits and then needs a keystroke from the script:
        // here the one the fuzzer gives while it waits.
        if (tick(k) < kLastTick - 2) {
          k.on_wait = [&k] {
            if (k.keys.empty()) k.keystroke(13, 0);
          };
          fg_waitkey();
          k.on_wait = nullptr;
        }
        break;
      case 24: {
        const int t = in.value();
        if (tick(k) + t < kLastTick + 500) fg_waitfor(t);
        break;
      }
      case 25:
        if (tick(k) < kLastTick + 500) fg_measure();
        break;
      case 26: {
        const unsigned u = in.u16();
        if (tick(k) < kLastTick + 500) fg_stall(u);
        break;
      }
      case 27: fg_mouseini(); break;
      case 28: {
        const int x = in.value(), y = in.value();
        fg_mousemov(x, y);
        break;
      }
      case 29: fg_mousevis(in.value()); break;
      case 30: {
        int16_t x, y, b;
        if (in.byte() & 1) fg_mousepos(&x, &y, &b);
        else fg_mousepos(nullptr, nullptr, nullptr);
        break;
      }
      case 31: fg_mousefin(); break;
      // What a back-end delivers: keystrokes and mouse motion of any value.
      case 32: k.keystroke(in.byte(), in.byte()); break;
      case 33: {
        const int x = in.value(), y = in.value();
        k.mouse_moved(x, y);
        break;
      }
      case 34: k.mouse_buttons(in.value()); break;
      case 35:
        k.picture();
        k.picture_version();
        break;
      case 36: {
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        fg_setclip(a, b, c, d);
        break;
      }
      case 37: {
        const int x = in.value(), y = in.value();
        if (in.byte() & 1) fg_point(x, y);
        else fg_getpixel(x, y);
        break;
      }
      case 38: {
        const int x = in.value(), y = in.value();
        fg_draw(x, y);
        break;
      }
      case 39: {
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        fg_line(a, b, c, d);
        break;
      }
      case 40: {
        const int x = in.value(), y = in.value(), pattern = in.value();
        fg_dash(x, y, pattern);
        break;
      }
      case 41: {
        // Vertices as many as the count says when it is small; an exact
        // allocation, so that a read past it is caught.
        const int count = in.value();
        const size_t n = count > 0 && count <= 64 ? static_cast<size_t>(count) : 0;
        std::unique_ptr<int[]> xy(new int[n ? 2 * n : 1]);
        for (size_t i = 0; i < 2 * n; ++i) xy[i] = in.value();
        const int how = in.byte();
        const int *v = how & 2 ? nullptr : xy.get();
        if (count > 64 && v) break;  // a count above the array's
        if (how & 1) fg_polyfill(v, count);
        else fg_polygon(v, count);
        break;
      }
      case 42: {
        const int x = in.value(), y = in.value(), a = in.value(), b = in.value();
        switch (in.byte() % 4) {
          case 0: fg_circle(x, y, a); break;
          case 1: fg_circlef(x, y, a); break;
          case 2: fg_ellipse(x, y, a, b); break;
          default: fg_ellipsef(x, y, a, b);
        }
        break;
      }
      case 43: {
        const int x = in.value(), y = in.value(), border = in.value();
        if (in.byte() & 1) fg_flood(x, y);
        else fg_paint(x, y, border);
        break;
      }
      case 44:
      case 45: {
        // An image as large as its rectangle says, kept within 64 KB as a
        // bitmap is; the rectangle may still lie anywhere.
        int minx = in.value(), maxx = in.value(), miny = in.value(), maxy = in.value();
        const long long w = static_cast<long long>(maxx) - minx + 1,
                        h = static_cast<long long>(maxy) - miny + 1;
        if (w > 0 && h > 0 && w * h > 65536) {
          maxx = minx + static_cast<int>(w > 256 ? 255 : w - 1);
          maxy = miny + static_cast<int>(65536 / (maxx - static_cast<long long>(minx) + 1)) - 1;
        }
        const size_t n = kit::image_size(static_cast<long long>(maxx) - minx + 1,
                                         static_cast<long long>(maxy) - miny + 1);
        std::unique_ptr<unsigned char[]> image(new unsigned char[n ? n : 1]);
        in.fill(image.get(), n);
        const int transparent = in.value();
        if (in.byte() & 1) fg_getimage(n ? image.get() : nullptr, minx, maxx, miny, maxy);
        else fg_putimage(n ? image.get() : nullptr, minx, maxx, miny, maxy, transparent);
        break;
      }
      case 46: {
        int w = in.value(), h = in.value();
        if (w > 0 && h > 0 && static_cast<long>(w) * h > 65536) {
          if (w > h) h = 65536 / w > 0 ? 65536 / w : 1;
          else w = 65536 / h > 0 ? 65536 / h : 1;
        }
        const size_t n = w > 0 && h > 0 ? static_cast<size_t>(w) * h : 0;
        std::unique_ptr<unsigned char[]> image(new unsigned char[n ? n : 1]);
        in.fill(image.get(), n);
        fg_drawimage(in.byte() == 0 ? nullptr : image.get(), w, h);
        break;
      }
      case 47: {
        const int length = in.value();
        const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
        std::unique_ptr<char[]> text(new char[n ? n : 1]);
        in.fill(reinterpret_cast<uint8_t *>(text.get()), n);
        fg_print(in.byte() == 0 ? nullptr : text.get(), length);
        break;
      }

      // The palette, the keyboard's peek and its shift flags.
      case 48: {
        const int n = in.value(), r = in.value(), g = in.value(), b = in.value();
        fg_setrgb(n, r, g, b);
        break;
      }
      case 49: {
        int16_t r = -1, g = -1, b = -1;
        if (in.byte() & 1) {
          fg_getrgb(in.value(), &r, &g, &b);
          if (r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63)
            broken("fg_getrgb answered a component outside 0..63");
        } else {
          fg_getrgb(in.value(), nullptr, nullptr, nullptr);
        }
        break;
      }
      case 50: {
        const int n = in.value(), c = in.value();
        fg_palette(n, c);
        break;
      }
      case 51: {
        unsigned char key = 0, aux = 0, got_key = 0, got_aux = 0;
        if (!(in.byte() & 1)) {
          fg_peekkey(nullptr, nullptr);
          break;
        }
        if (fg_peekkey(&key, &aux)) {
          fg_intkey(&got_key, &got_aux);
          if (got_key != key || got_aux != aux)
            broken("fg_peekkey gave another keystroke than fg_intkey took");
        } else if (key != 0 || aux != 0) {
          broken("fg_peekkey gave a keystroke where none waits");
        }
        break;
      }
      case 52:
        if (fg_getshift() & ~15) broken("fg_getshift answered bits above 3");
        break;
      case 53: k.shift_flags(in.value()); break;
      case 54: {
        // A button's presses or releases, of any button number: a count
        // within 0 to 32767 and a place on the screen, or zeros.
        int16_t n = -1, x = -1, y = -1;
        const int button = in.value();
        const bool down = in.byte() & 1;
        if (in.byte() & 1) {
          if (down) fg_mousedown(button, &n, &x, &y);
          else fg_mouseup(button, &n, &x, &y);
          if (n < 0 || x < 0 || y < 0 || x > k.adapter.max_x() || y > k.adapter.max_y())
            broken("fg_mousedown or fg_mouseup answered a count or place out of range");
        } else {
          if (down) fg_mousedown(button, nullptr, nullptr, nullptr);
          else fg_mouseup(button, nullptr, nullptr, nullptr);
        }
        break;
      }
      case 55: {
        // An image file of any bytes, shown at any cursor with or without
        // the palette flag: an answer of the kit's, and nothing drawn off
        // the page (the sanitizers would see it).
        static int (*const show[])(const char *, int) = {fg_showpcx, fg_showpng, fg_showgif};
        const int kind = in.byte() % 3;
        const std::string path = image_file(in, kind);
        const int flags = in.byte() & 1;
        const int status = show[kind](in.byte() == 0 ? nullptr : path.c_str(), flags);
        if (status < FG_IMAGE_OK || status > FG_IMAGE_NOTINBUILD)
          broken("an image operation answered outside the FG_IMAGE_ values");
        break;
      }
      case 56: {
        // A rectangle anywhere saved and shown again where the cursor is.
        static int (*const save[])(const char *, int, int, int, int) = {fg_savepcx, fg_savepng,
                                                                        fg_savegif};
        static int (*const show[])(const char *, int) = {fg_showpcx, fg_showpng, fg_showgif};
        const int kind = in.byte() % 3;
        const int a = in.value(), b = in.value(), c = in.value(), d = in.value();
        const std::string path = image_dir() + "/out";
        const int saved = save[kind](path.c_str(), a, b, c, d);
        if (saved == FG_IMAGE_OK && show[kind](path.c_str(), in.byte() & 1) != FG_IMAGE_OK)
          broken("a file the kit saved could not be shown again");
        break;
      }
      case 57: {
        // The speaker: a tone of any 32-bit frequency, a stop, a timed tone
        // of any length or the beep. The count in force is one the timer's
        // square-wave mode takes (2 or more), or none; a timed tone and the
        // beep leave the speaker quiet.
        const int hz = in.value() * 65536 + in.u16(), t = in.value();
        bool quiet_after = false;
        switch (in.byte() % 4) {
          case 0: fg_tone(hz); break;
          case 1:
            fg_quiet();
            quiet_after = true;
            break;
          case 2:
            if (tick(k) + t < kLastTick + 500) {
              fg_sound(hz, t);
              quiet_after = t > 0;
            }
            break;
          default:
            if (tick(k) + 4 < kLastTick + 500) {
              fg_beep();
              quiet_after = true;
            }
        }
        if (k.speaker.divisor() == 1) broken("the speaker holds count 1");
        if (quiet_after && k.speaker.divisor() != 0) broken("the speaker sounds on after a stop");
        break;
      }
    }
    check(k);
  }
  return 0;
}
