#!/usr/bin/env python3
"""Fails unless every named GoogleTest test ran and passed.

    expect_tests.py REPORT.json Suite.Name...

REPORT.json is what a test binary writes with --gtest_output=json:REPORT.json.
A filter that matches nothing (a suite renamed, a test gone) runs no test and
still exits 0; this says so instead, one line for each test that is missing,
skipped or failed.
"""
import json
import sys


def problems(report, names):
    ran = {}
    for suite in report.get("testsuites", []):
        for test in suite.get("testsuite", []):
            ran[f"{suite.get('name')}.{test.get('name')}"] = test
    out = []
    for name in names:
        test = ran.get(name)
        if test is None:
            out.append(f"{name} did not run")
        elif test.get("status") != "RUN" or test.get("result") != "COMPLETED":
            out.append(f"{name} did not run to its end ({test.get('status')}, {test.get('result')})")
        elif test.get("failures"):
            out.append(f"{name} failed")
    return out


def main(argv):
    if len(argv) < 3:
        print("usage: expect_tests.py REPORT.json Suite.Name...", file=sys.stderr)
        return 2
    path, names = argv[1], argv[2:]
    try:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
        if not isinstance(report, dict):
            raise ValueError("not a JSON object")
    except (OSError, ValueError) as e:
        print(f"expect_tests: cannot read the test report {path}: {e}", file=sys.stderr)
        return 1
    found = problems(report, names)
    for line in found:
        print(f"expect_tests: {line} ({path})", file=sys.stderr)
    if not found:
        print(f"expect_tests: {len(names)} tests ran and passed")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
