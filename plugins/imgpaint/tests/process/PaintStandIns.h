#pragma once

// Small painted objects and filters for the framework's tests: a box of one colour, a filter that inverts
// its image, a paint filter that records what its hooks are given, and a document with a canvas.

#include "ImageOperation/MImageFilter.h"
#include "ImagePaint/MImagePaintFilter.h"
#include "ImagePaint/MImagePaintObject.h"
#include "ImagePaint/OImageText.h"
#include "Model/MDocument.h"
#include "Reflection/MSize.h"

#include <QColor>

#include <atomic>
#include <mutex>

#include <vector>

namespace PaintTest {

// Fills its box (the object's size in frame pixels) with one colour; in the overlay pass with another.
class OTestPaintBox : public NImage::MImagePaintObject
{
    ZAVREK_CLASS(OTestPaintBox, NImage::MImagePaintObject, ZAVREK_NO_FIELDS)

public:
    QColor colour = QColor(255, 0, 0);
    QColor overlayColour = QColor(0, 0, 255);
    // Workers may draw one box at once.
    std::atomic<int> contentCalls{0};

    // Centre and size in document pixels, kept as absolute values.
    void place(double x, double y, double w, double h);
    bool paintContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    bool paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate) override;

private:
    void fillBox(const TaskShared& task, QPainter& painter, bool rotate, const QColor& fill);
};

// A text whose drawing spans all that its content could reach turned any way about the box's centre, as
// every painted object's does: what the text draws within a tighter reach is held against it.
class OTestWideText : public NImage::OImageText
{
    ZAVREK_CLASS(OTestWideText, NImage::OImageText, ZAVREK_NO_FIELDS)

public:
    QRect contentReach(const TaskShared&, const Placement& placement, double margin,
                       const QRect& frame) override
    {
        return reachOf(placement, margin, frame);
    }
};

// Text drawn by one painter over all it reaches, as every other painted object draws, never in bands.
class OTestOnePainterText : public NImage::OImageText
{
    ZAVREK_CLASS(OTestOnePainterText, NImage::OImageText, ZAVREK_NO_FIELDS)

public:
    bool paintsInBands(const TaskShared&) override { return false; }
};

// Holds every frame it runs on after the first until the test lets them go (or 20 s have passed), so that
// a test can act while a background run is busy: a run composes a snapshot of the project, whose copies
// of the filter count and wait on this one state.
class OTestHold : public NImage::MImageFilter
{
    ZAVREK_CLASS(OTestHold, NImage::MImageFilter, ZAVREK_NO_FIELDS)

public:
    static std::atomic<int> entered;
    static std::atomic<bool> released;
    static void reset()
    {
        entered = 0;
        released = false;
    }

protected:
    bool doExecute(const TaskShared& task) override;
};

// Inverts red, green and blue of its image; or, when told, leaves no image behind.
class OTestInvert : public NImage::MImageFilter
{
    ZAVREK_CLASS(OTestInvert, NImage::MImageFilter, ZAVREK_NO_FIELDS)

public:
    bool dropImage = false;
    std::mutex recording;
    std::vector<std::pair<uint64_t, uint64_t>> sizes;

protected:
    bool doExecute(const TaskShared& task) override;
};

class OTestPaintFilter : public NImage::MImagePaintFilter
{
    ZAVREK_CLASS(OTestPaintFilter, NImage::MImagePaintFilter, ZAVREK_NO_FIELDS)

public:
    int executed = 0;
    int painted = 0;
    int paintedOverlay = 0;
    QPainter* painter = nullptr;

    bool paintFilter(const TaskShared& subTask) override;
    bool paintFilterOverlay(const TaskShared& subTask) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

#define TestCanvas_FIELDS(F, C)                                                                              \
    F(C, SCALAR, Width, NReflection::MSize) F(C, SCALAR, Height, NReflection::MSize)

class TestCanvas : public NReflection::MCompound
{
    ZAVREK_CLASS(TestCanvas, NReflection::MCompound, TestCanvas_FIELDS)
};

#define TestPaintDocument_FIELDS(F, C) F(C, OBJECT, Canvas, TestCanvas)

class TestPaintDocument : public NModel::MDocument
{
    ZAVREK_CLASS(TestPaintDocument, NModel::MDocument, TestPaintDocument_FIELDS)
};

// Places the filter among the object's sub-operations.
void placeIn(const NProcess::MOperation::Shared& object, const NProcess::MOperation::Shared& filter);

} // namespace PaintTest
