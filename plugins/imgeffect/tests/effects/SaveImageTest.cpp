// The save operation writes the image as it has become at its place in the sequence, in explicit runs only,
// and hands the same image on; a run that cannot write says why.

#include "EffectTestTypes.h"

#include "ImageEffect/OImageSave.h"
#include "Process/MFileParameter.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectFactory.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

using namespace EffectTest;
using namespace NImage;
namespace fs = std::filesystem;

namespace {

// Sets the path only when the object was made and holds a file parameter. The caller therefore has
// to check the result, and a save without an output file comes back as it is.
OImageSave::Shared makeSave(const std::string& path)
{
    const auto save = OImageSave::Cast(NReflection::MObjectFactory::Singleton()->createObject("OImageSave"));
    if (save && save->getOutputFile())
        save->getOutputFile()->setValue(path);
    return save;
}

MImage::Shared picture()
{
    // The largest sample is 7 * 30 + 2 * 10 = 230, so every value is a whole number that fits in
    // eight bits.
    return makeImage(8, 6, 3, [](int x, int, int c) { return static_cast<float>(x * 30 + c * 10); });
}

bool isPng(const std::string& path)
{
    // With start position 0, rfind can match only at the very beginning, so this tests for the PNG
    // signature as a prefix and does not search the rest of the file.
    return ZavrekTest::fileBytes(path).rfind("\x89PNG", 0) == 0;
}

// Answers a stop from the given call of interrupt on.
class StopLater : public NProcess::MTaskController
{
    ZAVREK_CLASS(StopLater, NProcess::MTaskController, ZAVREK_NO_FIELDS)

public:
    int stopFrom = 1;
    // Atomic, so the count stays right even if the run polls from more than one thread.
    std::atomic<int> calls{0};
    NProcess::TaskControl fetchControl() override
    {
        // Counts first and compares afterwards, which makes stopFrom one-based: with 2, the first
        // call answers Start, and the second and all later ones answer Abort.
        return ++calls >= stopFrom ? NProcess::TaskControl::Abort : NProcess::TaskControl::Start;
    }
};

} // namespace

namespace {
// An unnamed namespace reopened in the same source file is the same namespace, so this defines the
// class declared above.
ZAVREK_DEFINE_CLASS(StopLater, "MTaskController", ZAVREK_NO_FIELDS)
}

TEST(SaveImage, WritesThePictureInAnExplicitRunAndHandsTheSameImageOn)
{
    ZavrekTest::ScratchFolder folder;
    const std::string path = folder / "out.png";
    const auto save = makeSave(path);
    ASSERT_TRUE(save);
    const auto image = picture();
    // Taken before the run, because the image handed on is the same object and a change made in
    // place would otherwise go unnoticed.
    const ToolkitImage before = pixelsOf(image);
    const auto task = operationTask(save, image);
    ASSERT_TRUE(save->execute(task)) << errorsOf(task);
    EXPECT_TRUE(isPng(path));
    EXPECT_EQ(task->getOutputObject(), image);
    EXPECT_TRUE(pixelsOf(image) == before);

    // A second run replaces the file.
    fs::resize_file(path, 3);
    // The file has just been cut to three bytes, fewer than the four that isPng compares, so the
    // next check passes only if this run writes it anew.
    ASSERT_TRUE(save->execute(operationTask(save, image)));
    EXPECT_TRUE(isPng(path));
}

TEST(SaveImage, APreviewWritesNothing)
{
    ZavrekTest::ScratchFolder folder;
    const std::string path = folder / "preview.png";
    const auto save = makeSave(path);
    const auto task = operationTask(save, picture(), true);
    // A preview still counts as a successful run; only the file is left out.
    EXPECT_TRUE(save->execute(task)) << errorsOf(task);
    EXPECT_FALSE(fs::exists(path));
}

TEST(SaveImage, APathItCannotWriteIsAnError)
{
    ZavrekTest::ScratchFolder folder;
    // Makes a folder under the very name that one of the cases wants to write as a file.
    fs::create_directories(folder / "taken.png");
    const struct
    {
        const char* why;
        std::string path;
    } cases[] = {
        {"empty path", ""},
        {"missing folder", folder / "missing/out.png"},
        {"relative path", "out.png"},
        {"path of another system", "C:\\pictures\\out.png"},
        {"a folder in the way", folder / "taken.png"},
        {"no writer for the extension", folder / "out.unknown"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.why);
        const auto save = makeSave(item.path);
        const auto task = operationTask(save, picture());
        EXPECT_FALSE(save->execute(task));
        // Looks for the common part of the message only, since the rest may differ from case to
        // case.
        EXPECT_NE(errorsOf(task).find("Cannot save image"), std::string::npos) << errorsOf(task);
    }
    EXPECT_FALSE(fs::exists(folder / "out.unknown"));
    // The relative path would have ended up in the working directory, outside the scratch folder.
    EXPECT_FALSE(fs::exists("out.png"));
}

TEST(SaveImage, AStopBeforeTheSaveWritesNothingAndAfterItKeepsTheFile)
{
    ZavrekTest::ScratchFolder folder;
    // With 1, the first poll already aborts and no file may appear. With 2, the first poll lets
    // the save go ahead and the next one aborts, so the run fails although the file is there.
    for (const int stopFrom : {1, 2}) {
        SCOPED_TRACE(stopFrom);
        const std::string path = folder / ("stop" + std::to_string(stopFrom) + ".png");
        const auto save = makeSave(path);
        const auto task = operationTask(save, picture());
        const auto controller = StopLater::Create();
        controller->stopFrom = stopFrom;
        task->setController(controller);
        EXPECT_FALSE(save->execute(task));
        EXPECT_EQ(fs::exists(path), stopFrom == 2);
    }
}

TEST(SaveImage, WithoutTheImageMediaTypeItHasNoFileAndEveryRunSaysSo)
{
    // Declared outside the block so that it outlives the guard: the object is made while the media
    // type is missing, but run after the guard is gone.
    OImageSave::Shared save;
    {
        ImageModelTest::WithoutType missing("MImageMedia");
        save = OImageSave::Cast(NReflection::MObjectFactory::Singleton()->createObject("OImageSave"));
    }
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->getOutputFile());
    const auto task = operationTask(save, picture());
    EXPECT_FALSE(save->execute(task));
    // Compares the whole text, so a second message or a missing line end would fail too.
    EXPECT_EQ(errorsOf(task), "Cannot save image to file. The specified empty path is empty.\n");
    // Nothing to save is no failure.
    EXPECT_TRUE(save->execute(operationTask(save, nullptr)));
}
