"""The end-to-end checks of the real game, each judged from screenshots, window properties,
the game's Log.txt, the audio it played and its process."""

import itertools
import os
import re
import signal
import subprocess
import time

import audio_checks
import screen_checks as screen
from pictures import parse_bmp

WIDTH, HEIGHT = 640, 480
TITLE_TEXT_BOX = (200, 230, 424, 246)  # 14 full-width characters, 16 pixels high
HUD_LEFT_BOX = (0, 0, 100, 16)
HUD_RIGHT_BOX = (500, 0, 640, 16)
PLAYER_START_X, PLAYER_ROW, PLAYER_STEP = 288, 400, 14
TICKS_PER_SECOND = 30
RESTART_LINE = re.compile(r"^(\d+):pacer restarted: skipped (\d+) us$")
# The player counts as found where 48 of its 64 rows are unchanged: a shot may cover a few.
SPRITE_ROWS_NEEDED = 48
# What the log says of a picture or sound the game could not use (missing, corrupt, ...).
MISSING_ASSET = "file could not be loaded"
ASSET_FILES = ["samura.bmp", "rikejo.bmp", "pshot.bmp", "eshot.bmp", "haikei.bmp",
               "over se_quorvelin_onepoint31.ogg", "kuria se_quorvelin_onepoint01.ogg",
               "game_quorvelin_1_battle05.ogg", "taitoru se_quorvelin_retro25.ogg"]


def load_asset_picture(assets, name):
    path = os.path.join(assets, name)
    with open(path, "rb") as file:
        return parse_bmp(file.read())


def attach_log(check, run):
    check.log("Log.txt", run.log_text())


def wait_for_audio(run, size, timeout):
    deadline = time.monotonic() + timeout
    while run.audio_size() < size and time.monotonic() < deadline:
        time.sleep(0.05)
    return run.audio_size()


# --- 1: the window -------------------------------------------------------

def check_window(check, run):
    session = run.session
    # The game names its window just after opening it; under Wine the window can show first.
    deadline = time.monotonic() + 5
    caption = session.text(["xdotool", "getwindowname", run.window]).strip()
    while caption != run.CAPTION and time.monotonic() < deadline:
        time.sleep(0.1)
        caption = session.text(["xdotool", "getwindowname", run.window]).strip()
    check.figure(f"caption {caption!r}")
    check.expect(caption == run.CAPTION, f"caption {run.CAPTION!r}", repr(caption))

    geometry = session.text(["xwininfo", "-id", run.window])
    width = int(re.search(r"Width:\s*(\d+)", geometry).group(1))
    height = int(re.search(r"Height:\s*(\d+)", geometry).group(1))
    check.figure(f"client area {width}x{height}")
    check.expect((width, height) == (WIDTH, HEIGHT), f"client area {WIDTH}x{HEIGHT}", f"{width}x{height}")

    hints = session.text(["xprop", "-id", run.window, "WM_NORMAL_HINTS"])
    minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
    maximum = re.search(r"maximum size: (\d+) by (\d+)", hints)
    sizes = tuple(m and (int(m.group(1)), int(m.group(2))) for m in (minimum, maximum))
    check.figure(f"size hints min {sizes[0]} max {sizes[1]}")
    check.expect(sizes == ((WIDTH, HEIGHT), (WIDTH, HEIGHT)),
                 f"WM_NORMAL_HINTS min = max = {WIDTH}x{HEIGHT} (not resizable)",
                 " ".join(hints.split()))


# --- 2: the title --------------------------------------------------------

