"""Shared set-up of the module's tests: the command line to compare with
(FLOATFORMATS, else the build's), and the project's exact rational model."""
import os
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tests", "model"))


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("FLOATFORMATS", os.path.join(SOURCE, "build", "cli", "floatformats"))
    if not os.access(path, os.X_OK):
        pytest.fail("no floatformats program at %s (set FLOATFORMATS)" % path)
    return path
