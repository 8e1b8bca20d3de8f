// Image layers drawn on workers while the thread that edits the model reads them: a worker that finds no
// media for its layer makes one for its drawing and changes nothing of the layer; the editing thread keeps
// that media when its queued call arrives, unless the layer was given another media meanwhile.

#include "PaintTestSupport.h"
#include "ThreadOverlap.h"

#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/OImageDirObject.h"
#include "ImagePaint/OImageFileObject.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>

#include <filesystem>
#include <functional>
#include <vector>

using namespace NImage;
using namespace PaintTest;

namespace {

// A picture 40 by 20 of two halves, written as a PNG file.
std::string writeHalves(const std::string& path, const QColor& left, const QColor& right)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(right);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 20, 20, left);
    painter.end();
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

// The colour at the pixel as (r, g, b), each rounded to a whole value.
std::vector<int> colourAt(const MImage::Shared& frame, int x, int y)
{
    const auto& pixels = pixelsOf(frame);
    return {static_cast<int>(pixels(x, y, 0, 0)), static_cast<int>(pixels(x, y, 0, 1)),
            static_cast<int>(pixels(x, y, 0, 2))};
}

MImage::Shared render(const NProcess::MOperation::Shared& object)
{
    const auto frame = makeImage(100, 100, 4, 255.0f);
    auto task = NProcess::MOperationTask::Create(
        object, NProcess::MTaskController::Create(),
        NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr), nullptr, std::string());
    task->setInputObject(frame);
    task->setFromToPass(0, 0);
    EXPECT_TRUE(task->execute());
    return frame;
}

// Renders the object on two workers at once while this thread reads what a view of the layer reads, from
// before the workers start until both have finished.
std::vector<MImage::Shared> renderOnWorkersWhileRead(const std::shared_ptr<OImageObject>& object)
{
    std::vector<MImage::Shared> frames(2);
    const uint64_t reads = ThreadOverlap::readWhileWorkersRun(
        frames.size(), [&](std::size_t w) { frames[w] = render(object); },
        [&] {
            (void)object->getDrawingMedia();
            (void)object->getMedia();
            (void)object->getNameValue();
            (void)object->getSourcePath(nullptr);
        });
    EXPECT_GT(reads, 0u);
    return frames;
}

const std::vector<int> red{255, 0, 0};
const std::vector<int> blue{0, 0, 255};
const std::vector<int> green{0, 255, 0};

} // namespace

TEST(ImageMediaThreads, AWorkerThatFindsNoMediaChangesNothingOfTheLayerAndTheEditingThreadKeepsWhatItMade)
{
    (void)MImageFileMedia::Class();
    (void)MImageDirMedia::Class();
    const std::string file = writeHalves(scratchPath("worker-made.png"), Qt::red, Qt::blue);
    const std::string folder = scratchPath("worker-made-folder");
    std::filesystem::create_directories(folder);
    (void)writeHalves(folder + "/a.png", Qt::red, Qt::blue);

    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<OImageObject>()> make;
    };
    const Case cases[] = {
        {"file",
         [&] {
             const auto object = placed<OImageFileObject>(50, 50, 100, 100);
             object->getImageFile()->setValue(file);
             return std::static_pointer_cast<OImageObject>(object);
         }},
        {"folder",
         [&] {
             const auto object = placed<OImageDirObject>(50, 50, 100, 100);
             object->getImageDir()->setValue(folder);
             return std::static_pointer_cast<OImageObject>(object);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto object = test.make();
        object->setNameValue("Layer");
        object->getResize()->setValue("Stretch");
        ASSERT_FALSE(object->getDrawingMedia());

        for (const auto& frame : renderOnWorkersWhileRead(object)) {
            EXPECT_EQ(colourAt(frame, 10, 50), red);
            EXPECT_EQ(colourAt(frame, 90, 50), blue);
        }
        // The workers are done, but the editing thread has not heard from them yet.
        EXPECT_FALSE(object->getDrawingMedia()) << "a worker kept a media on the layer";
        EXPECT_FALSE(object->getMedia());
        EXPECT_EQ(object->getNameValue(), "Layer");

        QCoreApplication::sendPostedEvents();
        const auto kept = object->getDrawingMedia();
        ASSERT_TRUE(kept) << "the editing thread keeps what the workers made";
        EXPECT_FALSE(object->getMedia()) << "and links nothing";

        // Later drawings use the media kept, and nothing more is handed over.
        for (const auto& frame : renderOnWorkersWhileRead(object))
            EXPECT_EQ(colourAt(frame, 10, 50), red);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(object->getDrawingMedia(), kept);
    }
}

TEST(ImageMediaThreads, AFileChosenOnTheEditingThreadWinsOverWhatAWorkerMadeBefore)
{
    (void)MImageFileMedia::Class();
    const std::string first = writeHalves(scratchPath("worker-first.png"), Qt::red, Qt::blue);
    const std::string second = writeHalves(scratchPath("worker-second.png"), Qt::green, Qt::green);
    const std::string gone = scratchPath("worker-gone.png");
    // The file chosen, whether the layer then draws a media, and the colour it draws.
    const struct
    {
        std::string path;
        bool drawn;
        std::vector<int> colour;
    } cases[] = {{second, true, green}, {gone, false, {255, 255, 255}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        const auto object = placed<OImageFileObject>(50, 50, 100, 100);
        object->getImageFile()->setValue(first);
        object->getResize()->setValue("Stretch");
        for (const auto& frame : renderOnWorkersWhileRead(object))
            EXPECT_EQ(colourAt(frame, 10, 50), red);

        // The user chooses the file before the workers' call arrives.
        const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
        object->getImageFile()->setValue(test.path, context);
        EXPECT_EQ(object->parameterChanged(object->getImageFile(), context), test.drawn);
        const auto chosen = object->getDrawingMedia();
        EXPECT_EQ(static_cast<bool>(chosen), test.drawn);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(object->getDrawingMedia(), chosen) << "the older call kept the first file's media";
        for (const auto& frame : renderOnWorkersWhileRead(object))
            EXPECT_EQ(colourAt(frame, 10, 50), test.colour);
    }
}
