#!/usr/bin/env python3
"""The include check on small trees: an upward include, a test reaching past its level and an unlisted file fail;
includes within the rules pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes")


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as fh:
                fh.write(text)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout


# A tree within the rules: the score includes the framework, a score test includes the score-level support, a
# test includes a helper beside it, every file is listed.
SOUND = {
    "Source/Mac/MacMFC/CString.h": "#pragma once\n",
    "Source/Mac/CMakeLists.txt": "target_sources(nv_mfc PRIVATE MacMFC/CString.h)\n",
    "Source/Score/Measure.h": '#pragma once\n#include "Source/Mac/MacMFC/CString.h"\n',
    "Source/Score/CMakeLists.txt": "target_sources(nv_score PRIVATE Measure.h)\n",
    "Source/UI/App.h": '#include "Source/Score/Measure.h"\n#include "Source/UI/Strings/Ids.h"\n',
    "Source/UI/Strings/Ids.h": "#pragma once\n",
    "Source/UI/CMakeLists.txt": "target_sources(nv_ui PRIVATE App.h Strings/Ids.h)\n",
    "tests/support/AtomHarness.h": '#include "Source/Score/Measure.h"\n',
    "tests/support/CMakeLists.txt": "add_library(x AtomHarness.h)\n",
    "tests/Source/Score/MeasureTest.cpp": '#include "tests/support/AtomHarness.h"\n#include "Util.h"\n',
    "tests/Source/Score/Util.h": "#pragma once\n",
    "tests/Source/Score/CMakeLists.txt": "target_sources(nv_score_tests PRIVATE MeasureTest.cpp Util.h)\n",
}


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_within_the_rules_passes(self):
        code, out = run_check(SOUND)
        self.assertEqual((code, out), (0, ""))

    def test_faults_are_named_and_fail(self):
        cases = [
            ("a library including one above it",
             {"Source/Score/Measure.h": '#include "Source/UI/App.h"\n'},
             'Source/Score/Measure.h:1: nv_score may not include "Source/UI/App.h" (nv_ui)'),
            ("the framework including the score",
             {"Source/Mac/MacMFC/CString.h": '#include "Source/Score/Measure.h"\n'},
             'nv_mfc may not include "Source/Score/Measure.h" (nv_score)'),
            ("a framework test including score-level support",
             {"tests/Source/Mac/CStringTest.cpp": '#include "tests/support/AtomHarness.h"\n',
              "tests/Source/Mac/CMakeLists.txt": "target_sources(nv_mfc_tests PRIVATE CStringTest.cpp)\n"},
             'nv_mfc_tests may not include "tests/support/AtomHarness.h" (nv_test_support_score)'),
            ("an include that does not exist",
             {"Source/Score/Measure.h": '#include "Source/Score/Gone.h"\n'},
             '"Source/Score/Gone.h" does not exist'),
            ("a source file in no list",
             {"Source/Score/Stray.cpp": ""},
             "Source/Score/Stray.cpp: not in any CMakeLists.txt source list"),
        ]
        for name, change, fault in cases:
            with self.subTest(name):
                code, out = run_check({**SOUND, **change})
                self.assertEqual(code, 1)
                self.assertIn(fault, out)


if __name__ == "__main__":
    unittest.main()
