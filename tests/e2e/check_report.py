"""Collects each check's verdict, figures and evidence; saves screenshots and logs of failed checks."""

import os
import re
import traceback

from pictures import encode_png


class CheckFailed(Exception):
    """Ends a check early when nothing after the failed step could be told."""


class Check:
    def __init__(self, name):
        self.name = name
        self.failures = []  # one line each: what was expected, what was seen
        self.figures = []
        self.pictures = {}
        self.logs = {}

    def expect(self, condition, expected, seen):
        if not condition:
            self.failures.append(f"expected {expected}; saw {seen}")
        return condition

    def require(self, condition, expected, seen):
        """As expect, but the check cannot go on without it."""
        if not self.expect(condition, expected, seen):
            raise CheckFailed()

    def figure(self, text):
        self.figures.append(text)

    def picture(self, label, picture):
        if picture is not None:
            self.pictures[label] = picture

    def log(self, label, text):
        self.logs[label] = text

    @property
    def passed(self):
        return not self.failures


class Report:
    def __init__(self, failures_folder, save_all=False):
        self.failures_folder = failures_folder
        self.save_all = save_all  # passing checks' screenshots too, for a look by eye
        self.checks = []

    def run(self, name, body, *args):
        """Runs one check; an exception inside it fails that check only."""
        check = Check(name)
        self.checks.append(check)
        try:
            body(check, *args)
        except CheckFailed:
            pass
        except Exception as error:
            check.failures.append(f"the check could not finish: {error}")
            traceback.print_exc()
        self._print(check)
        if (not check.passed or self.save_all) and (check.pictures or check.logs):
            self._save(check)
        return check

    def _print(self, check):
        verdict = "PASS" if check.passed else "FAIL"
        figures = "; ".join(check.figures) or "-"
        print(f"[{verdict}] {check.name}: {figures}", flush=True)
        for failure in check.failures:
            print(f"    {check.name}: {failure}", flush=True)

    def _save(self, check):
        folder = os.path.join(self.failures_folder, re.sub(r"[^A-Za-z0-9]+", "-", check.name).strip("-"))
        os.makedirs(folder, exist_ok=True)
        for label, picture in check.pictures.items():
            with open(os.path.join(folder, f"{label}.png"), "wb") as out:
                out.write(encode_png(picture))
        for label, text in check.logs.items():
            with open(os.path.join(folder, label), "w", encoding="utf-8") as out:
                out.write(text)
            if not check.passed:
                print(f"----- {check.name}: {label} -----\n{text.rstrip()}\n----- end of {label} -----", flush=True)
        print(f"    {check.name}: screenshots and logs saved in {folder}", flush=True)

    def summary(self):
        failed = [check.name for check in self.checks if not check.passed]
        print(f"end-to-end: {len(self.checks) - len(failed)} of {len(self.checks)} checks passed"
              + (f"; failed: {', '.join(failed)}" if failed else ""), flush=True)
        return not failed
