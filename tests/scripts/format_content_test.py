#!/usr/bin/env python3
"""The content formatter: the style it writes, what it refuses, and its --check."""

import contextlib
import io
import os
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "format_content")


def load_formatter():
    # The script has no .py ending, so it is run into a module of its own by hand.
    module = types.ModuleType("format_content")
    module.__file__ = SCRIPT
    with open(SCRIPT, encoding="utf-8") as source:
        exec(compile(source.read(), SCRIPT, "exec"), module.__dict__)
    return module


fc = load_formatter()

LONG_LIST = "[" + ", ".join(str(1000 + i) for i in range(20)) + "]"


class Style(unittest.TestCase):
    CASES = [
        # (what, input, expected output)
        ("numbers keep the text they were written as",
         '{"a": [1.50, 1e3, -0.0, 0.1, 1E-7, 12345678901234567890]}',
         '{\n  "a": [1.50, 1e3, -0.0, 0.1, 1E-7, 12345678901234567890]\n}\n'),
        ("known keys come first in their order, the rest as the file had them",
         '{"zeta": 1, "children": [], "alpha": 2, "position": [0, 1, 0], "name": "A",'
         ' "_comment": "n", "type": "T"}',
         '{\n  "_comment": "n",\n  "type": "T",\n  "name": "A",\n  "position": [0, 1, 0],\n'
         '  "children": [],\n  "zeta": 1,\n  "alpha": 2\n}\n'),
        ("the older note keys become the one note key",
         '{"objects": [{"_why": "w", "name": "A"}], "_about": "a"}',
         '{\n  "_comment": "a",\n  "objects": [{"_comment": "w", "name": "A"}]\n}\n'),
        ("plain values and lists of them stay on one line when they fit",
         '{"apart": [ ["A", "B"],\n ["C", "D"] ], "on": {"x": true, "y": null}}',
         '{\n  "apart": [["A", "B"], ["C", "D"]],\n  "on": {"x": true, "y": null}\n}\n'),
        ("three levels deep spreads over lines",
         '{"a": [[[1]]]}',
         '{\n  "a": [\n    [[1]]\n  ]\n}\n'),
        ("a line that would pass 100 columns spreads over lines",
         '{"heights": ' + LONG_LIST + ', "shortName": [1, 2]}',
         '{\n  "heights": [\n' + ",\n".join(f"    {1000 + i}" for i in range(20)) +
         '\n  ],\n  "shortName": [1, 2]\n}\n'),
        ("the outer value always spreads, even when short",
         '{"tone": 880, "seconds": 0.1}',
         '{\n  "tone": 880,\n  "seconds": 0.1\n}\n'),
        ("the outer list spreads too",
         '[1, 2]',
         '[\n  1,\n  2\n]\n'),
        ("empty lists and objects stay as they are",
         '{"a": [], "b": {}}',
         '{\n  "a": [],\n  "b": {}\n}\n'),
        ("texts take as few escapes as they need",
         '{"t": "\\u00e9\\/\\"\\n\\u0001"}',
         '{\n  "t": "\u00e9/\\"\\n\\u0001"\n}\n'),
        ("a lone surrogate keeps its escape",
         '{"t": "\\ud800"}',
         '{\n  "t": "\\ud800"\n}\n'),
        ("a byte order mark, tabs and CR LF line ends go",
         '\ufeff{\r\n\t"a": 1\r\n}',
         '{\n  "a": 1\n}\n'),
    ]

    def test_each_input_is_written_in_the_style(self):
        for what, text, expected in self.CASES:
            with self.subTest(what):
                self.assertEqual(fc.format_text(text), expected)

    def test_formatted_text_is_left_as_it_is(self):
        for what, _, expected in self.CASES:
            with self.subTest(what):
                self.assertEqual(fc.format_text(expected), expected)


class Refusals(unittest.TestCase):
    CASES = [
        # (what, input, words of the message)
        ("a repeated key", '{"objects": [], "objects": []}', 'holds the key "objects" twice'),
        ("a repeated key names its object",
         '{"objects": [{"name": "Car", "tag": "A", "tag": "B"}]}',
         '.objects[0] (Car): holds the key "tag" twice'),
        ("two notes in one object", '{"_comment": "a", "_about": "b"}', "holds two notes"),
        ("broken JSON", '{"a": [1, 2,]}', "not valid JSON"),
        ("NaN", '{"a": NaN}', "not valid JSON"),
        ("a second value", '{"a": 1} {"b": 2}', "not valid JSON"),
    ]

    def test_each_fault_is_refused_with_its_reason(self):
        for what, text, message in self.CASES:
            with self.subTest(what):
                with self.assertRaises(fc.ContentError) as raised:
                    fc.format_text(text)
                self.assertIn(message, str(raised.exception))


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        os.mkdir(os.path.join(self.root, "scenes"))
        self.tidy = os.path.join(self.root, "tidy.json")
        self.messy = os.path.join(self.root, "scenes", "messy.json")
        self.broken = os.path.join(self.root, "scenes", "broken.json")
        self.write(self.tidy, '{\n  "a": [1, 2]\n}\n')
        self.write(self.messy, '{"a":[1,\n2.50]}')
        self.write(self.broken, '{"a": ')
        self.write(os.path.join(self.root, "notes.txt"), "not JSON, not read")

    def tearDown(self):
        self.folder.cleanup()

    @staticmethod
    def write(path, text):
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)

    @staticmethod
    def read(path):
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()

    def run_main(self, *args):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = fc.main(list(args))
        return code, out.getvalue(), err.getvalue()

    def test_check_lists_what_would_change_and_writes_nothing(self):
        code, out, err = self.run_main("--check", self.root)
        self.assertEqual(code, 1)
        self.assertEqual(out, f"{self.messy}: not formatted (scripts/format_content rewrites it)\n")
        self.assertTrue(err.startswith(f"{self.broken}: not valid JSON"), err)
        self.assertEqual(self.read(self.messy), '{"a":[1,\n2.50]}')
        self.assertEqual(self.read(self.broken), '{"a": ')

    def test_a_rewrite_formats_the_files_and_then_check_passes(self):
        mode = 0o640
        os.chmod(self.messy, mode)
        code, out, _ = self.run_main(self.root)
        self.assertEqual(code, 1)  # the broken file still fails the run
        self.assertEqual(out, f"formatted {self.messy}\n")
        self.assertEqual(self.read(self.messy), '{\n  "a": [1, 2.50]\n}\n')
        self.assertEqual(os.stat(self.messy).st_mode & 0o7777, mode)
        self.assertEqual(self.read(self.broken), '{"a": ')
        self.assertEqual(sorted(os.listdir(os.path.join(self.root, "scenes"))),
                         ["broken.json", "messy.json"])

        os.remove(self.broken)
        self.assertEqual(self.run_main("--check", self.root), (0, "", ""))

    def test_an_unknown_option_is_refused(self):
        code, out, err = self.run_main("--fix", self.root)
        self.assertEqual((code, out), (2, ""))
        self.assertTrue(err.startswith("unknown option --fix\n"), err)


if __name__ == "__main__":
    unittest.main()
