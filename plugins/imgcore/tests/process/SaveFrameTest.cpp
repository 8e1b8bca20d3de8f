// The saving of composed frames: where each frame's file goes, what it is named and how it is written.

#include "ImageProcessTestTypes.h"

#include "Core/File.h"
#include "ImageModel/MImageDocument.h"
#include "ImageProcess/ExportFileName.h"
#include "ImageProcess/MSaveImageCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Reflection/MObjectVector.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace ImageProcessTest;
using namespace NImage;
using namespace NReflection;

namespace {

// The sample width written in a PNG file's header.
int pngBitDepth(const std::string& path)
{
    const std::string bytes = ZavrekTest::readBytes(path);
    // A PNG file opens with an 8-byte signature, then the header chunk's length, type, width and
    // height at 4 bytes each: 8 + 16 = 24, the index of the depth byte. A shorter file gives -1,
    // which equals no depth.
    return bytes.size() > 24 ? static_cast<unsigned char>(bytes[24]) : -1;
}

// The test framework builds a new fixture for each test, so reserved names, settings and documents
// do not carry over from one test to the next.
class SaveFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = ImageProject::Create();
        save = MSaveImageCompositionFrame::Create();
        out = folder / "out";
        save->getOutputDir()->setValue(out);
    }

    std::string picture(const std::string& name, unsigned value = 90)
    {
        const std::string path = folder / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // A fatal assertion cannot stand in a function that returns a value, so a failed write is
        // only noted here and the path is returned all the same.
        EXPECT_TRUE(writePicture(path, 12, 8, value));
        return path;
    }
    // A task of the frame-saving pass for the composition frame, its output the picture.
    NProcess::MOperationTask::Shared frameTask(uint64_t global, const MImage::Shared& image = nullptr)
    {
        // The task has no input; the picture to save is put in below as its output, where an
        // earlier pass would have left it.
        auto task = operationTask(save, nullptr);
        task->getOperationContext()->setCompositionFrame(
            project.composition->getCompositionFrame(global, false));
        auto outputs = MObjectVector::Create();
        outputs->addItem(image ? image : makeImage(12, 8, 4, 200.0f));
        task->setOutputObject(outputs);
        // Pass 1 alone is run, as the operation does not accept pass 0.
        task->setFromToPass(1, 1);
        return task;
    }
    // Asking for a path is no mere query: unless overwrite is on, it reserves the name with a file
    // on disk, so a second call for the same frame may give another name. The order of calls in a
    // test counts.
    std::string pathOf(uint64_t global) { return save->getOutputFilePath(frameTask(global)); }
    // A format as a project file may hold it.
    void oddFormat(const std::string& text)
    {
        // The text joins the choices before it is chosen, so that the value set is one of the
        // listed items.
        save->getOutputFormat()->addItem(MString::Create(text));
        save->getOutputFormat()->setValue(text);
    }
    void method(const char* name) { save->getNamingMethod()->setValue(name); }
    void format(const char* extension) { save->getOutputFormat()->setValue(extension); }

    // Declared first and so destroyed last: the folder outlives the project and the operation that
    // use files in it.
    ZavrekTest::ScratchFolder folder;
    ImageProject project;
    MSaveImageCompositionFrame::Shared save;
    std::string out;
};

} // namespace

TEST_F(SaveFrame, CustomNamesCountTheFrames)
{
    ASSERT_TRUE(importPictures(project, {picture("a.png"), picture("b.png")}));
    method("Custom name");
    save->getCustomName()->setValue("shot");
    format(".png");
    // The number is the frame's index plus one: frame 0 is shot1, frame 1 is shot2.
    EXPECT_EQ(pathOf(0), out + "/shot1.png");
    EXPECT_EQ(pathOf(1), out + "/shot2.png");
    save->getCustomName()->setValue("");
    // Without a custom name the number alone remains, still counted from one.
    EXPECT_EQ(pathOf(1), out + "/2.png");
}

TEST_F(SaveFrame, ProjectNamesAreKeptUniqueAndReserved)
{
    ASSERT_TRUE(importPictures(project, {picture("one/Beach.png"), picture("two/Beach.png")}));
    // The defaults are checked first because the paths expected below rest on them.
    EXPECT_EQ(save->getNamingMethod()->getValue(), "From project");
    EXPECT_EQ(save->getOutputExtension(frameTask(0)), ".jpg");
    // Both documents are called Beach, from different folders, so each gets its place among its
    // namesakes: #1 and #2.
    EXPECT_EQ(pathOf(0), out + "/Beach#1.jpg");
    EXPECT_TRUE(NCore::File::isFile(out + "/Beach#1.jpg")) << "reserved at once";
    // The call before left Beach#1.jpg behind, so this one finds the name taken and appends _1,
    // and the next one _2.
    EXPECT_EQ(pathOf(0), out + "/Beach#1_1.jpg");
    EXPECT_EQ(pathOf(0), out + "/Beach#1_2.jpg");
    EXPECT_EQ(pathOf(1), out + "/Beach#2.jpg");

    // Overwrite takes the name as it is; a chosen file takes every frame.
    save->getOverwrite()->setValue(true);
    EXPECT_EQ(pathOf(0), out + "/Beach#1.jpg");
    save->getOverwrite()->setValue(false);
    // The chosen file replaces folder, naming and format together: the path keeps .png though the
    // format is .jpg, and the second frame gets no suffix though overwrite is off.
    save->getOutputFile()->setValue(folder / "single.png");
    EXPECT_EQ(pathOf(0), folder / "single.png");
    EXPECT_EQ(pathOf(1), folder / "single.png");
}

