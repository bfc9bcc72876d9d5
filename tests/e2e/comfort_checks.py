"""End-to-end checks of the player's comforts around the game: F11 full screen and F12 screenshots
(also on a disk that stops answering).

Both run on the title screen, whose frame stays the same from tick to tick, so what the window shows
before a key can be compared with what it shows after.
"""

import glob
import os
import re
import signal
import time

import screen_checks as screen
from game_checks import allowance, attach_log
from pictures import Picture, parse_ppm

WIDTH, HEIGHT = 640, 480


def window_size(run):
    geometry = run.session.text(["xwininfo", "-id", run.window])
    return (int(re.search(r"Width:\s*(\d+)", geometry).group(1)),
            int(re.search(r"Height:\s*(\d+)", geometry).group(1)))


def wait_window_size(run, size, timeout=5.0):
    """The window's size once it is `size`, or when the time is up: longer on an overloaded machine,
    where the game (under Wine, Wine's own processes too) is kept from the CPU."""
    deadline = time.monotonic() + allowance(timeout)
    while window_size(run) != size and time.monotonic() < deadline:
        time.sleep(0.1)
    return window_size(run)


def screen_size(run):
    text = run.session.text(["xdpyinfo"])
    width, height = re.search(r"dimensions:\s*(\d+)x(\d+) pixels", text).groups()
    return int(width), int(height)


def scaled(picture, factor):
    """Each pixel as a factor x factor block: the nearest-neighbour enlargement."""
    rows = []
    for y in range(picture.height):
        row = b"".join(picture.row_slice(y, x, x + 1) * factor for x in range(picture.width))
        rows.append(row * factor)
    return Picture(picture.width * factor, picture.height * factor, b"".join(rows))


def crop(picture, x0, y0, width, height):
    return Picture(width, height, b"".join(picture.row_slice(y, x0, x0 + width) for y in range(y0, y0 + height)))


def stable_frame(run):
    """A screenshot of the window once two in a row agree (the first frames may still be arriving)."""
    previous = run.screenshot()
    for _ in range(20):
        time.sleep(0.2)
        shot = run.screenshot()
        if screen.identical(shot, previous):
            return shot
        previous = shot
    return previous


def press_f11(check, run, logged):
    """Presses F11 until the game's log says it took it (`logged`): under Wine a key pressed just as
    the window is activated can be lost in Wine's own focus handling before the game sees it. What the
    game then does with the key is judged as before."""
    for attempt in (1, 2):
        before = run.log_text().count(f":{logged}\r\n")
        run.session.run(["xdotool", "key", "F11"], check=True)
        deadline = time.monotonic() + allowance(2)
        while run.log_text().count(f":{logged}\r\n") == before and time.monotonic() < deadline:
            time.sleep(0.05)
        if run.log_text().count(f":{logged}\r\n") > before:
            return
        check.figure(f"F11 press {attempt}: no '{logged}' line in the game's log")
        run.activate()


def check_full_screen(check, run):
    try:
        judge_full_screen(check, run)
    finally:
        if not check.passed:
            attach_log(check, run)


