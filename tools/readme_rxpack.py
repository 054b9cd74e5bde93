#!/usr/bin/env python3
"""The README's copy of rxpack(1): the page man/rxpack.1, rendered as plain
text by groff, between the ``` lines under "## rxpack".

  tools/readme_rxpack.py            rewrites that block of README.md
  tools/readme_rxpack.py --check    exits 1, showing the difference, when it
                                    is not the page's rendering
"""
import difflib
import os
import re
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(SOURCE, "man", "rxpack.1")
README = os.path.join(SOURCE, "README.md")
BLOCK = re.compile(r"(^## rxpack\n\n```\n)(.*?)(^```\n)", re.M | re.S)


def render():
    """The page as groff sets it for a terminal, in ASCII: 76 columns, left
    aligned, one blank between sentences, no hyphenation, a 4-column indent,
    without the page's header and footer lines. (-dAD=l: groff 1.23's man
    macros, Debian 13's, set the adjustment again at .TH, after the .ad l.)"""
    with open(PAGE) as f:
        page = ".ad l\n.nh\n.ss 12 0\n" + f.read()
    text = subprocess.run(
        ["groff", "-man", "-Tascii", "-rLL=76n", "-rcR=1", "-rHY=0", "-rIN=4n", "-dAD=l",
         "-P-c", "-P-b", "-P-u"],
        input=page, capture_output=True, text=True, check=True,
        env={**os.environ, "LC_ALL": "C"}).stdout
    lines = [line.rstrip() for line in text.expandtabs().split("\n")]
    lines = lines[1:]                      # the header: RXPACK(1) ... RXPACK(1)
    while lines and not lines[-1]:
        lines.pop()
    lines = lines[:-1]                     # the footer: Tempus VERSION  DATE  RXPACK(1)
    while lines and not lines[0]:
        lines.pop(0)
    while lines and not lines[-1]:
        lines.pop()
    return "".join(line + "\n" for line in lines)


def main():
    with open(README) as f:
        readme = f.read()
    found = BLOCK.search(readme)
    if not found:
        sys.exit("README.md has no ``` block under \"## rxpack\"")
    rendered = render()
    if sys.argv[1:] == ["--check"]:
        if found.group(2) == rendered:
            return 0
        sys.stdout.writelines(difflib.unified_diff(
            found.group(2).splitlines(True), rendered.splitlines(True),
            "README.md", "man/rxpack.1"))
        print("README.md's rxpack block is not man/rxpack.1: run tools/readme_rxpack.py",
              file=sys.stderr)
        return 1
    if sys.argv[1:]:
        sys.exit(__doc__)
    with open(README, "w") as f:
        f.write(readme[:found.start(2)] + rendered + readme[found.end(2):])
    return 0


if __name__ == "__main__":
    sys.exit(main())
