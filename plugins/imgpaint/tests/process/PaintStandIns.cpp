/*
 * Gives the test objects and filters their reflected types and their drawing or executing bodies.
 * The box routes its three paint hooks through one fill routine, so a test can tell from the
 * colour and the call count which pass drew it. The filters leave traces for the test to read
 * afterwards: image sizes, counters, or the painter they were handed. The hold filter works
 * through static state shared by its instances, which a test resets before a run and releases
 * during it. placeIn attaches such a filter to an object before a task is made from it.
 */
#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImagePaint/PaintContextItems.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationSequence.h"
#include "Reflection/ClassDefinition.h"

#include <chrono>
#include <thread>

namespace PaintTest {

using namespace NReflection;

// The string names the reflected base type and matches the C++ base in the header. The filters
// also register fields of their own, backed by accessors inherited from the base filter classes.
ZAVREK_DEFINE_CLASS(OTestPaintBox, "MImagePaintObject", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestWideText, "OImageText", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestOnePainterText, "OImageText", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestInvert, "MImageFilter", ZAVREK_NO_FIELDS,
                    MObjectFactory::createField(type, "ApplyToObjectLayer", "MBooleanParameter",
                                                &NImage::MImageFilter::private_getApplyToObjectLayer,
                                                &NImage::MImageFilter::private_setApplyToObjectLayer);)
ZAVREK_DEFINE_CLASS(OTestHold, "MImageFilter", ZAVREK_NO_FIELDS,
                    MObjectFactory::createField(type, "ApplyToObjectLayer", "MBooleanParameter",
                                                &NImage::MImageFilter::private_getApplyToObjectLayer,
                                                &NImage::MImageFilter::private_setApplyToObjectLayer);)
ZAVREK_DEFINE_CLASS(OTestPaintFilter, "MImagePaintFilter", ZAVREK_NO_FIELDS,
                    MObjectFactory::createField(type, "ApplyToObjectLayer", "MBooleanParameter",
                                                &NImage::MImageFilter::private_getApplyToObjectLayer,
                                                &NImage::MImageFilter::private_setApplyToObjectLayer);
                    MObjectFactory::createField(type, "Overlay", "MBooleanParameter",
                                                &NImage::MImagePaintFilter::private_getOverlay,
                                                &NImage::MImagePaintFilter::private_setOverlay);)
ZAVREK_DEFINE_CLASS(TestCanvas, "MCompound", TestCanvas_FIELDS)
ZAVREK_DEFINE_CLASS(TestPaintDocument, "MDocument", TestPaintDocument_FIELDS)

void OTestPaintBox::place(double x, double y, double w, double h)
{
    // The qualification is needed: inside the class, the member of the same name hides the
    // namespace function.
    PaintTest::place(*this, x, y, w, h);
}

void OTestPaintBox::fillBox(const TaskShared& task, QPainter& painter, bool rotate, const QColor& fill)
{
    ++contentCalls;
    const QSizeF size = getPlacement(task).scaledSize();
    painter.save();
    if (rotate) {
        // Whole degrees only, cut toward zero: 90.7 turns the box by 90 and -0.5 does not turn it.
        const double angle = std::trunc(getRotate()->getValue(getOperationContext(task)));
        // Moves the origin to the middle of the box, turns, and moves it back, so the box turns
        // about its centre. For a 40 x 10 box the shift is (20, 5); without it the turn would be
        // about the top left corner.
        painter.translate(size.width() / 2, size.height() / 2);
        painter.rotate(angle);
        painter.translate(-size.width() / 2, -size.height() / 2);
    }
    painter.fillRect(QRectF(QPointF(0, 0), size), fill);
    painter.restore();
}

bool OTestPaintBox::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    fillBox(task, painter, rotate, colour);
    return true;
}

bool OTestPaintBox::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    fillBox(task, painter, rotate, colour);
    return true;
}

bool OTestPaintBox::paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    fillBox(task, painter, rotate, overlayColour);
    return true;
}

std::atomic<int> OTestHold::entered{0};
std::atomic<bool> OTestHold::released{false};

bool OTestHold::doExecute(const TaskShared&)
{
    // After a reset the first run makes the count 1 and passes straight through; the second makes
    // it 2 and waits. 4000 sleeps of 5 ms bound the wait, so a test that never releases still
    // ends.
    if (++entered > 1)
        for (int i = 0; i < 4000 && !released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

bool OTestInvert::doExecute(const TaskShared& task)
{
    // Clears the input as well as the output, so neither slot of the task still holds an image,
    // and reports success all the same.
    if (dropImage) {
        task->setOutputObject(nullptr);
        task->setInputObject(nullptr);
        return true;
    }
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    {
        // The lock covers just the list of sizes, which runs on several threads would otherwise
        // append to at once. The pixels are changed outside it.
        std::lock_guard<std::mutex> lock(recording);
        sizes.emplace_back(image->getWidth(), image->getHeight());
    }
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(image->getImage());
    // The two loops together compute 255 - v in place: 200 becomes -200, then 55. The limit of
    // three leaves the alpha of a four-channel image as it was.
    for (int c = 0; c < std::min(3, pixels.spectrum()); ++c)
        pixels.get_shared_channel(c) *= -1.0f;
    for (int c = 0; c < std::min(3, pixels.spectrum()); ++c)
        pixels.get_shared_channel(c) += 255.0f;
    return true;
}

bool OTestPaintFilter::paintFilter(const TaskShared& subTask)
{
    ++painted;
    // Kept so that a test can compare or check it; this object does not own the painter.
    painter = NImage::PaintContextItems::getContextPainter(subTask);
    return true;
}

bool OTestPaintFilter::paintFilterOverlay(const TaskShared& subTask)
{
    ++paintedOverlay;
    painter = NImage::PaintContextItems::getContextPainter(subTask);
    return true;
}

bool OTestPaintFilter::doExecute(const TaskShared&)
{
    ++executed;
    return true;
}

void placeIn(const NProcess::MOperation::Shared& object, const NProcess::MOperation::Shared& filter)
{
    // An object may come without a sequence of sub-operations; one is created then, and an
    // existing one is kept so that earlier filters stay in it.
    if (!object->getSubOperations())
        object->setSubOperations(NProcess::MOperationSequence::Create());
    (void)object->getSubOperations()->addOperation(filter);
}

} // namespace PaintTest