def judge_full_screen(check, run):
    run.activate()
    windowed = stable_frame(run)
    check.picture("windowed", windowed)
    screen_width, screen_height = screen_size(run)
    scale = max(1, min(screen_width // WIDTH, screen_height // HEIGHT))

    press_f11(check, run, "full screen")
    size = wait_window_size(run, (screen_width, screen_height))
    check.figure(f"F11: window {size[0]}x{size[1]} on a {screen_width}x{screen_height} screen")
    check.require(size == (screen_width, screen_height), "the window covering the screen", f"{size}")
    # The picture is judged once it has settled into the scaled frame, or when the time is up: under
    # Wine the new size can reach the game a while after the window has it, and until the game has
    # drawn again the screen shows what was there before.
    x0, y0 = (screen_width - WIDTH * scale) // 2, (screen_height - HEIGHT * scale) // 2
    expected = scaled(windowed, scale)
    deadline = time.monotonic() + allowance(5)
    while True:
        full = stable_frame(run)
        picture = crop(full, x0, y0, WIDTH * scale, HEIGHT * scale)
        differing = screen.differences(picture, expected)
        if differing == 0 or time.monotonic() >= deadline:
            break
        time.sleep(0.2)
    check.picture("full screen", full)
    check.figure(f"picture x{scale} at ({x0}, {y0}): {differing} pixels differ from the window's frame x{scale}")
    check.expect(differing == 0, f"the window's frame scaled x{scale}, pixel for pixel", f"{differing} differ")
    border = screen.non_black(full) - screen.non_black(picture)
    check.expect(border == 0, "black borders", f"{border} border pixels not black")

    press_f11(check, run, "windowed")
    size = wait_window_size(run, (WIDTH, HEIGHT))
    check.figure(f"F11 again: window {size[0]}x{size[1]}")
    check.require(size == (WIDTH, HEIGHT), f"{WIDTH}x{HEIGHT} again", f"{size}")
    back = stable_frame(run)
    check.expect(screen.identical(back, windowed), "the same frame as before in the window", "a different one")


def check_screenshot(check, run, pictures_folder, logged_folder=None):
    """F12 saves the frame shown in `pictures_folder`/Pellatine, and the log names the file (in
    `logged_folder`, the game's own name for the pictures folder, where that differs: under Wine).
    Only the files F12 adds count, and they are removed afterwards: the Wine user's Pictures folder
    outlives the check."""
    run.activate()
    shown = stable_frame(run)
    check.picture("shown", shown)
    # Under Wine the folder's name is matched as Windows matches it, whatever its case: where the
    # Pictures folder is the home folder, "Pellatine" there is any folder of that name (a checkout
    # called "pellatine", say).
    def pattern():
        return os.path.join(named_folder(pictures_folder, "Pellatine", any_case=logged_folder is not None),
                            "Pellatine *.png")

    earlier = set(glob.glob(pattern()))
    press_f12(check, run)
    deadline = time.monotonic() + allowance(5)
    saved = []
    while not saved and time.monotonic() < deadline:
        time.sleep(0.1)
        saved = sorted(set(glob.glob(pattern())) - earlier)
    if not saved:
        check.figure(f"looked in {os.path.dirname(pattern())}")
    try:
        judge_screenshot(check, run, shown, saved, logged_folder)
    finally:
        for path in saved:
            os.remove(path)
        if not check.passed:
            attach_log(check, run)


def named_folder(parent, name, any_case):
    """`parent`/`name`; with `any_case`, the folder there whose name matches `name` in any case."""
    if any_case and os.path.isdir(parent):
        for entry in sorted(os.listdir(parent)):
            if entry.lower() == name.lower() and os.path.isdir(os.path.join(parent, entry)):
                return os.path.join(parent, entry)
    return os.path.join(parent, name)


def press_f12(check, run):
    """Presses F12 until the game's log says it took it (a screenshot saved, or why not), as
    press_f11 does F11, for the same reason: under Wine a key pressed just as the window is activated
    can be lost before the game sees it."""
    for attempt in (1, 2):
        before = run.log_text().count(":screenshot ")
        run.session.run(["xdotool", "key", "F12"], check=True)
        deadline = time.monotonic() + allowance(2)
        while run.log_text().count(":screenshot ") == before and time.monotonic() < deadline:
            time.sleep(0.05)
        if run.log_text().count(":screenshot ") > before:
            return
        check.figure(f"F12 press {attempt}: no screenshot line in the game's log")
        run.activate()


def judge_screenshot(check, run, shown, saved, logged_folder):
    check.figure(f"F12 wrote {[os.path.basename(path) for path in saved]}")
    check.require(len(saved) == 1, "one PNG in the pictures folder", f"{len(saved)}")
    named = saved[0] if logged_folder is None else logged_folder + "\\Pellatine\\" + os.path.basename(saved[0])
    # Written on a thread of the game's own, which logs the file once it is whole.
    check.require(run.wait_for_log(f"screenshot saved: {named}", timeout=allowance(5)), f"a log line naming {named}",
                  "none")
    code, out = run.session.run(["convert", saved[0], "-depth", "8", "ppm:-"], timeout=15)
    check.require(code == 0, "a PNG ImageMagick can read", f"exit {code}")
    png = parse_ppm(out)
    check.expect(screen.identical(png, shown), "the PNG equal to the frame on screen",
                 f"{screen.differences(png, shown) if (png.width, png.height) == (shown.width, shown.height) else 'a different size'}")


def stalled_pictures_env(folder):
    """An environment whose pictures folder is named in a user-dirs.dirs that is a FIFO nothing ever
    writes: reading it waits for good, as a write to a disk that stopped answering does."""
    config = os.path.join(folder, "home", ".config")
    os.makedirs(config, exist_ok=True)
    os.mkfifo(os.path.join(config, "user-dirs.dirs"))
    return {"HOME": os.path.join(folder, "home"), "XDG_CONFIG_HOME": config, "XDG_PICTURES_DIR": ""}


def check_screenshots_on_a_stalled_disk(check, run):
    """With every screenshot stuck on its way to the disk, a few at most are in flight (each further F12
    is logged and dropped), and the game still ends soon after SIGTERM, saying what it left unfinished."""
    run.activate()
    presses = 6
    for _ in range(presses):
        run.session.run(["xdotool", "key", "F12"], check=True)
        time.sleep(0.2)
    # The log writes a line that comes again as a count, once another line comes (a flips line a second).
    deadline = time.monotonic() + allowance(5)
    while dropped_screenshots(run.log_text()) < 3 and time.monotonic() < deadline:
        time.sleep(0.05)
    began = time.monotonic()
    run.process.send_signal(signal.SIGTERM)
    code = run.wait_exit(allowance(10))
    took = time.monotonic() - began
    check.figure(f"ended {took:.1f} s after SIGTERM (exit {code})")
    check.require(code == 0, "the game ending with 0 within 10 s of SIGTERM, its screenshots still stuck", f"{code}")
    dropped = dropped_screenshots(run.log_text())
    check.figure(f"{presses} presses of F12, {dropped} dropped")
    check.expect(dropped == 3, "three screenshots in flight, the presses beyond them dropped", f"{dropped} dropped")
    check.expect("screenshot(s) still being written" in run.log_text(), "a log line on the screenshots left unwritten",
                 "none")
    if not check.passed:
        attach_log(check, run)


def dropped_screenshots(log):
    """How many presses of F12 the log says were dropped, counting its "(repeated N times)" lines."""
    dropped = 0
    for line in log.splitlines():
        if ":screenshot not taken" in line:
            repeated = re.search(r"\(repeated (\d+) times?\)$", line)
            dropped += int(repeated.group(1)) if repeated else 1
    return dropped
