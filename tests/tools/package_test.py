"""The Debian package: lintian finds nothing it does not explain, and what it
installs works from a temporary root: the programs, the manual pages, the
completion."""
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import targets  # noqa: E402

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
CLEAN_ENV = {"PATH": "/usr/bin:/bin", "LD_LIBRARY_PATH": "/nonexistent", "TZ": "UTC"}
PAGES = ["man1/rxpack.1.gz", "man1/tempus.1.gz", "man1/tempus-date.1.gz", "man7/tempus.7.gz"]
# The only tags a package may carry: the stubs and tokenizers for other
# targets are built for other machines (lintian takes i386 for amd64's own).
TABLE = targets.read(BUILD)
ARCHES = [arch for arch in TABLE if arch != "amd64"]
CROSS_STUBS = ["usr/libexec/tempus/" + kind + "-" + arch for arch in ARCHES if arch != "i386"
               for kind in ("rxlaunch", "rxtokenize")]
# Every program is linked static: lintian names a static-pie program a
# shared library without dependencies, and a plain static one as such.
STATIC_TAGS = ("shared-library-lacks-prerequisites", "statically-linked-binary")
PROGRAMS = ("usr/bin/rxpack", "usr/bin/tempus", "usr/bin/tempus-date")


def static_program(name):
    return name in PROGRAMS or name.startswith(("usr/libexec/tempus/rxlaunch",
                                                "usr/libexec/tempus/rxtokenize"))


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        out = os.path.join(cls._dir.name, "deb")
        made = run(["cpack", "-G", "DEB", "-B", out], cwd=BUILD)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        (cls.deb,) = glob.glob(os.path.join(out, "*.deb"))
        cls.root = os.path.join(cls._dir.name, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def path(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_lintian_reports_nothing_but_the_explained_override(self):
        result = run(["lintian", "--show-overrides", self.deb])
        tags = re.findall(r"^([EWO]): tempus: (\S+) (.*)$", result.stdout, re.M)
        # Which of the two static tags lintian gives a stub depends on how
        # each target of the release links (static-pie or plain static), so
        # one of those overrides may go unused (Debian 13's lintian says so).
        problems = [t for t in tags if t[0] != "O" and not (
            t[1] == "mismatched-override" and t[2].split()[0] in STATIC_TAGS)]
        self.assertEqual(problems, [], result.stdout)
        overridden = {(tag, re.search(r"\[(.*)\]$", rest).group(1)) for kind, tag, rest in tags
                      if kind == "O"}
        stubs = {("binary-from-other-architecture", name) for name in CROSS_STUBS
                 if os.path.exists(os.path.join(self.root, name))}
        self.assertLessEqual(stubs, overridden, result.stdout)
        for tag, name in overridden - stubs:
            self.assertTrue(tag in STATIC_TAGS and static_program(name), (tag, name))
        if stubs:
            self.assertIn("N: rxlaunch-ARCH are launcher stubs", result.stdout)

    def test_depends_on_nothing(self):
        # Static programs: no C library version to ask for.
        fields = run(["dpkg-deb", "-f", self.deb]).stdout
        self.assertNotIn("Depends:", fields)
        # Its version names the interpreter the stubs were built with.
        self.assertRegex(fields, r"\nVersion: \d+\.\d+\.\d+\+regina\d+\.\d+(\.\d+)?\n")

    def test_each_manual_page_renders(self):
        for page in PAGES:
            with self.subTest(page):
                env = dict(CLEAN_ENV, MANWIDTH="80", LC_ALL="C.UTF-8")
                shown = run(["man", "--warnings", "-E", "UTF-8", "-l", self.path("share/man", page)],
                            env=env)
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                name = os.path.basename(page)[:-len(".1.gz")]
                self.assertRegex(shown.stdout, r"^%s\(\d\)" % re.escape(name.upper()))
                for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"):
                    self.assertRegex(shown.stdout, r"\n%s\n" % heading)

    def test_holds_the_installed_tree(self):
        for name in ("bin/tempus", "bin/rxpack", "bin/tempus-date",
                     "libexec/tempus/rxlaunch"):
            with self.subTest(name):
                self.assertTrue(os.access(self.path(name), os.X_OK))
        self.assertTrue(os.path.isfile(self.path("share/tempus/tempus.rex")))
        self.assertEqual(os.readlink(self.path("share/tempus/TEMPUS.rex")), "tempus.rex")

    def test_carries_the_stub_of_each_target_built(self):
        built = [arch for arch in ARCHES
                 if os.path.exists(os.path.join(BUILD, "stubs", "rxlaunch-" + arch))]
        listed = run([self.path("bin/rxpack"), "--list-targets"], env=CLEAN_ENV, check=True)
        self.assertEqual([line.split()[0] for line in listed.stdout.splitlines()],
                         ["amd64"] + built)
        program = os.path.join(self._dir.name, "target.rex")
        with open(program, "w") as f:
            f.write("say 'hi'\n")
        for arch in built:
            with self.subTest(arch):
                out = os.path.join(self._dir.name, "hi-" + arch)
                run([self.path("bin/rxpack"), "--target", arch, program, "-o", out],
                    env=CLEAN_ENV, check=True)
                self.assertTrue(targets.built_for(out, TABLE[arch]), targets.elf_identity(out))

    def test_binaries_are_stripped_and_packed_files_run(self):
        stubs = [os.path.relpath(name, self.path()) for name in
                 glob.glob(self.path("libexec/tempus/rxlaunch-*"))]
        for name in ["bin/rxpack", "libexec/tempus/rxlaunch"] + stubs:
            with self.subTest(name):
                sections = run(["readelf", "-S", "-W", self.path(name)]).stdout
                self.assertNotIn(".symtab", sections)
        date = run([self.path("bin/tempus-date"), "W", "06/01/1988"], env=CLEAN_ENV)
        self.assertEqual(date.stdout, "Wednesday\n")
        program = os.path.join(self._dir.name, "hi.rex")
        with open(program, "w") as f:
            f.write("say 'hi'\n")
        out = os.path.join(self._dir.name, "hi")
        run([self.path("bin/rxpack"), program, "-o", out], env=CLEAN_ENV, check=True)
        self.assertEqual(run([out], env=CLEAN_ENV).stdout, "hi\n")

    def test_copyright_file_names_every_part(self):
        with open(self.path("share/doc/tempus/copyright")) as f:
            text = f.read()
        self.assertTrue(text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        for license_ in ("Expat", "LGPL-2+", "LGPL-2.1+"):
            self.assertIn("\nLicense: %s\n" % license_, text)
        for holder in ("The Tempus developers", "Mark Hessling", "Free Software Foundation"):
            self.assertIn(holder, text)

    def complete(self, *words):
        """What bash completion offers for the words typed, the last one
        being completed, in a directory holding two files."""
        work = os.path.join(self._dir.name, "complete")
        os.makedirs(work, exist_ok=True)
        for name in ("prog.rex", "with space.rex"):
            open(os.path.join(work, name), "w").close()
        directory = self.path("share/bash-completion/completions")
        script = ('. "$1/rxpack"; . "$1/tempus-date"; shift\n'
                  'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))\n'
                  'f=$(complete -p "$1" | sed "s/.*-F \\([^ ]*\\) .*/\\1/"); $f\n'
                  'printf "%s\\n" "${COMPREPLY[@]}"\n')
        done = run(["bash", "-c", script, "bash", directory, *words], cwd=work, check=True)
        return sorted(line for line in done.stdout.split("\n") if line)

    def test_completion(self):
        names = list(TABLE)
        cases = [
            (["rxpack", "--in"], ["--info"]),
            (["rxpack", "--la"], ["--launcher"]),
            (["rxpack", "--l"], ["--launcher", "--list-targets"]),
            (["rxpack", "--target", ""], names),
            (["rxpack", "--target", "a"], [t for t in names if t.startswith("a")]),
            (["rxpack", "--target", "="], names),                            # --target=
            (["rxpack", "--target", "=", "p"], ["ppc64el"]),                 # --target=p
            (["rxpack", "prog.rex", "--output", "=", "w"], ["with space.rex"]),
            (["rxpack", "pr"], ["prog.rex"]),
            (["rxpack", "prog.rex", "-o", "w"], ["with space.rex"]),
            (["tempus-date", ""], sorted("BCDEGIJLMNOPQSTUVWY") + ["--help", "--version", "-h"]),
            (["tempus-date", "w"], ["W"]),
            (["tempus-date", "W", ""], []),
        ]
        for words, offered in cases:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), sorted(offered))


if __name__ == "__main__":
    unittest.main()
