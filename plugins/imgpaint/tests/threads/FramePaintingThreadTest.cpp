// Drawings over whole frames paint their strips on the program's pool: two workers that paint one border,
// one fill and one particle generator over frames of their own at once, each strip on whichever thread takes
// it, make the frames they make alone.

#include "PaintTestSupport.h"

#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/OImageEllipseBorder.h"
#include "ImagePaint/OImageParticleGenerator.h"

#include <gtest/gtest.h>

#include <thread>

using namespace NImage;
using namespace PaintTest;

namespace {

MImage::Shared paintedFrame(const std::vector<NProcess::MOperation::Shared>& operations)
{
    // Tall enough for many strips, with 16-bit samples between the steps of 8 bits.
    const auto frame = makeImage(700, 500, 4, [](int x, int y, int c) {
        return c == 3 ? 255.0f : float((x * 13 + y * 7 + c) % 65536) / 257.0f;
    });
    for (const auto& operation : operations)
        EXPECT_TRUE(paintTask(operation, frame)->execute());
    return frame;
}

} // namespace

TEST(FramePainting, TwoWorkersPaintOneBorderFillAndParticlesOverTheirOwnFramesAtOnceAlike)
{
    const auto fill = OImageCanvasFill::Create();
    solidFill(fill->getBackground(), NCore::RGBColor{40, 90, 160, 255}, 0.3);
    const auto border = OImageEllipseBorder::Create();
    solidFill(border->getFill(), NCore::RGBColor{200, 40, 20, 255}, 0.7);
    const auto particles = OImageParticleGenerator::Create();
    particles->getDensity()->setValue(30);
    particles->getSizeMin()->setValue(3.0);
    particles->getSizeMax()->setValue(8.0);
    particles->getSeed()->setValue(5);
    const std::vector<NProcess::MOperation::Shared> operations{fill, border, particles};
    const auto alone = paintedFrame(operations);
    constexpr int kFrames = 3;
    std::vector<MImage::Shared> first(kFrames);
    std::vector<MImage::Shared> second(kFrames);
    std::thread a([&] {
        for (auto& frame : first)
            frame = paintedFrame(operations);
    });
    std::thread b([&] {
        for (auto& frame : second)
            frame = paintedFrame(operations);
    });
    a.join();
    b.join();
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(pixelsOf(first[i]), pixelsOf(alone)) << i;
        EXPECT_EQ(pixelsOf(second[i]), pixelsOf(alone)) << i;
    }
}
