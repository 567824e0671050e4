"""Drives X11 windows from outside a process: a private Xvfb display, window lookup,
properties, a polite close (WM_DELETE_WINDOW, as a close button sends) and screenshots.

Used by the end-to-end tests and by scripts/run.sh when there is no display.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import time


class VirtualDisplay:
    """A private Xvfb server; DISPLAY points at it while the object is open.

    Xvfb picks a free display number itself (-displayfd), so servers started at the same time
    by test modules running in parallel never share one. It never resets (-noreset): by
    default Xvfb resets whenever its last client disconnects, and a client that connects while
    it resets is refused, which is what happens to a program started just after a short-lived
    tool such as xdpyinfo or xdotool has talked to the display."""

    def __init__(self, width=1920, height=1080, window_manager=False):
        self.size = f"{width}x{height}x24"
        self.process = None
        self.name = None
        self._previous = None
        self._window_manager = window_manager
        self._wm_process = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()  # written once the server accepts connections
        if not number:
            self.process.wait()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self._previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.name
        try:
            self._wait_until_ready()
            if self._window_manager:
                self._start_window_manager()
        except RuntimeError:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_window_manager(self, timeout=60.0):
        """Starts openbox on the display and waits until it has announced itself on the root
        window (_NET_SUPPORTING_WM_CHECK), as every EWMH window manager does once it manages
        the screen."""
        self._wm_process = subprocess.Popen(
            ["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self._wm_process.poll() is not None:
                raise RuntimeError(f"openbox ended with status {self._wm_process.returncode}")
            check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                   capture_output=True, text=True)
            if "window id #" in check.stdout:
                return
            time.sleep(0.05)
        raise RuntimeError(f"openbox did not take over display {self.name}")

    def _wait_until_ready(self, timeout=60.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError(f"Xvfb {self.name} does not answer")

    def __exit__(self, *exc):
        if self._wm_process is not None and self._wm_process.poll() is None:
            self._wm_process.terminate()
            try:
                self._wm_process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self._wm_process.kill()
                self._wm_process.wait()
        if self._previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self._previous
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def find_window(title, pid=None, timeout=60.0, alive=lambda: True):
    """The id of the first mapped window with exactly this title (owned by pid, if given).
    Stops early when `alive` says the owner has ended."""
    deadline = time.monotonic() + timeout
    pattern = "^" + re.escape(title) + "$"
    while time.monotonic() < deadline and alive():
        # --all: xdotool otherwise takes a window that meets any one of the criteria.
        command = ["xdotool", "search", "--all", "--onlyvisible", "--name", pattern]
        if pid is not None:
            # Conditions are joined by "or" unless --all is given: without it any window of
            # the process would match whatever its title.
            command[2:2] = ["--all", "--pid", str(pid)]
        found = subprocess.run(command, capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return int(ids[0])
        time.sleep(0.1)
    raise TimeoutError(f"no window titled {title!r} appeared")


def window_geometry(window):
    """(x, y, width, height) of the window as the X server holds it."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                          check=True).stdout
    fields = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("width", "Width"), ("height", "Height")):
        fields[key] = int(re.search(rf"^\s*{label}:\s*(-?\d+)", info, re.M).group(1))
    return fields["x"], fields["y"], fields["width"], fields["height"]


def window_property(window, name):
    """The text xprop prints for one property of the window."""
    return subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True,
                          check=True).stdout


def net_wm_state(window):
    """The set of _NET_WM_STATE atoms the window manager has set on the window, such as
    "_NET_WM_STATE_MAXIMIZED_VERT"."""
    text = window_property(window, "_NET_WM_STATE")
    return set(re.findall(r"_NET_WM_STATE_[A-Z_]+", text.split("=", 1)[-1]))


def frame_of(window):
    """The window manager's frame around the window: its top-level ancestor below the root,
    or the window itself when it has no frame."""
    current = window
    while True:
        tree = subprocess.run(["xwininfo", "-children", "-id", str(current)],
                              capture_output=True, text=True, check=True).stdout
        root = int(re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1), 16)
        parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1), 16)
        if parent == root:
            return current
        current = parent


def window_title(window):
    text = window_property(window, "_NET_WM_NAME")
    match = re.search(r'= "(.*)"', text)
    return match.group(1) if match else None


def minimum_size(window):
    """The program's minimum size from WM_NORMAL_HINTS, or None."""
    text = window_property(window, "WM_NORMAL_HINTS")
    match = re.search(r"program specified minimum size: (\d+) by (\d+)", text)
    return (int(match.group(1)), int(match.group(2))) if match else None


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    """Sends WM_DELETE_WINDOW, as a window manager does when the close button is pressed."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


def screenshot(path, window=None):
    """Saves the window (or the whole screen) as a PNG."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    target = str(window) if window is not None else "root"
    subprocess.run(["import", "-window", target, path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def have_display():
    return bool(os.environ.get("DISPLAY")) and shutil.which("xdpyinfo") is not None and \
        subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0


def wheel(window, clicks=1, up=True, control=False):
    """Turns the mouse wheel over the window's centre, with Control held if asked."""
    x, y, width, height = window_geometry(window)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2)], check=True)
    if control:
        subprocess.run(["xdotool", "keydown", "ctrl"], check=True)
    try:
        button = "4" if up else "5"
        subprocess.run(["xdotool", "click", "--repeat", str(clicks), "--delay", "50", button],
                       check=True)
    finally:
        if control:
            subprocess.run(["xdotool", "keyup", "ctrl"], check=True)


def wheel_with_control(window, clicks=3, up=True):
    """Turns the mouse wheel over the window's centre while Control is held."""
    wheel(window, clicks, up, control=True)


def move_pointer(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)


def drag(start, end, steps=20, before_release=None):
    """Presses the left button at `start`, moves to `end` in steps and releases it there.

    A drop only lands where the target has answered the source's last position, which takes
    a round trip through both programs; `before_release`, when given, is called with the
    button still held and returns once the target has said so (it may move the pointer)."""
    move_pointer(*start)
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    try:
        for step in range(1, steps + 1):
            move_pointer(start[0] + (end[0] - start[0]) * step // steps,
                         start[1] + (end[1] - start[1]) * step // steps)
        if before_release:
            before_release()
    finally:
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
