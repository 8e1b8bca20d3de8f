#pragma once

// The banded export's switch and counters (NImage::OComposeInBands) in the image-processing plug-in the
// process loaded, for the pipeline tests. The plug-in exports its entry alone: the functions are found by
// their names in the symbol table of the library file that was loaded, where the build left it (a stripped
// plug-in has none, and reachable() says so).

#include <gtest/gtest.h>

#include <cstdint>

namespace BandedExport {

// Whether the loaded plug-in's functions were found; once the plug-ins are loaded.
::testing::AssertionResult reachable();

// The frames the plug-in composed by bands, and the plans it made of how to compose a frame, since it was
// loaded; 0 where it is not reachable.
uint64_t framesComposedInBands();
uint64_t plansMade();

// While one lives, every frame is composed whole, as the export's compose and resize operations compose
// it; the bands are allowed again after it.
class WholeFramesOnly
{
public:
    WholeFramesOnly();
    ~WholeFramesOnly();
    WholeFramesOnly(const WholeFramesOnly&) = delete;
    WholeFramesOnly& operator=(const WholeFramesOnly&) = delete;
};

} // namespace BandedExport