def check_title(check, run, assets):
    background = load_asset_picture(assets, "haikei.bmp")
    check.require((background.width, background.height) == (WIDTH, HEIGHT), "haikei.bmp 640x480",
                  f"{background.width}x{background.height}")
    # The first frames may still be on their way to the window; give them up to 3 s (more when overloaded).
    deadline = time.monotonic() + allowance(3)
    while True:
        shot = run.screenshot()
        check.require((shot.width, shot.height) == (WIDTH, HEIGHT), "a 640x480 screenshot",
                      f"{shot.width}x{shot.height}")
        outside = screen.differences(shot, background, skip=TITLE_TEXT_BOX)
        if outside == 0 or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check.picture("title", shot)

    coloured = screen.non_black(background)
    check.figure(f"background pixels off haikei.bmp outside the text {outside} "
                 f"(of which it has {coloured} not black)")
    check.expect(outside == 0, "the screen to equal haikei.bmp everywhere outside the title text",
                 f"{outside} pixels differ")
    check.expect(coloured > WIDTH * HEIGHT // 10, "haikei.bmp to be mostly not black (else this proves little)",
                 f"{coloured} coloured pixels")

    white = screen.white_pixels(shot, TITLE_TEXT_BOX, background)
    inside_diff = screen.differences(shot, background, box=TITLE_TEXT_BOX)
    stray = screen.strays(shot, TITLE_TEXT_BOX, lambda x, y: {background.pixel(x, y), screen.WHITE})
    check.figure(f"title text: {white} white pixels in {TITLE_TEXT_BOX}, {stray} of other colours")
    check.expect(white > 200, f"white text pixels in {TITLE_TEXT_BOX}", f"{white}")
    check.expect(inside_diff > 0, "the text area to differ from the bare background", "no difference")
    check.expect(stray == 0, "only white or background pixels in the text box", f"{stray} other pixels")

    format_ = run.sound_format()
    check.require(format_ is not None, "a 'Sound device open' line in Log.txt", "none")
    driver, rate, channels = format_
    check.expect(driver == "disk", "the disk audio driver", driver)
    two_seconds = rate * channels * 2 * 2
    size = wait_for_audio(run, two_seconds, timeout=5)
    raw = run.audio_bytes(0, two_seconds)
    loud, peak = audio_checks.loudness(raw)
    first = audio_checks.first_sound_ms(raw, rate, channels)
    check.figure(f"audio {rate} Hz x{channels}: first sound at {first} ms, {loud} non-zero samples, peak {peak} "
                 f"in the first 2 s")
    check.expect(size >= two_seconds, "2 s of audio written within 5 s", f"{size} bytes")
    check.expect(loud > rate // 10, "the title jingle (non-zero samples) within the first 2 s of audio",
                 f"{loud} non-zero samples")
    if not check.passed:
        attach_log(check, run)


# --- 3: the battle starts and the player moves ----------------------------

def check_battle(check, run, assets):
    background = load_asset_picture(assets, "haikei.bmp")
    player = load_asset_picture(assets, "samura.bmp")
    run.activate()
    pressed = time.monotonic()
    run.hold_key("space", 0.2)
    shot, seen_after, found = None, None, (None, 0)
    while time.monotonic() - pressed < 3.0:
        shot = run.screenshot()
        found = screen.find_sprite_on_row(shot, player, PLAYER_ROW, minimum_rows=SPRITE_ROWS_NEEDED)
        if found[0] is not None and screen.white_pixels(shot, HUD_LEFT_BOX, background):
            seen_after = time.monotonic() - pressed
            break
    check.picture("battle-start", shot)
    # Pressing, holding and each screenshot take the test's own time; on an overloaded machine that alone
    # can pass a second, so there the limit is the 3 s the test waits.
    load = machine_load()
    limit = 3.0 if overloaded(load) else 1.0
    check.figure(f"battle seen {seen_after and round(seen_after, 2)} s after Space"
                 + (f" (machine overloaded: load {load[0]:.2f} per core, judged against {limit:.0f} s)"
                    if limit > 1.0 else ""))
    check.expect(seen_after is not None and seen_after <= limit, f"the battle within {limit:.0f} s of Space",
                 f"{'nothing' if seen_after is None else f'{seen_after:.2f} s'}")

    left = screen.white_pixels(shot, HUD_LEFT_BOX, background)
    right = screen.white_pixels(shot, HUD_RIGHT_BOX, background)
    check.figure(f"HUD white pixels left {left}, right {right}")
    check.expect(left > 20, f"white HUD text in {HUD_LEFT_BOX}", f"{left} white pixels")
    check.expect(right > 20, f"white HUD text in {HUD_RIGHT_BOX}", f"{right} white pixels")

    start_rows = screen.sprite_rows_matching(shot, player, PLAYER_START_X, PLAYER_ROW)
    check.figure(f"samura.bmp rows unchanged at ({PLAYER_START_X}, {PLAYER_ROW}): {start_rows}/{player.height}")
    check.expect(start_rows >= SPRITE_ROWS_NEEDED, f"the player sprite at ({PLAYER_START_X}, {PLAYER_ROW})",
                 f"{start_rows} of {player.height} rows match there (best x {found[0]})")

    held = 0.5
    run.hold_key("Right", held)
    moved = run.screenshot()
    check.picture("after-right", moved)
    x, rows = screen.find_sprite_on_row(moved, player, PLAYER_ROW, minimum_rows=SPRITE_ROWS_NEEDED)
    check.figure(f"after holding Right {held} s the player is at x={x} ({rows} rows match)")
    check.expect(x is not None and x > PLAYER_START_X, f"the player further right than {PLAYER_START_X}",
                 f"x={x}")
    if x is not None:
        check.expect((x - PLAYER_START_X) % PLAYER_STEP == 0, f"a move in steps of {PLAYER_STEP} px",
                     f"{x - PLAYER_START_X} px")
    if not check.passed:
        attach_log(check, run)


