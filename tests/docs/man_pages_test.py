#!/usr/bin/env python3
"""Each program's manual page names every option its own usage text names, so
the page cannot fall behind the program; and the built manual is a PDF with
text in it, beside the programs where "?" looks for it.
Usage: man_pages_test.py HOME MANDIR"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"--[a-z][a-z-]*")


def usage_texts(home):
    """(page, text) for every usage text a program prints."""
    def run(*argv):
        # The billing demo makes its window system before it reads its options.
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        r = subprocess.run([os.path.join(home, argv[0]), *argv[1:]], capture_output=True,
                           text=True, timeout=30, env=env)
        return r.stdout + r.stderr

    texts = []
    cli = run("zelvori-cli", "--help")
    texts.append(("zelvori-cli", cli))
    for command in ("settings", "tariff", "price", "invoice", "programs", "line"):
        texts.append(("zelvori-cli", run("zelvori-cli", command, "--help")))
    texts.append(("linesim", run("linesim", "--help")))
    for command in ("accounts", "add", "dial", "drop", "status", "serve"):
        texts.append(("linesim", run("linesim", command, "--help")))
    if os.path.exists(os.path.join(home, "Tempryn")):
        texts.append(("Tempryn", run("Tempryn", "--help")))
        # Kestrany has no help: an unknown option makes it print its usage.
        texts.append(("Kestrany", run("Kestrany", "--no-such-option")))
        texts.append(("zelvori-billing-demo", run("zelvori-billing-demo", "--no-such-option")))
    return texts


def main():
    home, mandir = sys.argv[1], sys.argv[2]
    faults = []
    named = {}
    for page, text in usage_texts(home):
        if not text.strip():
            faults.append(f"{page}: a usage text is empty")
        named.setdefault(page, set()).update(OPTION.findall(text))
    for page, options in named.items():
        # A program that did not run names nothing, and would pass.
        if not options:
            faults.append(f"{page}: its usage texts name no option at all")
        with open(os.path.join(mandir, page + ".1"), encoding="utf-8") as f:
            source = f.read().replace("\\-", "-")
        for option in sorted(options - {"--no-such-option"}):
            if not re.search(re.escape(option) + r"(?![a-z-])", source):
                faults.append(f"{page}.1 does not name {option}")
    pdf = os.path.join(home, "citeste.pdf")
    if not os.path.isfile(pdf):
        faults.append(f"no manual at {pdf}")
    else:
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
        for words in ("Manual de utilizare", "citeste.pdf", "zelvori-cli", "Licenta"):
            if words not in text:
                faults.append(f"citeste.pdf lacks '{words}'")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
