// What an export holds from its start to its end (ExportHold): the buffers its frames let go of, kept for
// its next frames where it has more frames than workers, the canvases' stages held back, and the frame a
// canvas showed last handed over to it. Its frames composed, the spares and the hand-over go while the
// stages stay held back; once it ends it holds nothing, whether or not it was told its frames are composed.

#include "ImageModelTestTypes.h"

#include "ImageModel/MImageFileMedia.h"
#include "Media/ExportHold.h"
#include "Media/FrameHandOver.h"
#include "Media/FrameLevels.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Model/MFrameStageCache.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

using namespace ImageModelTest;
using NMedia::ExportHold;
using NMedia::FrameHandOver;
using NMedia::FrameLevels;
using NMedia::SpareImages;

namespace {

// Whether spares are kept, the stages held back and a frame handed over.
using Held = std::tuple<bool, bool, bool>;

} // namespace

TEST(ExportHold, HoldsWhatItWasMadeForUntilItsFramesAreComposedAndNothingOnceItEnds)
{
    ZavrekTest::ScratchFolder folder;
    const std::string path = folder / "shown.png";
    ASSERT_TRUE(ZavrekTest::writePng(
        path, 640, 480, 3, [](unsigned x, unsigned y, unsigned c) { return (x + 2 * y + 40 * c) % 256; }));
    const auto media = fileMediaOf(path);
    ASSERT_TRUE(media);
    auto& levels = media->getFrameLevels();
    FrameLevels::Request shown;
    shown.version = 1;
    shown.scale = 0.24;
    FrameLevels::Request whole = shown;
    whole.scale = 1.0;
    const auto held = [&] {
        // A buffer large enough to be a spare, let go of: kept only while spares are.
        SpareImages::release(new NMedia::ToolkitImage(1024, 1024, 1, 4, 0.0f));
        return Held{SpareImages::keptCount() > 0, NModel::MFrameStageCache::heldBack(),
                    FrameHandOver::samples(levels, whole, 0) != nullptr};
    };

    const struct
    {
        int64_t frames;
        unsigned workers;
        bool spares;
    } cases[] = {{4, 2, true}, {2, 2, false}, {0, 1, false}};
    for (const auto& c : cases) {
        for (const bool toldComposed : {true, false}) {
            SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.workers) + " workers" +
                         (toldComposed ? "" : ", ended at once"));
            // A canvas showed the picture at its own size and then smaller: the frame at its own size, kept
            // in its file's samples, is what an export takes over.
            ASSERT_TRUE(levels.picture(*media, whole));
            ASSERT_TRUE(levels.picture(*media, shown));
            EXPECT_EQ(held(), Held(false, false, false));
            {
                ExportHold hold(c.frames, c.workers);
                EXPECT_EQ(held(), Held(c.spares, true, true));
                if (toldComposed) {
                    hold.composingEnded();
                    EXPECT_EQ(held(), Held(false, true, false));
                }
            }
            EXPECT_EQ(held(), Held(false, false, false));
            EXPECT_EQ(SpareImages::keptCount(), 0u);
        }
    }
}
