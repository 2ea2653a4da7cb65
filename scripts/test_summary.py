#!/usr/bin/env python3
"""Reads the JUnit file of one ctest run and tells what happened in it.

    test_summary.py LABEL JUNIT.xml SUMMARY_FILE

Prints the output of every failed test and the reason of every skipped one (the lines
GTEST_SKIP wrote), and appends the run's one-line count to SUMMARY_FILE, which test.sh
prints at the end. Exit code 1 when a test failed or no test ran."""
import re
import sys
import xml.etree.ElementTree as ET


def skip_reason(output):
    # GoogleTest writes "file:line: Skipped", then the message, then "[  SKIPPED ] name".
    match = re.search(r": Skipped\n(.*?)\n\[  SKIPPED \]", output, re.S)
    return match.group(1).strip() if match and match.group(1).strip() else "no reason given"


def main():
    label, junit, summary_file = sys.argv[1:4]
    cases = ET.parse(junit).getroot().iter("testcase")
    passed, skipped, failed = [], [], []
    for case in cases:
        output = case.findtext("system-out") or ""
        status = case.get("status")
        if status == "run":
            passed.append(case.get("name"))
        elif status == "disabled":
            skipped.append((case.get("name"), "disabled in its source"))
        elif status == "notrun" and case.find("skipped") is not None:
            skipped.append((case.get("name"), skip_reason(output)))
        else:
            failed.append((case.get("name"), output))
    for name, output in failed:
        print(f"--- {label}: FAILED {name}\n{output.rstrip()}\n")
    for name, reason in skipped:
        print(f"{label}: skipped {name}: {reason}")
    total = len(passed) + len(skipped) + len(failed)
    line = f"{label}: {len(passed)} of {total} tests passed"
    if skipped:
        line += f", {len(skipped)} skipped (reasons above)"
    if failed:
        line += f", {len(failed)} FAILED: " + ", ".join(name for name, _ in failed)
    with open(summary_file, "a", encoding="utf-8") as out:
        out.write(line + "\n")
    return 1 if failed or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