# --- 4: the pace and the CPU it costs -------------------------------------

def machine_load():
    """The 1-minute load average per core, and the share of the last 10 s in which runnable tasks waited for a
    CPU (Linux's pressure stall information; None where the kernel has none)."""
    per_core = os.getloadavg()[0] / (os.cpu_count() or 1)
    try:
        with open("/proc/pressure/cpu") as pressure:
            waiting = float(re.search(r"some avg10=([\d.]+)", pressure.read()).group(1)) / 100
    except (OSError, AttributeError):
        waiting = None
    return per_core, waiting


def overloaded(load):
    """True when other work kept the game from the CPU: more runnable tasks than cores, or tasks waiting for
    a CPU a quarter of the time. An idle machine is neither, so a slow game there is the game's fault."""
    per_core, waiting = load
    return per_core > 1.0 or (waiting is not None and waiting > 0.25)


def allowance(seconds):
    """How long to wait for the game to show or do something: three times as long on an overloaded machine,
    where the game is kept from the CPU. What must then be seen is not changed."""
    return seconds * 3 if overloaded(machine_load()) else seconds


def measure_pace(run, seconds):
    """Ticks run, ticks the pacer skipped after stalls, and the elapsed time, between two flips lines."""
    # A flips line comes every second of flips; an overloaded machine can hold the game back for longer.
    wait = 10 if overloaded(machine_load()) else 3
    first = run.wait_new_flips_line(timeout=wait)
    if first is None:
        return None
    cpu_first = run.cpu_seconds()
    time.sleep(seconds - 0.5)
    last = run.wait_new_flips_line(timeout=wait)
    if last is None:
        return None
    cpu_last = run.cpu_seconds()
    (t0, ms0, n0), (t1, ms1, n1) = first, last
    skipped_us = 0
    restarts = 0
    for line in run.log_lines():
        match = RESTART_LINE.match(line)
        if match and ms0 < int(match.group(1)) <= ms1:
            skipped_us += int(match.group(2))
            restarts += 1
    return {"ticks": (n1 - n0) / 2, "host_s": t1 - t0, "log_s": (ms1 - ms0) / 1000,
            "skipped_ticks": skipped_us / 1e6 * TICKS_PER_SECOND, "restarts": restarts,
            "cpu_share": (cpu_last - cpu_first) / (t1 - t0), "load": machine_load()}


