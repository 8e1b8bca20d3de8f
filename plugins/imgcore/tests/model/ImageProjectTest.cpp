// An image project from import to file and back: what the user made is what the project reads again.

#include "ImageModelTestTypes.h"

#include "Command/MCommandVector.h"
#include "ImageModel/CImageModelItemAddFilter.h"
#include "ImageModel/CImageModelItemAddPreset.h"
#include "ImageModel/CNewImageDocument.h"
#include "ImageModel/CNewImageDocumentFromDir.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageFileMedia.h"
#include "Media/MImage.h"
#include "Model/MOperationPreset.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

using namespace ImageModelTest;
using namespace NImage;
using namespace NReflection;

namespace {

// Creates a command for the project's composition through the object factory, the same singleton
// that lists a document's commands in the random test below, and casts it to the requested class.
template <class C> typename C::Shared commandOf(const ImageProject& project)
{
    return C::Cast(
        MObjectFactory::Singleton()->createCommand(project.composition, C::Class(), project.model));
}

} // namespace

// Makes one document from a file, one from a folder and one blank, saves the project, reads it
// into a second object tree and checks that tree only.
TEST(ImageProject, ImportedAndNewImagesComeBackFromTheProjectFile)
{
    ZavrekTest::ScratchFolder folder;
    auto project = ImageProject::Create();
    ASSERT_TRUE(writePicture(folder / "photo.png", 48, 32, 200));
    std::filesystem::create_directories(folder / "roll");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writePicture(folder / ("roll/" + std::to_string(i) + ".jpg"), 20, 10, 60));

    // The order of the three commands fixes the indices used after reading: 0 is the photo, 1 the
    // roll and 2 the blank document.
    auto files = commandOf<CNewImageDocumentFromFile>(project);
    files->getFiles()->getVector() = {folder / "photo.png"};
    ASSERT_TRUE(files->execute(taskFor(files)));
    auto dirs = commandOf<CNewImageDocumentFromDir>(project);
    dirs->getDirs()->getVector() = {folder / "roll"};
    ASSERT_TRUE(dirs->execute(taskFor(dirs)));
    auto blank = commandOf<CNewImageDocument>(project);
    blank->getDocumentName()->setValue("Blank");
    ASSERT_TRUE(blank->execute(taskFor(blank)));
    ASSERT_EQ(project.assembly->getDocumentCount(), 3u);

    const std::string path = folder / "project.qob";
    // The save call is given no path of its own, so the model's path is set first; the reader
    // below opens the same path.
    project.model->setPathValue(path);
    ASSERT_TRUE(project.model->save(nullptr)) << project.model->messages().errorText();
    MObject::Shared read;
    NCore::MessageLog log;
    ASSERT_TRUE(MSerializerFactory::Singleton()->readAs(path, TestImageProject::Class(), read, nullptr, &log))
        << log;
    auto reopened = ImageProject::From(TestImageProject::Cast(read));
    ASSERT_TRUE(reopened.assembly);
    reopened.model->setPathValue(path);
    ASSERT_EQ(reopened.assembly->getDocumentCount(), 3u);

    const auto photo = MImageDocument::Cast(reopened.assembly->getDocument(0));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->getNameValue(), "photo");
    ASSERT_TRUE(photo->getCanvas());
    EXPECT_EQ(photo->getCanvas()->getWidthValue(), 48u);
    EXPECT_EQ(photo->getCanvas()->getSpectrumValue(), 4u);
    const auto layer = OImageFileObject::Cast(photo->getOperationSequence()->getOperation(0));
    ASSERT_TRUE(layer);
    const auto media = MImageFileMedia::Cast(layer->getMedia());
    ASSERT_TRUE(media);
    // Compares object identity, not just content: the layer and the library must share one media
    // object after reading, instead of each holding a copy.
    EXPECT_EQ(reopened.library->findMediaFile(folder / "photo.png"), media);
    // Read back, the media has no frame count stored: it reads it from the file.
    EXPECT_EQ(media->getFrameCount(0), 1u);
    // Fetching a frame shows that the media still reaches its picture; the width of 48 is the one
    // written at the start.
    const auto frame = NMedia::MImage::Cast(media->getFrame(0, 0, 1.0f));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), 48u);

    const auto roll = MImageDocument::Cast(reopened.assembly->getDocument(1));
    ASSERT_TRUE(roll);
    // One frame for each of the three pictures in the folder.
    EXPECT_EQ(roll->getFrameCount(), 3u);
    const auto folderMedia = MImageDirMedia::Cast(
        OImageDirObject::Cast(roll->getOperationSequence()->getOperation(0))->getMedia());
    ASSERT_TRUE(folderMedia);
    // Frames count from 0, so 2 asks for the last of the three pictures.
    EXPECT_TRUE(NMedia::MImage::Cast(folderMedia->getFrame(0, 2, 1.0f)));

    const auto made = MImageDocument::Cast(reopened.assembly->getDocument(2));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getNameValue(), "Blank");
    // The test gave this document only a name, so the width of 800 and the single frame are
    // defaults that must survive the round trip.
    EXPECT_EQ(made->getCanvas()->getWidthValue(), 800u);
    EXPECT_EQ(made->getCanvas()->getCanvasFrameCountValue(), 1u);
    // The document's channel must again be the very object that its canvas holds first, not an
    // equal one.
    EXPECT_EQ(made->getChannel(), made->getCanvas()->getChannel(0));
}

