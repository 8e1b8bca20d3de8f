// A border previewed on a worker while the user's thread reports parameter changes: the path the previews
// keep is replaced under its lock, and every preview comes out as when nothing was reported.

#include "PaintTestSupport.h"
#include "ThreadOverlap.h"

#include "ImagePaint/OImageStarBorder.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"

#include <gtest/gtest.h>

#include <thread>

using namespace NImage;
using namespace PaintTest;

namespace {

MImage::Shared preview(const std::shared_ptr<OImageStarBorder>& border)
{
    const auto frame = makeImage(60, 40, 4, 200.0f);
    auto context = NProcess::MOperationContext::Create(border, nullptr, nullptr, nullptr);
    context->setFrameScaleValue(1.0f);
    context->setIsPreviewValue(true);
    auto task = NProcess::MOperationTask::Create(border, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    task->setInputObject(frame);
    task->setFromToPass(0, 0);
    EXPECT_TRUE(task->execute());
    return frame;
}

} // namespace

TEST(BorderRendering, PreviewsOnAWorkerWhileTheUserThreadReportsChanges)
{
    const auto border = OImageStarBorder::Create();
    const auto expected = preview(border);
    constexpr int kPreviews = 60;
    std::vector<MImage::Shared> previews;
    const uint64_t reports = ThreadOverlap::readWhileWorkersRun(
        1,
        [&](std::size_t) {
            for (int i = 0; i < kPreviews; ++i)
                previews.push_back(preview(border));
        },
        [&] {
            EXPECT_TRUE(border->parameterChanged(border->getRadius(), nullptr));
            std::this_thread::yield();
        });
    EXPECT_GT(reports, 0u);
    ASSERT_EQ(previews.size(), static_cast<size_t>(kPreviews));
    for (int i = 0; i < kPreviews; ++i)
        EXPECT_EQ(pixelsOf(previews[i]), pixelsOf(expected)) << i;
}
