"""An X server of the test's own: Xvfb on a free display, with Xft.dpi set.

Xvfb picks the display number itself (-displayfd), so that tests run side by
side never meet. It runs with -noreset: the server would otherwise drop the
resources that xrdb set as soon as xrdb disconnects.
"""
import os
import subprocess
import tempfile


class Xvfb:
    def __init__(self, screen="1920x1080", dpi=None):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", screen + "x24"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.runtime = tempfile.TemporaryDirectory(prefix="xvfb-runtime-")
        os.chmod(self.runtime.name, 0o700)
        if dpi is not None:
            subprocess.run(["xrdb", "-display", self.display, "-merge"],
                           input="Xft.dpi: %d\n" % dpi, text=True, check=True)

    def environment(self, extra=None):
        """The environment for a Qt program on this display, plus `extra`."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=self.runtime.name)
        env.update(extra or {})
        return env

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.runtime.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
