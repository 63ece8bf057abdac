#!/usr/bin/env python3
"""The layer check passes on the tree as it is and fails on each way of
reaching upward."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-layers.py")
spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)
    return root


class CheckLayersTest(unittest.TestCase):
    def test_the_project_tree_passes(self):
        self.assertEqual(check_layers.check(os.path.join(HERE, "..", "..", "src")), [])

    def test_faults(self):
        cases = [
            ("an upward include", {"tariff/A.cpp": '#include "invoice/SessionLog.h"\n'},
             "a layer above"),
            ("a peer program", {"cli/A.cpp": '#include "linesim/Phonebook.h"\n'}, "a peer"),
            ("the core on the ui", {"billing/A.h": '#include "billing/ui/InvoiceWindow.h"\n'},
             "a layer above"),
            ("Qt in the core", {"tariff/A.cpp": "#include <QString>\n"}, "Qt header"),
            ("a folder with no place", {"newthing/A.cpp": "\n"}, "no place"),
            ("an unknown layer", {"tariff/A.cpp": '#include "nowhere/A.h"\n'}, "no known layer"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                faults = check_layers.check(tree(files))
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(expected, faults[0])

    def test_downward_and_own_layer_includes_pass(self):
        files = {
            "invoice/A.cpp": '#include "invoice/B.h"\n#include "tariff/T.h"\n#include "common/Text.h"\n',
            "monitor/ui/W.cpp": "#include <QWidget>\n#include \"billing/ui/InvoiceWindow.h\"\n",
            "platform/qt/Q.cpp": "#include <QTimer>\n",
        }
        self.assertEqual(check_layers.check(tree(files)), [])


if __name__ == "__main__":
    unittest.main()