// Runs 100 random steps of undo, redo, import, adding an effect or preset, and blank documents.
// After each step the serialized project must equal the text recorded for that point in the
// history.
TEST(ImageProject, RandomUndoAndRedoOfImageCommandsGivesTheProjectBackExactly)
{
    ZavrekTest::ScratchFolder folder;
    auto project = ImageProject::Create();
    // The widths run from 16 to 19, so the four pictures differ from each other.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(writePicture(folder / ("p" + std::to_string(i) + ".png"), 16 + i, 16, 80));
    const auto manager = MTransactionManager::Singleton();
    // The state is the whole project as its file holds it, but for the settings the composition's commands
    // remember from their last run, which no undo takes back.
    auto state = [&] {
        std::ostringstream out;
        // EXPECT is needed here because ASSERT returns without a value, which a lambda returning a
        // string does not allow.
        EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", project.model, nullptr, ""));
        std::istringstream in(out.str());
        std::string text;
        std::size_t skipDeeperThan = std::string::npos;
        for (std::string line; std::getline(in, line);) {
            const std::size_t depth = line.find_first_not_of('\t');
            // A line at the depth of the skipped block's head or above ends the block. With a head
            // at depth 2, lines at depth 3 and more are dropped, and the next line at depth 2 is
            // examined afresh, so it may open another skipped block.
            if (depth <= skipDeeperThan)
                skipDeeperThan = std::string::npos;
            if (skipDeeperThan != std::string::npos)
                continue;
            // 21 is the length of the prefix compared. The head line itself is left out of the
            // text too.
            if (line.compare(depth, 21, "CompositionCommands::") == 0)
                skipDeeperThan = depth;
            else
                text += line + "\n";
        }
        return text;
    };
    // The preset is made before the first state is recorded, so it belongs to the starting point
    // and not to the steps that are undone.
    auto look = NProcess::MOperationSequence::Create();
    look->addOperation(OTestBlur::Create());
    look->addOperation(OTestSharpen::Create());
    ASSERT_TRUE(project.model->libraries()->getPresetsLibrary()->createPreset("Look", look, nullptr, true));
    std::vector<std::string> history{state()};
    // history[position] is always the current state; entries after it are the states that redo can
    // still reach.
    std::size_t position = 0;
    auto stepDone = [&] {
        // A new step discards what could be redone. With five states and position 2, three are
        // kept, the new one becomes the fourth and position moves to 3.
        history.resize(position + 1);
        history.push_back(state());
        ++position;
    };
    // The fixed seed makes each run take the same sequence of random numbers, so a failing step
    // can be repeated.
    std::mt19937 random(25);
    for (int step = 0; step < 100; ++step) {
        const int choice = static_cast<int>(random() % 5);
        // When there is nothing to undo, no branch applies and the step changes nothing; the state
        // is still compared below. The same holds for redo, and for choice 3 without documents.
        if (choice == 0 && manager->canRollbackTransaction(project.model)) {
            ASSERT_TRUE(manager->rollbackTransaction(project.model));
            // Checked before the decrement: an undo that matches no recorded step fails here
            // instead of wrapping the unsigned position.
            ASSERT_GT(position, 0u);
            --position;
        } else if (choice == 1 && manager->canCommitTransaction(project.model)) {
            ASSERT_TRUE(manager->commitTransaction(project.model));
            ++position;
        } else if (choice == 2) {
            auto files = commandOf<CNewImageDocumentFromFile>(project);
            files->getFiles()->getVector() = {folder / ("p" + std::to_string(random() % 4) + ".png")};
            // Four files over many steps means that pictures are imported repeatedly; the count
            // tells whether this import added media or found them already in the library.
            const auto before = project.library->getMediaObjects()->getChildCount();
            ASSERT_TRUE(files->execute(taskFor(files)));
            // An import that added media is a step of its own before the documents' step.
            if (project.library->getMediaObjects()->getChildCount() != before) {
                // Undoing the documents' step exposes the state with only the media added, which
                // is recorded as its own entry. Redo then restores the documents, and the call
                // after this block records them, so position rises by 2.
                ASSERT_TRUE(manager->rollbackTransaction(project.model));
                stepDone();
                ASSERT_TRUE(manager->commitTransaction(project.model));
            }
            stepDone();
        } else if (choice == 3 && project.assembly->getDocumentCount() > 0) {
            const auto document =
                project.assembly->getDocument(random() % project.assembly->getDocumentCount());
            // The effects and presets the menus offer for the document.
            std::vector<NCommand::MCommand::Shared> adding;
            for (const auto& command :
                 MObjectFactory::Singleton()->createCommands(document, project.model)->getItems())
                if (command && (command->getType() == NProcess::CImageModelItemAddFilter::Class() ||
                                command->getType() == NProcess::CImageModelItemAddPreset::Class()))
                    adding.push_back(command);
            // The two concrete filters, Blur and Sharpen, and the preset "Look".
            ASSERT_EQ(adding.size(), 3u);
            const auto& add = adding[random() % adding.size()];
            const auto task = taskFor(add);
            ASSERT_TRUE(add->validate(task) && add->execute(task));
            stepDone();
        } else if (choice == 4) {
            auto blank = commandOf<CNewImageDocument>(project);
            // The step number keeps the names distinct, for example "n7" in step 7.
            blank->getDocumentName()->setValue("n" + std::to_string(step));
            ASSERT_TRUE(blank->execute(taskFor(blank)));
            stepDone();
        }
        // Comparing after every step stops the test at the first one that deviates, and its number
        // is printed.
        ASSERT_EQ(state(), history[position]) << "step " << step;
    }
}
