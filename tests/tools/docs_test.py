"""The manual pages, the --help texts, the README and the completion tell
the same options, and the pages carry the version of the build."""
import os
import re
import subprocess
import unittest

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OPTION = re.compile(r"(?<![\w-])--?[a-zA-Z][a-z0-9-]*")


def read(*parts):
    with open(os.path.join(SOURCE, *parts)) as f:
        return f.read()


def help_text(program):
    return subprocess.run([os.path.join(BUILD, program), "--help"], capture_output=True,
                          text=True, check=True).stdout


def page_entries(page):
    """The tag line of each .TP entry in the OPTIONS section, as text."""
    section = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", read("man", page), re.M | re.S).group(1)
    tags = re.findall(r"^\.TP\n(.*)$", section, re.M)
    return [re.sub(r"\\f[BIRP]", "", tag).replace("\\-", "-") for tag in tags]


def page_options(page):
    return {option for tag in page_entries(page) for option in OPTION.findall(tag)}


class DocsTest(unittest.TestCase):
    def test_rxpack_options_agree(self):
        documented = page_options("rxpack.1")
        in_help = set(OPTION.findall(help_text("rxpack")))
        self.assertLessEqual(in_help, documented, "in --help but not in rxpack(1)")
        readme = re.search(r"^## rxpack\n(.*?)^## ", read("README.md"), re.M | re.S).group(1)
        self.assertLessEqual(documented, set(OPTION.findall(readme)),
                             "in rxpack(1) but not in the README")
        completion = re.search(r'local options="(.*)"', read("completion", "rxpack.in")).group(1)
        self.assertEqual(set(completion.split()), documented, "completion against rxpack(1)")

    def test_readme_holds_the_rxpack_page_as_rendered(self):
        check = subprocess.run([os.path.join(SOURCE, "tools", "readme_rxpack.py"), "--check"],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_tempus_date_letters_agree(self):
        in_help = re.findall(r"^  ([A-Z]) ", help_text("tempus-date"), re.M)
        in_page = [tag.split()[0] for tag in page_entries("tempus-date.1")
                   if re.match(r"[A-Z]\b", tag)]
        words = re.search(r'local words="(.*?)"', read("completion", "tempus-date")).group(1)
        in_completion = [w for w in words.split() if not w.startswith("-")]
        self.assertEqual(in_page, in_help)
        self.assertEqual(in_completion, in_help)
        self.assertEqual(page_options("tempus-date.1") | {"-h"},
                         {w for w in words.split() if w.startswith("-")})

    def test_pages_carry_the_version(self):
        version = re.match(r"rxpack (\S+)", subprocess.run(
            [os.path.join(BUILD, "rxpack"), "--version"], capture_output=True, text=True,
            check=True).stdout).group(1)
        for page in sorted(os.listdir(os.path.join(SOURCE, "man"))):
            if re.search(r"\.\d$", page):
                with self.subTest(page):
                    self.assertRegex(read("man", page), r'\n\.TH \S+ \d "?[-\d]+"? "Tempus %s"'
                                     % re.escape(version))


if __name__ == "__main__":
    unittest.main()
