#pragma once

// Pictures an effect is known to make, kept in the repository: the small photo-like pictures the effects run
// on, and the store of the results, one 16-bit PNG a result beside a record file that says what the PNG
// cannot (the effect's answer, the image's own channel record, the range the samples were mapped from).
//
// A store compares a result with its golden to 1e-4 of the sample range (0.0255 on the 0 to 255 scale; the
// 16-bit file keeps 0.002 of it), and the channel count and image record exactly. With the environment
// variable ZAVREK_WRITE_GOLDENS=1 it writes every result it is given as the new golden instead, and rewrites
// its record file; ZAVREK_GOLDEN_RAW=<folder> also writes each result there as raw 32-bit floats, so that two
// builds can be compared bit for bit.

#include "Core/BandSchedule.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <map>
#include <string>
#include <vector>

namespace EffectTest {

using NMedia::ToolkitImage;

// The pictures the effects are run on: one scene of sky, sun, a building with lit windows, a red-eyed face,
// a patch of green screen and textured ground, with smooth areas, hard edges and noise; with alpha that
// ramps, holds a hole and stays opaque elsewhere, without alpha, and as grey.
enum class GoldenPicture { Rgba, Rgb, Grey, GreyAlpha };

const char* pictureName(GoldenPicture picture);
ToolkitImage goldenPicture(GoldenPicture picture);

// What a run gives: the answer, the pixels and the image's own record of its sizes and channel count.
struct GoldenResult
{
    bool done = false;
    std::vector<std::string> errors;
    ToolkitImage pixels;
    uint64_t imageWidth = 0;
    uint64_t imageHeight = 0;
    uint64_t imageSpectrum = 0;
};

GoldenResult resultOf(bool done, const std::vector<std::string>& errors, const NMedia::MImage::Shared& image);

// The effects' passes at this many threads, in bands whose height changes with the count
// (one row at the most threads), so that neither decides a picture.
// The pool has more threads than a test asks for, whatever the machine has, so that every count runs as
// many threads as it says.
NCore::BandSchedule::Settings goldenSchedule(int threads);

class GoldenStore
{
public:
    // The goldens below the folder, recorded in its "goldens.txt".
    explicit GoldenStore(const std::string& folder);
    // Writes the record file when the store was writing.
    ~GoldenStore();
    GoldenStore(const GoldenStore&) = delete;
    GoldenStore& operator=(const GoldenStore&) = delete;

    static bool writing();

    // Empty when the result is the golden of that name (or was written as it); otherwise what differs.
    std::string check(const std::string& name, const GoldenResult& result);

    // The names the record file holds that no check asked for: a golden of a case that is gone.
    std::vector<std::string> unchecked() const;

private:
    std::string m_folder;
    bool m_writing = false;
    // A record line by golden name, as read or as written.
    std::map<std::string, std::string> m_records;
    std::map<std::string, bool> m_checked;
};

} // namespace EffectTest
