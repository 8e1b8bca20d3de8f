// The page range that the export and the print commands keep in step with their composition, and the
// frames it selects.

#include "ImageProcessTestTypes.h"

#include "ImageOperation/PageRangeFollower.h"
#include "Model/MCompositionFrame.h"
#include "Reflection/MObjectVector.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace ImageProcessTest;
using NImage::PageRangeFollower;
using NImage::PageSpan;
using NReflection::MString;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so the two tests share no state. Within the
// table test the rows do share one fixture, and that test renews the project and the follower
// itself.
class PageRangeFollowing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All ends start at zero, so the bounds and default of 1 to 4 expected later can only come
        // from the follower.
        range =
            NProcess::MRangeParameter::Create("PageRange", NCore::Point2D{0, 0}, NCore::Point2D{0, 0}, 1.0);
        auto items = NReflection::MStringVector::Create();
        // The order gives the index the cases use as their kind: 0 for all, 1 for the current
        // frame, 2 for a chosen range.
        for (const char* item : {"All", "Current", "Range"})
            items->addItem(MString::Create(std::string(item)));
        choice = NProcess::MStringChoiceParameter::Create("PageRangeType", 0, items, nullptr);
    }

    // Adds frames to the composition by writing small pictures and importing them. Calls add up: 2
    // and then 1 give 3 frames, though the second call reuses the file name P0.png. A count of 0
    // leaves the composition as it is.
    void importFrames(int count)
    {
        if (count == 0)
            return;
        std::vector<std::string> paths;
        std::filesystem::create_directories(folder / "in");
        for (int i = 0; i < count; ++i) {
            paths.push_back(folder / ("in/P" + std::to_string(i) + ".png"));
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(writePicture(paths.back(), 4, 4, 60u));
        }
        ASSERT_TRUE(importPictures(project, paths));
    }

    // Built anew for each call, so it picks up the present project's composition. The lambda reads
    // the member when it is called, not when the binding is made, and must not outlive the
    // fixture.
    PageRangeFollower::Binding binding()
    {
        return {*command, project.composition, range, choice, [this] { return current; }};
    }

    ZavrekTest::ScratchFolder folder;
    ImageProject project = ImageProject::Create();
    // The observer stands in for a command: the follower only registers it with the composition.
    MString::Shared command = MString::Create(std::string("command"));
    NProcess::MRangeParameter::Shared range;
    NProcess::MStringChoiceParameter::Shared choice;
    std::shared_ptr<NModel::MCompositionFrame> current;
    // Declared last and so destroyed first, while the command and the composition it was bound to
    // still exist.
    PageRangeFollower follower;
};

} // namespace

