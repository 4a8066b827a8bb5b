# SPDX-License-Identifier: MIT
"""Summarises a ctest run from its JUnit file: the counts, each failed test
with its output, each skipped test with its reason on one line, and the
whole log's place.  Exit status 1 when a test failed or none ran.

Usage: python3 scripts/test_summary.py TEST.xml TEST.log
"""
import sys
import xml.etree.ElementTree as ET

MAX_OUTPUT_LINES = 60


def skip_reason(output):
    """The line gtest prints after "FILE:LINE: Skipped", else ctest's note."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and not lines[i + 1].startswith("["):
            return lines[i + 1].strip()
    return "skipped without a reason given"


def main(xml_path, log_path):
    try:
        cases = ET.parse(xml_path).getroot().iter("testcase")
    except (OSError, ET.ParseError) as e:
        print(f"No test results ({e}); see {log_path}")
        return 1
    passed, failed, skipped = [], [], []
    for case in cases:
        name = case.get("name")
        output = case.findtext("system-out") or ""
        if case.find("skipped") is not None:
            skipped.append((name, skip_reason(output)))
        elif case.find("failure") is not None or case.get("status") == "fail":
            failed.append((name, output))
        else:
            passed.append(name)
    for name, output in failed:
        lines = output.rstrip().splitlines()
        shown = lines[-MAX_OUTPUT_LINES:]
        print(f"FAILED {name}")
        if len(lines) > len(shown):
            print(f"  ... ({len(lines) - len(shown)} lines before these in {log_path})")
        for line in shown:
            print("  " + line)
    for name, reason in skipped:
        print(f"skipped {name}: {reason}")
    print(f"{len(passed)} passed, {len(failed)} failed, {len(skipped)} skipped; the whole log is {log_path}")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
