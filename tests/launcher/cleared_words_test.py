"""The heap addresses that rxpack clears in an image are never read: every
REXX program of the project, packed with those words cleared, kept as the
tokenizer wrote them, and filled with 0xDEADBEEFDEADBEEF, runs the same.
The RexxUtil programs, which print what differs from run to run, run
through their own differential runner, which compares them with regina
after its normalising."""
import functools
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from packing import BUILD, MAINPROG_MODULES, RXLAUNCH, RXPACK, run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import fixed_clock  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "../.."))
KEEP = os.path.abspath(os.path.join(BUILD, "rxpack_keep_addresses"))
CLOCK = "2026-12-22 12:00:00"
PACKAGE = "script/tempus.rex"

# The evaluator's case file: W, I and P of three dates ("." omits, "=" hex).
CASES = "".join(f"={o.encode().hex()} ={d.encode().hex()} {n}\n"
                for o, n in (("W", "."), ("I", "=" + b"10".hex()), ("P", "."))
                for d in ("06/01/1988", "02/29/2000", "12/31/1999"))

MODULES = "tests/launcher/modules/"
MODULE_FILES = [MODULES + m for m in MAINPROG_MODULES]
REXXUTIL = ["tests/rexxutil/programs/*.rex", "tests/rexxutil/own/*.rex"]

# name, files joined into the program, argument lists, standard input,
# then optionally modules and rxpack options.
PROGRAMS = [
    ("driver", ["script/testfunctions.rex", PACKAGE], [[]], ""),
    ("package alone", [PACKAGE], [[]], ""),
    ("date tool", ["script/tempus-date.rex", PACKAGE],
     [["I", "06/01/88", "10"], ["W", "02/29/2000"], ["--help"], ["X"], []], ""),
    ("cases", ["tests/script/cases.rex", PACKAGE], [[], ["today"]], ""),
    ("evaluate", ["tests/script/evaluate.rex", PACKAGE], [["cases.txt"]], ""),
    ("user program", ["tests/script/user_program.rex", PACKAGE], [[]], ""),
    ("calls bench", ["bench/calls.rex", PACKAGE], [["TEMPUS", "W", "40"], ["DATE", "I", "40"]],
     ""),
    ("sweep bench", ["bench/sweep.rex", PACKAGE], [["700000", "700250"]], ""),
    ("template lists", ["tests/launcher/fixtures/template_lists.rex"],
     [["A b", "C d"], [], ["x,y"]], "one\ntwo\n"),
    ("NUL bytes", ["tests/launcher/fixtures/nul_in_comments.rex"], [["p q"]], ""),
    ("no clauses", ["tests/launcher/fixtures/no_clauses.rex"], [[]], ""),
    ("modules", [MODULES + "mainprog.rex"], [[]], "", MODULE_FILES, []),
    ("usage", [MODULES + "usage.rex"], [[], ["world"]], ""),
    ("count", [MODULES + "count.rex"], [[]], ""),
    ("failing", [MODULES + "failing.rex"], [[]], "", [MODULES + "TWICE.rex"], ["--with-source"]),
    ("broken module", [MODULES + "BROKEN.rex"], [], ""),
    ("template list in a module", ["tests/launcher/fixtures/uses_pairs.rex"], [["x y"]], "",
     ["tests/launcher/fixtures/PAIRS.rex"], []),
    ("cross arguments", ["tests/cross/programs/arguments.rex"], [["one two", "three"], []], ""),
]

# How rxpack_keep_addresses leaves the words; None: rxpack itself.
VARIANTS = {"cleared": None, "kept": "keep", "filled": "DEADBEEFDEADBEEF"}


