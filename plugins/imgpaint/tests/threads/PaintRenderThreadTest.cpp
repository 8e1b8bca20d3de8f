// Workers rendering frames of one project at once: every painted object of the project is shared by them,
// and each frame comes out as it does when rendered alone.

#include "PaintTestSupport.h"

#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/OImageEllipse.h"
#include "ImagePaint/OImageFileObject.h"
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/OImageParticleGenerator.h"
#include "ImagePaint/OImageRectBorder.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageShapeFile.h"
#include "ImagePaint/OImageStar.h"
#include "ImagePaint/OImageText.h"
#include "ImagePaint/OImageVector.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <thread>

using namespace NImage;
using namespace PaintTest;

// Qt is not built for ThreadSanitizer: its painter hands work to a pool whose locks the sanitizer cannot see,
// so the pool's own memory looks raced. Reports whose stack passes through Qt are left to Qt; the painting
// objects' own state is still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so\nrace:libQt6Gui.so\n";
}

namespace {

void solidFill(const std::shared_ptr<OImageShape>& shape, const NCore::RGBColor& colour)
{
    shape->getFill()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(shape->getFill()->getValue(nullptr))->getColor()->setValue(colour);
}

std::vector<NProcess::MOperation::Shared> makeProject()
{
    (void)NImage::MImageFileMedia::Class();
    std::vector<NProcess::MOperation::Shared> project;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const std::string picturePath = scratchPath("thread-picture.png");
    EXPECT_TRUE(picture.save(QString::fromStdString(picturePath), "PNG"));
    auto image = placed<OImageFileObject>(60, 40, 80, 50);
    image->getImageFile()->setValue(picturePath);
    image->getResize()->setValue("Fill");
    project.push_back(image);

    auto rectangle = placed<OImageRectangle>(30, 30, 40, 30);
    solidFill(rectangle, NCore::RGBColor{200, 0, 0, 255});
    rectangle->getRotate()->setValue(20.0);
    project.push_back(rectangle);
    auto ellipse = placed<OImageEllipse>(90, 60, 50, 30);
    solidFill(ellipse, NCore::RGBColor{0, 0, 200, 255});
    project.push_back(ellipse);
    auto star = placed<OImageStar>(60, 60, 40, 40);
    solidFill(star, NCore::RGBColor{250, 250, 0, 255});
    project.push_back(star);

    const std::string shapePath = scratchPath("thread-shape.svg");
    EXPECT_TRUE(writeText(shapePath, "<svg><path d='M0 0 L10 5 L0 10 Z'/></svg>"));
    auto shapeFile = placed<OImageShapeFile>(100, 20, 30, 30);
    shapeFile->getShapeFile()->setValue(shapePath);
    project.push_back(shapeFile);

    const std::string vectorPath = scratchPath("thread-vector.svg");
    EXPECT_TRUE(writeText(vectorPath, "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                      "<circle cx='5' cy='5' r='4' fill='#ff00ff'/></svg>"));
    auto vector = placed<OImageVector>(20, 70, 30, 30);
    vector->getVectorFile()->setValue(vectorPath);
    project.push_back(vector);

    auto text = placed<OImageText>(60, 20, 100, 30);
    text->getText()->setValue("<p style=\"font-size:20pt\">Frame</p>");
    project.push_back(text);

    auto particles = OImageParticleGenerator::Create();
    particles->getDensity()->setValue(15);
    particles->getSeed()->setValue(77);
    project.push_back(particles);
    project.push_back(OImageHalftone::Create());
    auto border = OImageRectBorder::Create();
    border->getOuterRoundness()->setValue(20.0);
    project.push_back(border);
    return project;
}

// Each worker renders its own deep copy of the project, as the frame processes render a snapshot. What the
// copies still share (file caches, the preview cache, the SVG renderers) is what this test puts under load;
// workers that share one object itself are the painted objects' own test.
std::vector<NProcess::MOperation::Shared> copyOf(const std::vector<NProcess::MOperation::Shared>& project)
{
    std::vector<NProcess::MOperation::Shared> copy;
    for (const auto& operation : project)
        copy.push_back(std::dynamic_pointer_cast<NProcess::MOperation>(operation->duplicate(true)));
    return copy;
}

MImage::Shared renderFrame(const std::vector<NProcess::MOperation::Shared>& project)
{
    const auto frame = makeImage(120, 90, 4, 255.0f);
    for (const auto& operation : project)
        for (uint64_t pass = 0; pass <= 1; ++pass)
            EXPECT_TRUE(paintTask(operation, frame, 1.0f, pass)->execute());
    return frame;
}

// Two workers each make the given number of frames at once, one through each render; every frame must
// equal the one made alone.
void expectWorkersMakeAlike(int frames, const MImage::Shared& alone,
                            const std::function<MImage::Shared()>& renderA,
                            const std::function<MImage::Shared()>& renderB)
{
    std::vector<MImage::Shared> first(frames);
    std::vector<MImage::Shared> second(frames);
    std::thread a([&] {
        for (auto& frame : first)
            frame = renderA();
    });
    std::thread b([&] {
        for (auto& frame : second)
            frame = renderB();
    });
    a.join();
    b.join();
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(pixelsOf(first[i]), pixelsOf(alone)) << i;
        EXPECT_EQ(pixelsOf(second[i]), pixelsOf(alone)) << i;
    }
}

} // namespace

TEST(PaintRendering, TwoWorkersRenderTheFramesOfOneProjectAtOnceAsAlone)
{
    const auto project = makeProject();
    const auto alone = renderFrame(project);
    const auto projectA = copyOf(project);
    const auto projectB = copyOf(project);
    expectWorkersMakeAlike(
        3, alone, [&] { return renderFrame(projectA); }, [&] { return renderFrame(projectB); });
}

TEST(PaintRendering, WorkersPreviewAPictureAtItsOwnSizeFromOneCachedCopyAlike)
{
    (void)NImage::MImageFileMedia::Class();
    // A picture that lands on whole pixels at its own size: each preview lays the cached picture's own
    // values into its frame, the workers reading that one copy at once.
    QImage picture(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(8 * x, 12 * y, 200 - 5 * x));
    const std::string picturePath = scratchPath("thread-preview.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(picturePath), "PNG"));
    const auto image = placed<OImageFileObject>(40, 30, 30, 20);
    image->getImageFile()->setValue(picturePath);
    const auto preview = [](const NProcess::MOperation::Shared& object) {
        const auto frame = makeImage(80, 60, 4, 0.0f);
        ImageOperationTest::TaskSettings settings;
        settings.preview = true;
        settings.frameScale = 1.0f;
        EXPECT_TRUE(ImageOperationTest::operationTask(object, frame, settings)->execute());
        return frame;
    };
    const auto alone = preview(image);
    EXPECT_EQ(at(alone, 25 + 7, 20 + 3), (std::vector<float>{56, 36, 165, 255}));
    const auto imageA = std::dynamic_pointer_cast<NProcess::MOperation>(image->duplicate(true));
    const auto imageB = std::dynamic_pointer_cast<NProcess::MOperation>(image->duplicate(true));
    expectWorkersMakeAlike(
        20, alone, [&] { return preview(imageA); }, [&] { return preview(imageB); });
}
