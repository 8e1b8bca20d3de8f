#!/usr/bin/env python3
"""Fails when an #include runs the wrong way between the layers of the libraries and the plug-ins.

Every include of a header of the tree is resolved to the file it names, the way the compiler finds it: beside
the including file first, then below the include roots (each library's folder, each plug-in's folder). Both
files then stand in a library and, inside it, in a layer, and an include may only look down:

- Libraries stack in the order of LIBRARIES: the core knows nothing of the media library, the media library
  nothing of the widget library, the program or the plug-ins.
- Inside a library every layer is a folder with all its subfolders, ranked bottom up; a file includes from its
  own layer and from layers of lower rank, never from a layer beside it (the same rank) or above it.

The files of tests are not checked, nor the benchmarks, which all live in bench/ outside every library."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent

# Each library may include from itself and from the libraries listed before it.
LIBRARIES = ["corelib", "medialib", "uilib", "app", "plugins"]

# The layers of each library by rank, bottom up: a folder (a path below the library) or a file. A path stands
# in the layer of the longest folder or file it lies in.
LAYERS = {
    "corelib": {"Core": 0, "Reflection": 1, "Serialization": 2, "Runtime": 3, "Process": 4, "Model": 5,
                "Command": 6},
    # The codecs read and write files into the toolkit's buffers; the image, the media model and the rest
    # of Media stand on the codecs.
    # The toolkit's own entry (its settings, the name of its image) and the pool of its buffers lie below
    # everything else.
    "medialib": {"Media/Toolkit": 0, "Media/Codecs": 1, "Media": 2},
    # ModelUi and MediaUi side by side: neither includes the other.
    "uilib": {"Controls": 0, "CoreUi": 1, "ModelUi": 2, "MediaUi": 2, "ProcessUi": 3},
    # The image document model; the operation bases, which follow its page ranges; then side by side the
    # transforms and exports, the effects and the painted objects; their user interfaces on top.
    "plugins": {"imgcore/ImageModel": 0, "imgcore/ImageOperation": 1, "imgcore/ImageProcess": 2,
                "imgeffect/ImageEffect": 2, "imgpaint/ImagePaint": 2, "imgcore/ImageUi": 3,
                "imgpaint/ImagePaintUi": 3},
}

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def include_roots():
    roots = [root / library for library in LIBRARIES if library != "plugins"]
    plugins = root / "plugins"
    if plugins.is_dir():
        roots += sorted(p for p in plugins.iterdir() if p.is_dir())
    return roots


def resolve(header, including, roots):
    """The file of the tree an include names, or None for a header from outside it."""
    for folder in [including.parent] + roots:
        candidate = (folder / header).resolve()
        if candidate.is_file() and root in candidate.parents:
            return candidate
    return None


def library_of(path):
    parts = path.relative_to(root).parts
    return parts[0] if parts and parts[0] in LIBRARIES else None


def layer_of(path):
    """The layer a file stands in, as (its name, its rank), or None."""
    library = library_of(path)
    if library is None or library not in LAYERS:
        return None
    inside = path.relative_to(root / library).as_posix()
    best = None
    for name, rank in LAYERS[library].items():
        if (inside == name or inside.startswith(name + "/")) and (best is None or len(name) > len(best[0])):
            best = (name, rank)
    return best


def sources(library):
    folder = root / library
    if not folder.is_dir():
        return []
    return sorted(p for p in folder.rglob("*")
                  if p.suffix in (".h", ".cpp") and "tests" not in p.relative_to(root).parts)


def check(path, roots, faults):
    library = library_of(path)
    layer = layer_of(path)
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = include.match(line)
        if not match:
            continue
        target = resolve(match.group(1), path, roots)
        if target is None:
            continue
        where = f"{path.relative_to(root)}:{number}"
        target_library = library_of(target)
        if target_library is None:
            continue
        if LIBRARIES.index(target_library) > LIBRARIES.index(library):
            faults.append(f"{where}: {library} includes {match.group(1)} from {target_library}, a library "
                          f"above it")
            continue
        if target_library != library or layer is None:
            continue
        target_layer = layer_of(target)
        if target_layer is None or target_layer[0] == layer[0]:
            continue
        if target_layer[1] >= layer[1]:
            side = "beside" if target_layer[1] == layer[1] else "above"
            faults.append(f"{where}: {layer[0]} includes {match.group(1)} from the layer {target_layer[0]}, "
                          f"which is {side} it")


def main():
    roots = include_roots()
    faults = []
    for library in LIBRARIES:
        for path in sources(library):
            check(path, roots, faults)
    # A layer that names no folder or file any more has been moved without the table.
    for library, layers in LAYERS.items():
        for name in layers:
            if not (root / library / name).exists():
                faults.append(f"scripts/check-layers.py: the layer {library}/{name} does not exist")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
