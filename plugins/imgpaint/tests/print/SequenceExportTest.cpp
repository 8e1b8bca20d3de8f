// The export of picture files tells what its frames could draw only in part: a shape file refused or cut
// short, drawn by several frames, is told once in the run's warnings, beside the frames it could not write.

#include "ImageTestProject.h"
#include "PaintTestSupport.h"

#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageShapeFile.h"
#include "ImagePaint/OImageVector.h"
#include "ImageProcess/CSaveCompositionFrames.h"
#include "Process/ApplicationServices.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationSequence.h"
#include "Process/MProgressIndicator.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPreferenceManager.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace ImageModelTest;
namespace fs = std::filesystem;

namespace {

// Puts each text on a line of its own for a failure message; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const auto& text : texts)
        all += text + "\n";
    return all;
}

// A project of as many imported pictures of 60 x 40, one document each.
ImageProject importedPictures(const std::string& folder, int count)
{
    // The preferences belong to the whole process, so an empty map is set before the project is
    // made and values set by an earlier test do not carry over.
    if (const auto preferences = NProcess::ApplicationServices::current()->getPreferences())
        preferences->setPreferences(NReflection::MPreferenceMap::Create());
    auto project = ImageProject::Create();
    fs::create_directories(folder + "/in");
    std::vector<std::string> pictures;
    for (int i = 0; i < count; ++i) {
        pictures.push_back(folder + "/in/F" + std::to_string(i) + ".png");
        // The last argument sets the pictures apart: 40, 90 and 140 for a count of three.
        EXPECT_TRUE(writePicture(pictures.back(), 60, 40, 40u + 50u * unsigned(i)));
    }
    const auto import =
        NImage::CNewImageDocumentFromFile::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
            project.composition, NImage::CNewImageDocumentFromFile::Class(), project.model));
    // The ASSERT macros need a function returning void, so this one records the failure and
    // returns early. The project then has no imported documents, which the caller's check of the
    // frame count catches.
    EXPECT_TRUE(import);
    if (!import)
        return project;
    import->getFiles()->getVector() = pictures;
    const auto importTask = taskFor(import);
    EXPECT_TRUE(import->validate(importTask) && import->execute(importTask));
    return project;
}

// Exports every frame of the project as PNG files into the folder, and answers the run's task once the
// export has ended.
NProcess::MTask::Shared exportFrames(const ImageProject& project, const std::string& out)
{
    const auto exporter =
        NProcess::CSaveCompositionFrames::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
            project.composition, NProcess::CSaveCompositionFrames::Class(), project.model));
    EXPECT_TRUE(exporter);
    // A null task tells the caller that nothing ran; it has to check the task before reading
    // warnings from it.
    if (!exporter)
        return nullptr;
    exporter->getOutputDir()->setValue(out);
    exporter->getOutputFormat()->setValue(".png");
    exporter->getOverwrite()->setValue(true);
    exporter->getProcessingThreads()->setValue(2);
    const auto run = taskFor(exporter);
    run->setProgressIndicator(NProcess::MProgressIndicator::Create());
    EXPECT_TRUE(exporter->validate(run) && exporter->execute(run)) << joined(run->getErrorsValue());
    // The export can still be running when execute returns, so its state is polled every 5 ms. The
    // 12000 rounds bound the wait at about 60 seconds, and the loop ends as soon as the export
    // does.
    for (int i = 0; i < 12000 && exporter->isExporting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(exporter->isExporting());
    return run;
}

} // namespace

