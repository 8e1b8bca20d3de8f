#!/usr/bin/env python3
"""Fails when an #include runs the wrong way between the layers of the libraries.

Inside zavrek-core every folder is one layer, bottom up as listed below, and a folder includes only from
its own folder and the folders below it. The widget library's folders stack the same way, with ModelUi and
MediaUi side by side: neither includes the other. Libraries stack the same way: the core knows nothing of the
media library, the media library nothing of the widget library or the plug-ins."""
import pathlib
import re
import sys

CORE_LAYERS = ["Core", "Reflection", "Serialization", "Runtime", "Process", "Model", "Command"]
# The widget library's folders by rank: a folder includes from its own and from those of lower rank.
UI_LAYERS = {"Controls": 0, "CoreUi": 1, "ModelUi": 2, "MediaUi": 2, "ProcessUi": 3}
# Each library may include from itself and from the libraries listed before it.
LIBRARIES = ["corelib", "medialib", "uilib", "app", "plugins"]

root = pathlib.Path(__file__).resolve().parent.parent
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(header):
    """The top folder an include names, as a rank among the core layers, or None."""
    first = header.split("/", 1)[0]
    return CORE_LAYERS.index(first) if first in CORE_LAYERS else None


def check_core(path, rank, faults):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = include.match(line)
        if not match:
            continue
        target = folder_of(match.group(1))
        if target is not None and target > rank:
            faults.append(f"{path.relative_to(root)}:{number}: {CORE_LAYERS[rank]} includes "
                          f"{match.group(1)} from the higher layer {CORE_LAYERS[target]}")


def check_ui(path, layer, faults):
    rank = UI_LAYERS[layer]
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = include.match(line)
        if not match:
            continue
        target = match.group(1).split("/", 1)[0]
        if target in UI_LAYERS and target != layer and UI_LAYERS[target] >= rank:
            faults.append(f"{path.relative_to(root)}:{number}: {layer} includes {match.group(1)} "
                          f"from the layer {target}, which is not below it")


def library_headers(library):
    folder = root / library
    return {p.relative_to(folder).parts[0] for p in folder.rglob("*.h")} if folder.is_dir() else set()


def main():
    faults = []
    for rank, layer in enumerate(CORE_LAYERS):
        for path in sorted((root / "corelib" / layer).glob("*")):
            if path.suffix in (".h", ".cpp"):
                check_core(path, rank, faults)
    for layer in UI_LAYERS:
        for path in sorted((root / "uilib" / layer).glob("*")):
            if path.suffix in (".h", ".cpp"):
                check_ui(path, layer, faults)
    # Folders of the higher libraries must not be reachable from a lower one.
    owned = {lib: library_headers(lib) - set(CORE_LAYERS) for lib in LIBRARIES}
    for index, library in enumerate(LIBRARIES):
        higher = set().union(*(owned[lib] for lib in LIBRARIES[index + 1:])) - owned[library]
        for path in sorted((root / library).rglob("*")) if (root / library).is_dir() else []:
            if path.suffix not in (".h", ".cpp") or "tests" in path.parts:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = include.match(line)
                if match and match.group(1).split("/", 1)[0] in higher:
                    faults.append(f"{path.relative_to(root)}:{number}: {library} includes "
                                  f"{match.group(1)} from a library above it")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
