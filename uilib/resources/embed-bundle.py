#!/usr/bin/env python3
"""Writes a binary resource bundle made by rcc as a C++ array, so that the library carries it compiled in
and registers it when it chooses to."""
import sys

data = open(sys.argv[1], "rb").read()
lines = [", ".join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
with open(sys.argv[2], "w") as out:
    out.write("// Generated from the icon bundle; do not edit.\n#include <cstddef>\n\n")
    out.write("namespace CoreUi {\n\nalignas(8) extern const unsigned char iconBundleData[] = {\n    ")
    out.write(",\n    ".join(lines))
    out.write("};\nextern const std::size_t iconBundleSize = sizeof(iconBundleData);\n\n} // namespace CoreUi\n")
