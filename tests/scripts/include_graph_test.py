#!/usr/bin/env python3
"""scripts/include-graph: which module a file belongs to, the edges it reads, what --check says."""

import importlib.machinery
import importlib.util
import pathlib
import sys
import tempfile
import unittest
from unittest import mock

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "include-graph"
loader = importlib.machinery.SourceFileLoader("include_graph", str(SCRIPT))
graph = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(graph)


class ModuleOfTest(unittest.TestCase):
    def test_a_folder_under_src_or_under_platform_is_a_module(self):
        cases = [
            ("main.cpp", "main"),
            ("hud/GUI_Start.cpp", "hud"),
            ("platform/core/Log.hpp", "platform/core"),
            ("platform/web/app/Host.cpp", "platform/app"),  # the browser's copy of a layer's file
            ("platform/web/render/GlPixelBuffer.cpp", "platform/render"),
        ]
        for path, module in cases:
            with self.subTest(path=path):
                self.assertEqual(graph.module_of(pathlib.PurePosixPath(path)), module)


class EdgesOfTest(unittest.TestCase):
    def write(self, root, files):
        for path, text in files.items():
            file = root / path
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text(text)

    def test_only_includes_of_other_modules_files_count(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = pathlib.Path(tmp)
            self.write(src, {
                "platform/core/Log.hpp": "#pragma once\n",
                "hud/Label.hpp": '#include "platform/core/Log.hpp"\n',
                "hud/Label.cpp": '#include "hud/Label.hpp"\n'  # its own module
                                 '#include <vector>\n'  # the standard library
                                 '#include "stb_image.h"\n'  # a library outside src/
                                 '  #  include "platform/core/Log.hpp"\n'
                                 '// #include "gameplay/Rules.hpp"\n',  # a comment
                "gameplay/Rules.cpp": '#include "Rules.hpp"\n#include "hud/Label.hpp"\n',
                "gameplay/Rules.hpp": "#pragma once\n",
                "gameplay/notes.txt": '#include "hud/Label.hpp"\n',  # not a source file
                "field/Ball.cpp": '#include "../hud/Label.hpp"\n',  # beside the includer
            })
            self.assertEqual(graph.edges_of(src), {
                ("hud", "platform/core"): 2,
                ("gameplay", "hud"): 1,
                ("field", "hud"): 1,
            })


class CheckTest(unittest.TestCase):
    def test_edges_against_the_layers(self):
        cases = [
            ("down", {("scenes", "hud"): 1}, []),
            ("same layer", {("platform/audio", "platform/render"): 1}, []),
            ("up", {("hud", "gameplay"): 3}, ["hud -> gameplay points up (3 #include lines)"]),
            ("platform reaching the game", {("platform/app", "scenes"): 1},
             ["platform/app -> scenes points up (1 #include lines)"]),
            ("no layer", {("tools", "platform/core"): 1},
             ["tools has no layer: add it to LAYERS in scripts/include-graph"]),
        ]
        with mock.patch.object(graph, "KNOWN_UPWARD", []):
            for name, edges, problems in cases:
                with self.subTest(name):
                    self.assertEqual(graph.check(edges), (problems, []))

    def test_a_known_upward_edge_passes_and_is_reported_once_gone(self):
        edge = ("platform/core", "platform/gui")
        gone = "platform/core -> platform/gui is gone: take it out of KNOWN_UPWARD"
        with mock.patch.object(graph, "KNOWN_UPWARD", [edge]):
            self.assertEqual(graph.check({edge: 1}), ([], []))
            self.assertEqual(graph.check({}), ([], [gone]))
        with mock.patch.object(graph, "KNOWN_UPWARD", []):
            self.assertEqual(graph.check({edge: 1}),
                             (["platform/core -> platform/gui points up (1 #include lines)"], []))

    def test_only_the_platforms_own_upward_edges_are_known(self):
        layer = {m: i for i, names in enumerate(graph.LAYERS) for m in names}
        for a, b in graph.KNOWN_UPWARD:
            with self.subTest(edge=(a, b)):
                self.assertLess(layer[a], layer[b])
                self.assertTrue(a.startswith("platform/") and b.startswith("platform/"))


if __name__ == "__main__":
    sys.exit(unittest.main())
