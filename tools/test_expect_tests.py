#!/usr/bin/env python3
"""expect_tests.py against GoogleTest's JSON reports: crafted ones of each
outcome, and, given a test binary, the real report of a filter that matches
nothing (which the binary itself passes).

    test_expect_tests.py [TEST_BINARY]
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "expect_tests.py")


def report(*tests):
    """A report in GoogleTest's shape: (suite, name, result, failed)."""
    suites = {}
    for suite, name, result, failed in tests:
        entry = {"name": name, "status": "RUN" if result != "NOTRUN" else "NOTRUN",
                 "result": result if result != "NOTRUN" else "SUPPRESSED", "classname": suite}
        if failed:
            entry["failures"] = [{"failure": "test.cpp:1\nExpected equality", "type": ""}]
        suites.setdefault(suite, []).append(entry)
    return {"tests": len(tests), "name": "AllTests",
            "testsuites": [{"name": s, "testsuite": t} for s, t in suites.items()]}


def run(report_text, *names):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "report.json")
        if report_text is not None:
            with open(path, "w", encoding="utf-8") as f:
                f.write(report_text)
        p = subprocess.run([sys.executable, SCRIPT, path, *names], capture_output=True, text=True, timeout=60)
        return p.returncode, p.stderr.replace(path, "REPORT")


PASSED = ("D", "A", "COMPLETED", False)
OTHER = ("D", "B", "COMPLETED", False)


class ExpectTests(unittest.TestCase):
    def test_outcomes(self):
        cases = [
            # what, report, names, exit status, message
            ("all ran and passed", report(PASSED, OTHER), ["D.A", "D.B"], 0, ""),
            ("no test ran", report(), ["D.A"], 1, "expect_tests: D.A did not run (REPORT)\n"),
            ("one of two ran", report(PASSED), ["D.A", "D.B"], 1, "expect_tests: D.B did not run (REPORT)\n"),
            ("a suite renamed", report(("E", "A", "COMPLETED", False)), ["D.A"], 1,
             "expect_tests: D.A did not run (REPORT)\n"),
            ("failed", report(("D", "A", "COMPLETED", True)), ["D.A"], 1, "expect_tests: D.A failed (REPORT)\n"),
            ("skipped", report(("D", "A", "SKIPPED", False)), ["D.A"], 1,
             "expect_tests: D.A did not run to its end (RUN, SKIPPED) (REPORT)\n"),
            ("disabled", report(("D", "A", "NOTRUN", False)), ["D.A"], 1,
             "expect_tests: D.A did not run to its end (NOTRUN, SUPPRESSED) (REPORT)\n"),
        ]
        for what, rep, names, status, message in cases:
            with self.subTest(what):
                self.assertEqual(run(json.dumps(rep), *names), (status, message))

    def test_a_report_that_cannot_be_read_is_one_line(self):
        for what, text in [("missing", None), ("not JSON", "{"), ("not an object", "[]"), ("empty", "")]:
            with self.subTest(what):
                status, message = run(text, "D.A")
                self.assertEqual(status, 1)
                self.assertTrue(message.startswith("expect_tests: cannot read the test report REPORT: "), message)
                self.assertEqual(message.count("\n"), 1, message)

    def test_a_filter_that_matches_nothing_passes_the_binary_but_not_the_check(self):
        if not os.environ.get("BW_TEST_BINARY"):
            self.skipTest("no test binary given")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "report.json")
            p = subprocess.run([os.environ["BW_TEST_BINARY"], "--gtest_filter=NoSuchSuite.*",
                                f"--gtest_output=json:{path}"], capture_output=True, text=True, timeout=120)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(path, encoding="utf-8") as f:
                text = f.read()
        self.assertEqual(run(text, "NoSuchSuite.Anything"),
                         (1, "expect_tests: NoSuchSuite.Anything did not run (REPORT)\n"))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        os.environ["BW_TEST_BINARY"] = sys.argv.pop(1)
    unittest.main()
