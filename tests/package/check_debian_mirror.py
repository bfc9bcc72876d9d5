#!/usr/bin/env python3
"""scripts/debian-mirror finds the Debian mirror in apt sources of every shape, and fails clearly without one.

Each case writes a folder laid out as /etc/apt (sources.list, sources.list.d/) and runs the script on it
through PELLATINE_APT_ETC: the mirror printed must be the one the case names, or the script must fail
naming the apt sources. Run from anywhere: `python3 tests/package/check_debian_mirror.py`.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts",
                      "debian-mirror")

SECURITY = "Types: deb\nURIs: http://security.example/debian-security\nSuites: bookworm-security\nComponents: main\n"
# (what the case is, {file: text}, the mirror printed or None for a failure)
CASES = [
    ("deb822, after a security stanza", {"sources.list.d/debian.sources": SECURITY + "\n"
     "Types: deb\nURIs: http://one.example/debian/\nSuites: bookworm bookworm-updates\nComponents: main\n"},
     "http://one.example/debian"),
    ("deb822 with a comment, several URIs and deb-src first", {"sources.list.d/m.sources":
     "# the mirror\nTypes: deb-src deb\nURIs: http://two.example/d http://three.example/d\nSuites: bookworm\n"},
     "http://two.example/d"),
    ("a disabled deb822 stanza is passed over", {"sources.list.d/m.sources":
     "Types: deb\nURIs: http://off.example/d\nSuites: bookworm\nEnabled: no\n\n"
     "Types: deb\nURIs: http://on.example/d\nSuites: bookworm\n"}, "http://on.example/d"),
    ("one-line sources.list with options", {"sources.list":
     "# deb http://commented.example/debian bookworm main\n"
     "deb-src http://src.example/debian bookworm main\n"
     "deb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://four.example/debian bookworm main\n"},
     "http://four.example/debian"),
    ("a .list under sources.list.d", {"sources.list.d/x.list": "deb http://five.example/debian bookworm main\n"},
     "http://five.example/debian"),
    ("only another release", {"sources.list": "deb http://six.example/debian trixie main\n"}, None),
    ("only the security archive", {"sources.list.d/s.sources": SECURITY}, None),
    ("no sources at all", {}, None),
]


class DebianMirrorTest(unittest.TestCase):
    def test_each_shape_of_apt_sources(self):
        for what, files, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as etc:
                os.makedirs(os.path.join(etc, "sources.list.d"))
                for name, text in files.items():
                    with open(os.path.join(etc, name), "w") as handle:
                        handle.write(text)
                environment = {k: v for k, v in os.environ.items() if k != "PELLATINE_DEBIAN_MIRROR"}
                environment["PELLATINE_APT_ETC"] = etc
                done = subprocess.run([SCRIPT], capture_output=True, text=True, env=environment)
                if expected is None:
                    self.assertNotEqual(done.returncode, 0, done.stdout)
                    self.assertEqual(done.stdout, "")
                    self.assertIn("no Debian mirror for bookworm in this machine's apt sources", done.stderr)
                else:
                    self.assertEqual((done.returncode, done.stdout), (0, expected + "\n"), done.stderr)

    def test_a_mirror_given_outright_is_taken_as_it_is(self):
        with tempfile.TemporaryDirectory() as etc:
            environment = dict(os.environ, PELLATINE_APT_ETC=etc, PELLATINE_DEBIAN_MIRROR="http://given.example/d/")
            done = subprocess.run([SCRIPT], capture_output=True, text=True, env=environment)
            self.assertEqual(done.stdout, "http://given.example/d\n")


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    unittest.main()
