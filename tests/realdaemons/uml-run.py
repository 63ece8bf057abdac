#!/usr/bin/env python3
"""Runs one real-daemon case inside a User-Mode Linux guest.

    uml-run.py --build BUILD_DIR --case CASE_SCRIPT [--timeout SECONDS]
               [--results DIR] [--keep]

The guest's root is this machine's file tree over hostfs, read-only; the only
folder it may write on the host is a fresh scratch folder under
BUILD_DIR/realdaemons/. uml-init.sh runs as the guest's init, runs the case
and leaves its exit status in the scratch. This script prints the case's
output and exits with the case's status: 0 pass, 77 skipped (UML cannot run
here, said why), anything else a failure. At the timeout the whole UML
process group is killed; afterwards no process of it may be left.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
UML = "/usr/bin/linux.uml"


def say(text):
    print("uml-run: " + text, flush=True)


def skip(reason):
    say("SKIP: " + reason)
    sys.exit(SKIP)


def processes_of(group):
    """Ids of the processes whose process group or session is `group`."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                text = f.read()
        except OSError:
            continue
        fields = text[text.rfind(")") + 2:].split()
        state, pgrp, session = fields[0], int(fields[2]), int(fields[3])
        if state != "Z" and (pgrp == group or session == group):
            found.append(int(name))
    return found


def end_group(group):
    """Kills UML's process group; True when none of it is left."""
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if not processes_of(group):
            return True
        time.sleep(0.1)
    return not processes_of(group)


def tail(path, n=40):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-n:])
    except OSError:
        return ""


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", required=True)
    p.add_argument("--case", required=True)
    p.add_argument("--timeout", type=int, default=240)
    p.add_argument("--results")
    p.add_argument("--mem", default="768M")
    p.add_argument("--keep", action="store_true", help="keep the scratch folder after a pass")
    a = p.parse_args()

    build = os.path.abspath(a.build)
    case = os.path.abspath(a.case)
    name = os.path.splitext(os.path.basename(case))[0]
    if not os.access(UML, os.X_OK):
        skip("no User-Mode Linux kernel at %s (package user-mode-linux)" % UML)
    if not os.path.isfile(case):
        say("no case script %s" % case)
        return 2
    if not os.path.isfile(os.path.join(build, "Zelvori", "Zelvori")):
        say("no Zelvori built in %s" % build)
        return 2
    source = os.path.dirname(os.path.dirname(HERE))
    for path in (build, case, source):
        # The kernel command line splits on blanks.
        if any(c.isspace() for c in path):
            skip("a path with blanks cannot go on the guest's command line: %r" % path)
        # The guest mounts the source and build trees again at their own
        # paths, above the tmpfs it lays over these; /dev stays its own.
        if path == "/dev" or path.startswith("/dev/"):
            say("%s is under /dev, which the guest has for its devices" % path)
            return 2

    base = os.path.join(build, "realdaemons")
    os.makedirs(base, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix=name + "-" + time.strftime("%H%M%S-"), dir=base)
    # UML keeps the guest's memory in a file it unlinks at once; tmpfs is
    # where it runs fast, the scratch where it always can.
    memdir = None
    try:
        st = os.statvfs("/dev/shm")
        if st.f_bavail * st.f_frsize > 2 * 1024 ** 3:
            memdir = tempfile.mkdtemp(prefix="zelvori-uml-", dir="/dev/shm")
    except OSError:
        memdir = None
    if memdir is None:
        memdir = os.path.join(scratch, "uml-mem")
        os.makedirs(memdir)

    limit = max(30, a.timeout - 25)
    cmd = [UML, "mem=" + a.mem, "root=/dev/root", "rootfstype=hostfs", "rootflags=/", "ro",
           "quiet", "init=" + os.path.join(HERE, "uml-init.sh"),
           "ZV_CASE=" + case, "ZV_SCRATCH=" + scratch, "ZV_BUILD=" + build, "ZV_SRC=" + source,
           "ZV_LIMIT=%d" % limit, "con=null", "ssl=null", "con0=fd:0,fd:1"]
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_", "DISPLAY", "WAYLAND"))}
    env["TMPDIR"] = memdir
    console = os.path.join(scratch, "console.log")
    started = time.monotonic()
    say("case %s, scratch %s" % (name, scratch))
    with open(console, "wb") as out, open(os.devnull, "rb") as devnull:
        uml = subprocess.Popen(cmd, stdin=devnull, stdout=out, stderr=subprocess.STDOUT, env=env,
                               start_new_session=True)
        group = uml.pid

        # ctest ends a test that runs past its TIMEOUT with SIGTERM: the guest,
        # in a session of its own, goes with it.
        def terminated(signum, _frame):
            end_group(group)
            shutil.rmtree(memdir, ignore_errors=True)
            say("stopped by signal %d: UML's process group killed" % signum)
            sys.exit(1)
        signal.signal(signal.SIGTERM, terminated)
        signal.signal(signal.SIGHUP, terminated)
        timed_out = False
        try:
            uml.wait(timeout=a.timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            say("timeout after %ds: killing UML's process group %d" % (a.timeout, group))
        except KeyboardInterrupt:
            end_group(group)
            shutil.rmtree(memdir, ignore_errors=True)
            raise
        clean = end_group(group)
        try:
            uml.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    elapsed = time.monotonic() - started
    shutil.rmtree(memdir, ignore_errors=True)

    log = os.path.join(scratch, "case.log")
    if os.path.exists(log):
        with open(log, errors="replace") as f:
            sys.stdout.write(f.read())
    rc_file = os.path.join(scratch, "case.rc")
    rc = None
    if os.path.exists(rc_file):
        with open(rc_file) as f:
            text = f.read().strip()
        rc = int(text) if text.lstrip("-").isdigit() else 1

    if a.results:
        dest = os.path.join(os.path.abspath(a.results), name)
        shutil.rmtree(dest, ignore_errors=True)
        os.makedirs(dest)
        for entry in os.listdir(scratch):
            src = os.path.join(scratch, entry)
            if os.path.isfile(src) and entry.endswith((".log", ".rc")):
                shutil.copy2(src, dest)
        facturi = os.path.join(scratch, "ZELVORI", "Facturi")
        if os.path.isdir(facturi):
            shutil.copytree(facturi, os.path.join(dest, "Facturi"))

    say("UML ran %.1fs" % elapsed)
    if not clean:
        say("FAIL: processes of UML's group are left: %s" % processes_of(group))
        return 1
    if rc is None:
        booted = "uml-init:" in tail(console, 400)
        sys.stdout.write(tail(console))
        if not booted and not timed_out:
            skip("the UML guest did not come up here (console above, %s)" % console)
        say("FAIL: the case left no exit status%s" % (" (timed out)" if timed_out else ""))
        return 1
    if rc == 125:
        sys.stdout.write(tail(console))
        say("FAIL: the guest could not be set up for the case")
        return 1
    if rc == 124:
        say("FAIL: the case ran past its limit of %ds" % limit)
        return 1
    say("case %s exited with %d" % (name, rc))
    if rc == 0 and not a.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    else:
        say("scratch kept: %s" % scratch)
    return rc


if __name__ == "__main__":
    sys.exit(main())
