"""cmake/link_warnings.sh, which every link runs through: it drops only the
static C library's known warnings about the name lookups (and the "in
function" line before each), passes on everything else, keeps the link's
status, and with --werror fails a link that printed any other warning and
removes what it wrote."""
import os
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "cmake", "link_warnings.sh")
LD = "/usr/bin/ld"
KNOWN = ("(.text+0x2fb4): warning: Using '%s' in statically linked applications requires at "
         "runtime the shared libraries from the glibc version used for linking")
IN_FUNCTION = LD + ": /x/libregina.a(files.o): in function `getstatus':"
OTHER = LD + ": warning: /x/y.o: missing .note.GNU-stack section implies executable stack"
NOTE = LD + ": /x/libregina.a(files.o): note: the message above does not take linker garbage collection into account"


class LinkWarningsTest(unittest.TestCase):
    def link(self, said, status=0, werror=False):
        """Runs a fake link that prints |said| and ends with |status|,
        writing its -o file; gives (status, what was passed on, whether the
        output is still there)."""
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "prog")
            script = 'printf "%s" "$1" >&2; : > "$3"; exit ' + str(status)
            argv = ["sh", SCRIPT] + (["--werror"] if werror else []) + \
                   ["sh", "-c", script, "link", "".join(l + "\n" for l in said), "-o", out]
            done = subprocess.run(argv, capture_output=True, text=True)
            return done.returncode, done.stderr, os.path.exists(out)

    def test_drops_the_known_warnings_only(self):
        known = [IN_FUNCTION, KNOWN % "getgrgid", KNOWN % "getpwuid", LD + ": " + KNOWN % "getaddrinfo"]
        cases = [
            (known, ""),
            (known + [NOTE, KNOWN % "getpwnam", NOTE], ""),  # binutils 2.44
            ([OTHER, NOTE], OTHER + "\n" + NOTE + "\n"),
            (known + [OTHER], OTHER + "\n"),
            ([IN_FUNCTION, "undefined reference to `crypt'"],
             IN_FUNCTION + "\nundefined reference to `crypt'\n"),
            ([IN_FUNCTION, KNOWN % "dlopen"], IN_FUNCTION + "\n" + KNOWN % "dlopen" + "\n"),
            ([KNOWN % "getpwuid" + " and more"], KNOWN % "getpwuid" + " and more\n"),
        ]
        for said, passed_on in cases:
            with self.subTest(said=said):
                self.assertEqual(self.link(said), (0, passed_on, True))

    def test_werror_fails_on_another_warning_and_keeps_a_failed_links_status(self):
        self.assertEqual(self.link([IN_FUNCTION, KNOWN % "getpwnam"], werror=True), (0, "", True))
        status, said, kept = self.link([OTHER], werror=True)
        self.assertEqual((status, kept), (1, False))
        self.assertIn(OTHER, said)
        self.assertIn("a linker warning other than the known ones", said)
        self.assertEqual(self.link(["collect2: error: ld returned 1 exit status"], status=1,
                                   werror=True)[0], 1)


if __name__ == "__main__":
    unittest.main()
