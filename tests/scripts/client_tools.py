"""Shared by the Python client tests: giving up when a tool is missing, and the
tools kept beside the project (../shared/tools)."""

import os
import sys

# The project's checkout is two levels above this file; the shared tools beside it.
PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHARED_TOOLS = os.path.join(os.path.dirname(PROJECT), "shared", "tools")


def python_chess_missing():
    """What to say when python-chess cannot be imported: where the test looks for it."""
    return ("python-chess (the Python chess library whose engine client the test drives): it cannot be "
            "imported; ctest puts %s, beside the checkout, on PYTHONPATH, and that folder must hold "
            "python-chess's source (chess/engine.py)" % os.path.join(SHARED_TOOLS, "python-chess"))


def require_tools(script, missing):
    """Returns when nothing is missing; otherwise names each missing tool and exits,
    failing (1) on CI, which must have them all, and skipped (77) elsewhere."""
    if not missing:
        return
    for tool in missing:
        print("%s: missing %s" % (script, tool))
    if os.environ.get("CI"):
        print("%s: FAIL: CI must have every tool of the test" % script)
        sys.exit(1)
    print("%s: skipped, for want of what is missing above" % script)
    sys.exit(77)


class Results:
    """Named checks, each passing or failing with a reason; the exit status at the end."""

    def __init__(self, script):
        self.script = script
        self.failures = []
        self.passed = 0

    def check(self, name, condition, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failures.append("%s: %s" % (name, detail))
            print("%s: FAIL: %s: %s" % (self.script, name, detail), flush=True)
        return condition

    def finish(self):
        for failure in self.failures:
            print("%s: FAIL: %s" % (self.script, failure))
        verdict = "PASS" if not self.failures else "FAIL"
        print("%s: %s (%d checks passed, %d failed)" % (self.script, verdict, self.passed, len(self.failures)))
        sys.exit(0 if not self.failures else 1)
