// The paint filter base: an image filter wherever it stands, drawn with the object's painter inside an
// overlay object; and the paint context type.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImagePaint/MImagePaintContext.h"
#include "ImagePaint/PaintContextItems.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"

#include <gtest/gtest.h>

using namespace NImage;
using namespace PaintTest;

TEST(PaintFilter, StartsOffAndKeepsItsOverlaySwitchOutOfTheEditors)
{
    const auto filter = OTestPaintFilter::Create();
    EXPECT_FALSE(filter->getOverlay()->getValue());
    EXPECT_FALSE(filter->getApplyToObjectLayer()->getValue());
    EXPECT_FALSE(filter->isParentOverlay()) << "no parent";
    const auto hidden = NReflection::MBoolean::Cast(
        OTestPaintFilter::Class()->getFieldProperty("Overlay", NReflection::Attribute::UIHidden));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->getValue());
    EXPECT_TRUE(MImagePaintFilter::Class()->isAbstract());
    EXPECT_EQ(NProcess::MImagePaintContext::Class()->getAncestor(), NProcess::MOperationContext::Class());

    // Run on its own, the base has nothing to draw.
    const auto base = MImagePaintFilter::Create();
    EXPECT_FALSE(base->execute(paintTask(base, makeImage(3, 2, 3, 0.0f))));
    EXPECT_EQ(MImagePaintFilter::getImageSize(paintTask(base, makeImage(3, 2, 3, 0.0f))), QSizeF(3, 2));
    EXPECT_EQ(MImagePaintFilter::getImageSize(paintTask(base, nullptr)), QSizeF(0, 0));
}

TEST(PaintFilter, InsideAnOrdinaryObjectItIsAnImageFilterOfTheObjectsLayer)
{
    const auto box = OTestPaintBox::Create();
    box->place(5, 5, 10, 10);
    const auto filter = OTestPaintFilter::Create();
    placeIn(box, filter);
    EXPECT_FALSE(filter->isParentOverlay());
    const auto task = paintTask(box, makeImage(10, 10, 4, 255.0f));
    EXPECT_TRUE(box->hasImageFilters(task));
    EXPECT_FALSE(box->hasOverlayPaintFilters(task));
    ASSERT_TRUE(task->execute());
    EXPECT_EQ(filter->executed, 1);
    EXPECT_EQ(filter->painted + filter->paintedOverlay, 0);
}

TEST(PaintFilter, InsideAnOverlayObjectItIsDrawnWithTheObjectsPainter)
{
    const auto box = OTestPaintBox::Create();
    box->place(5, 5, 10, 10);
    box->getOverlay()->setValue(true);
    const auto filter = OTestPaintFilter::Create();
    placeIn(box, filter);
    EXPECT_TRUE(filter->isParentOverlay());
    const auto frame = makeImage(10, 10, 4, 255.0f);

    // Pass 0: an overlay object draws nothing and runs none of its filters.
    ASSERT_TRUE(paintTask(box, frame, 1.0f, 0)->execute());
    EXPECT_EQ(filter->executed + filter->painted + filter->paintedOverlay, 0);

    // Pass 1: the filter is left out of the image filters and drawn through both hooks, each with the
    // painter the object draws with.
    const auto task = paintTask(box, frame, 1.0f, 1);
    EXPECT_TRUE(box->hasOverlayPaintFilters(task));
    ASSERT_TRUE(task->execute());
    EXPECT_EQ(filter->executed, 0);
    EXPECT_EQ(filter->painted, 1);
    EXPECT_EQ(filter->paintedOverlay, 1);
    EXPECT_TRUE(filter->painter);
    // The overlay content is drawn over the layer's.
    EXPECT_EQ(pixelsOf(frame)(5, 5, 0, 2), 255.0f);
    EXPECT_EQ(pixelsOf(frame)(5, 5, 0, 0), 0.0f);
    EXPECT_FALSE(PaintContextItems::getContextPainter(task)) << "freed when the pass ended";

    // Moved to an object that is no overlay, the next pass runs it as an image filter again.
    box->getOverlay()->setValue(false);
    EXPECT_FALSE(filter->isParentOverlay());
    filter->setEnabledValue(false);
    EXPECT_FALSE(box->hasImageFilters(paintTask(box, frame)));
}
