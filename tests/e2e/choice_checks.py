"""The player's own choices in the real window: the pause key and the volume keys."""

import os
import subprocess
import time

import audio_checks
import screen_checks as screen
from game_checks import (PLAYER_ROW, PLAYER_START_X, SPRITE_ROWS_NEEDED, allowance, hold_still, load_asset_picture,
                         resumed, sounding, wait_sounding)

PANEL = (16, 16, 32)  # the overlay's panel colour, which no picture of the game's has
BATTLE_MUSIC = "game_quorvelin_1_battle05.ogg"
VOLUME_SHOWN = 1.5  # seconds the volume stays on the picture after a change


def wait_for_log_after(run, offset, text, seconds):
    """Whether `text` appears in Log.txt past its first `offset` characters within `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if text in run.log_text()[offset:]:
            return True
        time.sleep(0.05)
    return False


def into_battle(run):
    """From whichever scene the game is on to a battle with its music."""
    run.activate()
    run.hold_key("Return", 0.2)
    time.sleep(0.3)
    run.hold_key("space", 0.2)
    time.sleep(0.5)


def panel_pixels(picture):
    return sum(1 for _x, _y, rgb in picture.pixels_in((0, 0, picture.width, picture.height)) if rgb == PANEL)


def check_pause(check, run, assets):
    """P holds the game as an inactive window does (no ticks, silence), with the paused sign over the
    picture; P again and it goes on, its music with it."""
    into_battle(run)
    check.expect(sounding(run) > 0, "the battle music playing before the pause (else silence proves nothing)",
                 "silence")
    log_before = len(run.log_text())
    run.hold_key("p", 0.1)
    paused = wait_for_log_after(run, log_before, "paused by the player: holding the game", allowance(3))
    check.require(paused, "'paused by the player: holding the game' in Log.txt", "not there")
    time.sleep(0.3)
    hold_still(check, run, "paused", 1.5, screenshots=True, holding_line="paused by the player: holding the game")
    shown = run.screenshot()
    check.picture("paused", shown)
    sign = panel_pixels(shown)
    check.figure(f"the paused sign's panel: {sign} pixels")
    check.expect(sign > 1000, "the paused sign over the picture", f"{sign} panel pixels")
    log_before = len(run.log_text())
    run.hold_key("p", 0.1)
    check.expect(wait_for_log_after(run, log_before, "the player goes on", allowance(3)),
                 "'the player goes on' in Log.txt", "not there")
    resumed(check, run, "the second press")
    check.expect(wait_sounding(run, allowance(2.0)) > 0, "the music again after the pause", "silence")
    time.sleep(0.2)
    after = run.screenshot()
    check.expect(panel_pixels(after) == 0, "no sign once the game goes on", f"{panel_pixels(after)} panel pixels")


def battle_music_peak(assets):
    """The largest sample magnitude of the battle music as decoded."""
    raw = subprocess.run(["oggdec", "--quiet", "--raw", "--output", "-", f"{assets}/{BATTLE_MUSIC}"],
                         stdout=subprocess.PIPE, check=True).stdout
    return audio_checks.loudness(raw)[1]


def stretch_after(run, seconds):
    """The audio the device writes over the next `seconds`, from a moment after now (past what was mixed)."""
    time.sleep(0.2)
    start = run.audio_size()
    time.sleep(seconds)
    return audio_checks.loudness(run.audio_bytes(start, run.audio_size()))


def check_volume(check, run, assets):
    """The volume keys change the level the sound system mixes at: five steps down from 100 leave half,
    so no sample passes half the music's own peak; M silences it and M again brings it back."""
    into_battle(run)
    ceiling = battle_music_peak(assets)
    loud, peak = stretch_after(run, 1.0)
    check.figure(f"the battle music's own peak {ceiling}; at full volume {loud} non-zero samples, peak {peak}")
    check.expect(loud > 0 and peak <= ceiling + 2, "the music at full volume, no louder than itself", f"peak {peak}")
    for _ in range(5):
        run.hold_key("minus", 0.05)
    shown = run.screenshot()
    check.picture("volume-50", shown)
    check.expect(panel_pixels(shown) > 0, "the volume shown over the picture", "no panel")
    check.expect("volume 50" in run.log_text(), "'volume 50' in Log.txt", "not there")
    loud, peak = stretch_after(run, 1.0)
    check.figure(f"at volume 50: {loud} non-zero samples, peak {peak} (half the music's is {ceiling // 2})")
    check.expect(loud > 0, "the music still heard at volume 50", "silence")
    check.expect(peak <= ceiling // 2 + 2, "no sample louder than half the music's peak", f"peak {peak}")
    run.hold_key("m", 0.05)
    loud, peak = stretch_after(run, 1.0)
    check.figure(f"muted: {loud} non-zero samples")
    check.expect(loud == 0, "silence while muted", f"{loud} non-zero samples (peak {peak})")
    run.hold_key("m", 0.05)
    # The player may have been shot down meanwhile (on a slow machine, or
    # under emulation, the check takes long enough), and the game-over
    # screen is silent once its jingle ends: a new round's music is heard
    # only if the mute is undone.
    into_battle(run)
    deadline = time.monotonic() + allowance(3.0)
    loud, _peak = stretch_after(run, 0.5)
    while loud == 0 and time.monotonic() < deadline:
        loud, _peak = stretch_after(run, 0.3)
    check.expect(loud > 0, "the music back after mute again", "silence")
    for _ in range(5):
        run.hold_key("equal", 0.05)
    time.sleep(VOLUME_SHOWN + 0.3)
    check.expect(panel_pixels(run.screenshot()) == 0, "the volume gone from the picture after its moment",
                 "still shown")



BOUND_KEYS = "[keys]\nleft = A\nright = D\nspace = W\nenter = E\npause = Nosuchkey\n"


def write_bound_keys(run):
    """The settings file a player who binds WASD-style keys writes beside the game, before it starts."""
    with open(os.path.join(run.folder, "settings.ini"), "w", encoding="utf-8") as settings:
        settings.write(BOUND_KEYS)


def recorded_keys(run):
    """Every key word in the ticks of the play's recording."""
    folder = os.path.join(run.folder, "Recordings")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if not names:
        return set()
    words = set()
    with open(os.path.join(folder, names[-1]), encoding="utf-8", errors="replace") as recording:
        for line in recording:
            parts = line.split()
            if parts and parts[0].isdigit():
                words.update(parts[1:])
    return words


def player_x(run, player):
    return screen.find_sprite_on_row(run.screenshot(), player, PLAYER_ROW, minimum_rows=SPRITE_ROWS_NEEDED)[0]


def battle_started_by(run, key, player, seconds):
    """Presses `key` until the battle shows the player, within `seconds`; whether it did. A loaded machine can
    hand the window its focus after the press, which the game then never sees, so it is pressed again."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        run.hold_key(key, 0.2)
        shown_by = min(deadline, time.monotonic() + 1.0)
        while time.monotonic() < shown_by:
            if player_x(run, player) is not None:
                return True
    return False


def settled_player_x(run, player, seconds):
    """Where the player stands once two screenshots in a row agree, within `seconds` (a loaded machine can
    still be working through the keys it was sent); None if the player is not seen there."""
    deadline = time.monotonic() + seconds
    last = player_x(run, player)
    while time.monotonic() < deadline:
        now = player_x(run, player)
        if now is not None and now == last:
            return now
        last = now
    return last


def check_bound_keys(check, run, assets):
    """Keys bound in the settings' [keys] move and fire as the rules' own: W starts the battle and fires, A and
    D move; the game reads them as its own keys (its recording says so); a name no key has is named in the log
    with its line, and the pause key keeps its default."""
    player = load_asset_picture(assets, "samura.bmp")
    run.activate()
    check.require(battle_started_by(run, "w", player, allowance(3)), "W starts the battle", "the title stays")
    run.hold_key("a", 0.4)
    left_x = settled_player_x(run, player, allowance(2))
    after_a = run.screenshot()
    run.hold_key("d", 0.8)
    right_x = settled_player_x(run, player, allowance(2))
    after_d = run.screenshot()
    run.hold_key("w", 0.3)
    check.picture("after-a", after_a)
    check.picture("after-d", after_d)
    check.figure(f"after A the player is at x={left_x}, after D at x={right_x}")
    check.expect(left_x is not None and left_x < PLAYER_START_X, f"A moves the player left of {PLAYER_START_X}",
                 f"x={left_x}")
    check.expect(right_x is not None and left_x is not None and right_x > left_x, "D moves the player right",
                 f"x={right_x}")
    log = run.log_text()
    check.expect("settings: [keys] line 6: pause: no key is called 'Nosuchkey'" in log,
                 "the unknown key name named in the log with its line", "no such line")
    run.close_with_window_manager()
    code = run.wait_exit(10)
    words = recorded_keys(run)
    check.figure(f"exit {code}; keys in the recording: {sorted(words)}")
    check.expect({"left", "right", "space"} <= words, "the recording holds left, right and space as the game read them",
                 f"{sorted(words)}")
