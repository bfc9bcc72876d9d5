"""End-to-end check of the texts in English, in the real window. A play started with --language en shows
the English title pixel for pixel as the replay tool draws it with --language en; its recording says
"language en" and replays headless and in the window with every checkpoint matching, and a screenshot of its
battle (the heads-up counters) is one of the replayed frames. Then the window plays back an English
recording of a whole game (the golden won_after_retry script, its end screens held longer so a screenshot
catches them): the title, the battle, the game over and the game clear screens shown in the window are
each one of the replay tool's English frames, and none is the same tick's Japanese frame."""

import glob
import hashlib
import json
import os
import subprocess
import time

from game_run import GameRun
from game_checks import allowance
from recording_checks import check_window_replay, png_rgb, replay_command

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")
SCENES = {5: "title", 0: "battle", 3: "game over", 4: "game clear"}  # the trace's scene codes
HELD_END_SCREEN_TICKS = 75  # the golden script waits 10 ticks on each end screen before Enter


class EnglishRun(GameRun):
    """The game started with options of its own: --language en, or a recording to play back."""

    options = ["--language", "en"]

    def command(self):
        return super().command() + self.options


def replayed_frames(check, run, replay, script, label, language):
    """{sha1 of a frame's RGB: tick} of the replay tool's run of `script`, and {tick: the scene that drew it}
    (the trace names the scene after each tick; the title draws the first)."""
    folder = os.path.join(run.folder, label)
    options = ["--language", language] if language else []
    result = subprocess.run(replay_command(replay, run.wine) + options + ["--frames", label, "--trace", label + ".jsonl",
                                                                          os.path.basename(script)],
                            cwd=run.folder, capture_output=True, text=True, timeout=180)
    check.log(f"replay {label}", result.stderr)
    check.require(result.returncode == 0, f"the replay tool drawing {label}", f"exit {result.returncode}")
    frames = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.png"))):
        frames.setdefault(hashlib.sha1(png_rgb(path)[2]).hexdigest(), int(os.path.basename(path)[:-4]))
    with open(os.path.join(run.folder, label + ".jsonl")) as trace:
        after = [json.loads(line)["scene"] for line in trace]
    drew = {tick: SCENES.get(scene) for tick, scene in enumerate([5] + after[:-1], start=1)}
    return frames, drew


def english_recording(folder):
    """Writes english.txt, a recording of the won_after_retry golden run in English (its seed, no
    checkpoints), and japanese.script, the same keys as a script; returns their ticks."""
    runs = [line for line in open(os.path.join(GOLDEN, "won_after_retry.script")).read().splitlines()
            if line.strip() and not line.startswith("#")]
    runs = [str(HELD_END_SCREEN_TICKS) if line == "10" else line for line in runs]  # each end screen's wait
    total = sum(int(line.split()[0]) for line in runs)
    with open(os.path.join(folder, "english.txt"), "w", newline="\n") as out:
        out.write("recording 1\ngame 1.0\nseed 0\nstart 2027-01-02T00:00:00Z\nlanguage en\n")
        out.write("\n".join(runs) + f"\nend {total}\n")
    with open(os.path.join(folder, "japanese.script"), "w", newline="\n") as out:
        out.write("\n".join(runs) + "\n")
    return total