def check_timing(check, run, seconds=5.0):
    """30 ticks a second. Every tick is either run or, after a stall the machine caused, skipped and logged,
    so run + skipped = elapsed x 30 on any machine; the plain rate is judged where the machine was not
    overloaded, and a measurement on an overloaded one is said so and taken once more."""
    run.activate()
    for attempt in (1, 2):
        pace = measure_pace(run, seconds)
        check.require(pace is not None, "a 'flips' line in Log.txt at least every second",
                      "none for 3 s (10 s on an overloaded machine)")
        ticks, skipped = pace["ticks"], pace["skipped_ticks"]
        by_host, by_log = ticks / pace["host_s"], ticks / pace["log_s"]
        per_core, waiting = pace["load"]
        busy = overloaded(pace["load"])
        check.figure(f"try {attempt}: {ticks:.0f} ticks in {pace['host_s']:.3f} s: {by_host:.2f} ticks/s by the "
                     f"test's clock, {by_log:.2f} by the log's stamps ({pace['log_s']:.3f} s); "
                     f"{pace['restarts']} pacer restarts skipping {skipped:.1f} ticks; load {per_core:.2f} per core"
                     + ("" if waiting is None else f", CPU waited for {waiting * 100:.0f}% of the last 10 s")
                     + (" (overloaded)" if busy else ""))
        check.figure(f"CPU {pace['cpu_share'] * 100:.1f}% of a core")
        rates_ok = all(abs(rate - TICKS_PER_SECOND) <= TICKS_PER_SECOND * 0.02 for rate in (by_host, by_log))
        if rates_ok or not busy or attempt == 2:
            break
        check.figure("the machine was overloaded while this was measured: measuring once more")
    # Every tick of the elapsed time accounted for, on any machine. A restart starts the schedule afresh
    # from the moment of the late flip, off the old grid: each can leave up to one flip (half a tick)
    # neither run nor counted as skipped.
    expected = pace["log_s"] * TICKS_PER_SECOND
    margin = 1 + 0.5 * pace["restarts"]
    check.expect(abs(ticks + skipped - expected) <= margin,
                 f"ticks run + ticks skipped = elapsed x 30 within {margin:g} ticks (one, and half a tick a restart)",
                 f"{ticks:.0f} + {skipped:.1f} against {expected:.1f}")
    if busy and not rates_ok:
        check.figure("the plain rate is not judged: the machine was overloaded on both tries")
    else:
        for label, rate in (("the test's clock", by_host), ("the log's stamps", by_log)):
            check.expect(abs(rate - TICKS_PER_SECOND) <= TICKS_PER_SECOND * 0.02,
                         f"{TICKS_PER_SECOND} ticks/s within 2 % by {label}", f"{rate:.2f}")
    check.expect(pace["cpu_share"] < 0.5, "well under half a core of CPU", f"{pace['cpu_share'] * 100:.1f}%")
    if not check.passed:
        attach_log(check, run)


# --- 5: holding still while inactive --------------------------------------

HOLD_ENDS = {"window inactive: holding the game": "window active again",
             "paused by the player: holding the game": "the player goes on"}


def holding(run, line="window inactive: holding the game"):
    """True while the game's log says it holds the game (for an inactive window, or paused)."""
    text = run.log_text()
    return text.count(line) > text.count(HOLD_ENDS[line])


def wait_holding(run, seconds, line="window inactive: holding the game"):
    """Whether the game's log says it holds the game within `seconds`."""
    deadline = time.monotonic() + seconds
    while not holding(run, line) and time.monotonic() < deadline:
        time.sleep(0.05)
    return holding(run, line)


HELD_AUDIO_BYTES = 4 * 512 * 4


def hold_still(check, run, label, seconds, screenshots, sprite=None,
               holding_line="window inactive: holding the game"):
    """Measures one stretch of inactivity: no flips lines, silent audio, (optionally) an unchanged screen."""
    # The game notices at its next tick and logs that it holds; the mixer stops at its next buffer. On a
    # loaded machine the tick can come late, so wait for the log line rather than a fixed time.
    check.expect(wait_holding(run, 5, holding_line), f"'{holding_line}' in Log.txt within 5 s of being {label}",
                 "not there")
    time.sleep(0.2)
    lines_before = len(run.flips())
    audio_before = run.audio_size()
    first = run.screenshot() if screenshots else None
    time.sleep(seconds)
    second = run.screenshot() if screenshots else None
    lines_after = len(run.flips())
    audio_after = run.audio_size()
    loud, peak = audio_checks.loudness(run.audio_bytes(audio_before, audio_after))
    check.figure(f"{label} {seconds} s: {lines_after - lines_before} flips lines, "
                 f"{audio_after - audio_before} audio bytes with {loud} non-zero samples")
    check.expect(lines_after == lines_before, f"no flips while {label}", f"{lines_after - lines_before} lines")
    check.expect(loud == 0, f"silence while {label}", f"{loud} non-zero samples (peak {peak})")
    # Not silence written on: the device's thread sleeps, so at most the buffers under way when it
    # held are written (a buffer is 512 frames of 4 bytes; the game plays 44100 frames a second).
    check.expect(audio_after - audio_before <= HELD_AUDIO_BYTES, f"no audio written while {label}",
                 f"{audio_after - audio_before} bytes")
    if screenshots:
        check.picture(f"{label}-1", first)
        check.picture(f"{label}-2", second)
        same = screen.identical(first, second)
        battle = sprite is not None and screen.find_sprite_on_row(first, sprite, PLAYER_ROW, SPRITE_ROWS_NEEDED)[0] is not None
        check.figure(f"screen {'unchanged' if same else 'changed'} over {seconds} s"
                     f"{' in the battle' if battle else ''}")
        check.expect(same, f"the same picture twice while {label}", "the screen changed")


