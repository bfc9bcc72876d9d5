#!/usr/bin/env python3
"""End-to-end checks of the real game in a real X window (Xvfb + openbox), driven with xdotool.

Usage: run_e2e.py --game PATH/TO/pellatine --assets PATH/TO/Vorlane [--failures FOLDER] [--keep]
                  [--save-all] [--wine] [--emulated] [--replay PATH/TO/pellatine-replay]
                  [--keep-recording FOLDER]

With --wine, --game is the Windows build (pellatine.exe), run under Wine on the same display. With
--replay, a play is recorded with real keys and replayed headless by that tool (the Windows one under
Wine); --keep-recording copies the recording out for replaying elsewhere. With --emulated, the game is
another machine's build run under an emulator (the arm64 one under qemu-user): the checks of the vsynced
renderer are skipped, since the software OpenGL it draws with crawls under emulation and its pace says
nothing of a real machine's.

Runs every check even after a failure, prints one line per check with what it measured, saves the
screenshots and logs of failed checks under --failures, and exits non-zero if any check failed.
"""

import argparse
import atexit
import os
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import choice_checks  # noqa: E402
import comfort_checks  # noqa: E402
import language_checks  # noqa: E402
import recording_checks  # noqa: E402
import scale_checks  # noqa: E402
import game_checks  # noqa: E402
import windows_checks  # noqa: E402
from check_report import Report  # noqa: E402
from game_run import GameRun  # noqa: E402
from x_session import XSession, missing_tools  # noqa: E402


ICONS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "packaging", "icons")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the pellatine executable")
    parser.add_argument("--assets", required=True, help="the Vorlane folder to copy next to the game")
    parser.add_argument("--failures", default=os.path.join(os.getcwd(), "e2e-failures"),
                        help="where failed checks leave their screenshots and logs")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder for a look afterwards")
    parser.add_argument("--save-all", action="store_true",
                        help="save the screenshots of passing checks too (in the --failures folder)")
    parser.add_argument("--wine", action="store_true", help="run the Windows build of the game under Wine")
    parser.add_argument("--emulated", action="store_true",
                        help="the game runs under an emulator: skip the vsynced renderer's checks")
    parser.add_argument("--replay", help="the pellatine-replay executable: record a play and replay it")
    parser.add_argument("--keep-recording", help="a folder to copy the recorded play into")
    return parser.parse_args()


def fail_everything(report, names, reason):
    for name in names:
        report.run(name, lambda check: check.require(False, "the game running", reason))


def start_and_check(report, run, checks):
    """Starts the game and finds its window, then runs each (name, check, *arguments) in order;
    if the game never showed a window, every check fails with the reason."""
    try:
        run.start()
        run.find_window()
    except Exception as error:
        fail_everything(report, [name for name, *_rest in checks], str(error))
        return
    for name, body, *arguments in checks:
        report.run(name, body, *arguments)