TEST_F(SaveFrame, MediaNamesAndFolderFrames)
{
    const std::string roll = folder / "Folder";
    picture("Folder/IMG_0001.png");
    picture("Folder/IMG_0002.png");
    picture("Folder/IMG_0003.png");
    ASSERT_TRUE(importFolders(project, {roll}));
    ASSERT_TRUE(importPictures(project, {picture("Trip/IMG_0042.png")}));
    ASSERT_EQ(project.composition->computeCompositionFrameCount(), 4u);
    // Both documents are in one assembly: the folder's frames come first.
    EXPECT_EQ(pathOf(0), out + "/Folder_1.jpg");
    // Frames of a document with several are numbered from one within it: index 2 is Folder_3.
    EXPECT_EQ(pathOf(2), out + "/Folder_3.jpg");

    method("From media");
    // The name now comes from the frame's own source file, less its extension: index 1 is the
    // folder's second picture.
    EXPECT_EQ(pathOf(1), out + "/IMG_0002.jpg");
    save->getSeparateDirs()->setValue(true);
    EXPECT_EQ(pathOf(2), out + "/Folder/IMG_0003.jpg");
    EXPECT_TRUE(NCore::File::isDirectory(out + "/Folder"));

    // A document without a picture layer is named after itself.
    const auto blank = MImageDocument::Create();
    ASSERT_TRUE(blank->initializeCanvas(4, 4));
    blank->setNameValue("Blank");
    // The document is appended, so its frame follows the four already there and has index 4.
    project.assembly->addDocument(blank);
    save->getSeparateDirs()->setValue(false);
    EXPECT_EQ(pathOf(4), out + "/Blank.jpg");
}

TEST_F(SaveFrame, AFolderChosenWithATrailingSeparatorGivesItsOwnName)
{
    picture("Roll/IMG_0001.png");
    picture("Roll/IMG_0002.png");
    // The text after the last separator is empty here; the document's name has to come from the
    // part before it.
    ASSERT_TRUE(importFolders(project, {folder / "Roll/"}));
    EXPECT_EQ(pathOf(1), out + "/Roll_2.jpg");
    method("From media");
    save->getSeparateDirs()->setValue(true);
    EXPECT_EQ(pathOf(0), out + "/Roll/IMG_0001.jpg");
    EXPECT_FALSE(NCore::File::exists(out + "/_"));
}

TEST_F(SaveFrame, NamesFromTheProjectNeverLeaveTheFolder)
{
    ASSERT_TRUE(importPictures(project, {picture("x.png"), picture("y.png")}));
    project.assembly->getDocument(0)->setNameValue("../../escape");
    project.assembly->getDocument(1)->setNameValue("a/b\\c\x01");
    // A leading dot and each separator become an underscore, while later dots stay: "../../escape"
    // gives "_", ".", "_", "..", "_", "escape".
    EXPECT_EQ(pathOf(0), out + "/_._.._escape.jpg");
    EXPECT_EQ(pathOf(1), out + "/a_b_c_.jpg");
    method("Custom name");
    save->getCustomName()->setValue("/etc/passwd");
    EXPECT_EQ(pathOf(0), out + "/_etc_passwd1.jpg");
    method("From media");
    save->getSeparateDirs()->setValue(true);
    // The subfolder is named after the document, so its name is cleaned in the same way as a
    // file's.
    EXPECT_EQ(pathOf(0), out + "/_._.._escape/x.jpg");

    // A format that is no plain extension, and a folder that is not absolute, give no path.
    format(".jpg");
    oddFormat("/../../x.png");
    EXPECT_EQ(pathOf(0), "");
    // A plain format is put back so that the empty paths below can come from the folder alone.
    save->getOutputFormat()->setValue(".png");
    save->getOutputDir()->setValue("relative/out");
    EXPECT_EQ(pathOf(0), "");
    save->getOutputDir()->setValue("");
    EXPECT_EQ(pathOf(0), "");

    for (const auto& c : std::vector<std::pair<std::string, std::string>>{{"..", "_."},
                                                                          {".hidden", "_hidden"},
                                                                          {"", ""},
                                                                          {"plain name", "plain name"},
                                                                          {"tab\there", "tab_here"}})
        EXPECT_EQ(ExportFileName::safeComponent(c.first), c.second) << c.first;
    EXPECT_TRUE(ExportFileName::isInside("/out/", "/out/a/b.png"));
    // The text does begin with the folder, so comparing beginnings is not enough: the ".." climbs
    // out again.
    EXPECT_FALSE(ExportFileName::isInside("/out/", "/out/../b.png"));
    EXPECT_FALSE(ExportFileName::isInside("/out/", "/outside.png"));
}

