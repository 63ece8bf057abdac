#!/usr/bin/python3
"""Helpers the real-daemon cases call inside the guest, where the shell alone
is clumsy: reading invoice lines, the kernel's address stamps, timestamps of
`ip -ts monitor`, a transfer over the link, and the final comparison of what
Zelvori wrote with what the kernel and `zelvori-cli price` say."""

import argparse
import datetime as dt
import json
import os
import re
import socket
import struct
import subprocess
import sys
import time
import urllib.request

# " 5.01.2027 01:42:39-->05.01.2027 01:43:10   |00:00:31 >> 0.0104 eur       folosind ppp0 %0"
LINE = re.compile(
    r"^\s*(?P<start>\d{1,2}\.\d{2}\.\d{4}\s+\d{1,2}:\d{2}:\d{2})-->"
    r"\s*(?P<stop>\d{1,2}\.\d{2}\.\d{4}\s+\d{1,2}:\d{2}:\d{2})\s+\|"
    r"\s*(?P<duration>\d+:\d{2}:\d{2}) >> (?P<sum>[-+0-9.eE]+) (?P<currency>eur|lei)"
    r"(?P<tail>.*)$")


def local_epoch(text):
    """Seconds since the epoch of a local "dd.mm.yyyy hh:mm:ss"."""
    day, clock = text.split()
    d, m, y = (int(x) for x in day.split("."))
    hh, mm, ss = (int(x) for x in clock.split(":"))
    return time.mktime((y, m, d, hh, mm, ss, 0, 0, -1))


def session_lines(folder):
    out = []
    if not os.path.isdir(folder):
        return out
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            for raw in f.read().decode("utf-8", "replace").splitlines():
                m = LINE.match(raw)
                if m:
                    out.append(dict(m.groupdict(), file=name, raw=raw.rstrip("\r")))
    return out


def cmd_epoch(a):
    print("%.0f" % local_epoch(a.text))


def cmd_lines(a):
    for line in session_lines(a.folder):
        print(line["raw"])


# The IPv4 address of an interface and the kernel's stamp of when it was
# made (IFA_CACHEINFO's cstamp, centiseconds since boot), asked over rtnetlink.
RTM_GETADDR, NLM_F_REQUEST, NLM_F_DUMP = 22, 1, 0x300
IFA_ADDRESS, IFA_LOCAL, IFA_LABEL, IFA_CACHEINFO = 1, 2, 3, 6


def address_stamps(ifname):
    s = socket.socket(socket.AF_NETLINK, socket.SOCK_RAW, 0)
    try:
        s.bind((0, 0))
        ifaddrmsg = struct.pack("BBBBI", socket.AF_INET, 0, 0, 0, 0)
        hdr = struct.pack("IHHII", 16 + len(ifaddrmsg), RTM_GETADDR, NLM_F_REQUEST | NLM_F_DUMP, 1, 0)
        s.send(hdr + ifaddrmsg)
        found = []
        done = False
        while not done:
            data = s.recv(65536)
            off = 0
            while off + 16 <= len(data):
                length, kind, _, _, _ = struct.unpack_from("IHHII", data, off)
                if length < 16:
                    done = True
                    break
                if kind == 3:  # NLMSG_DONE
                    done = True
                    break
                if kind == 20:  # RTM_NEWADDR
                    pos = off + 16 + 8
                    end = off + length
                    entry = {}
                    while pos + 4 <= end:
                        alen, atype = struct.unpack_from("HH", data, pos)
                        if alen < 4:
                            break
                        payload = data[pos + 4:pos + alen]
                        if atype == IFA_LABEL:
                            entry["label"] = payload.rstrip(b"\0").decode()
                        elif atype == IFA_LOCAL:
                            entry["local"] = socket.inet_ntoa(payload)
                        elif atype == IFA_CACHEINFO and len(payload) >= 16:
                            _, _, cstamp, tstamp = struct.unpack_from("IIII", payload)
                            entry["cstamp"], entry["tstamp"] = cstamp, tstamp
                        pos += (alen + 3) & ~3
                    if entry.get("label") == ifname:
                        found.append(entry)
                off += (length + 3) & ~3
        return found
    finally:
        s.close()