def run_windows_checks(report, session, scratch, game, assets):
    """Under Wine: a screenshot in the user's Pictures folder, the game's icon on its window, a
    second copy raising it, the pause, volume and bound keys, then the unzipped game started from
    another folder."""
    try:
        pictures_windows, pictures_linux = windows_checks.pictures_folder(session)
    except Exception as error:  # no answer from Wine: the checks that need it fail with the reason
        pictures_windows, pictures_linux = None, None
        print(f"end-to-end: Wine named no Pictures folder: {error}", flush=True)
    comforts = GameRun(session, game, os.path.join(scratch, "comforts"), os.path.join(scratch, "runtime-e"), assets,
                       wine=True)
    os.makedirs(comforts.runtime_dir)
    start_and_check(report, comforts, [
        ("12 screenshot", comfort_checks.check_screenshot, comforts, pictures_linux, pictures_windows),
        ("14 window icon", windows_checks.check_window_icon, comforts, ICONS),
        ("15 second copy raises", windows_checks.check_second_copy_raises, session, comforts),
        ("30 pause", choice_checks.check_pause, comforts, assets),
        ("31 volume", choice_checks.check_volume, comforts, assets),
    ])
    if comforts.process:
        session.stop(comforts.process)

    # A copy whose settings bind keys of the player's own.
    bound = GameRun(session, game, os.path.join(scratch, "bound-keys"), os.path.join(scratch, "runtime-k"), assets,
                    wine=True)
    os.makedirs(bound.runtime_dir)
    choice_checks.write_bound_keys(bound)
    start_and_check(report, bound, [("32 bound keys", choice_checks.check_bound_keys, bound, assets)])
    if bound.process:
        session.stop(bound.process)

    # The unzipped game started from a shortcut whose "Start in" is another folder.
    game_copy = windows_checks.game_folder_beside(scratch, game, assets, "unzipped game")
    elsewhere = GameRun(session, game_copy, os.path.join(scratch, "elsewhere"), os.path.join(scratch, "runtime-g"),
                        assets=False, log_file=os.path.join(os.path.dirname(game_copy), "Log.txt"), wine=True)
    os.makedirs(elsewhere.runtime_dir)
    start_and_check(report, elsewhere, [
        ("16 started elsewhere", windows_checks.check_started_elsewhere, elsewhere, os.path.dirname(game_copy),
         game_checks.check_title, assets),
    ])
    if elsewhere.process:
        session.stop(elsewhere.process)


def run_wine_full_screen_check(report, scratch, game, assets):
    """Under Wine, full screen on a display of its own with no window manager, where Wine places the
    window itself. Under openbox, Wine and the window manager now and then hand the window's two sizes
    back and forth after F11 until the windowed one wins (6 requests in 62 here, none in 24
    without a window manager): their exchange, not the game's. Wine keeps the size of the display its
    server first drew on, so the server is ended before and after."""
    windows_checks.stop_wine()
    bare_display = XSession(scratch)
    try:
        bare_display.start_without_manager()
        full = GameRun(bare_display, game, os.path.join(scratch, "full-screen"), os.path.join(scratch, "runtime-h"),
                       assets, wine=True)
        os.makedirs(full.runtime_dir)
        start_and_check(report, full, [("11 full screen", comfort_checks.check_full_screen, full)])
    except Exception as error:
        fail_everything(report, ["11 full screen"], str(error))
    finally:
        bare_display.stop_all()
        windows_checks.stop_wine()