def resumed(check, run, label):
    limit = allowance(2.5)
    line = run.wait_new_flips_line(timeout=limit)
    check.expect(line is not None, f"flips to resume after {label}", f"no new flips line within {limit:.1f} s")
    return line is not None


def sounding(run, seconds=0.5):
    """Non-zero samples in the last `seconds` of audio."""
    _driver, rate, channels = run.sound_format(timeout=0)
    end = run.audio_size()
    return audio_checks.loudness(run.audio_bytes(max(0, end - int(rate * seconds) * channels * 2), end))[0]


def wait_sounding(run, seconds):
    """Non-zero samples in the last half second of audio, once there are any or `seconds` have passed."""
    deadline = time.monotonic() + seconds
    music = sounding(run)
    while music == 0 and time.monotonic() < deadline:
        time.sleep(0.1)
        music = sounding(run)
    return music


OTHER_WINDOWS = itertools.count(1)


def focus_another_window(check, run):
    """Opens another window and gives it the focus; returns its process."""
    session = run.session
    other, other_window = session.open_message_window(f"pellatine-e2e-other-{os.getpid()}-{next(OTHER_WINDOWS)}",
                                                      "another window", timeout=5)
    if other_window is None:
        session.stop(other)
    check.require(other_window is not None, "an xmessage window to take the focus", "none appeared")
    session.run(["xdotool", "windowactivate", "--sync", other_window], check=True)
    active = session.text(["xdotool", "getactivewindow"]).strip()
    check.expect(active == other_window, "the other window active", f"window {active}")
    return other


def into_battle(run, player):
    """(screenshot, whether it shows a battle), after starting a new round if the player was shot down."""
    shot = run.screenshot()
    if screen.find_sprite_on_row(shot, player, PLAYER_ROW, SPRITE_ROWS_NEEDED)[0] is not None:
        return shot, True
    # Shot down already: Enter goes back to the title, Space into a new round with its music.
    run.hold_key("Return", 0.2)
    time.sleep(0.3)
    run.hold_key("space", 0.2)
    time.sleep(0.5)
    shot = run.screenshot()
    return shot, screen.find_sprite_on_row(shot, player, PLAYER_ROW, SPRITE_ROWS_NEEDED)[0] is not None


def check_focus(check, run, assets):
    session = run.session
    player = load_asset_picture(assets, "samura.bmp")
    run.activate()
    before = run.screenshot()
    before, in_battle = into_battle(run, player)
    check.picture("before", before)
    music = sounding(run)
    check.figure(f"before: {'battle' if in_battle else 'not in battle'}, {music} non-zero samples in the last 0.5 s")
    check.expect(music > 0, "sound playing before the window goes inactive (else silence proves nothing)",
                 "silence")

    session.run(["xdotool", "windowminimize", "--sync", run.window], check=True)
    try:
        hold_still(check, run, "minimised", 2.0, screenshots=False)
    finally:
        run.activate()
    resumed(check, run, "restoring")
    # The music paused with the window must play on once it is back: wait for the mixer's next buffers.
    music_back = wait_sounding(run, allowance(2.0))
    check.figure(f"restored: {music_back} non-zero samples in the last 0.5 s")
    check.expect(music_back > 0, "sound again after restoring the window", "silence")

    other = focus_another_window(check, run)
    try:
        if not wait_holding(run, allowance(5)) and run.wine:
            # Under Wine with openbox, a focus change just after a restore can
            # pass Wine by: it sends the game no deactivation, and later focus
            # changes none either until the window is activated again. A game
            # that never holds when unfocused still fails the second time.
            check.figure("Wine missed the first focus change: the game activated and unfocused again")
            session.stop(other)
            run.activate()
            resumed(check, run, "activating again")
            other = focus_another_window(check, run)
        hold_still(check, run, "unfocused", 1.5, screenshots=True, sprite=player)
    finally:
        run.activate()
        session.stop(other)
    if resumed(check, run, "focusing again"):
        # Judged in a battle, whose enemy never stands still: a round lost meanwhile is started again.
        first, battle_again = into_battle(run, player)
        time.sleep(0.3)
        second = run.screenshot()
        check.picture("refocused-1", first)
        check.picture("refocused-2", second)
        moving = not screen.identical(first, second)
        check.figure(f"after focusing again the screen is {'moving' if moving else 'still'}")
        check.expect(battle_again, "a battle on screen after focusing again", "no player's sprite on its row")
        check.expect(moving, "the battle to move on after focusing again", "the same picture 0.3 s apart")
    if not check.passed:
        attach_log(check, run)