TEST_F(PageRangeFollowing, TheChoiceAndTheFramesGiveTheRangeAndThePagesItSelects)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        int frames;
        uint64_t kind;
        NCore::Point2D chosen;
        int currentIndex; // of the current frame, -1 for none
        NCore::Point2D value;
        bool enabled;
        PageSpan pages; // {0, 0} for none
    };
    // The two ends are treated differently: with 4 frames, 3 to 9 is cut to pages 3 to 4, but 0 to
    // 2 selects nothing instead of becoming 1 to 2. Fractions are dropped only for the pages: 1.9
    // to 3.2 stays in the parameter and selects 1 to 3.
    const Case cases[] = {
        {"all frames", 4, 0, {2, 3}, -1, {1, 4}, false, {1, 4}},
        {"a single page", 4, 2, {3, 3}, -1, {3, 3}, true, {3, 3}},
        {"a range", 4, 2, {2, 3}, -1, {2, 3}, true, {2, 3}},
        {"ends cut to whole numbers", 4, 2, {1.9, 3.2}, -1, {1.9, 3.2}, true, {1, 3}},
        {"reversed", 4, 2, {3, 2}, -1, {3, 2}, true, {0, 0}},
        {"past the last frame", 4, 2, {3, 9}, -1, {3, 9}, true, {3, 4}},
        {"wholly out of range", 4, 2, {6, 9}, -1, {6, 9}, true, {0, 0}},
        {"before the first frame", 4, 2, {0, 2}, -1, {0, 2}, true, {0, 0}},
        {"an end that is no number", 4, 2, {nan, 2}, -1, {nan, 2}, true, {0, 0}},
        {"the current frame", 4, 1, {2, 3}, 1, {2, 2}, false, {2, 2}},
        {"no current frame", 4, 1, {2, 3}, -1, {0, 0}, false, {0, 0}},
        {"an empty composition", 0, 0, {2, 3}, -1, {0, 0}, false, {0, 0}},
        {"a range of an empty composition", 0, 2, {1, 1}, -1, {1, 1}, true, {0, 0}},
    };
    // NaN never equals itself, so the row with an end that is no number needs its own test.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames and registrations do not carry over between rows. The range and the choice do, so
        // each update has to set the bounds, the default and the enabled state again.
        project = ImageProject::Create();
        follower = PageRangeFollower();
        importFrames(c.frames);
        current.reset();
        if (c.currentIndex >= 0) {
            current = NModel::MCompositionFrame::Create();
            // The frame belongs to no composition; its index alone decides the page. Indices count
            // from 0 and pages from 1, so index 1 gives page 2.
            current->setGlobalIndexValue(static_cast<uint64_t>(c.currentIndex));
        }
        choice->setCurrentIndex(c.kind);
        range->setValue(c.chosen);
        follower.update(binding());

        // Bounds and default follow the frame count whatever the choice is. They do not clamp the
        // value: 6 to 9 stays as chosen under bounds of 1 to 4.
        const NCore::Point2D all = c.frames > 0 ? NCore::Point2D{1, double(c.frames)} : NCore::Point2D{0, 0};
        EXPECT_EQ(range->getBoundariesValue(), all);
        EXPECT_EQ(range->getDefaultValue(), all);
        EXPECT_TRUE(same(range->getValue().x, c.value.x) && same(range->getValue().y, c.value.y))
            << range->getValue().x << " to " << range->getValue().y;
        EXPECT_EQ(range->getIsEnabledValue(), c.enabled);
        const PageSpan pages =
            PageRangeFollower::pagesWithin(PageRangeFollower::requestedPages(range.get()), c.frames);
        // An empty span is tested only for being empty, since its two ends carry no meaning.
        if (c.pages.isEmpty()) {
            EXPECT_TRUE(pages.isEmpty()) << pages.first << " to " << pages.last;
        } else {
            EXPECT_EQ(pages.first, c.pages.first);
            EXPECT_EQ(pages.last, c.pages.last);
        }
    }
    EXPECT_TRUE(PageRangeFollower::requestedPages(nullptr).isEmpty());
}

TEST_F(PageRangeFollowing, FollowsTheFramesOfItsOwnCompositionOnly)
{
    importFrames(2);
    // Counted beforehand, as the composition may already have observers of its own.
    const auto observers = project.composition->getObserverCount();
    follower.update(binding());
    follower.update(binding());
    EXPECT_EQ(project.composition->getObserverCount(), observers + 1) << "the command is registered once";
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 2}));

    // The observer here is no command, so the follower is told of the change by hand, as a command is.
    importFrames(1);
    const auto document = project.assembly->getDocument(uint64_t{0});
    ASSERT_TRUE(document);
    EXPECT_TRUE(follower.follow(binding(), project.composition, document));
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 3}));

    // A copy of the composition (the snapshot the workers compose) is a composition, but not the command's.
    const auto snapshot = project.composition->createSnapshot();
    ASSERT_TRUE(snapshot);
    // Leaves two frames while the range still says 1 to 3. An unchanged range below therefore
    // proves that the notice was ignored, which it could not if the count still matched.
    ASSERT_TRUE(project.assembly->removeDocument(uint64_t{0}));
    // True says that the notice came from a composition and is dealt with, not that the range
    // changed.
    EXPECT_TRUE(follower.follow(binding(), snapshot, document));
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 3}));
    // What comes from elsewhere is not the follower's to handle.
    EXPECT_FALSE(follower.follow(binding(), document, document));
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 3}));
    EXPECT_TRUE(follower.follow(binding(), project.composition, document));
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 2}));
}
