#!/usr/bin/python3
"""Runs a command on an Xvfb of its own and returns the command's status.

usage: run_under_xvfb.py [--screen WxH] [--dpi N] [--env NAME=VALUE]... -- COMMAND...
"""
import argparse
import subprocess
import sys

from xvfb import Xvfb


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--dpi", type=int)
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    extra = dict(item.split("=", 1) for item in args.env)
    with Xvfb(args.screen, args.dpi) as server:
        return subprocess.run(args.command, env=server.environment(extra)).returncode


if __name__ == "__main__":
    sys.exit(main())