# --- 7: a second copy ---------------------------------------------------------

def check_second_copy(check, session, first_run, game):
    log_before = first_run.log_text()
    check.require("Pellatine starting" in log_before, "the first copy's Log.txt", repr(log_before[:200]))
    started = time.monotonic()
    second = session.spawn(first_run.command(), cwd=first_run.folder, env=first_run.environment(),
                           stderr=subprocess.PIPE)
    windows = set()
    limit = allowance(2.0)
    while second.poll() is None and time.monotonic() - started < limit + 1:
        code, out = session.run(["xdotool", "search", "--pid", str(second.pid)])
        windows.update(out.split() if code == 0 else [])
        time.sleep(0.05)
    code = second.poll()
    took = time.monotonic() - started
    message = second.stderr.read().decode(errors="replace").strip() if code is not None else ""
    session.stop(second)
    # The first copy goes on writing to the very same Log.txt.
    still_logging = first_run.wait_new_flips_line(timeout=allowance(2.5)) is not None
    log_after = first_run.log_text()
    check.figure(f"second copy exited with {code} after {took:.2f} s, windows {sorted(windows) or 'none'}, "
                 f"said {message!r}")
    check.expect(code == 0 and took <= limit, f"the second copy to exit 0 within {limit:.0f} s",
                 f"exit {code} after {took:.2f} s")
    check.expect(not windows, "no window for the second copy", f"windows {sorted(windows)}")
    check.expect(log_after.startswith(log_before),
                 "the first copy's Log.txt intact (its earlier lines still at its start)",
                 f"{len(log_before)} bytes before, now {log_after[:120]!r}...")
    check.expect(log_after.count("Pellatine starting") == 1, "one 'Pellatine starting' line in Log.txt",
                 f"{log_after.count('Pellatine starting')}")
    check.expect(still_logging, "the first copy to go on logging flips to Log.txt", "no new flips line in time")
    check.expect(first_run.process.poll() is None, "the first copy still running",
                 f"exit {first_run.process.poll()}")
    check.figure(f"Log.txt grew from {len(log_before)} to {len(log_after)} bytes")
    if not check.passed:
        check.log("Log-before.txt", log_before)
        check.log("Log-after.txt", log_after)


# --- 6: closing ------------------------------------------------------------------

def check_close(check, run):
    run.activate()
    limit = allowance(1.0)
    asked = time.monotonic()
    run.close_with_window_manager()
    code = run.wait_exit(timeout=limit + 2)
    took = time.monotonic() - asked
    check.figure(f"exit code {code} {took:.2f} s after wmctrl -c")
    check.expect(code == 0 and took <= limit, f"exit code 0 within {limit:.0f} s of the window manager's close",
                 f"exit {code} after {took:.2f} s")
    if not check.passed:
        attach_log(check, run)


# --- 8: no assets -----------------------------------------------------------------

