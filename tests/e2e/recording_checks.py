"""End-to-end check of the play recording: a few seconds of battle played with real keys through the X
server, a screenshot (F12) in the middle, the window closed; the recording it leaves must replay headless
with every checkpoint matching, one of the replay's frames must equal the screenshot pixel for pixel, and
the game itself must play it back in its window (--replay) with every checkpoint matching while keys are
pressed, and tell a copy with one changed checkpoint apart (its tick, its counts, exit 3)."""

import glob
import os
import shutil
import struct
import subprocess
import time
import zlib


def png_rgb(path):
    """(width, height, RGB bytes) of a PNG as the game writes them: 8-bit RGB, every row unfiltered."""
    with open(path, "rb") as file:
        data = file.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 2):
                raise ValueError(f"{path}: not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    if any(raw[row * stride] != 0 for row in range(height)):
        raise ValueError(f"{path}: filtered rows")
    return width, height, b"".join(raw[row * stride + 1:(row + 1) * stride] for row in range(height))


def replay_command(replay, wine):
    return (["wine", replay] if wine else [replay])


def check_recording(check, run, replay, pictures_folder, keep_folder=None):
    """Plays, screenshots, closes, then replays the recording with `replay` (run under Wine for the
    Windows build)."""
    run.activate()
    run.session.run(["xdotool", "key", "space"], check=True)  # the title: start the battle
    time.sleep(0.5)
    run.hold_key("Left", 0.8)
    run.session.run(["xdotool", "keydown", "space"], check=True)
    run.hold_key("Right", 0.8)
    run.session.run(["xdotool", "key", "F12"], check=True)  # mid-battle, the fire key still down
    run.hold_key("Left", 0.5)
    run.session.run(["xdotool", "keyup", "space"], check=True)
    time.sleep(0.5)
    run.close_with_window_manager()
    code = run.wait_exit(10)
    check.require(code == 0, "the game ending with 0 when its window is closed", f"{code}")

    made = sorted(glob.glob(os.path.join(run.folder, "Recordings", "play-*.txt")))
    check.figure(f"recordings: {[os.path.basename(path) for path in made]}")
    check.require(len(made) == 1, "one recording beside the log", f"{len(made)}")
    recording = made[0]
    check.log("recording", open(recording, encoding="utf-8", errors="replace").read())
    check.expect(f"recording this play to Recordings{os.sep if not run.wine else chr(92)}" in run.log_text(),
                 "a log line naming the recording", "none")
    size = os.path.getsize(recording)
    ticks = sum(int(line.split()[0]) for line in open(recording) if line[:1].isdigit())
    check.figure(f"{ticks} ticks in {size} bytes ({size * 1800 / max(ticks, 1) / 1024:.1f} KB per minute of play)")
    if keep_folder:
        os.makedirs(keep_folder, exist_ok=True)
        shutil.copy(recording, keep_folder)

    frames = os.path.join(run.folder, "frames")
    result = subprocess.run(replay_command(replay, run.wine) + ["--frames", "frames", os.path.relpath(recording, run.folder)],
                            cwd=run.folder, capture_output=True, text=True, timeout=120)
    check.log("replay", result.stderr)
    check.require(result.returncode == 0, "the replay ending with 0", f"exit {result.returncode}: {result.stderr[-300:]}")
    check.expect("MATCHES: all" in result.stderr, "every checkpoint matching", result.stderr[-200:])

    check_window_replay(check, run, recording)
    if run.wine:
        check.figure("the screenshot is not compared under Wine: the Windows build saves it in the prefix's Pictures")
        return
    shots = glob.glob(os.path.join(pictures_folder, "Pellatine", "Pellatine *.png"))
    check.require(len(shots) == 1, "one screenshot from F12", f"{len(shots)}")
    time.sleep(0.5)  # written on a thread of the game's own
    shot = png_rgb(shots[0])
    matching = [os.path.basename(path) for path in sorted(glob.glob(os.path.join(frames, "*.png")))
                if png_rgb(path) == shot]
    check.figure(f"the screenshot equals replayed frames {matching[:3]}")
    check.expect(bool(matching), "a replayed frame equal to the screenshot pixel for pixel", "none")


def play_in_window(run, recording, name, press_keys):
    """Plays `recording` (a file in the run's folder) back in the window; with `press_keys`, the
    player's keys go to the window while it plays. (exit code or None, log, standard error)."""
    with open(recording) as file:
        ticks = sum(int(line.split()[0]) for line in file if line[:1].isdigit())
    stderr_path = os.path.join(run.folder, f"stderr-{name}.txt")
    with open(stderr_path, "wb") as stderr:
        process = run.session.spawn(run.command() + ["--replay", os.path.relpath(recording, run.folder)],
                                    cwd=run.folder, env=run.environment(), stderr=stderr)
    run.process = process
    try:
        if press_keys:
            run.find_window()
            run.activate()
            # None of these may reach the game: the battle's keys and the title's.
            for key in ["space", "Return", "Left", "Right"]:
                if process.poll() is not None:
                    break
                run.hold_key(key, 0.3)
        code = process.wait(timeout=ticks / 30 + 30)
    except subprocess.TimeoutExpired:
        process.kill()
        code = None
    with open(stderr_path, encoding="utf-8", errors="replace") as file:
        return code, run.log_text(), file.read()


def check_window_replay(check, run, recording):
    """The game plays the recording back in its window, at its own pace, with its own seed and not
    the player's keys, ends with it and gives the counts; one with a changed checkpoint is told apart
    and ends with 3."""
    with open(recording) as file:
        lines = file.read().splitlines()
    checkpoints = [line for line in lines if line.startswith("check ")]
    count = len(checkpoints)
    ticks = sum(int(line.split()[0]) for line in lines if line[:1].isdigit())
    check.require(count >= 2, "a recording with two checkpoints or more", f"{count}")
    before = len(glob.glob(os.path.join(run.folder, "Recordings", "play-*.txt")))
    code, log, stderr = play_in_window(run, recording, "replay", press_keys=True)
    check.log("log of the window replay", log)
    check.log("standard error of the window replay", stderr)
    check.require(code == 0, "the window replay, keys pressed during it, ending by itself with 0", f"{code}")
    expected = f"replay ended after {ticks} of {ticks} ticks: {count} of {count} checkpoints matched"
    check.expect(expected in log, expected + " (log)", next((l for l in log.splitlines() if "replay ended" in l),
                                                              "no such line"))
    check.expect(f"pellatine: {expected}" in stderr, expected + " (standard error)", stderr[-300:])
    after = len(glob.glob(os.path.join(run.folder, "Recordings", "play-*.txt")))
    check.expect(after == before, "no recording of the replay itself", f"{after - before} more")
    check.figure(f"the window replay: {count} of {count} checkpoints matched")

    # The second checkpoint's state changed by one bit: named with its tick, the values each in its
    # place, and the last ones still compared.
    words = checkpoints[1].split()
    tick, state = words[1], words[3]
    changed_state = f"{int(state, 16) ^ 1:08x}"
    changed = os.path.join(run.folder, "changed.txt")
    with open(changed, "w") as file:
        file.write("\n".join(line.replace(f"check {tick} state {state}", f"check {tick} state {changed_state}")
                             for line in lines) + "\n")
    code, log, stderr = play_in_window(run, changed, "changed", press_keys=False)
    check.log("standard error of the changed window replay", stderr)
    check.require(code == 3, "the window replay of a changed checkpoint ending with 3", f"{code}")
    difference = f"checkpoint at tick {tick}: state recorded {changed_state}, replayed {state}"
    check.expect(f"pellatine: replay DIFFERS: {difference}" in stderr, difference, stderr[-300:])
    check.expect(f"replay: {difference}" in log, difference + " (log)", log[-300:])
    expected = f"replay ended after {ticks} of {ticks} ticks: {count - 1} of {count} checkpoints matched"
    check.expect(f"pellatine: {expected}" in stderr, expected, stderr[-300:])