def check_english_play(check, run, replay):
    run.activate()
    with open(os.path.join(run.folder, "title.script"), "w") as script:
        script.write("1\n")
    english, _ = replayed_frames(check, run, replay, "title.script", "title-en", "en")
    japanese, _ = replayed_frames(check, run, replay, "title.script", "title-ja", None)
    deadline = time.monotonic() + allowance(3)
    while True:
        title = run.screenshot()
        if hashlib.sha1(title.rgb).hexdigest() in english or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check.picture("title in English", title)
    check.expect(hashlib.sha1(title.rgb).hexdigest() in english, "the English title, as the replay tool draws it",
                 "another picture" + (" (the Japanese title)" if hashlib.sha1(title.rgb).hexdigest() in japanese else ""))
    check.expect("texts in English" in run.log_text(), "a log line 'texts in English'", "none")

    run.session.run(["xdotool", "key", "space"], check=True)
    time.sleep(0.7)
    battle = run.screenshot()
    check.picture("battle in English", battle)
    run.hold_key("Right", 0.5)
    time.sleep(0.3)
    run.close_with_window_manager()
    check.require(run.wait_exit(10) == 0, "the game ending with 0 when its window is closed", "another end")

    made = sorted(glob.glob(os.path.join(run.folder, "Recordings", "play-*.txt")))
    check.require(len(made) == 1, "one recording beside the log", f"{len(made)}")
    lines = open(made[0]).read().splitlines()
    check.expect("language en" in lines, "the recording's line 'language en'", [l for l in lines if "language" in l])
    recording = os.path.relpath(made[0], run.folder)
    result = subprocess.run(replay_command(replay, run.wine) + ["--frames", "played", recording], cwd=run.folder,
                            capture_output=True, text=True, timeout=120)
    check.log("replay of the English play", result.stderr)
    check.expect("MATCHES: all" in result.stderr, "every checkpoint of the English play matching", result.stderr[-200:])
    played = {hashlib.sha1(png_rgb(path)[2]).hexdigest()
              for path in glob.glob(os.path.join(run.folder, "played", "*.png"))}
    check.expect(hashlib.sha1(battle.rgb).hexdigest() in played,
                 "the battle screenshot (the English counters) equal to a replayed frame", "no frame equal to it")
    run.options = []  # the recording carries its language: --language beside --replay is refused
    check_window_replay(check, run, made[0])


def watch_playback(check, playback, english, scenes, ticks):
    """Screenshots the window replay until it ends: the first English frame seen of each scene, how many
    screenshots were taken and how many matched no frame."""
    playback.find_window()
    seen, unmatched, shots = {}, 0, 0
    deadline = time.monotonic() + ticks / 30 + allowance(20)
    # Screenshots stop once every scene is seen: one taken as the window closes can hang.
    while playback.process.poll() is None and time.monotonic() < deadline and len(seen) < len(SCENES):
        try:
            shot = playback.screenshot()
        except (RuntimeError, subprocess.TimeoutExpired):
            break  # the window went with the recording's end
        shots += 1
        tick = english.get(hashlib.sha1(shot.rgb).hexdigest())
        if tick is None:
            unmatched += 1
            continue
        scene = scenes[tick]
        if scene and scene not in seen:
            seen[scene] = tick
            check.picture(f"{scene} in English (tick {tick})", shot)
    check.expect(playback.wait_exit(ticks / 30 + 20) == 0, "the window replay ending by itself with 0", "another end")
    return seen, unmatched, shots


def check_english_window_replay(check, run, replay):
    """The window plays back an English recording of a whole game; every scene it shows is English."""
    ticks = english_recording(run.folder)
    english, scenes = replayed_frames(check, run, replay, "english.txt", "whole-en", None)
    japanese, _ = replayed_frames(check, run, replay, "japanese.script", "whole-ja", None)
    playback = EnglishRun(run.session, run.game, run.folder, run.runtime_dir, assets=False, wine=run.wine)
    playback.options = ["--replay", "english.txt"]
    playback.start()
    try:
        seen, unmatched, shots = watch_playback(check, playback, english, scenes, ticks)
    finally:
        if playback.process.poll() is None:
            run.session.stop(playback.process)
    check.figure(f"{shots} screenshots of the window replay; English frames seen by scene {seen}; "
                 f"{unmatched} matched no frame (taken mid-present or between scenes)")
    for scene in SCENES.values():
        check.expect(scene in seen, f"the {scene} screen in English in the window", "not seen")
    same = [tick for digest, tick in english.items()
            if digest in japanese and scenes[tick] in ("title", "game over", "game clear")]
    check.expect(not same, "no English title or end screen equal to a Japanese frame", f"ticks {same[:5]}")


def check_english(check, run, replay):
    check_english_play(check, run, replay)
    check_english_window_replay(check, run, replay)
