#!/usr/bin/env python3
"""Crash soak: dial on the simulated line, kill Zelvori (and in some runs the
line daemon too) at a random instant, start it again, end the call, and check
the invoice after every run.

    scripts/crash-soak.py [--runs N] [--seed S] [--build build] [--keep]

Each run must leave: every call written to the month's invoice exactly once,
its line starting within a few seconds of the moment the call came up, the
month's total ("totalsumdol") equal to the sum of the lines, and at the end no
process of the soak's own still running. Everything runs in a folder of its
own with private settings and a private line daemon; nothing goes to the
network (Kestrany's address is a local port nobody listens on).
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from datetime import datetime

LINE = re.compile(r"^(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)-->.*>> ([0-9.]+) eur")


class Soak:
    def __init__(self, build, keep):
        self.build = os.path.abspath(build)
        self.root = tempfile.mkdtemp(prefix="zelvori-soak-")
        self.keep = keep
        self.folder = os.path.join(self.root, "Zelvori")
        os.makedirs(self.folder)
        built = os.path.join(self.build, "Zelvori")
        shutil.copy2(os.path.join(built, "Zelvori"), self.folder)
        shutil.copytree(os.path.join(built, "Tarife"), os.path.join(self.folder, "Tarife"))
        self.linesim = os.path.join(built, "linesim")
        self.cli = os.path.join(built, "zelvori-cli")
        runtime = os.path.join(self.root, "run")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ)
        self.env.update({
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_HOME": os.path.join(self.root, "data"),
            "QT_QPA_PLATFORM": "offscreen",
            "ZELVORI_LINESIM": self.linesim,
            "ZELVORI_LINESIM_STEP_MS": "100",
            "ZELVORI_LINESIM_IDLE_MS": "3000",
            "ZELVORI_LINE": "linesim",
        })
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.zelvori = None
        self.calls = []  # the moment each call came up

    # -- helpers ----------------------------------------------------------
    def run(self, *args, stdin=None):
        r = subprocess.run(args, env=self.env, input=stdin, capture_output=True, text=True,
                           timeout=30)
        if r.returncode != 0:
            raise RuntimeError(f"{' '.join(args)}: {r.returncode} {r.stderr.strip()}")
        return r.stdout

    def session_open(self):
        record = subprocess.run([self.cli, "settings", "get", "CurentConexion", "starttime"],
                                env=self.env, capture_output=True, text=True, timeout=30)
        return self.setting("oprit") == "false" and record.stdout.strip() != ""

    def setting(self, key):
        r = subprocess.run([self.cli, "settings", "get", "Startup", key], env=self.env,
                           capture_output=True, text=True, timeout=30)
        return r.stdout.strip()

    def set(self, key, value):
        self.run(self.cli, "settings", "set", "--force", "Startup", key, value)

    def wait(self, what, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if what():
                return True
            time.sleep(0.05)
        return what()

    def ours(self):
        """PIDs of every process started under this soak's runtime folder."""
        mark = ("XDG_RUNTIME_DIR=" + self.env["XDG_RUNTIME_DIR"]).encode() + b"\0"
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if mark in f.read() + b"\0":
                        with open(f"/proc/{entry}/comm") as c:
                            pids.append((int(entry), c.read().strip()))
            except OSError:
                pass
        return pids

    def lines(self):
        found = []
        invoices = os.path.join(self.folder, "Facturi")
        if not os.path.isdir(invoices):
            return found
        for name in sorted(os.listdir(invoices)):
            with open(os.path.join(invoices, name), "rb") as f:
                for raw in f.read().decode("latin-1").splitlines():
                    if "Demo" in raw:
                        found.append(raw)
        return found

    # -- the soak ---------------------------------------------------------
    def prepare(self):
        now = datetime.now()
        months = ["Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie", "Iulie",
                  "August", "Septembrie", "Octombrie", "Noiembrie", "Decembrie"]
        for key, value in [("runed", "3"), ("readed 2.73", "true"), ("theday", "1"),
                           ("last", "0"), ("oprit", "true"),
                           ("curentmonth", months[now.month - 1]),
                           ("curyear", str(now.year)), ("lastday", str(now.day)),
                           ("cc", "false"), ("startexplorer", "false"),
                           ("pingadress", "http://127.0.0.1:9/")]:
            self.set(key, value)
        self.run(self.cli, "settings", "set", "conturi", "Demo", "$Romtelecom_normal.txt")
        self.run(self.linesim, "add", "Demo", "--number", "0888", "--user", "demo",
                 "--password-file", "-", stdin="demo\n")

    def start(self):
        self.zelvori = subprocess.Popen([os.path.join(self.folder, "Zelvori")], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def kill_zelvori(self, sig=signal.SIGKILL):
        if self.zelvori and self.zelvori.poll() is None:
            self.zelvori.send_signal(sig)
            self.zelvori.wait(timeout=10)
        self.zelvori = None

    def kill_line(self):
        for pid, comm in self.ours():
            if comm == "linesim":
                os.kill(pid, signal.SIGKILL)

    def check(self, run):
        lines = self.lines()
        problems = []
        if len(lines) != len(self.calls):
            problems.append(f"{len(self.calls)} calls but {len(lines)} lines")
        total = 0.0
        for i, (line, up) in enumerate(zip(lines, self.calls)):
            m = LINE.match(line)
            if not m:
                problems.append(f"line {i + 1} unreadable: {line!r}")
                continue
            total += float(m.group(2))
            start = datetime.strptime(m.group(1), "%d.%m.%Y %H:%M:%S").timestamp()
            # The call's start is the dial moment from the modem log plus the
            # modems' training, or the line's own statistics: seconds from
            # the moment the dialer saw it come up.
            if abs(start - up) > 6:
                problems.append(f"line {i + 1} starts {start - up:+.0f} s from the call: {line!r}")
        month = float(self.setting("totalsumdol") or 0)
        if abs(month - total) > 1e-6 * max(1.0, total):
            problems.append(f"month total {month} but the lines sum to {total}")
        if problems:
            raise AssertionError(f"run {run}: " + "; ".join(problems))
        return total

    def one_run(self, run, rnd):
        if self.zelvori is None:
            self.start()
        self.run(self.linesim, "dial", "Demo")
        self.calls.append(time.time())
        # The kill falls within the session Zelvori has taken in hand: a call
        # that comes and goes while no Zelvori watches it is no one's to write.
        if not self.wait(self.session_open, 20):
            raise AssertionError(f"run {run}: Zelvori did not take the call within 20 s")
        time.sleep(rnd.uniform(0.0, 4.0))
        self.kill_zelvori()
        line_killed = rnd.random() < 0.3
        if line_killed:
            self.kill_line()
        self.start()
        if not line_killed:
            time.sleep(rnd.uniform(0.0, 3.0))
            self.run(self.linesim, "drop", "Demo")
        want = len(self.calls)
        if not self.wait(lambda: len(self.lines()) >= want and self.setting("oprit") == "true",
                         20):
            raise AssertionError(f"run {run}: the call was not written within 20 s "
                                 f"({len(self.lines())} lines for {want} calls)")
        time.sleep(0.3)  # a second line, if one were coming, would be here by now
        return self.check(run), line_killed

    def finish(self):
        self.kill_zelvori(signal.SIGTERM)
        left = self.wait(lambda: not self.ours(), 15)
        leftovers = self.ours()
        for pid, _ in leftovers:
            os.kill(pid, signal.SIGKILL)
        return left, leftovers

    def clean(self):
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--runs", type=int, default=100)
    p.add_argument("--seed", type=int, default=None)
    p.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    p.add_argument("--keep", action="store_true", help="keep the soak's folder")
    a = p.parse_args()
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rnd = random.Random(seed)
    soak = Soak(a.build, a.keep)
    print(f"crash soak: {a.runs} runs, seed {seed}, folder {soak.root}")
    failed = None
    lines_killed = 0
    try:
        soak.prepare()
        for run in range(1, a.runs + 1):
            total, line_killed = soak.one_run(run, rnd)
            lines_killed += line_killed
            print(f"run {run}: ok, {len(soak.calls)} calls written once, month {total:.4f} eur"
                  + (" (line daemon killed too)" if line_killed else ""), flush=True)
    except (AssertionError, RuntimeError, subprocess.TimeoutExpired) as e:
        failed = str(e)
    finally:
        clean_exit, leftovers = soak.finish()
    if not clean_exit and not failed:
        failed = f"processes left behind: {leftovers}"
    if failed:
        print(f"crash soak FAILED: {failed}\nfolder kept: {soak.root}", file=sys.stderr)
        return 1
    print(f"crash soak: {a.runs} runs ({lines_killed} with the line daemon killed), every call "
          f"written once from its start, totals equal to the lines, nothing left running")
    soak.clean()
    return 0


if __name__ == "__main__":
    sys.exit(main())
