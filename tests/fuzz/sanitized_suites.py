"""The launcher's end-to-end suites (tests/launcher/*_test.py) against a
build made with AddressSanitizer and UBSan, less the tests that cannot run
on such a build. The build is $TEMPUS_BUILD, as for the suites themselves."""
import os
import sys
import unittest

LAUNCHER_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher")

# Test method name: why it cannot run against a sanitized build.
CANNOT_RUN = {
    "test_packed_bytes_are_all_written_by_someone":
        "runs rxpack under valgrind, which cannot run a program built with "
        "AddressSanitizer; the plain build runs it",
    "test_a_file_too_large_to_hold_is_a_message":
        "limits the address space, which AddressSanitizer's shadow memory needs; "
        "the plain build runs it",
    "test_arguments_too_large_to_hold_are_a_message":
        "limits the address space, which AddressSanitizer's shadow memory needs; "
        "the plain build runs it",
    "test_a_change_while_it_runs_leaves_the_checked_program_running":
        "runs the sanitized launcher under qemu-user too, where AddressSanitizer's "
        "shadow memory takes minutes for each start; the plain build runs it",
    "test_a_change_while_it_starts_gives_the_program_or_error_3":
        "runs the sanitized launcher under qemu-user too, where AddressSanitizer's "
        "shadow memory takes minutes for each start; the plain build runs it",
    "test_address_system_is_the_interpreters":
        "the interpreter's own ADDRESS SYSTEM ... WITH copies between overlapping "
        "buffers (drop_crop in its posix_do_command), which AddressSanitizer "
        "reports; the plain build runs it",
}


def tests_of(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from tests_of(test)
        else:
            yield test


def main():
    sys.path.insert(0, LAUNCHER_TESTS)
    found = unittest.defaultTestLoader.discover(LAUNCHER_TESTS, pattern="*_test.py")
    kept = unittest.TestSuite()
    for test in tests_of(found):
        reason = CANNOT_RUN.get(getattr(test, "_testMethodName", ""))
        if reason:
            print(f"left out {test.id()}: {reason}")
        else:
            kept.addTest(test)
    result = unittest.TextTestRunner(verbosity=1).run(kept)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
