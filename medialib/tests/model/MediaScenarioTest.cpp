// A folder of generated pictures of several formats imported into a new project, documents made from them
// in an assembly, frames composed through the channels, a media file removed with its documents, and the
// project saved and opened again with its library intact.

#include "Core/File.h"
#include "Core/MessageLog.h"
#include "Media/CImportMedia.h"
#include "Media/MComposedMediaChannels.h"
#include "Media/MImage.h"
#include "Media/MediaCommands.h"
#include "MediaModelTypes.h"
#include "MediaProject.h"
#include "Process/MTask.h"
#include "Reflection/MContext.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NMedia;
using namespace NReflection;
using namespace ZavrekTest;

namespace {

// Keeps the command and selection in one place for this scenario; an empty selection is fine for
// commands that get their input from fields, as the import does.
NProcess::MTask::Shared scenarioTask(const NCommand::MCommand::Shared& command,
                                     const std::vector<MObject::Shared>& selection)
{
    return selectionTask(command, selection);
}

// A fixed pattern that differs by position and channel, so pictures are the same on each run. For
// x 10, y 5, c 2 it gives 310 + 85 + 160 = 555, and the mask keeps the low eight bits, 43.
unsigned scenarioSample(unsigned x, unsigned y, unsigned c)
{
    return (x * 31 + y * 17 + c * 80) & 255;
}

} // namespace