TEST(SequenceExport, AShapeFileRefusedOrCutShortIsToldOnceBesideTheFramesThatCouldNotBeWritten)
{
    if (const auto preferences = NProcess::ApplicationServices::current()->getPreferences())
        preferences->setPreferences(NReflection::MPreferenceMap::Create());
    auto project = ImageProject::Create();
    const std::string folder = scratchRoot() + "/export-warnings";
    fs::create_directories(folder + "/in");
    std::vector<std::string> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(folder + "/in/F" + std::to_string(i) + ".png");
        ASSERT_TRUE(writePicture(pictures.back(), 60, 40, 40u + 50u * unsigned(i)));
    }
    const auto import =
        NImage::CNewImageDocumentFromFile::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
            project.composition, NImage::CNewImageDocumentFromFile::Class(), project.model));
    ASSERT_TRUE(import);
    import->getFiles()->getVector() = pictures;
    const auto importTask = taskFor(import);
    ASSERT_TRUE(import->validate(importTask) && import->execute(importTask));
    // One frame for each document: the loop below uses the same index for the document and its
    // frame.
    ASSERT_EQ(project.composition->computeCompositionFrameCount(), 4u);

    // Every frame draws the refused file; the last two the file cut short as well.
    const std::string refused = folder + "/in/refused.svg";
    // 1e39 is a valid double but lies above the largest float, about 3.4e38. The second path is
    // well formed, so the first one alone gives cause for the refusal.
    ASSERT_TRUE(PaintTest::writeText(refused, "<svg><path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/>"
                                              "<path d='M0 0 H10 V10 H0 Z'/></svg>"));
    const std::string cut = folder + "/in/cut.svg";
    ASSERT_TRUE(PaintTest::writeText(cut, "<svg>\n<path d='M0 0 H5 V5 Z'/>\n<path d='M10 10 H20"));
    for (uint64_t i = 0; i < 4; ++i) {
        const auto sequence = project.assembly->getDocument(i)->getOperationSequence();
        for (const std::string& shape : {refused, cut}) {
            // Frames 0 and 1 get the refused file alone, frames 2 and 3 both files: six objects in
            // all, from which two warnings are expected.
            if (shape == cut && i < 2)
                continue;
            const auto object = PaintTest::placed<NImage::OImageShapeFile>(30, 20, 20, 20);
            object->getShapeFile()->setValue(shape);
            ASSERT_TRUE(sequence->addOperation(object));
        }
    }

    // A folder in the place of the second frame's file.
    const std::string out = folder + "/out";
    // A directory cannot be opened as a file for writing, so this frame fails at its output while
    // its drawing goes on as in the others. The call creates the output folder as well.
    fs::create_directories(out + "/F1.png");
    const auto exporter =
        NProcess::CSaveCompositionFrames::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
            project.composition, NProcess::CSaveCompositionFrames::Class(), project.model));
    ASSERT_TRUE(exporter);
    exporter->getOutputDir()->setValue(out);
    exporter->getOutputFormat()->setValue(".png");
    // The second run below uses this exporter again and finds the files of the first run in its
    // way.
    exporter->getOverwrite()->setValue(true);
    // With several threads, frames that share a shape file may be drawn at the same time, and
    // still each file may be told only once.
    exporter->getProcessingThreads()->setValue(3);
    const auto run = taskFor(exporter);
    run->setProgressIndicator(NProcess::MProgressIndicator::Create());
    ASSERT_TRUE(exporter->validate(run) && exporter->execute(run)) << joined(run->getErrorsValue());
    for (int i = 0; i < 12000 && exporter->isExporting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The results are read only after the export has ended, as a running one could still add
    // warnings or files.
    ASSERT_FALSE(exporter->isExporting());

    // A frame that cannot be written counts as a warning of the run, not as an error.
    EXPECT_TRUE(run->getErrorsValue().empty()) << joined(run->getErrorsValue());
    EXPECT_TRUE(fs::is_regular_file(out + "/F0.png"));
    EXPECT_TRUE(fs::is_regular_file(out + "/F3.png"));
    const auto warnings = run->getWarningsValue();
    // The size is asserted because the iterators and indexes below reach up to the fourth entry.
    ASSERT_EQ(warnings.size(), 4u) << joined(warnings);
    // The two files come first, in the order the frames' objects were added, and the frames that
    // failed follow.
    EXPECT_EQ(
        std::vector<std::string>(warnings.begin(), warnings.begin() + 2),
        (std::vector<std::string>{
            "\"" + refused + "\": SVG handling error : \"a coordinate is out of the range of numbers\"",
            "\"" + cut + "\": SVG handling fatal error on line 3 , column 19 : Premature end of document."}))
        << joined(warnings);
    EXPECT_EQ(warnings[2], "1 of 4 frames could not be written.");
    // Searching backwards from position 0 finds the prefix only at the very start, so the reason
    // after it is left open. Frames are counted from one here: F1.png is frame 2.
    EXPECT_EQ(warnings[3].rfind("Frame 2 could not be written: ", 0), 0u) << warnings[3];

    // A second run from the same process tells them again, and once.
    fs::remove_all(out + "/F1.png");
    // Warnings are read from the task, so the second run gets its own and the first run's list
    // stays as it was for comparison.
    const auto again = taskFor(exporter);
    again->setProgressIndicator(NProcess::MProgressIndicator::Create());
    ASSERT_TRUE(exporter->validate(again) && exporter->execute(again));
    for (int i = 0; i < 12000 && exporter->isExporting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(exporter->isExporting());
    EXPECT_TRUE(again->getErrorsValue().empty()) << joined(again->getErrorsValue());
    // With the folder gone every frame can be written, so the two entries about frames drop out
    // and just those about the files remain.
    EXPECT_EQ(again->getWarningsValue(), std::vector<std::string>(warnings.begin(), warnings.begin() + 2));
}

// A vector drawing refused for a number beyond the range of numbers draws nothing in any frame, and neither
// does a texture whose picture cannot be read: the run says so once each, naming the file; the frames are
// written all the same.
TEST(SequenceExport, AVectorDrawingOrATextureRefusedIsToldOnceInTheRunsWarnings)
{
    const std::string folder = scratchRoot() + "/export-vector";
    const auto project = importedPictures(folder, 3);
    ASSERT_EQ(project.composition->computeCompositionFrameCount(), 3u);
    const std::string refused = folder + "/in/refused.svg";
    // The red rectangle before the bad path is valid by itself: were the drawing painted up to the
    // error, red would show in the frames.
    ASSERT_TRUE(PaintTest::writeText(refused, "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 20'>"
                                              "<rect width='20' height='20' fill='#ff0000'/>"
                                              "<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/></svg>"));
    // A picture whose data ends inside its header.
    const std::string unread = folder + "/in/cut.png";
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    // The 18 bytes are 8 of signature, 4 of length, 4 of type and 2 of the 13 the header
    // announces.
    ASSERT_TRUE(PaintTest::writeText(unread, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18)));
    const auto reader = NMedia::MImage::Create();
    // Loading the file directly yields the message the run should repeat, so the test does not
    // depend on its exact wording.
    ASSERT_FALSE(reader->load(unread, 0));
    for (uint64_t i = 0; i < 3; ++i) {
        const auto object = PaintTest::placed<NImage::OImageVector>(30, 20, 20, 20);
        object->getVectorFile()->setValue(refused);
        const auto sequence = project.assembly->getDocument(i)->getOperationSequence();
        ASSERT_TRUE(sequence->addOperation(object));
        const auto textured = PaintTest::placed<NImage::OImageRectangle>(10, 10, 10, 10);
        textured->getFill()->setCurrentIndex(4);
        const auto brush =
            std::dynamic_pointer_cast<NImage::MTextureBrush>(textured->getFill()->getValue(nullptr));
        // The brush is picked by index; if the order of the choices changes, the cast gives null
        // and the test stops here.
        ASSERT_TRUE(brush);
        brush->getImageFile()->setValue(unread);
        ASSERT_TRUE(sequence->addOperation(textured));
    }
    const std::string out = folder + "/out";
    const auto run = exportFrames(project, out);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->getErrorsValue().empty()) << joined(run->getErrorsValue());
    // Six objects in three frames lead to two entries, the drawing before the texture as they were
    // added.
    EXPECT_EQ(run->getWarningsValue(),
              (std::vector<std::string>{
                  "\"" + refused + "\": SVG handling error : \"a coordinate is out of the range of numbers\"",
                  reader->messages().firstError()}));
    for (int i = 0; i < 3; ++i) {
        const std::string written = out + "/F" + std::to_string(i) + ".png";
        ASSERT_TRUE(fs::is_regular_file(written)) << written;
        QImage picture(QString::fromStdString(written));
        // A null picture would return an invalid colour, which differs from red and would let the
        // next check pass.
        ASSERT_FALSE(picture.isNull());
        // The point is the middle of the 60 x 40 picture, where the drawing is placed and the
        // textured rectangle does not reach.
        EXPECT_NE(picture.pixelColor(30, 20), QColor(255, 0, 0)) << "nothing of the drawing in frame " << i;
    }
}
