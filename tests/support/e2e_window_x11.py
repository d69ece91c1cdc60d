"""What the window tests and the window benchmark need from an X display,
with Python's standard library, the libX11 that SDL uses and ImageMagick:
a private Xvfb server, a window's pixels, a window manager's close request,
and reading and writing PNG files.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import time


class Missing(Exception):
    """A tool the tests need is not installed; the test is skipped."""


# --- the X server -------------------------------------------------------------


class Xvfb:
    """A virtual X server on a display number it picks itself (-displayfd),
    so that several tests can run side by side."""

    def __init__(self, width=1280, height=1024):
        if not shutil.which("Xvfb"):
            raise Missing("Xvfb is not installed (Debian package xvfb)")
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def env(self, **extra):
        """The environment a program on this display runs with."""
        e = {k: v for k, v in os.environ.items()
             if not k.startswith(("KIT_", "SDL_")) and k != "WAYLAND_DISPLAY"}
        e["DISPLAY"] = self.display
        # In a sanitized build: a buffer libdbus keeps for SDL is no leak of ours.
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        # Quietly: what a program prints on stderr is part of what the tests check.
        e["LSAN_OPTIONS"] = ":".join(filter(None, [e.get("LSAN_OPTIONS"), f"suppressions={supp}",
                                                   "print_suppressions=0"]))
        e.update(extra)
        return e

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def need_xdotool():
    if not shutil.which("xdotool"):
        raise Missing("xdotool is not installed (Debian package xdotool)")


def find_window(display, name, timeout=10.0):
    """The id of the visible window whose title is exactly `name`."""
    env = dict(os.environ, DISPLAY=display)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                             env=env, capture_output=True, text=True).stdout.split()
        if out:
            return int(out[0])
        time.sleep(0.02)
    raise TimeoutError(f"no window named {name!r} appeared within {timeout} s")


def windows_named(display, name):
    env = dict(os.environ, DISPLAY=display)
    out = subprocess.run(["xdotool", "search", "--name", f"^{name}$"],
                         env=env, capture_output=True, text=True).stdout.split()
    return [int(w) for w in out]


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), check=True)


# --- libX11 ---------------------------------------------------------------------


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("pad", ctypes.c_char * 256)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)


class XDisplay:
    """A connection to an X server. X errors (a window that is gone) are
    ignored rather than ending the test's own process."""

    def __init__(self, name):
        path = ctypes.util.find_library("X11") or "libX11.so.6"
        try:
            x = ctypes.CDLL(path)
        except OSError as e:
            raise Missing(f"libX11 cannot be loaded: {e}")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(_XWindowAttributes)]
        x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler(_ignore_errors)
        self.x = x
        self.d = x.XOpenDisplay(name.encode())
        if not self.d:
            raise RuntimeError(f"cannot open display {name}")
        self.root = x.XDefaultRootWindow(self.d)

    def close(self):
        if self.d:
            self.x.XCloseDisplay(self.d)
            self.d = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def size(self, window):
        a = _XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.d, window, ctypes.byref(a)):
            raise RuntimeError(f"window {window:#x} is gone")
        return a.width, a.height

    def image(self, window, x=0, y=0, width=None, height=None):
        """The window's pixels (24-bit TrueColor, as Xvfb gives them)."""
        if width is None or height is None:
            width, height = self.size(window)
        p = self.x.XGetImage(self.d, window, x, y, width, height, ~0 & 0xFFFFFFFFFFFFFFFF, 2)
        if not p:
            raise RuntimeError(f"cannot read the pixels of window {window:#x}")
        img = p.contents
        try:
            if img.bits_per_pixel != 32 or img.red_mask != 0xFF0000 or img.blue_mask != 0xFF:
                raise RuntimeError("the display is not 32-bit xRGB")
            raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
            rgb = bytearray(width * height * 3)
            for row in range(height):
                line = raw[row * img.bytes_per_line: row * img.bytes_per_line + width * 4]
                out = rgb[row * width * 3: (row + 1) * width * 3]
                out[0::3] = line[2::4]
                out[1::3] = line[1::4]
                out[2::3] = line[0::4]
                rgb[row * width * 3: (row + 1) * width * 3] = out
            return Image(width, height, bytes(rgb))
        finally:
            self.x.XDestroyImage(p)

    def pixel(self, window, x, y):
        return self.image(window, x, y, 1, 1).rgb[0:3]

    def origin(self, window):
        """Where the window's top left corner lies on the screen."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong)]
        self.x.XTranslateCoordinates(self.d, window, self.root, 0, 0, ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def move_pointer_storm(self, points, seconds, rate=87000):
        """Moves the pointer through `points` (screen coordinates) again and
        again, `rate` motions a second (or as many as the X server takes),
        for `seconds`, through the XTEST extension; returns how many motions
        were sent."""
        path = ctypes.util.find_library("Xtst") or "libXtst.so.6"
        try:
            xtst = ctypes.CDLL(path)
        except OSError as e:
            raise Missing(f"libXtst cannot be loaded: {e}")
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_int, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        start = time.monotonic()
        sent, end = 0, start + seconds
        while (now := time.monotonic()) < end:
            if sent > (now - start) * rate:
                time.sleep(0.001)
                continue
            for px, py in points:
                xtst.XTestFakeMotionEvent(self.d, -1, px, py, 0)
            sent += len(points)
            if sent % 256 < len(points):
                self.x.XFlush(self.d)
        self.x.XSync(self.d, 0)
        return sent

    def ask_to_close(self, window):
        """Sends what a window manager sends when its close button is
        pressed: WM_PROTOCOLS with WM_DELETE_WINDOW."""
        ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = self.x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = self.x.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        ev.xclient.l[1] = 0  # CurrentTime
        self.x.XSendEvent(self.d, window, 0, 0, ctypes.byref(ev))
        self.x.XSync(self.d, 0)


class _XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong),
                ("window", ctypes.c_ulong)]


class _XConfigureRequest(ctypes.Structure):
    _fields_ = _XAnyEvent._fields_ + [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
        ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("above", ctypes.c_ulong),
        ("detail", ctypes.c_int), ("value_mask", ctypes.c_ulong)]


class _XWindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]


class _XWmEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xany", _XAnyEvent), ("xconfigure", _XConfigureRequest),
                ("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


class WindowManager:
    """The least of a window manager, for the tests: it maps what asks to be
    mapped, grants every size asked for, and acts on _NET_WM_STATE's full
    screen as window managers do, resizing the window to the screen and
    back."""

    MAP_REQUEST, CONFIGURE_REQUEST, CLIENT_MESSAGE = 20, 23, 33

    def __init__(self, display):
        self.dpy = XDisplay(display)
        x, d = self.dpy.x, self.dpy.d
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XWmEvent)]
        x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint,
                                       ctypes.POINTER(_XWindowChanges)]
        x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_void_p, ctypes.c_int]
        self.state = x.XInternAtom(d, b"_NET_WM_STATE", 0)
        self.fullscreen = x.XInternAtom(d, b"_NET_WM_STATE_FULLSCREEN", 0)
        # SubstructureRedirectMask | SubstructureNotifyMask
        x.XSelectInput(d, self.dpy.root, (1 << 20) | (1 << 19))
        x.XSync(d, 0)
        self.saved = {}
        self.running = True
        import threading
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        x, d = self.dpy.x, self.dpy.d
        ev = _XWmEvent()
        while self.running:
            if not x.XPending(d):
                time.sleep(0.005)
                continue
            x.XNextEvent(d, ctypes.byref(ev))
            if ev.type == self.MAP_REQUEST:
                x.XMapWindow(d, ev.xany.window)
            elif ev.type == self.CONFIGURE_REQUEST:
                c = ev.xconfigure
                ch = _XWindowChanges(c.x, c.y, c.width, c.height, c.border_width, c.above,
                                     c.detail)
                x.XConfigureWindow(d, c.window, c.value_mask & 0x7F, ctypes.byref(ch))
            elif ev.type == self.CLIENT_MESSAGE and ev.xclient.message_type == self.state:
                self._full_screen(ev.xclient.window, ev.xclient.l[0],
                                  self.fullscreen in (ev.xclient.l[1], ev.xclient.l[2]))
            x.XSync(d, 0)

    def _full_screen(self, window, action, about_fullscreen):
        if not about_fullscreen:
            return
        x, d = self.dpy.x, self.dpy.d
        on = window in self.saved
        want = {0: False, 1: True, 2: not on}.get(action, on)
        if want and not on:
            a = _XWindowAttributes()
            x.XGetWindowAttributes(d, window, ctypes.byref(a))
            self.saved[window] = (a.x, a.y, a.width, a.height)
            root = _XWindowAttributes()
            x.XGetWindowAttributes(d, self.dpy.root, ctypes.byref(root))
            x.XMoveResizeWindow(d, window, 0, 0, root.width, root.height)
            atoms = (ctypes.c_ulong * 1)(self.fullscreen)
            x.XChangeProperty(d, window, self.state, 4, 32, 0, atoms, 1)  # XA_ATOM, Replace
        elif on and not want:
            gx, gy, gw, gh = self.saved.pop(window)
            x.XMoveResizeWindow(d, window, gx, gy, gw, gh)
            x.XChangeProperty(d, window, self.state, 4, 32, 0, None, 0)

    def close(self):
        self.running = False
        self.thread.join(2)
        self.dpy.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# --- images -----------------------------------------------------------------------


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


def _magick(*args, data=None):
    """ImageMagick's convert, which does the PNG coding for these tests."""
    if not shutil.which("convert"):
        raise Missing("ImageMagick is not installed (Debian package imagemagick)")
    return subprocess.run(["convert", *args], input=data, capture_output=True, check=True).stdout


