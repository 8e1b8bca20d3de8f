// The paint device of a task's context: the drawing image of the paint passes, or a device handed in
// with its painter (a print job's printer), onto which the passes draw directly.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImagePaint/PaintContextItems.h"
#include "Reflection/MPointer.h"

#include <gtest/gtest.h>

#include <QPicture>
#include <QPrinter>

using namespace NImage;
using namespace PaintTest;
using Items = NImage::PaintContextItems;

TEST(PaintDevice, AHandedInDeviceIsDrawnOnThroughItsPainterAndNeverReadAsAnImage)
{
    for (const bool overlay : {false, true}) {
        const auto box = OTestPaintBox::Create();
        box->place(10, 10, 8, 8);
        box->colour = QColor(255, 0, 0);
        box->overlayColour = QColor(0, 0, 255);
        box->getOverlay()->setValue(overlay);
        const auto frame = makeImage(20, 20, 4, 200.0f);
        const auto task = paintTask(box, frame, 1.0f, overlay ? 1 : 0);

        // A printer is a device but no image: the framework never takes it for one.
        QPrinter printer(QPrinter::HighResolution);
        ASSERT_TRUE(Items::setContextPaintDevice(task, &printer));
        EXPECT_EQ(Items::getContextPaintDevice(task), &printer);
        EXPECT_FALSE(Items::getContextDrawingImage(task));

        // A recording stands in for the page: what the pass draws is played back onto white paper.
        QPicture page;
        QPainter painter(&page);
        ASSERT_TRUE(Items::setContextPaintDevice(task, &page));
        ASSERT_TRUE(Items::setContextBorrowedPainter(task, &painter));
        ASSERT_TRUE(task->execute());
        EXPECT_TRUE(painter.isActive()) << "the painter stays with its owner";
        EXPECT_EQ(Items::getContextPainter(task), &painter);
        EXPECT_EQ(Items::getContextPaintDevice(task), &page);
        EXPECT_FALSE(Items::getContextImage(task)) << "no frame image was made for the device";
        EXPECT_EQ(pixelsOf(frame)(10, 10, 0, 0), 200.0f) << "the frame image is left alone";
        painter.end();

        QImage paper(20, 20, QImage::Format_ARGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawPicture(0, 0, page);
        EXPECT_TRUE(pixelIs(paper, 10, 10, overlay ? QColor(0, 0, 255) : QColor(255, 0, 0))) << overlay;
        EXPECT_TRUE(pixelIs(paper, 2, 2, Qt::white)) << overlay;
    }

    // An address stored without its kind (a plain pointer item) is no device at all.
    const auto box = OTestPaintBox::Create();
    const auto task = paintTask(box, makeImage(4, 4, 4, 0.0f));
    QImage image(4, 4, QImage::Format_ARGB32);
    ASSERT_TRUE(Items::setItem(task, Items::PaintDevice,
                               NReflection::MPointer::Create(NReflection::MPointer::address(&image))));
    EXPECT_FALSE(Items::getContextPaintDevice(task));
    EXPECT_FALSE(Items::getContextDrawingImage(task));
}
