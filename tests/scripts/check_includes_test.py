#!/usr/bin/env python3
"""scripts/check_includes on small source trees: what it lets through and what it names."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check_includes")

# A tree that keeps the order: each folder with one header, includes pointing down.
CLEAN = {
    "platform/core/Engine.h": "#pragma once\n#include <vector>\n",
    "platform/store/Store.h": '#include "platform/core/Engine.h"\n',
    "state/Settings.h": '#include "platform/store/Store.h"\n#include <nlohmann/json.hpp>\n',
    "vehicle/Car.h": '#include "state/Settings.h"\n',
    "frontend/Menu.h": '#include "ads/AdController.h"\n',
    "ads/AdController.h": '#include "platform/core/Engine.h"\n',
    "gameplay/Level.cpp": '#include "vehicle/Car.h"\n#include "frontend/Menu.h"\n',
    "game/GameComponents.cpp": '#include "gameplay/Level.h"\n#include "garage/Garage.h"\n',
    "garage/Garage.h": '#include "frontend/Menu.h"\n',
    "main.cpp": '#include "game/GameComponents.h"\n',
    "vehicle/CMakeLists.txt": "add_library(cr_vehicle Car.cpp)\n"
                              "# cr_gameplay in a comment is no link\n"
                              "target_link_libraries(cr_vehicle PUBLIC cr_core cr_state)\n",
    "gameplay/CMakeLists.txt": "add_library(cr_gameplay Level.cpp)\n"
                               "target_link_libraries(cr_gameplay PUBLIC\n    cr_vehicle cr_core)\n",
    "platform/core/CMakeLists.txt": "add_library(cr_core Engine.cpp)\n",
    "state/CMakeLists.txt": "add_library(cr_state Settings.cpp)\n",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_in_order_passes_silently(self):
        self.assertEqual(run(CLEAN), (0, []))

    def test_each_fault_is_named_with_its_file_and_line(self):
        cases = [
            ("an include upward",
             {"vehicle/Car.cpp": '#include "state/Settings.h"\n#include "gameplay/Level.h"\n'},
             ["check_includes: vehicle/Car.cpp:2: gameplay/Level.h: vehicle/ (layer 1) uses "
              "gameplay/ (layer 3); only lower layers may be used",
              "check_includes: cycle: gameplay -> vehicle -> gameplay"]),
            ("an include within one layer",
             {"vehicle/Car.cpp": '#include "ads/AdController.h"\n'},
             ["check_includes: vehicle/Car.cpp:1: ads/AdController.h: vehicle/ (layer 1) uses "
              "ads/ (layer 1); only lower layers may be used"]),
            ("the platform including game code",
             {"platform/core/Engine.cpp": '  #  include "state/Settings.h"\n'},
             ["check_includes: platform/core/Engine.cpp:1: state/Settings.h: the platform "
              "uses game folder state/",
              "check_includes: cycle: platform/core -> state -> platform/store -> "
              "platform/core"]),
            ("a cycle inside the platform",
             {"platform/core/Engine.cpp": '#include "platform/store/Store.h"\n'},
             ["check_includes: cycle: platform/core -> platform/store -> platform/core"]),
            ("a link line upward, over two lines",
             {"vehicle/CMakeLists.txt": "add_library(cr_vehicle Car.cpp)\n"
                                        "target_link_libraries(cr_vehicle PUBLIC cr_state\n"
                                        "    cr_gameplay)\n"},
             ["check_includes: vehicle/CMakeLists.txt: cr_vehicle links cr_gameplay: vehicle/ "
              "(layer 1) uses gameplay/ (layer 3); only lower layers may be used",
              "check_includes: cycle: gameplay -> vehicle -> gameplay"]),
            ("a folder on no layer",
             {"weather/Rain.h": '#include "state/Settings.h"\n'},
             ["check_includes: src/weather/ is on no layer: place it in LAYERS in "
              "scripts/check_includes"]),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                files = dict(CLEAN)
                files.update(changes)
                self.assertEqual(run(files), (1, expected))


if __name__ == "__main__":
    unittest.main()