TEST(MediaScenario, ImportComposeRemoveSaveAndOpen)
{
    // The types have to be registered before any of them is created or read back by name.
    registerMediaTestTypes();
    ScratchFolder folder;
    const std::string pictures = folder.path() + "/pictures";
    std::filesystem::create_directories(pictures);
    // The order matters: later steps use the index in this list for paths, widths and documents
    // alike, and index 1 is the JPEG that gets removed.
    const std::vector<std::string> names = {"a.png", "b.jpg", "c.tif", "d.bmp", "e.png"};
    std::vector<std::string> paths;
    for (const auto& name : names)
        paths.push_back(pictures + "/" + name);
    ASSERT_TRUE(writePng(paths[0], 16, 12, 3, scenarioSample));
    ASSERT_TRUE(writeJpeg(paths[1], 20, 10, JpegColours::Rgb, scenarioSample));
    ASSERT_TRUE(writeTiff(paths[2], 8, 8, 3, scenarioSample));
    {
        auto bmp = MImage::Create(10, 6, 1, 3);
        ASSERT_TRUE(bmp->save(paths[3], Bits8));
    }
    ASSERT_TRUE(writePng(paths[4], 5, 5, 4, scenarioSample));
    // Something the library refuses to read is passed over.
    const std::string broken = pictures + "/broken.png";
    // The name ends in ".png" but the content is plain text, so the import has to judge the file
    // by reading it.
    ASSERT_TRUE(NCore::File::writeFile(broken, "not a picture"));

    MediaProject project = MediaProject::Create();
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
        listed.push_back(entry.path().string());
    // A directory iterator gives entries in no set order. Sorted, the list is a, b, broken, c, d,
    // e, and without the refused file it matches the order of names.
    std::sort(listed.begin(), listed.end());

    auto import = CImportMedia::Create();
    import->setTarget(project.library);
    auto files = MStringList::Create();
    files->getVector() = listed;
    import->setFiles(files);
    auto importTask = scenarioTask(import, {});
    ASSERT_TRUE(import->execute(importTask));
    // Six files go in and five come out: the unreadable one is skipped and doesn't make the whole
    // command fail.
    ASSERT_EQ(import->getImportedMedia()->getItemCount(), names.size());
    ASSERT_EQ(project.library->getMediaObjects()->getChildCount(), names.size());

    // Documents from every picture in the assembly.
    auto create = CCreateMediaDocument::Create();
    create->setTarget(project.library);
    create->setOwner(project.model);
    std::vector<MObject::Shared> media;
    for (uint64_t i = 0; i < names.size(); ++i)
        media.push_back(project.library->getMediaObjects()->getChild(i));
    // The command is asked for its variants and one of those is executed, not the command itself.
    // The project has a single assembly, and a single variant is expected.
    ASSERT_TRUE(create->isActive(scenarioTask(create, media)));
    auto variants = create->getCommandVariants();
    ASSERT_TRUE(variants);
    ASSERT_EQ(variants->getItemCount(), 1u);
    auto add = CCreateMediaDocument::Cast(variants->getItem(0));
    ASSERT_TRUE(add->execute(scenarioTask(add, media)));
    ASSERT_EQ(project.assembly->getDocumentCount(), names.size());

    // Frames composed through the channels: every document's frame, and the assembly's frames end to end.
    auto assemblyChannel = MAssemblyMediaChannel::Create(project.assembly);
    // Each picture gives a document of one frame, so frame i of the assembly is the frame of
    // document i.
    ASSERT_EQ(assemblyChannel->getFrameCount(), names.size());
    // The widths all differ, so a frame taken from the wrong document shows up.
    const unsigned widths[] = {16, 20, 8, 10, 5};
    for (uint64_t i = 0; i < names.size(); ++i) {
        auto document = MMediaDocument::Cast(project.assembly->getDocument(i));
        ASSERT_TRUE(document);
        auto channel = MDocumentMediaChannel::Create(document);
        auto frame = MImage::Cast(channel->getFrame(0, 1.0f));
        ASSERT_TRUE(frame) << names[i];
        EXPECT_EQ(frame->getWidth(), widths[i]) << names[i];
        EXPECT_EQ(channel->getFrameUUID(0).size(), 32u);
        auto composed = MImage::Cast(assemblyChannel->getFrame(i, 1.0f));
        ASSERT_TRUE(composed) << names[i];
        EXPECT_EQ(composed->getWidth(), widths[i]);
    }
    // Index 5 is one past the last frame and gives null, not a repeat of an earlier frame.
    EXPECT_EQ(assemblyChannel->getFrame(names.size(), 1.0f), nullptr);

    // Removing the JPEG takes its document with it.
    auto jpeg = project.library->findMediaFile(paths[1]);
    ASSERT_TRUE(jpeg);
    auto remove = CRemoveMedia::Create();
    remove->setTarget(project.library);
    auto removeTask = scenarioTask(remove, {jpeg});
    // Removal isn't valid until it has been confirmed, so the first check must fail before the
    // flag is set.
    EXPECT_FALSE(remove->validate(removeTask));
    remove->setIsConfirmed(true);
    ASSERT_TRUE(remove->execute(removeTask));
    EXPECT_EQ(project.library->findMediaFile(paths[1]), nullptr);
    // Exactly one document goes; the other four stay in their order, so document 0 still shows
    // "a.png" after reopening.
    ASSERT_EQ(project.assembly->getDocumentCount(), names.size() - 1);

    // Saved and opened again.
    const std::string projectPath = folder.path() + "/project.qob";
    // The model is saved to the path it holds, so this is set first.
    project.model->setPathValue(projectPath);
    ASSERT_TRUE(project.model->save(nullptr)) << project.model->messages().errorText();
    NCore::MessageLog error;
    MObject::Shared read;
    ASSERT_TRUE(MSerializerFactory::Singleton()->readAs(projectPath, TestProjectModel::Class(), read, nullptr,
                                                        &error))
        << error;
    MediaProject reopened = MediaProject::From(TestProjectModel::Cast(read));
    ASSERT_TRUE(reopened.model);
    // The model read back gets its path by hand, as the first one did, before the media lookups
    // below.
    reopened.model->setPathValue(projectPath);
    ASSERT_TRUE(reopened.library);
    ASSERT_EQ(reopened.library->getMediaObjects()->getChildCount(), names.size() - 1);
    for (uint64_t i = 0; i < names.size(); ++i) {
        auto found = reopened.library->findMediaFile(paths[i]);
        // Every file except index 1 must be found under its full path, which also shows that the
        // stored paths resolve again.
        EXPECT_EQ(found != nullptr, i != 1) << names[i];
        if (found) {
            EXPECT_EQ(found->getNameValue(), names[i]);
            EXPECT_EQ(found->getModelLibrary(), reopened.library);
        }
    }
    ASSERT_TRUE(reopened.assembly);
    ASSERT_EQ(reopened.assembly->getDocumentCount(), names.size() - 1);
    auto document = MMediaDocument::Cast(reopened.assembly->getDocument(0));
    ASSERT_TRUE(document);
    // Compares pointers: the document must refer to the library's own media object, not to a
    // second one read from the file.
    EXPECT_EQ(document->getMedia(), reopened.library->findMediaFile(paths[0]));
    // The channel is a temporary, but the frame is held by its own shared pointer and outlives it.
    auto frame = MImage::Cast(MDocumentMediaChannel::Create(document)->getFrame(0, 1.0f));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), 16u);
}