class ClearedWordsTest(unittest.TestCase):
    def test_programs_run_the_same_with_the_words_cleared_kept_or_filled(self):
        # A program that the table does not name runs with no argument.
        listed = {f for entry in PROGRAMS for f in entry[1] + (entry[4] if len(entry) > 4 else [])}
        for pattern in REXXUTIL:
            listed.update(os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, pattern)))
        found = set()
        for pattern in ("script/*.rex", "tests/**/*.rex", "bench/*.rex"):
            found.update(os.path.relpath(p, ROOT)
                         for p in glob.glob(os.path.join(ROOT, pattern), recursive=True))
        self.check(PROGRAMS + [(path, [path], [[]], "") for path in sorted(found - listed)])

    def check(self, programs):
        cleared_any = []
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TZ": "UTC", "LANG": "C",
               "FAKETIME": CLOCK}
        env.update((k, v) for k, v in os.environ.items() if k.endswith("SAN_OPTIONS"))
        # The clock stands still for the programs and the commands they run.
        clocked = functools.partial(fixed_clock.run, CLOCK) if fixed_clock.WRAPPER else None
        with tempfile.TemporaryDirectory() as work:
            for name, files, arg_lists, stdin, *more in programs:
                modules, options = more if more else ([], [])
                slug = name.replace(" ", "_").replace("/", "_")
                with self.subTest(name):
                    source = os.path.join(work, slug + ".rex")
                    with open(source, "wb") as out:
                        for f in files:
                            with open(os.path.join(ROOT, f), "rb") as part:
                                out.write(part.read())
                    images, packing = {}, {}
                    for variant, words in VARIANTS.items():
                        directory = os.path.join(work, slug + "-" + variant)
                        os.mkdir(directory)
                        with open(os.path.join(directory, "cases.txt"), "w") as f:
                            f.write(CASES)
                        packed = os.path.join(directory, "prog")
                        made = run([KEEP if words else RXPACK, "--launcher", RXLAUNCH, *options,
                                    "-o", packed, source, *(os.path.join(ROOT, m) for m in modules)],
                                   env=dict(os.environ, TEMPUS_ADDRESS_WORDS=words or ""))
                        packing[variant] = (made.returncode, made.stderr)
                        if made.returncode == 0:
                            with open(packed, "rb") as f:
                                images[variant] = f.read()
                    self.assertEqual(packing["kept"], packing["cleared"])
                    self.assertEqual(packing["filled"], packing["cleared"])
                    if not images:
                        continue
                    if images["cleared"] != images["kept"]:
                        cleared_any.append(name)
                        self.assertNotEqual(images["filled"], images["kept"])
                    for args in arg_lists:
                        results = {}
                        for variant in VARIANTS:
                            directory = os.path.join(work, slug + "-" + variant)
                            if clocked:
                                ran = clocked(["./prog", *args], cwd=directory, env=env,
                                              input=stdin.encode(), capture_output=True,
                                              timeout=60)
                            else:
                                ran = run(["./prog", *args], cwd=directory, env=env,
                                          input=stdin.encode(), stdin=None, timeout=60)
                            # A message names the program's file, in its variant's directory.
                            own = os.path.realpath(directory).encode()
                            results[variant] = (ran.stdout.replace(own, b"DIR"),
                                                ran.stderr.replace(own, b"DIR"), ran.returncode)
                        self.assertEqual(results["kept"], results["cleared"], args)
                        self.assertEqual(results["filled"], results["cleared"], args)
        # The comparison means something only where words were cleared.
        for name in ("driver", "date tool", "template lists", "NUL bytes",
                     "template list in a module"):
            self.assertIn(name, cleared_any)

    @unittest.skipUnless(shutil.which("regina"), "needs regina")
    def test_rexxutil_programs_agree_with_regina_with_the_words_kept_or_filled(self):
        differ = os.path.join(ROOT, "tests/rexxutil/differ.py")
        with tempfile.TemporaryDirectory() as work:
            # differ.py packs with BUILD/rxpack: here the test-only packer.
            shadow = os.path.join(work, "build")
            os.mkdir(shadow)
            os.symlink(KEEP, os.path.join(shadow, "rxpack"))
            for variant in ("kept", "filled"):
                env = dict(os.environ, TEMPUS_ADDRESS_WORDS=VARIANTS[variant])
                for pattern in REXXUTIL:
                    for program in sorted(glob.glob(os.path.join(ROOT, pattern))):
                        with self.subTest(variant=variant, program=os.path.relpath(program, ROOT)):
                            if "/own/" in program:
                                how = ["--expected", program[:-len(".rex")] + ".out"]
                            else:
                                how = [shutil.which("regina")]
                            result = subprocess.run(
                                [sys.executable, "-B", differ, *how, shadow, program,
                                 os.path.join(work, variant, os.path.basename(program))],
                                capture_output=True, env=env, timeout=120,
                                stdin=subprocess.DEVNULL)
                            self.assertEqual(result.returncode, 0,
                                             (result.stdout + result.stderr).decode()[-3000:])


if __name__ == "__main__":
    unittest.main()
