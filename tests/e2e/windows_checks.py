"""End-to-end checks only the Windows build has, run under Wine: the game started from another folder,
the game's icon on its window, screenshots in the user's Pictures folder, and a second copy bringing
the running one to the front."""

import os
import re
import shutil
import subprocess
import time

from game_run import GameRun

COVER_TITLE = "pellatine-e2e-cover"
SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"


def stop_wine():
    """Ends the prefix's wineserver and waits until it has gone, so the next Wine program starts a
    server of its own, on the display it is then given."""
    subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["wineserver", "-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    except subprocess.TimeoutExpired:  # still going: the checks after it say what that costs
        pass


def pictures_folder(session):
    """The Wine user's Pictures folder as Windows names it (the registry's shell folders, not the
    game's own answer) and as a Linux path."""
    out = session.text(["wine", "reg", "query", SHELL_FOLDERS, "/v", "My Pictures"], timeout=60)
    windows = re.search(r"My Pictures\s+REG_SZ\s+(.+?)\s*$", out, re.M).group(1)
    linux = session.text(["winepath", "-u", windows], timeout=60).strip()
    return windows, linux


def game_folder_beside(scratch, game, assets, name):
    """A copy of the unzipped game: the program, SDL's DLLs and Vorlane\\ in a folder of their own."""
    folder = os.path.join(scratch, name)
    os.makedirs(folder)
    built = os.path.dirname(game)
    for program in ["pellatine.exe", "SDL2.dll", "SDL2_mixer.dll"]:
        shutil.copy2(os.path.join(built, program), folder)
    shutil.copytree(assets, os.path.join(folder, "Vorlane"))
    return os.path.join(folder, "pellatine.exe")


def check_started_elsewhere(check, run, game_folder, title_check, assets):
    """A shortcut whose "Start in" is another folder: the pictures still come from beside the program,
    and the log is written there, not in the working folder."""
    title_check(check, run, assets)
    beside = os.path.join(game_folder, "Log.txt")
    check.figure(f"working folder {run.folder} holds {sorted(os.listdir(run.folder))}; "
                 f"the game's folder holds Log.txt: {os.path.isfile(beside)}")
    check.expect(os.path.isfile(beside), "Log.txt beside pellatine.exe", "none there")
    check.expect(not os.path.exists(os.path.join(run.folder, "Log.txt")), "no Log.txt in the working folder",
                 "one there")
    check.expect("could not be loaded" not in run.log_text(), "every picture found", "a picture missing")


def window_icons(run):
    """Every icon on the window's _NET_WM_ICON, as {(width, height): [ARGB, ...]}."""
    out = run.session.text(["xprop", "-id", run.window, "-notype", "32c", "_NET_WM_ICON"])
    numbers = [int(word) for word in re.findall(r"\d+", out.split("=", 1)[1])] if "=" in out else []
    icons = {}
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        icons[(width, height)] = numbers[2:2 + width * height]
        numbers = numbers[2 + width * height:]
    return icons


def png_argb(path):
    """A PNG's pixels as ARGB numbers, read through ImageMagick."""
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE, check=True).stdout
    return [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2] for i in range(0, len(rgba), 4)]


def check_window_icon(check, run, icons_folder, size=32):
    """The window shows the game's icon: under Wine taken from pellatine.exe's icon resource (32 x 32),
    on Linux built into the game (64 x 64)."""
    icons = window_icons(run)
    check.figure(f"_NET_WM_ICON sizes: {sorted(icons)}")
    check.require((size, size) in icons, f"a {size}x{size} icon on the window", f"{sorted(icons) or 'none'}")
    name = f"pellatine-{size}.png"
    expected = png_argb(os.path.join(icons_folder, name))
    shown = icons[(size, size)]
    differing = sum(1 for a, b in zip(shown, expected) if a != b) + abs(len(shown) - len(expected))
    check.figure(f"{size}x{size} icon: {differing} of {len(expected)} pixels differ from {name}")
    check.expect(differing == 0, f"the window's icon equal to {name}", f"{differing} pixels differ")


def check_second_copy_raises(check, session, run, judge_active_window=False):
    """A second copy, started while another window is in front, makes the running copy's window the
    foreground window before it leaves (a Windows program has no terminal to say so on). The game
    held while behind the other window; becoming the foreground window wakes it, which its log says.
    Under Wine that change stays Wine's own (the window manager's active window stays the other one, so
    it is shown, not judged); on Linux the window manager is asked, so it is judged."""
    cover, covering = session.open_message_window(COVER_TITLE, "in front of the game", timeout=10)
    check.require(covering is not None, "a window to cover the game", "xmessage showed none")
    session.run(["xdotool", "windowactivate", "--sync", covering], timeout=10)
    held = run.wait_for_log("window inactive: holding the game", timeout=5)
    log_before = run.log_text()
    second = session.spawn(run.command(), cwd=run.folder, env=run.environment())
    try:
        second.wait(timeout=30)
    except subprocess.TimeoutExpired:
        pass
    code = second.poll()
    session.stop(second)
    deadline = time.monotonic() + 5
    woken = False
    while not woken and time.monotonic() < deadline:
        woken = "window active again" in run.log_text()[len(log_before):]
        time.sleep(0.1)
    active = session.text(["xdotool", "getactivewindow"]).strip()
    session.stop(cover)
    check.figure(f"the game held behind the cover: {held}; the second copy exited with {code}; the game's log "
                 f"then said it was active again: {woken}; the window manager's active window: "
                 f"{'the game' if active == run.window else 'the cover' if active == covering else active}")
    check.require(held, "the game held while behind the cover", "no 'holding' line")
    check.expect(code == 0, "the second copy to exit 0", f"{code}")
    check.expect(woken, "the game made the foreground window by the second copy", "it stayed held")
    if judge_active_window:
        check.expect(active == run.window, "the game's window the window manager's active one", f"{active}")