TEST_F(SaveFrame, WritesTheFrameAtTheChosenDepth)
{
    ASSERT_TRUE(importPictures(project, {picture("Beach.png")}));
    save->getBitDepth()->setCurrentIndex(1);
    format(".png");
    // The colour channels hold 60, 120 and 180, so that a mix-up of channels would show when
    // channel 2 is read back.
    const auto image = makeImage(12, 8, 4, [](int c) { return c == 3 ? 255.0f : 60.0f * float(c + 1); });
    auto task = frameTask(0, image);
    ASSERT_TRUE(task->execute()) << errorsOf(task);
    EXPECT_EQ(pngBitDepth(out + "/Beach.png"), 16);

    // JPEG has 8 bits whatever is asked.
    format(".jpg");
    task = frameTask(0, image);
    ASSERT_TRUE(task->execute()) << errorsOf(task);
    const auto back = MImage::Create();
    ASSERT_TRUE(back->load(out + "/Beach.jpg", 0));
    // JPEG is lossy, hence the tolerance about 60 * 3 = 180.
    EXPECT_NEAR(pixelsOf(back)(3, 3, 0, 2), 180.0f, 3.0f);

    // Nothing to write is no failure; pass 0 does not save.
    auto empty = operationTask(save, nullptr);
    empty->setFromToPass(1, 1);
    EXPECT_TRUE(empty->execute());
    EXPECT_FALSE(save->acceptsPass(0, frameTask(0)));
}

TEST_F(SaveFrame, AFailedSaveIsAnErrorAndGivesItsNameBack)
{
    ASSERT_TRUE(importPictures(project, {picture("Beach.png")}));
    format(".png");
    // This has the form of a plain extension, so a path is built and reserved; the failure comes
    // only when the picture is written.
    oddFormat(".nosuchformat");
    auto task = frameTask(0);
    EXPECT_FALSE(task->execute());
    EXPECT_NE(errorsOf(task).find(MSaveImageCompositionFrame::SaveError), std::string::npos)
        << errorsOf(task);
    EXPECT_FALSE(NCore::File::exists(out + "/Beach.nosuchformat")) << "the reserved name is given back";

    save->getOutputFormat()->setValue(".png");
    save->getOutputDir()->setValue("");
    task = frameTask(0);
    EXPECT_FALSE(task->execute());
    EXPECT_NE(errorsOf(task).find(MSaveImageCompositionFrame::EmptyPathError), std::string::npos);

    // A file that is in the way and cannot be replaced.
    save->getOutputDir()->setValue(out);
    save->getOverwrite()->setValue(true);
    // A folder bears the file's name. With overwrite on, that name is kept instead of a free one
    // being sought, so the write has to fail.
    std::filesystem::create_directories(out + "/Beach.png");
    task = frameTask(0);
    EXPECT_FALSE(task->execute());
    EXPECT_NE(errorsOf(task).find(MSaveImageCompositionFrame::SaveError), std::string::npos);
}

// A path that was built but cannot be written is a failed save for the system's reason, not an empty path:
// with a new name reserved as without.
TEST_F(SaveFrame, AFrameThatCannotBeWrittenSaysWhy)
{
    ASSERT_TRUE(importPictures(project, {picture("Beach.png")}));
    method("Custom name");
    format(".png");
    const auto failsWith = [&](const std::string& reason) {
        // Each reason is tried both ways, as without overwrite the name must first be reserved on
        // disk and with it that step falls away.
        for (const bool overwrite : {false, true}) {
            save->getOverwrite()->setValue(overwrite);
            auto task = frameTask(0);
            EXPECT_FALSE(task->execute());
            const std::string errors = errorsOf(task);
            EXPECT_NE(errors.find(MSaveImageCompositionFrame::SaveError), std::string::npos) << errors;
            EXPECT_EQ(errors.find(MSaveImageCompositionFrame::EmptyPathError), std::string::npos) << errors;
            EXPECT_NE(errors.find(reason), std::string::npos) << "overwrite " << overwrite << ": " << errors;
        }
    };
    // A name longer than the file system takes.
    save->getCustomName()->setValue(std::string(300, 'n'));
    failsWith("File name too long");
    // A folder in the place of which a file lies.
    save->getCustomName()->setValue("shot");
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "file", "in the way"));
    save->getOutputDir()->setValue(folder / "file/out");
    failsWith("Not a directory");
    // A folder nothing may be written to: only where permissions hold (not for the superuser).
    if (::geteuid() != 0) {
        save->getOutputDir()->setValue(out);
        // The earlier failures used other folders or wrote nothing, so this one may not exist yet,
        // and changing the permissions of a missing folder throws.
        std::filesystem::create_directories(out);
        std::filesystem::permissions(out,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        failsWith("Permission denied");
        // Write permission is restored so that the folder can be cleared away. The checks before
        // it are non-fatal, so this line is reached even when one fails.
        std::filesystem::permissions(out, std::filesystem::perms::owner_all);
    }
    // The failed saves must not have replaced the file in the way with a folder.
    EXPECT_TRUE(NCore::File::isFile(folder / "file"));
}