def main():
    arguments = parse_arguments()
    game = os.path.abspath(arguments.game)
    assets = os.path.abspath(arguments.assets)
    missing = missing_tools() + ([] if not arguments.wine or shutil.which("wine") else ["wine (wine)"])
    if missing:
        print("end-to-end: cannot run, missing tools: " + ", ".join(missing))
        return 2
    if not os.access(game, os.X_OK):
        print(f"end-to-end: cannot run, no game executable at {game}")
        return 2
    absent = [name for name in game_checks.ASSET_FILES if not os.path.isfile(os.path.join(assets, name))]
    if absent:
        print(f"end-to-end: note: {assets} lacks {absent}; the checks that need them will fail")

    shutil.rmtree(arguments.failures, ignore_errors=True)
    scratch = tempfile.mkdtemp(prefix="pellatine-e2e-")
    session = XSession(scratch)
    atexit.register(session.stop_all)  # also on an unexpected exception or exit
    # A TERM (a timeout, Ctrl-C's cousin) unwinds through the finally blocks below.
    signal.signal(signal.SIGTERM, lambda _signal, _frame: sys.exit(143))
    report = Report(arguments.failures, arguments.save_all)
    began = time.monotonic()
    try:
        session.start()
        print(f"end-to-end: Xvfb on {session.display} with openbox (it framed a probe window after "
              f"{session.waited_for_manager:.1f} s); scratch folder {scratch}", flush=True)

        # One copy with the real assets goes through title, battle, focus, pace, a second copy, close.
        run = GameRun(session, game, os.path.join(scratch, "with-assets"), os.path.join(scratch, "runtime-a"),
                      assets, wine=arguments.wine)
        os.makedirs(run.runtime_dir)
        start_and_check(report, run, [
            ("1 window", game_checks.check_window, run),
            ("2 title", game_checks.check_title, run, assets),
            ("3 battle", game_checks.check_battle, run, assets),
            ("5 focus", game_checks.check_focus, run, assets),
            ("4 timing", game_checks.check_timing, run),
            ("7 second copy", game_checks.check_second_copy, session, run, game),
            ("6 close", game_checks.check_close, run),
        ])
        session.stop(run.process)

        # A second copy, started afresh, finds nothing in its Vorlane folder.
        bare = GameRun(session, game, os.path.join(scratch, "without-assets"), os.path.join(scratch, "runtime-b"),
                       wine=arguments.wine)
        os.makedirs(bare.runtime_dir)
        report.run("8 without assets", game_checks.check_without_assets, bare)
        if bare.process:
            session.stop(bare.process)

        # A third copy presents through the vsynced renderer that 60 Hz displays get. Under Wine on
        # Xvfb that renderer is Direct3D drawn by software OpenGL into a child window that screenshots
        # miss, so only a real Windows display can show it.
        if arguments.wine:
            print("[SKIP] 9 vsync renderer: Wine on Xvfb has no Direct3D display to present to", flush=True)
        elif arguments.emulated:
            print("[SKIP] 9 vsync renderer: software OpenGL under an emulator runs far below 30 ticks a second",
                  flush=True)
        else:
            # It goes full screen and back through that renderer too, then is closed.
            vsync = GameRun(session, game, os.path.join(scratch, "vsync"), os.path.join(scratch, "runtime-c"), assets,
                            extra_env={"PELLATINE_PRESENT": "vsync"}, wine=arguments.wine)
            os.makedirs(vsync.runtime_dir)
            start_and_check(report, vsync, [
                ("9 vsync renderer", game_checks.check_vsync_renderer, vsync, assets),
                ("11v full screen through the vsynced renderer", comfort_checks.check_full_screen, vsync),
                ("9 close", game_checks.check_close, vsync),
            ])
            if vsync.process:
                session.stop(vsync.process)

        # Check 10 tests the Linux build's Xlib mapping under a window manager that never shows a
        # window; the Windows build maps its window through SDL alone.
        if arguments.wine:
            print("[SKIP] 10 window never shown: tests the Linux build's own Xlib mapping", flush=True)
            run_windows_checks(report, session, scratch, game, assets)
        else:
            # A fourth copy on a display of its own, whose window manager never shows a window.
            silent = XSession(scratch)
            try:
                silent.start_with_silent_manager()
                unseen = GameRun(silent, game, os.path.join(scratch, "never-shown"), os.path.join(scratch, "runtime-d"),
                                 assets)
                os.makedirs(unseen.runtime_dir)
                report.run("10 window never shown", game_checks.check_never_shown, unseen)
            except Exception as error:
                fail_everything(report, ["10 window never shown"], str(error))
            finally:
                silent.stop_all()

            # A fifth copy goes full screen and back (F11) and saves a screenshot (F12).
            pictures = os.path.join(scratch, "pictures")
            comforts = GameRun(session, game, os.path.join(scratch, "comforts"), os.path.join(scratch, "runtime-e"),
                               assets, extra_env={"XDG_PICTURES_DIR": pictures})
            os.makedirs(comforts.runtime_dir)
            # It ends minimised, told to by a termination signal.
            start_and_check(report, comforts, [
                ("11 full screen", comfort_checks.check_full_screen, comforts),
                ("12 screenshot", comfort_checks.check_screenshot, comforts, pictures),
                ("14 window icon", windows_checks.check_window_icon, comforts, ICONS, 64),
                ("15 second copy raises", windows_checks.check_second_copy_raises, session, comforts, True),
                ("30 pause", choice_checks.check_pause, comforts, assets),
                ("31 volume", choice_checks.check_volume, comforts, assets),
                ("17 SIGTERM while minimised", game_checks.check_signal_while_minimised, comforts),
            ])
            if comforts.process:
                session.stop(comforts.process)

            # A copy whose settings bind keys of the player's own.
            bound = GameRun(session, game, os.path.join(scratch, "bound-keys"), os.path.join(scratch, "runtime-k"),
                            assets)
            os.makedirs(bound.runtime_dir)
            choice_checks.write_bound_keys(bound)
            start_and_check(report, bound, [("32 bound keys", choice_checks.check_bound_keys, bound, assets)])
            if bound.process:
                session.stop(bound.process)

            # Another copy whose screenshots never reach the disk.
            stalled_folder = os.path.join(scratch, "stalled")
            stalled = GameRun(session, game, stalled_folder, os.path.join(scratch, "runtime-i"), assets,
                              extra_env=comfort_checks.stalled_pictures_env(stalled_folder))
            os.makedirs(stalled.runtime_dir)
            start_and_check(report, stalled, [
                ("18 screenshots on a stalled disk", comfort_checks.check_screenshots_on_a_stalled_disk, stalled),
            ])
            if stalled.process and stalled.process.poll() is None:
                session.stop(stalled.process)

            # Another copy on a display with no window manager, where nothing can make a window full
            # screen: a borderless window covering the screen stands in.
            bare_display = XSession(scratch)
            try:
                bare_display.start_without_manager()
                stand_in = GameRun(bare_display, game, os.path.join(scratch, "stand-in"),
                                   os.path.join(scratch, "runtime-g"), assets)
                os.makedirs(stand_in.runtime_dir)
                start_and_check(report, stand_in, [
                    ("11b full screen by the borderless stand-in", comfort_checks.check_full_screen, stand_in),
                ])
            except Exception as error:
                fail_everything(report, ["11b full screen by the borderless stand-in"], str(error))
            finally:
                bare_display.stop_all()

            # Copies on displays of other sizes and scales: the window at the desktop's scale, the
            # window-size key, full screen taken by the window manager, sharp full screen on 1366x768.
            scale_checks.run_scale_checks(report, scratch, game, assets, start_and_check, fail_everything,
                                          emulated=arguments.emulated)

        # A sixth copy is played with real keys; its recording is replayed headless.
        if arguments.replay:
            pictures = os.path.join(scratch, "recorded-pictures")
            recorded = GameRun(session, game, os.path.join(scratch, "recorded"), os.path.join(scratch, "runtime-f"),
                               assets, extra_env={"XDG_PICTURES_DIR": pictures}, wine=arguments.wine)
            os.makedirs(recorded.runtime_dir)
            start_and_check(report, recorded, [
                ("13 recording", recording_checks.check_recording, recorded, os.path.abspath(arguments.replay),
                 pictures, arguments.keep_recording),
            ])
            if recorded.process:
                session.stop(recorded.process)
            # A seventh copy plays in English, then plays an English recording back in its window.
            english = language_checks.EnglishRun(session, game, os.path.join(scratch, "english"),
                                                 os.path.join(scratch, "runtime-english"), assets, wine=arguments.wine)
            os.makedirs(english.runtime_dir)
            start_and_check(report, english, [
                ("18 English", language_checks.check_english, english, os.path.abspath(arguments.replay)),
            ])
            if english.process:
                session.stop(english.process)
        if arguments.wine:
            run_wine_full_screen_check(report, scratch, game, assets)
            scale_checks.run_wine_high_dpi_check(report, scratch, game, assets, start_and_check, fail_everything,
                                                 windows_checks.stop_wine)
    finally:
        session.stop_all()
        if arguments.keep:
            print(f"end-to-end: scratch folder kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    print(f"end-to-end: took {time.monotonic() - began:.1f} s", flush=True)
    return 0 if report.summary() else 1


if __name__ == "__main__":
    sys.exit(main())
