"""The configure step's check of the interpreter build: with the values of
interp/internals.h it passes; with any one of them changed, the configure
stops and says which value differs and where the interpreter has it."""
import os
import subprocess
import tempfile
import unittest

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe")


def configure(defines):
    with tempfile.TemporaryDirectory() as build:
        return subprocess.run(["cmake", "-S", PROBE, "-B", build,
                               "-DTEMPUS_INTERP_DEFINES=" + ";".join(defines)],
                              capture_output=True, text=True, timeout=120)


class CheckLayoutTest(unittest.TestCase):
    def test_the_verified_values_pass(self):
        ran = configure([])
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertIn("Interpreter layout: as interp/internals.h has it", ran.stdout)

    def test_a_wrong_value_stops_the_configure_saying_what_differs(self):
        cases = [
            ("TEMPUS_SYSTEM_INFO_AT=0x168",
             "the running program's name is not first in the state at __regina_tsd+0x168 "
             "(found at __regina_tsd+0x160)"),
            ("TEMPUS_LEVEL_AT=0x160",
             "the current environment is not at +0x40 in the level at __regina_tsd+0x160 "
             "(level found at __regina_tsd+0x168)"),
            ("TEMPUS_ENVIRONMENT_AT=0x48", "the current environment is not at +0x48"),
            ("TEMPUS_CLAUSE_AT=0x178", "the clause being run is not at __regina_tsd+0x178"),
        ]
        for define, said in cases:
            with self.subTest(define):
                ran = configure([define])
                self.assertNotEqual(ran.returncode, 0)
                text = " ".join(ran.stderr.split())  # CMake wraps its messages
                self.assertIn("is not the interpreter build that interp/internals.h was "
                              "verified against", text)
                self.assertIn(said, text)


if __name__ == "__main__":
    unittest.main()
