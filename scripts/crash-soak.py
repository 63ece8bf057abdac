#!/usr/bin/env python3
"""Crash soak: dial on the simulated line, kill Zelvori at a random instant and
start it again, and check the invoice after every run. The runs take turns:

  in the call    Zelvori is killed during the session (and in some runs the
                 line daemon too, which ends the call) and the call is
                 dropped once it is back;
  while down     Zelvori is killed during the session and the call is dropped
                 (or the line daemon killed) before it is started again;
  at hang-up     the call is dropped and Zelvori killed a moment later, while
                 it may be ending the session.

    scripts/crash-soak.py [--runs N] [--seed S] [--build build] [--keep]

Each run must leave: every call written to the month's invoice exactly once;
its line starting where the line daemon's own record of the call puts it (the
dial moment in the modem's log, whole seconds, plus the three seconds a call
is taken to begin after the dial); its sum the price `zelvori-cli price`
gives for its own start and stop, a line written from the session record
after a crash included; the month's total ("totalsumdol") equal
to the sum of the lines; and at the end no process of the soak's own still
running. Everything runs in a folder of its own with private settings and a
private line daemon; nothing goes to the network (Kestrany's address is a
local port nobody listens on).
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta

LINE = re.compile(r"^(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)-->(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"
                  r" +\|(\d+):(\d\d):(\d\d) >> ([0-9.]+) eur")
# The modem log's dial command, stamped month first, to the millisecond.
DIAL = re.compile(r"^(\d\d)-(\d\d)-(\d{4}) (\d\d):(\d\d):(\d\d)\.(\d{3}) - Send: ATDT")
STAMP = "%d.%m.%Y %H:%M:%S"
# One-second pulses: every second of a call is paid, so a pulse lost or paid
# twice across a crash shows in the line's sum.
TARIFF = "$Soak_1s.txt"
DAYS = ("Duminica", "Luni", "Marti", "Miercuri", "Joi", "Vineri", "Sambata")
# A call is taken to begin this long after its dial command (or its start
# as the connection's statistics give it).
CALL_AFTER_DIAL_S = 3
KINDS = ("in the call", "while down", "at hang-up")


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
        with open(os.path.join(self.folder, "Tarife", TARIFF), "wb") as f:
            f.write("".join(f"{day:<10}|00-23-001  104\r\n" for day in DAYS).encode())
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
        # For each call, the whole seconds its line may start at, from the
        # line daemon's own record of the call.
        self.calls = []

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

    def call_start(self, dialled_at):
        """The seconds a call's line may start at, from the line daemon's record
        of the call just dialled: the dial moment in the modem's log, which the
        session start reads to the second, or, without a log, the connection's
        duration, which the line daemon gives to the second and the session
        start reads to the millisecond and rounds."""
        log = os.path.join(self.env["XDG_CONFIG_HOME"], "Halvenic", "ModemLog_Linesim.txt")
        try:
            with open(log, "rb") as f:
                text = f.read().decode("latin-1")
        except OSError:
            text = ""
        for raw in text.splitlines():
            m = DIAL.match(raw)
            if m:
                mo, d, y, hh, mi, ss, ms = (int(x) for x in m.groups())
                dial = datetime(y, mo, d, hh, mi, ss)
                # A log from before this call (left by a daemon that never
                # dialled it) is not its record.
                if dial.timestamp() + ms / 1000 >= dialled_at - 1:
                    t = dial.timestamp() + CALL_AFTER_DIAL_S
                    return {t}, f"dial command at {dial.strftime(STAMP)}.{ms:03d} in the modem log"
        before = time.time()
        out = self.run(self.linesim, "status")
        after = time.time()
        m = re.search(r"\tDemo\tconnected\t(\d+) s", out)
        if not m:
            raise AssertionError(f"the line daemon has no record of the call: {out!r}")
        up_s = int(m.group(1))
        # The duration is cut to the second: the call came up within this
        # second. The session start takes it 20 ms later and rounds.
        earliest, latest = after - up_s - 1, before - up_s
        starts = {float(t + CALL_AFTER_DIAL_S)
                  for t in range(round(earliest + 0.02), round(latest + 0.02) + 1)}
        return starts, f"connection up {up_s} s by the line daemon's statistics"

    def price(self, start, stop):
        tariff = os.path.join(self.folder, "Tarife", TARIFF)
        r = subprocess.run([self.cli, "price", "--tariff", tariff, "--from", start, "--to", stop,
                            "--json"], env=self.env,
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise RuntimeError(f"zelvori-cli price {start} {stop}: {r.stderr.strip()}")
        return json.loads(r.stdout)["sum"]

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
        self.run(self.cli, "settings", "set", "conturi", "Demo", TARIFF)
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
        for i, (line, (starts, record)) in enumerate(zip(lines, self.calls)):
            m = LINE.match(line)
            if not m:
                problems.append(f"line {i + 1} unreadable: {line!r}")
                continue
            start_text, stop_text, h, mi, sec, sum_text = m.groups()
            total += float(sum_text)
            start = datetime.strptime(start_text, STAMP)
            stop = datetime.strptime(stop_text, STAMP)
            if start.timestamp() not in starts:
                want = " or ".join(datetime.fromtimestamp(t).strftime("%H:%M:%S")
                                   for t in sorted(starts))
                problems.append(f"line {i + 1} starts {start_text}, not {want} ({record}): "
                                f"{line!r}")
            if int(h) * 3600 + int(mi) * 60 + int(sec) != round((stop - start).total_seconds()):
                problems.append(f"line {i + 1}: its duration is not stop - start: {line!r}")
            # A line prices to its own sum: whatever the session paid, its
            # written times say.
            p = self.price(start_text, stop_text)
            if abs(float(sum_text) - round(p, 4)) > 0.00005 + 1e-9:
                problems.append(f"line {i + 1}: sum {sum_text} is not the price {p:.4f} "
                                f"of its own start and stop: {line!r}")
        month = float(self.setting("totalsumdol") or 0)
        if abs(month - total) > 1e-6 * max(1.0, total):
            problems.append(f"month total {month} but the lines sum to {total}")
        if problems:
            raise AssertionError(f"run {run}: " + "; ".join(problems))
        return total

    def one_run(self, run, rnd):
        kind = KINDS[(run - 1) % len(KINDS)]
        if self.zelvori is None:
            self.start()
        dialled_at = time.time()
        self.run(self.linesim, "dial", "Demo")
        self.calls.append(self.call_start(dialled_at))
        # The kill falls within the session Zelvori has taken in hand: a call
        # that comes and goes while no Zelvori watches it is no one's to write.
        if not self.wait(self.session_open, 20):
            raise AssertionError(f"run {run}: Zelvori did not take the call within 20 s")
        time.sleep(rnd.uniform(0.0, 4.0))
        line_killed = False
        if kind == "at hang-up":
            # The line is written some 6 ms after the drop command starts
            # (measured here); the kill falls within 15 ms of that start:
            # before Zelvori hears of the drop, while it ends the session
            # (the line written or not yet, "oprit" set or not yet), or after.
            drop = subprocess.Popen([self.linesim, "drop", "Demo"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rnd.uniform(0.0, 0.015))
            self.kill_zelvori()
            if drop.wait(timeout=30) != 0:
                raise RuntimeError(f"run {run}: linesim drop failed")
            self.start()
        else:
            self.kill_zelvori()
            line_killed = rnd.random() < 0.3
            if line_killed:
                self.kill_line()
            if kind == "while down":
                if not line_killed:
                    self.run(self.linesim, "drop", "Demo")
                time.sleep(rnd.uniform(0.0, 1.0))
            self.start()
            if kind == "in the call" and not line_killed:
                time.sleep(rnd.uniform(0.0, 3.0))
                self.run(self.linesim, "drop", "Demo")
        want = len(self.calls)
        if not self.wait(lambda: len(self.lines()) >= want and self.setting("oprit") == "true",
                         20):
            raise AssertionError(f"run {run} ({kind}): the call was not written within 20 s "
                                 f"({len(self.lines())} lines for {want} calls)")
        time.sleep(0.3)  # a second line, if one were coming, would be here by now
        try:
            return self.check(run), kind, line_killed
        except AssertionError as e:
            raise AssertionError(f"{e} [{kind}]") from None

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
    started = time.monotonic()
    try:
        soak.prepare()
        for run in range(1, a.runs + 1):
            total, kind, line_killed = soak.one_run(run, rnd)
            lines_killed += line_killed
            print(f"run {run} ({kind}): ok, {len(soak.calls)} calls written once, month "
                  f"{total:.4f} eur" + (" (line daemon killed too)" if line_killed else ""),
                  flush=True)
    except (AssertionError, RuntimeError, subprocess.TimeoutExpired) as e:
        failed = str(e)
    finally:
        clean_exit, leftovers = soak.finish()
    if not clean_exit and not failed:
        failed = f"processes left behind: {leftovers}"
    if failed:
        print(f"crash soak FAILED: {failed}\nfolder kept: {soak.root}", file=sys.stderr)
        return 1
    print(f"crash soak: {a.runs} runs ({lines_killed} with the line daemon killed) in "
          f"{time.monotonic() - started:.0f} s, every call written once from the line daemon's "
          f"start of it and priced by its own times, totals equal to the lines, nothing left "
          f"running")
    soak.clean()
    return 0


if __name__ == "__main__":
    sys.exit(main())
