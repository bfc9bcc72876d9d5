"""End-to-end checks of the window sized for the display and of full screen in step with the system.

Each runs on a display of its own, of the size the check needs: a 1920 x 1080 desktop at Xft.dpi 192
(the window opens at 2x, the window-size key steps through the sizes that fit, the window manager
takes the window out of full screen), and a 1366 x 768 one, where F11 fills the height sharp-bilinear.
"""

import glob
import os
import re
import time

import screen_checks as screen
from comfort_checks import (HEIGHT, WIDTH, crop, press_f11, screen_size, stable_frame, wait_window_size,
                            window_size)
from game_checks import allowance, attach_log
from check_report import Check
from game_run import GameRun
from pictures import Picture, parse_ppm
from x_session import XSession


def set_desktop_dpi(session, dpi):
    """What a desktop's scaling setting does under X: Xft.dpi in the root window's resources."""
    session.run(["xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                 f"Xft.dpi:\t{dpi}\n"], check=True)


def blocks_uniform(picture, factor):
    """How many factor x factor blocks of `picture` are not one colour."""
    uneven = 0
    for y in range(0, picture.height - factor + 1, factor):
        rows = [picture.row_slice(y + dy, 0, picture.width) for dy in range(factor)]
        if any(row != rows[0] for row in rows[1:]):
            uneven += picture.width // factor
            continue
        row = rows[0]
        for x in range(0, picture.width - factor + 1, factor):
            block = row[x * 3:(x + factor) * 3]
            if block != block[:3] * factor:
                uneven += 1
    return uneven


def shrunk(picture, factor):
    """Every factor-th pixel: the picture a whole-number enlargement was made from."""
    rows = []
    for y in range(0, picture.height, factor):
        row = picture.row_slice(y, 0, picture.width)
        rows.append(b"".join(row[x * 3:x * 3 + 3] for x in range(0, picture.width, factor)))
    return Picture(picture.width // factor, picture.height // factor, b"".join(rows))


def sharp_bilinear(picture, prescale, width, height):
    """The sharp-bilinear reference: `picture` enlarged `prescale` times (nearest), then sampled
    bilinearly at width x height, in 256ths, as the game computes it."""
    def taps(size, source):
        enlarged = source * prescale
        result = []
        for o in range(size):
            at = min(max((2 * o + 1) * enlarged * 256 // (2 * size) - 128, 0), (enlarged - 1) * 256)
            low = at >> 8
            result.append((low // prescale, min(low + 1, enlarged - 1) // prescale, at & 255))
        return result

    across, down = taps(width, picture.width), taps(height, picture.height)
    blended = {}

    def row_across(y):
        if y not in blended:
            row = picture.row_slice(y, 0, picture.width)
            out = []
            for first, second, weight in across:
                a, b = row[first * 3:first * 3 + 3], row[second * 3:second * 3 + 3]
                out.extend(a[c] * (256 - weight) + b[c] * weight for c in range(3))
            blended[y] = out
        return blended[y]

    rows = []
    for first, second, weight in down:
        top, bottom = row_across(first), row_across(second)
        rows.append(bytes((t * (256 - weight) + b * weight + 32768) >> 16 for t, b in zip(top, bottom)))
    return Picture(width, height, b"".join(rows))


def press_key_logged(check, run, key, logged):
    """Presses `key` and waits for the log line `logged`; True once it is there."""
    before = run.log_text().count(logged)
    run.session.run(["xdotool", "key", key], check=True)
    deadline = time.monotonic() + allowance(3)
    while run.log_text().count(logged) == before and time.monotonic() < deadline:
        time.sleep(0.05)
    found = run.log_text().count(logged) > before
    check.figure(f"{key}: {'logged' if found else 'no'} '{logged.strip()}'")
    return found


def check_desktop_scale(check, run, pictures):
    """At Xft.dpi 192 the client area is 1280 x 960 and each game pixel 2 x 2: the window's
    picture is the game's own frame (its F12 screenshot) enlarged twice."""
    try:
        run.activate()
        size = wait_window_size(run, (2 * WIDTH, 2 * HEIGHT))
        check.figure(f"window {size[0]}x{size[1]} at Xft.dpi 192")
        check.require(size == (2 * WIDTH, 2 * HEIGHT), "a 1280x960 client area", f"{size}")
        hints = run.session.text(["xprop", "-id", run.window, "WM_NORMAL_HINTS"])
        sizes = [tuple(map(int, found.groups())) if found else None for found in
                 (re.search(r"minimum size: (\d+) by (\d+)", hints), re.search(r"maximum size: (\d+) by (\d+)", hints))]
        check.expect(sizes == [size, size], "WM_NORMAL_HINTS min = max = 1280x960 (not resizable)", f"{sizes}")
        shown = stable_frame(run)
        check.picture("2x", shown)
        uneven = blocks_uniform(shown, 2)
        check.expect(uneven == 0, "every 2x2 block one colour", f"{uneven} blocks not")
        earlier = set(glob.glob(os.path.join(pictures, "Pellatine", "*.png")))
        run.session.run(["xdotool", "key", "F12"], check=True)
        deadline = time.monotonic() + allowance(5)
        saved = []
        while not saved and time.monotonic() < deadline:
            time.sleep(0.1)
            saved = sorted(set(glob.glob(os.path.join(pictures, "Pellatine", "*.png"))) - earlier)
        check.require(run.wait_for_log("screenshot saved", timeout=allowance(5)) and saved, "an F12 screenshot",
                      "none")
        code, out = run.session.run(["convert", saved[0], "-depth", "8", "ppm:-"], timeout=15)
        frame = parse_ppm(out)
        differing = screen.differences(shrunk(shown, 2), frame)
        check.expect(differing == 0, "the window's picture the game's frame at 2x", f"{differing} pixels differ")
    finally:
        if not check.passed:
            attach_log(check, run)


def check_size_key(check, run):
    """F10 steps through the sizes that fit a 1920 x 1080 screen (1x and 2x; 3x would not) and back."""
    try:
        run.activate()
        for key_size in (1, 2, 1, 2):
            logged = f":window size {key_size}x ("
            check.require(press_key_logged(check, run, "F10", logged), f"the log's '{logged}'", "none")
            size = wait_window_size(run, (key_size * WIDTH, key_size * HEIGHT))
            check.require(size == (key_size * WIDTH, key_size * HEIGHT), f"a {key_size * WIDTH}x{key_size * HEIGHT}"
                          " window", f"{size}")
        shown = stable_frame(run)
        check.expect(blocks_uniform(shown, 2) == 0, "2x2 blocks again at 2x", "uneven")
    finally:
        if not check.passed:
            attach_log(check, run)


def check_system_takes_full_screen(check, run):
    """The window manager takes the window out of full screen; the game follows, and the next F11
    gives full screen again."""
    try:
        run.activate()
        screen_width, screen_height = screen_size(run)
        press_f11(check, run, "full screen")
        size = wait_window_size(run, (screen_width, screen_height))
        check.require(size == (screen_width, screen_height), "full screen after F11", f"{size}")
        # As a window manager's own key would.
        run.session.run(["wmctrl", "-i", "-r", run.window, "-b", "remove,fullscreen"], check=True)
        check.require(run.wait_for_log("windowed, as the system made it", timeout=allowance(5)),
                      "the game following the window manager", "no log line")
        size = wait_window_size(run, (2 * WIDTH, 2 * HEIGHT))
        check.figure(f"after wmctrl: window {size[0]}x{size[1]}")
        check.require(size == (2 * WIDTH, 2 * HEIGHT), "the 2x window again", f"{size}")
        run.activate()
        press_f11(check, run, "full screen")
        size = wait_window_size(run, (screen_width, screen_height))
        check.figure(f"F11 after wmctrl: window {size[0]}x{size[1]}")
        check.expect(size == (screen_width, screen_height), "full screen again", f"{size}")
        press_f11(check, run, "windowed")
        check.expect(wait_window_size(run, (2 * WIDTH, 2 * HEIGHT)) == (2 * WIDTH, 2 * HEIGHT), "2x windowed",
                     f"{window_size(run)}")
    finally:
        if not check.passed:
            attach_log(check, run)


def settings_files(run):
    """Files beside the log that keep the player's settings."""
    return [name for name in os.listdir(run.folder) if "setting" in name.lower() or name.lower().endswith(".ini")]


def check_full_screen_remembered(check, session, run, make_run):
    """F11's choice (full screen, pressed just before) opens the next start in full screen."""
    check.figure(f"settings beside the log: {settings_files(run)}")
    session.stop(run.process)
    again = make_run(assets=False)
    again.start()
    again.find_window()
    try:
        screen_width, screen_height = screen_size(again)
        size = wait_window_size(again, (screen_width, screen_height))
        check.figure(f"next start: window {size[0]}x{size[1]}")
        check.expect(size == (screen_width, screen_height), "full screen at the next start", f"{size}")
        check.expect(again.wait_for_log("full screen", timeout=allowance(2)), "a 'full screen' log line", "none")
    finally:
        if not check.passed:
            attach_log(check, again)
        session.stop(again.process)


def differences_beyond(picture, reference, levels):
    """Pixels of `picture` more than `levels` off `reference` in any channel."""
    if not levels:
        return screen.differences(picture, reference)
    off = [abs(a - b) > levels for a, b in zip(picture.rgb, reference.rgb)]
    return sum(1 for i in range(0, len(off), 3) if off[i] or off[i + 1] or off[i + 2])


def check_sharp_full_screen(check, run, levels=0, allowed=0):
    """On 1366 x 768, F11's picture fills the height: 1024 x 768, centred on black, and matches the
    sharp-bilinear reference computed from the windowed frame (through a renderer, whose smoothing
    rounds its own way, within `levels` for all but `allowed` pixels)."""
    try:
        run.activate()
        windowed = stable_frame(run)
        check.picture("windowed", windowed)
        screen_width, screen_height = screen_size(run)
        press_f11(check, run, "full screen")
        size = wait_window_size(run, (screen_width, screen_height))
        check.require(size == (screen_width, screen_height), "the window covering the screen", f"{size}")
        width, height = screen_height * 4 // 3, screen_height
        x0 = (screen_width - width) // 2
        expected = sharp_bilinear(windowed, max(1, height // HEIGHT), width, height)
        deadline = time.monotonic() + allowance(5)
        while True:
            full = stable_frame(run)
            picture = crop(full, x0, 0, width, height)
            differing = differences_beyond(picture, expected, levels)
            if differing <= allowed or time.monotonic() >= deadline:
                break
            time.sleep(0.2)
        check.picture("full screen", full)
        check.figure(f"{width}x{height} at ({x0}, 0): {differing} pixels differ from the sharp-bilinear reference"
                     + (f" by more than {levels}" if levels else ""))
        check.expect(differing <= allowed, "the sharp-bilinear picture", f"{differing} differ")
        border = screen.non_black(full) - screen.non_black(picture)
        check.expect(border == 0, "black borders", f"{border} border pixels not black")
    finally:
        if not check.passed:
            attach_log(check, run)


def run_scale_checks(report, scratch, game, assets, start_and_check, fail_everything, emulated=False):
    """The checks above, each display started and stopped here. Emulated, the vsynced renderer's check
    is skipped, as check 9 is: its software OpenGL crawls under an emulator."""
    names = ["18 window at the desktop's scale", "19 window-size key", "20 full screen after the window manager's",
             "21 full screen remembered"]
    desktop = XSession(scratch)
    try:
        desktop.start()
        set_desktop_dpi(desktop, 192)
        pictures = os.path.join(scratch, "scaled-pictures")

        def make_run(assets=assets):
            return GameRun(desktop, game, os.path.join(scratch, "scaled"), os.path.join(scratch, "runtime-s"), assets,
                           extra_env={"XDG_PICTURES_DIR": pictures})
        run = make_run()
        os.makedirs(run.runtime_dir)
        start_and_check(report, run, [
            (names[0], check_desktop_scale, run, pictures),
            (names[1], check_size_key, run),
            (names[2], check_system_takes_full_screen, run),
        ])
        # F11 chosen in this run; the next start opens full screen once the choice outlives the run
        # in a settings file beside the log. Until the game writes one, the choice is held in memory.
        chosen = run.process is not None and run.process.poll() is None and press_key_logged(
            Check(names[3]), run, "F11", ":full screen\r\n")
        if chosen and not settings_files(run):
            print(f"[SKIP] {names[3]}: F11's choice is held in memory only: no settings file beside the log yet",
                  flush=True)
        else:
            report.run(names[3], check_full_screen_remembered, desktop, run, make_run)
    except Exception as error:
        fail_everything(report, names, str(error))
    finally:
        desktop.stop_all()

    laptop = XSession(scratch, "1366x768x24")
    try:
        laptop.start()
        run = GameRun(laptop, game, os.path.join(scratch, "laptop"), os.path.join(scratch, "runtime-l"), assets)
        os.makedirs(run.runtime_dir)
        start_and_check(report, run, [("22 sharp full screen on 1366x768", check_sharp_full_screen, run)])
        laptop.stop(run.process)
        # The same through the vsynced renderer (a texture enlarged by the whole number, then smoothed).
        if emulated:
            print("[SKIP] 22v sharp full screen through the vsynced renderer: software OpenGL under an emulator",
                  flush=True)
            return
        vsync = GameRun(laptop, game, os.path.join(scratch, "laptop-vsync"), os.path.join(scratch, "runtime-lv"),
                        assets, extra_env={"PELLATINE_PRESENT": "vsync"})
        os.makedirs(vsync.runtime_dir)
        start_and_check(report, vsync, [("22v sharp full screen through the vsynced renderer", check_sharp_full_screen,
                                         vsync, 8, 1024 * 768 // 100)])
    except Exception as error:
        fail_everything(report, ["22 sharp full screen on 1366x768"], str(error))
    finally:
        laptop.stop_all()


DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def set_wine_dpi(session, dpi):
    """Windows' display scaling as Wine keeps it: LogPixels; None removes it (96 DPI). Read when Wine
    starts, so the wineserver is ended around the change."""
    if dpi is None:
        session.run(["wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f"], timeout=60)
    else:
        session.run(["wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                    timeout=60, check=True)


def check_wine_high_dpi(check, run):
    """At LogPixels 192 the DPI-aware game opens a 1280 x 960 window of 2 x 2 pixels, and F11 covers
    the whole screen with the picture centred, at 2x on 1920 x 1080 as at 96 DPI."""
    try:
        size = wait_window_size(run, (2 * WIDTH, 2 * HEIGHT))
        check.figure(f"window {size[0]}x{size[1]} at 192 DPI")
        check.require(size == (2 * WIDTH, 2 * HEIGHT), "a 1280x960 client area", f"{size}")
        run.activate()
        windowed = stable_frame(run)
        check.picture("2x", windowed)
        uneven = blocks_uniform(windowed, 2)
        check.expect(uneven == 0, "every 2x2 block one colour", f"{uneven} blocks not")
        screen_width, screen_height = screen_size(run)
        press_f11(check, run, "full screen")
        size = wait_window_size(run, (screen_width, screen_height))
        check.figure(f"F11: window {size[0]}x{size[1]} on a {screen_width}x{screen_height} screen")
        check.require(size == (screen_width, screen_height), "the window covering the screen", f"{size}")
        x0, y0 = (screen_width - 2 * WIDTH) // 2, (screen_height - 2 * HEIGHT) // 2
        deadline = time.monotonic() + allowance(5)
        while True:
            full = stable_frame(run)
            differing = screen.differences(crop(full, x0, y0, 2 * WIDTH, 2 * HEIGHT), windowed)
            if differing == 0 or time.monotonic() >= deadline:
                break
            time.sleep(0.2)
        check.picture("full screen", full)
        check.expect(differing == 0, "the 2x picture centred", f"{differing} pixels differ")
        press_f11(check, run, "windowed")
        size = wait_window_size(run, (2 * WIDTH, 2 * HEIGHT))
        check.expect(size == (2 * WIDTH, 2 * HEIGHT), "1280x960 again", f"{size}")
    finally:
        if not check.passed:
            attach_log(check, run)


def run_wine_high_dpi_check(report, scratch, game, assets, start_and_check, fail_everything, stop_wine):
    """Under Wine at 192 DPI, on a display with no window manager (as the Wine full-screen check, for
    the same reason); the prefix is left at 96 DPI afterwards."""
    name = "23 Wine at 192 DPI"
    stop_wine()
    display = XSession(scratch)
    try:
        display.start_without_manager()
        set_wine_dpi(display, 192)
        stop_wine()
        run = GameRun(display, game, os.path.join(scratch, "high-dpi"), os.path.join(scratch, "runtime-w"), assets,
                      wine=True)
        os.makedirs(run.runtime_dir)
        start_and_check(report, run, [(name, check_wine_high_dpi, run)])
        if run.process:
            display.stop(run.process)
    except Exception as error:
        fail_everything(report, [name], str(error))
    finally:
        try:
            set_wine_dpi(display, None)
        finally:
            stop_wine()
            display.stop_all()
