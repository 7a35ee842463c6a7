#!/usr/bin/python3
"""tools/check-layers.py on small trees of its own: every include form that runs up a layer, or into another
folder's internal header, fails the check; what the layers allow passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers.py")

PUBLIC_HEADERS = """# Architecture

### Public headers

- `platform/`: all
- `model/`: `uList.h` (internal: `Item.h`)
- `core/`: `Read.h`
- `dialogs/`: `fPanel.h`, `fTree.h`,
  `fWrapped.h`
- `tailwindow/`: none

## Next section
- `dialogs/`: `Item.h`
"""

HEADERS = ["platform/Files.h", "model/uList.h", "model/Item.h", "core/Read.h", "core/Split.h",
           "dialogs/fPanel.h", "dialogs/fTree.h", "dialogs/fWrapped.h", "dialogs/Item.h", "tailwindow/fTail.h"]


def check(source, include, doc=PUBLIC_HEADERS):
    """Runs the check on a tree whose one source file holds the include line; returns (code, stderr)."""
    with tempfile.TemporaryDirectory() as root:
        files = {h: "#pragma once\n" for h in HEADERS}
        files["docs/ARCHITECTURE.md"] = doc
        files[source] = "// a source file\n" + include + "\nint x;\n"
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stderr


class LayerCheckTest(unittest.TestCase):
    def test_includes_up_a_layer_fail(self):
        cases = [
            ("model/uParam.cpp", '#include "dialogs/fPanel.h"'),
            ("model/uParam.cpp", "#include <dialogs/fPanel.h>"),
            ("model/uParam.cpp", '#  include   "tailwindow/fTail.h" // spaced'),
            ("model/uParam.cpp", '\t#include "../dialogs/fPanel.h"'),
            ("platform/Files.cpp", '#include "model/uList.h"'),
            ("core/Read.cpp", '#include "tailwindow/fTail.h"'),
            ("dialogs/fPanel.cpp", '#include "tailwindow/fTail.h"'),
            ("platform/Files.h.in", '#include "model/uList.h"'),
        ]
        for source, include in cases:
            with self.subTest(source=source, include=include):
                code, err = check(source, include)
                self.assertEqual(code, 1, err)
                self.assertIn(f"{source}:2: includes", err)
                self.assertIn("a layer above", err)

    def test_internal_headers_of_another_folder_fail(self):
        cases = [
            ("dialogs/fPanel.cpp", '#include "model/Item.h"'),
            ("tailwindow/Pass.cpp", '#include "core/Split.h"'),
            ("tailwindow/Pass.cpp", '#include "dialogs/Item.h"'),
        ]
        for source, include in cases:
            with self.subTest(source=source, include=include):
                code, err = check(source, include)
                self.assertEqual(code, 1, err)
                self.assertIn("internal to", err)

    def test_what_the_layers_allow_passes(self):
        cases = [
            ("tailwindow/Pass.cpp", '#include "core/Read.h"'),
            ("tailwindow/Pass.cpp", '#include "dialogs/fWrapped.h"'),  # listed on a continued line
            ("tailwindow/Pass.cpp", '#include "platform/VersionInfo.h"'),  # generated, all of platform public
            ("dialogs/fPanel.cpp", '#include "model/uList.h"'),
            ("dialogs/fPanel.cpp", '#include "Item.h"'),
            ("core/Read.cpp", '#include "core/Split.h"'),
            ("core/Read.cpp", '#include "Split.h"'),
            ("model/uParam.cpp", "#include <QString>"),
            ("model/uParam.cpp", '// #include "tailwindow/fTail.h"'),
            ("tests/model/uListTest.cpp", '#include "tailwindow/fTail.h"'),
            ("tests/model/uListTest.cpp", '#include "model/Item.h"'),
            ("bench/read.cpp", '#include "core/Split.h"'),
        ]
        for source, include in cases:
            with self.subTest(source=source, include=include):
                self.assertEqual(check(source, include), (0, ""))

    def test_a_stale_list_of_public_headers_fails(self):
        for doc in (PUBLIC_HEADERS.replace("`uList.h`", "`Gone.h`"), PUBLIC_HEADERS.replace("### Public", "### Old"),
                    PUBLIC_HEADERS.replace("- `model/`:", "- `nowhere/`:")):
            with self.subTest(doc=doc):
                code, err = check("dialogs/fPanel.cpp", '#include "dialogs/fTree.h"', doc=doc)
                self.assertNotEqual(code, 0)
                self.assertIn("docs/ARCHITECTURE.md", err)


if __name__ == "__main__":
    unittest.main()
