"""Shared fixtures for tests that pack REXX programs and run them."""
import os
import re
import struct
import subprocess

BUILD = os.environ.get("TEMPUS_BUILD", os.path.join(os.path.dirname(__file__), "../../build"))
RXPACK = os.path.abspath(os.path.join(BUILD, "rxpack"))
RXLAUNCH = os.path.abspath(os.path.join(BUILD, "rxlaunch"))

# The modules that modules/mainprog.rex calls, in the order they are packed.
MAINPROG_MODULES = ["TWICE.rex", "QUAD.rex", "FACT.rex", "COUNTER.rex", "LEAVE.rex", "NOVAL.rex",
                    "CALLBACK.rex", "HELP.rex"]

# The options the driver build/tempus is packed with (script/CMakeLists.txt:
# its @CLS and @Pause go to CMD), by the name of its program.
DRIVER_OPTIONS = {"tempus": ["--address", "CMD"]}

ERROR_2 = b"Error 2:  Cannot load REXX information\n"
ERROR_3 = b"Error 3:  Cannot access REXX binary image\n"
ERROR_4 = b"Error 4:  Cannot load exe, place exe in path\n"


def pack(source, directory, name="prog", options=()):
    """Packs REXX |source| into |directory|/|name| (with rxpack's
    |options|); returns its path."""
    program = os.path.join(directory, name + ".rex")
    with open(program, "w") as f:
        f.write(source)
    output = os.path.join(directory, name)
    subprocess.run([RXPACK, "--launcher", RXLAUNCH, *options, "-o", output, program], check=True)
    return output


def fields(data):
    """(H, O, L) of a packed file's bytes."""
    (h,) = struct.unpack_from("<I", data, 60)
    o, l = struct.unpack_from("<II", data, h + 152)
    return h, o, l


def interpreter():
    """The release of the interpreter that this build links ("3.6", "3.9.5"),
    as rxpack --version names it: where its behaviour changed, a test expects
    that release's."""
    said = subprocess.run([RXPACK, "--version"], capture_output=True, text=True).stdout
    return re.search(r"REXX-Regina_([0-9.]+)", said).group(1)


def run(argv, timeout=20, **kwargs):
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.run(argv, capture_output=True, timeout=timeout, **kwargs)

