"""Packing is reproducible: the same program and stub give the same bytes
whatever the packing process's address layout, current directory, the
program's path, the environment's size and variables, the locale, umask and
time; checked with Debian's reprotest where it is installed, and with a
runner of this file's own that varies the same things further."""
import os
import shutil
import subprocess
import tempfile
import unittest

from packing import BUILD, DRIVER_OPTIONS, RXLAUNCH, RXPACK

HERE = os.path.dirname(os.path.abspath(__file__))
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
DRIVER = os.path.abspath(os.path.join(BUILD, "tempus.rex"))  # the driver with the package

# Programs with the constructs that put heap addresses, NUL bytes or no
# clause into the tokenizer's hands, one with a module that holds template
# lists; the driver is packed as build/tempus.
PROGRAMS = {
    "template_lists": os.path.join(HERE, "fixtures/template_lists.rex"),
    "nul_in_comments": os.path.join(HERE, "fixtures/nul_in_comments.rex"),
    "no_clauses": os.path.join(HERE, "fixtures/no_clauses.rex"),
    "uses_pairs": os.path.join(HERE, "fixtures/uses_pairs.rex"),
    "tempus": DRIVER,
}
MODULES = {"uses_pairs": [os.path.join(HERE, "fixtures/PAIRS.rex")]}


def base_env():
    # A sanitized build's options pass through: they change no output.
    env = {k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")}
    env["PATH"] = os.environ.get("PATH", "/usr/bin:/bin")
    return env


# Each way of packing varies several things at once against the first.
# name: (environment additions, umask, command prefix, program path form)
WAYS = {
    "plain": ({}, 0o022, [], "relative"),
    "elsewhere": ({"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8", "TZ": "Pacific/Kiritimati",
                   "HOME": "/nonexistent"}, 0o077, [], "absolute"),
    "no ASLR, big environment": ({"LC_ALL": "de_DE.UTF-8", "TZ": "Asia/Kathmandu",
                                  "BIG": "x" * 120000, "REGINA_MACROS": "/tmp",
                                  **{f"MANY{i}": "y" * 100 for i in range(1000)}},
                                 0o000, ["setarch", "-R"], "dotted"),
    "legacy layout, heap moved": ({"GLIBC_TUNABLES": "glibc.malloc.mmap_threshold=4096:"
                                                     "glibc.malloc.top_pad=3000000",
                                   "MALLOC_PERTURB_": "165", "LANG": "fr_FR.ISO-8859-1"},
                                  0o002, ["setarch", "-L", "-R"], "absolute"),
    "another time": ({"LD_PRELOAD": FAKETIME, "FAKETIME": "@1999-12-31 23:59:58",
                      "TZ": "America/St_Johns"}, 0o027, [], "relative"),
}


class ReproducibleTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def pack_all(self, way):
        """Packs every program the way |way| says, in its own directories;
        returns {name: bytes}."""
        env_add, mask, prefix, path_form = WAYS[way]
        if "LD_PRELOAD" in env_add and not os.path.exists(FAKETIME):
            self.skipTest("needs faketime")
        if prefix and not shutil.which(prefix[0]):
            self.skipTest("needs " + prefix[0])
        top = os.path.join(self.dir, way.replace(" ", "_").replace(",", ""))
        cwd, sources, stubs = (os.path.join(top, d) for d in ("cwd", "sources/deeper", "stub"))
        for d in (cwd, sources, stubs):
            os.makedirs(d)
        stub = shutil.copy(RXLAUNCH, stubs)
        env = base_env()
        env.update(env_add)
        results = {}
        for name, path in PROGRAMS.items():
            program = shutil.copy(path, os.path.join(sources, name + ".rex"))
            given = {"relative": os.path.relpath(program, cwd), "absolute": program,
                     "dotted": os.path.join(sources, "..", "deeper", ".", name + ".rex")}[path_form]
            modules = [shutil.copy(m, sources) for m in MODULES.get(name, [])]
            out = os.path.join(top, name)
            made = subprocess.run(prefix + [RXPACK, "--launcher", stub,
                                            *DRIVER_OPTIONS.get(name, []),
                                            "-o", out, given, *modules],
                                  cwd=cwd, env=env, capture_output=True, timeout=120,
                                  preexec_fn=lambda: os.umask(mask))
            self.assertEqual(made.returncode, 0, (way, name, made.stderr))
            with open(out, "rb") as f:
                results[name] = f.read()
        return results

    def test_packing_many_ways_gives_the_same_bytes(self):
        first = self.pack_all("plain")
        with open(os.path.join(BUILD, "tempus"), "rb") as f:
            self.assertEqual(first["tempus"], f.read(), "build/tempus")
        for way in list(WAYS)[1:]:
            with self.subTest(way):
                again = self.pack_all(way)
                for name in PROGRAMS:
                    self.assertEqual(again[name], first[name], name)

    @unittest.skipUnless(shutil.which("reprotest"), "needs reprotest")
    def test_reprotest(self):
        # Every variation reprotest has but two that need more than a root
        # shell: file ordering (disorderfs, a FUSE file system) and user and
        # group (a second user set up for it).
        tree = os.path.join(self.dir, "tree")
        os.mkdir(tree)
        shutil.copy(RXPACK, tree)
        shutil.copy(RXLAUNCH, tree)
        for name, path in PROGRAMS.items():
            shutil.copy(path, os.path.join(tree, name + ".rex"))
            for m in MODULES.get(name, []):
                shutil.copy(m, tree)
        build = ("mkdir -p out && for p in " + " ".join(PROGRAMS) + "; do "
                 './rxpack --launcher ./rxlaunch -o out/$p "$PWD/$p.rex" '
                 '$(test $p = uses_pairs && echo "$PWD/PAIRS.rex") || exit 1; done')
        variations = "+all,-fileordering,-user_group"
        # Host and domain names are varied in a user namespace of their own,
        # which the kernel refuses to a process in a chroot (as in the CI's
        # Debian 13 root).
        if subprocess.run(["unshare", "-r", "--uts", "true"], capture_output=True).returncode:
            variations += ",-domain_host"
        result = subprocess.run(
            ["reprotest", "--variations=" + variations,
             "--store-dir", os.path.join(self.dir, "store"), "--build-command", build,
             ".", "out/*"],
            cwd=tree, capture_output=True, timeout=300, stdin=subprocess.DEVNULL)
        log = (result.stdout + result.stderr).decode(errors="replace")
        # The build's own complaints come long before the end of the log.
        said = "\n".join(line for line in log.splitlines() if line.startswith(("rxpack:", "faketime")))
        self.assertEqual(result.returncode, 0, said + "\n...\n" + log[-1500:])
        self.assertIn("Reproduction successful", log)
        for name in PROGRAMS:
            self.assertIn("out/" + name, log)


if __name__ == "__main__":
    unittest.main()