def read_png(path):
    """A PNG file (a headless shot's indexed one included), as RGB."""
    width, height = map(int, _magick(path, "-format", "%w %h", "info:").split())
    return Image(width, height, _magick(path, "-depth", "8", "rgb:-"))


def write_png(path, image):
    _magick("-size", f"{image.width}x{image.height}", "-depth", "8", "rgb:-", path,
            data=image.rgb)


def as_window_shows(frame, width, height, scaling="sharp"):
    """The picture a window of width x height pixels shows for a mode frame:
    a 4:3 rectangle of the largest whole scale s, centred on black, each mode
    pixel s columns wide. exact: display row r of the 3/4 * s * mode-width
    rows shows mode row r * mode height // rows. sharp (the default): the
    mode rows become blocks of d = rows // mode height rows, and display row
    r samples that picture linearly at its middle, with the weights of
    kit/backend/scale.h (256ths, rounded as there)."""
    scale = min(width // frame.width, height // (frame.width * 3 // 4))
    if scale < 1:
        raise ValueError(f"a {width}x{height} window is smaller than the picture at 1x")
    pw, ph = frame.width * scale, frame.width * 3 // 4 * scale
    left, top = (width - pw) // 2, (height - ph) // 2
    rgb = bytearray(width * height * 3)
    lines = {}

    def line(m):
        if m not in lines:
            src = frame.rgb[m * frame.width * 3:][:frame.width * 3]
            lines[m] = b"".join(src[x * 3:x * 3 + 3] * scale for x in range(frame.width))
        return lines[m]

    down = max(ph // frame.height, 1)
    stage = down * frame.height
    for y in range(ph):
        if scaling == "exact" or stage == ph:
            out = line(y * frame.height // ph)
        else:
            at = (2 * y + 1) * stage - ph
            a = b = w = 0
            if at > 0:
                j, frac = divmod(at, 2 * ph)
                a, b = j // down, min(j + 1, stage - 1) // down
                w = 0 if a == b else (frac * 256 + ph) // (2 * ph)
                if w >= 256:
                    a, w = b, 0
            if w == 0:
                out = line(a)
            else:
                out = bytes((p * (256 - w) + q * w + 128) >> 8 for p, q in zip(line(a), line(b)))
        start = ((top + y) * width + left) * 3
        rgb[start:start + pw * 3] = out
    return Image(width, height, bytes(rgb))


def _picture_rect(frame, width, height):
    scale = min(width // frame.width, height // (frame.width * 3 // 4))
    pw, ph = frame.width * scale, frame.width * 3 // 4 * scale
    return (width - pw) // 2, (height - ph) // 2, pw, ph


def window_point(frame, width, height, x, y):
    """The window pixel at the middle of mode pixel (x, y)."""
    left, top, pw, ph = _picture_rect(frame, width, height)
    return (left + int((x + 0.5) * pw / frame.width), top + int((y + 0.5) * ph / frame.height))


def window_rect(frame, width, height, x0, y0, x1, y1):
    """The window pixels (left, top, right, bottom, exclusive) showing mode
    pixels x0..x1, y0..y1."""
    left, top, pw, ph = _picture_rect(frame, width, height)
    return (left + x0 * pw // frame.width, top + y0 * ph // frame.height,
            left + (x1 + 1) * pw // frame.width, top + (y1 + 1) * ph // frame.height)


def masked(actual, expected, rect):
    """`actual` with the pixels inside rect taken from `expected`: what a
    comparison is not to look at."""
    rgb = bytearray(actual.rgb)
    x0, y0, x1, y1 = rect
    for y in range(max(y0, 0), min(y1, actual.height)):
        i, j = (y * actual.width + x0) * 3, (y * actual.width + x1) * 3
        rgb[i:j] = expected.rgb[i:j]
    return Image(actual.width, actual.height, bytes(rgb))


def first_difference(actual, expected):
    """(x, y, actual pixel, expected pixel) of the first pixel that differs,
    row by row, or None."""
    if (actual.width, actual.height) != (expected.width, expected.height):
        return ("size", (actual.width, actual.height), (expected.width, expected.height))
    if actual.rgb == expected.rgb:
        return None
    for i in range(0, len(actual.rgb), 3):
        if actual.rgb[i:i + 3] != expected.rgb[i:i + 3]:
            p = i // 3
            return (p % actual.width, p // actual.width,
                    tuple(actual.rgb[i:i + 3]), tuple(expected.rgb[i:i + 3]))
    return None


# --- processes -------------------------------------------------------------------


def schedstat(pid):
    """(CPU seconds, times scheduled) summed over a process's threads, from
    the scheduler's nanosecond counters; (0, 0) once the process is gone."""
    ns = slices = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return 0.0, 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                fields = f.read().split()
            ns += int(fields[0])
            slices += int(fields[2])
        except (FileNotFoundError, ProcessLookupError, IndexError):
            pass
    return ns / 1e9, slices


def cpu_seconds(pid):
    """The CPU time (user + system) all of a process's threads have used."""
    return schedstat(pid)[0]


def shell_status(returncode):
    """The status a shell reports: 128 + N for a process ended by signal N."""
    return 128 - returncode if returncode < 0 else returncode