def check_without_assets(check, run):
    run.start()
    run.find_window()
    run.activate()
    deadline = time.monotonic() + allowance(3)
    while True:
        shot = run.screenshot()
        white = screen.white_pixels(shot, TITLE_TEXT_BOX)
        if white > 0 or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check.picture("title-without-assets", shot)
    stray_inside = screen.strays(shot, TITLE_TEXT_BOX, lambda x, y: {screen.WHITE, screen.BLACK})
    lit_outside = screen.non_black(shot) - screen.non_black(shot, TITLE_TEXT_BOX)
    check.figure(f"{white} white pixels in the title text box, {stray_inside} other colours there, "
                 f"{lit_outside} lit pixels elsewhere")
    check.expect(white > 200, f"white title text in {TITLE_TEXT_BOX}", f"{white} white pixels")
    check.expect(stray_inside == 0, "only white text on black in the text box", f"{stray_inside} other pixels")
    check.expect(lit_outside == 0, "black everywhere else", f"{lit_outside} lit pixels")

    log = run.log_text()
    vorlane = os.path.join(os.path.realpath(run.folder), "Vorlane")
    missing = [name for name in ASSET_FILES if run.host_path(os.path.join(vorlane, name)) not in log]
    check.figure(f"{len(ASSET_FILES) - len(missing)} of {len(ASSET_FILES)} missing files named in Log.txt "
                 "with their absolute paths")
    check.expect(not missing, f"Log.txt to name each missing file under {vorlane}", f"not named: {missing}")
    trailing_blank = re.search(re.escape(run.host_path(os.path.join(vorlane, ASSET_FILES[6]))) + r" (?!\()", log)
    check.expect(trailing_blank is None, "the clear jingle named without its trailing blank", "a trailing blank")

    run.close_with_window_manager()
    code = run.wait_exit(timeout=allowance(3))
    check.figure(f"closed with exit code {code}")
    check.expect(code == 0, "exit code 0 on close", f"{code}")
    if not check.passed:
        attach_log(check, run)


# --- 9: the vsynced renderer a 60 Hz display gets --------------------------

def check_vsync_renderer(check, run, assets):
    """The same title picture and the same pace when frames go through the renderer that waits for the
    vertical blank (chosen on 60 Hz displays; forced here, where the display reports 0 Hz)."""
    run.activate()
    check.require(run.wait_for_log("vsynced renderer"), "Log.txt to say the vsynced renderer presents",
                  " ".join(line for line in run.log_text().splitlines() if "video driver" in line))
    check_title(check, run, assets)
    check_timing(check, run)


# --- 10: a window manager that never shows the window -------------------

def check_never_shown(check, run, limit=12.0):
    """The game does not wait unseen for ever: it says why, and ends with 0, a few seconds after asking."""
    run.start()
    code = run.wait_exit(limit)
    took = time.monotonic() - run.started_at
    stderr = run.stderr_text().strip()
    check.figure(f"exit {code} after {took:.1f} s; stderr {stderr!r}")
    check.expect(code == 0, f"exit code 0 within {limit:.0f} s", "still running" if code is None else str(code))
    check.expect("did not show the window" in stderr, "stderr saying the window was never shown", repr(stderr))
    check.expect("did not show the window" in run.log_text(), "Log.txt saying so too", "not in Log.txt")
    if not check.passed:
        attach_log(check, run)


# --- 13: a termination signal while minimised ------------------------------------

def check_signal_while_minimised(check, run):
    """SIGTERM while the window is minimised, and the game holding, ends it as promptly as when active."""
    run.activate()
    run.session.run(["xdotool", "windowminimize", "--sync", run.window], check=True)
    deadline = time.monotonic() + allowance(5)
    while not holding(run) and time.monotonic() < deadline:
        time.sleep(0.05)
    check.require(holding(run), "'window inactive: holding the game' in Log.txt once minimised", "not there")
    limit = allowance(1.0)
    asked = time.monotonic()
    run.process.send_signal(signal.SIGTERM)
    code = run.wait_exit(timeout=limit + 2)
    took = time.monotonic() - asked
    lines = run.log_lines()
    check.figure(f"exit code {code} {took:.2f} s after SIGTERM while minimised; last lines {lines[-3:]}")
    check.expect(code == 0 and took <= limit, f"exit code 0 within {limit:.0f} s of SIGTERM",
                 f"exit {code} after {took:.2f} s")
    check.expect(any(line.endswith("asked to end by SIGTERM") for line in lines),
                 "'asked to end by SIGTERM' in Log.txt", "not there")
    check.expect(bool(lines) and lines[-1].endswith("Pellatine shut down"), "'Pellatine shut down' last in Log.txt",
                 lines[-1] if lines else "an empty log")
    if not check.passed:
        attach_log(check, run)