def cmd_addr_stamp(a):
    """Prints "EPOCH AGE" of the interface's IPv4 address by the kernel's
    stamp, or "none" when the kernel gives no stamp."""
    with open("/proc/uptime") as f:
        uptime = float(f.read().split()[0])
    now = time.time()
    for e in address_stamps(a.ifname):
        if "cstamp" in e:
            age = uptime - e["cstamp"] / 100.0
            print("%.2f %.2f %s" % (now - age, age, e.get("local", "?")))
            return 0
    print("none")
    return 1


def ipmon_events(path, ifname):
    """(epoch, kind) of ifname's events in an `ip -ts -o monitor` log, kind
    one of "addr", "noaddr", "up", "down", "gone"."""
    stamp = re.compile(r"^\[(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d+)\]\s*(.*)$")
    name = re.compile(r"^(Deleted )?\d+: %s[:\s]" % re.escape(ifname))
    out = []
    try:
        rows = open(path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return out
    for row in rows:
        m = stamp.match(row)
        if not m or not name.match(m.group(2)):
            continue
        body = m.group(2)
        t = dt.datetime.strptime(m.group(1), "%Y-%m-%dT%H:%M:%S.%f").timestamp()
        deleted = body.startswith("Deleted ")
        if " inet " in body:
            out.append((t, "noaddr" if deleted else "addr"))
        elif " inet6 " in body:
            continue
        elif deleted:
            out.append((t, "gone"))
        else:
            flags = re.search(r"<([^>]*)>", body)
            up = flags is not None and "UP" in flags.group(1).split(",")
            out.append((t, "up" if up else "down"))
    return out


def cmd_ipmon(a):
    """The moment ifname came up (it is UP and has its IPv4 address, by the
    later of the two reports); with "down", the first report after that of it
    losing either; with "created", the first report of the link at all."""
    ev = ipmon_events(a.log, a.ifname)
    addr = next((t for t, k in ev if k == "addr"), None)
    up = next((t for t, k in ev if k == "up"), None)
    if addr is None or up is None:
        return 1
    came = max(addr, up)
    if a.which == "up":
        print("%.6f" % came)
        return 0
    if a.which == "created":
        print("%.6f" % next(t for t, k in ev if k in ("up", "down")))
        return 0
    gone = next((t for t, k in ev if t >= came and k in ("noaddr", "down", "gone")), None)
    if gone is None:
        return 1
    print("%.6f" % gone)
    return 0


def cmd_fetch(a):
    """Fetches URL `count` times; prints the bytes of body received."""
    total = 0
    for _ in range(a.count):
        with urllib.request.urlopen(a.url, timeout=20) as r:
            total += len(r.read())
    print(total)


def price(cli, home, tariff, start, stop):
    r = subprocess.run([cli, "--home", home, "price", "--tariff", tariff, "--from", start,
                        "--to", stop, "--json"], capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr.strip()
    return json.loads(r.stdout)["sum"], ""


def cmd_figures(a):
    """Compares the link's invoice line with what the case measured; prints
    one FIGURES line, then one CHECK line per failed check; exit 1 on any."""
    failures = []
    lines = session_lines(a.invoices)
    mine = [l for l in lines if a.account in l["tail"]]
    fig = {"case": a.case, "lines": len(lines)}
    if len(lines) != 1 or len(mine) != 1:
        failures.append("expected exactly one session line, naming %s; found %d: %s"
                        % (a.account, len(lines), " || ".join(l["raw"] for l in lines)))
    line = mine[0] if mine else (lines[0] if lines else None)
    if line is not None:
        start = local_epoch(line["start"])
        stop = local_epoch(line["stop"])
        h, m, s = (int(x) for x in line["duration"].split(":"))
        fig["start"] = line["start"].replace(" ", "_")
        fig["duration"] = line["duration"]
        # A session starts three seconds after its connection comes up, on
        # every line; invoice times are whole seconds (a start rounded, a
        # stop cut), and the tolerance covers noticing the report late.
        d_up = start - a.up
        fig["start_vs_up"] = "%+.2fs" % d_up
        if not (-1.0 <= d_up - a.start_offset <= a.tolerance):
            failures.append("line starts %s, %+.2fs from the link's up moment (expected %+.0fs)"
                            % (line["start"], d_up, a.start_offset))
        if a.down:
            d_down = stop - a.down
            fig["stop_vs_down"] = "%+.2fs" % d_down
            if not (-1.0 - a.tolerance <= d_down <= a.tolerance):
                failures.append("line stops %s, %+.2fs from the link's down moment" % (line["stop"], d_down))
        if h * 3600 + m * 60 + s != int(round(stop - start)):
            failures.append("duration %s is not stop - start (%ds)" % (line["duration"], stop - start))
        fig["sum"] = line["sum"]
        p, err = price(a.cli, a.home, a.tariff, line["start"], line["stop"])
        if p is None:
            failures.append("zelvori-cli price failed: " + err)
            fig["price"] = "?"
        else:
            fig["price"] = "%.4f" % p
            same = lambda x: abs(float(line["sum"]) - round(x, 4)) <= 0.00005 + 1e-9
            if not same(p):
                failures.append("line's sum %s differs from the price %.6f of its own start and stop"
                                % (line["sum"], p))
    fig["bytes_zelvori"] = "%d/%d" % (a.zelvori_tx, a.zelvori_rx)
    fig["bytes_kernel"] = "%d/%d" % (a.kernel_tx, a.kernel_rx)
    for what, z, k in (("sent", a.zelvori_tx, a.kernel_tx), ("received", a.zelvori_rx, a.kernel_rx)):
        if k <= 0:
            failures.append("the kernel counted no bytes %s: no traffic went over the link" % what)
        elif abs(z - k) > a.byte_slack:
            failures.append("Zelvori stored %d bytes %s, the kernel counted %d" % (z, what, k))
    for extra in a.extra or []:
        key, _, value = extra.partition("=")
        fig[key] = value
    print("FIGURES " + " ".join("%s=%s" % (k, v) for k, v in fig.items()))
    for f in failures:
        print("CHECK FAILED: " + f)
    return 1 if failures else 0


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("lines")
    s.add_argument("folder")
    s.set_defaults(fn=cmd_lines)
    s = sub.add_parser("epoch")
    s.add_argument("text")
    s.set_defaults(fn=cmd_epoch)
    s = sub.add_parser("addr-stamp")
    s.add_argument("ifname")
    s.set_defaults(fn=cmd_addr_stamp)
    s = sub.add_parser("ipmon")
    s.add_argument("which", choices=("up", "down", "created"))
    s.add_argument("log")
    s.add_argument("ifname")
    s.set_defaults(fn=cmd_ipmon)
    s = sub.add_parser("fetch")
    s.add_argument("url")
    s.add_argument("count", type=int)
    s.set_defaults(fn=cmd_fetch)
    s = sub.add_parser("figures")
    for name in ("case", "invoices", "account", "cli", "home", "tariff"):
        s.add_argument("--" + name, required=True)
    s.add_argument("--up", type=float, required=True)
    s.add_argument("--down", type=float, default=0.0)
    s.add_argument("--tolerance", type=float, default=1.5)
    s.add_argument("--start-offset", type=float, default=3.0)
    for name in ("zelvori-tx", "zelvori-rx", "kernel-tx", "kernel-rx"):
        s.add_argument("--" + name, type=int, required=True)
    s.add_argument("--byte-slack", type=int, default=0)
    s.add_argument("--extra", action="append")
    s.set_defaults(fn=cmd_figures)
    a = p.parse_args()
    sys.exit(a.fn(a) or 0)


if __name__ == "__main__":
    main()
