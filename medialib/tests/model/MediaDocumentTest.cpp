/*
 * Checks how a media document passes questions on to its channel, how an assembly numbers the
 * frames of its documents, and which documents the factory makes for a media object. Probe media
 * with a settable frame count and channels of chosen frame types stand in for files, so nearly all
 * of it works in memory. A document takes frame count, frame data and frame type from its channel,
 * the assembly adds these counts up to find a document and a local index, and the factory chooses
 * the document class by the channel's frame type.
 */
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaDocumentVector.h"
#include "Media/MMediaFactory.h"
#include "MediaModelTypes.h"
#include "Model/MDocumentFrame.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MStringList.h"

#include <gtest/gtest.h>

using namespace NMedia;
using namespace NReflection;
using namespace ZavrekTest;

namespace {

// A media document over a probe media object with the given frame count.
MMediaDocument::Shared documentWithFrames(const ProbeMedia::Shared& media, uint64_t frames)
{
    // The count belongs to the media object, so two documents made over the same one would share
    // the latest value. The media must already have a channel, as the document takes channel 0.
    media->frames = frames;
    auto document = MMediaDocument::Create();
    document->setChannel(media->getChannel(0));
    return document;
}

} // namespace

TEST(MediaDocument, NewDocumentHasNoChannel)
{
    auto document = MMediaDocument::Create();
    EXPECT_EQ(document->getChannel(), nullptr);
    EXPECT_EQ(document->getInputMedia(), nullptr);
    EXPECT_FLOAT_EQ(document->getScaleValue(), 0.0f);
    EXPECT_FALSE(document->getCreateMediaObjectValue());
    EXPECT_EQ(document->getFrameDataType(), nullptr);
    EXPECT_EQ(document->getFrameCount(), 0u);
    EXPECT_FALSE(document->hasFrame(0));
    // Without a channel the questions get null, zero or false as an answer, so callers can ask a
    // new document without testing for a channel first.
    EXPECT_EQ(document->getFrameData(0, 1.0f), nullptr);
    EXPECT_FALSE(document->setFrameData(0, MString::Create(std::string("x"))));
    EXPECT_EQ(document->getMedia(), nullptr);
    // Starting from no media fails and leaves the document as it was, still without a channel.
    EXPECT_FALSE(document->initializeFromMedia(nullptr, true));
    EXPECT_EQ(document->getChannel(), nullptr);

    auto type = MMediaDocument::Class();
    EXPECT_EQ(type->getAncestor()->getNameValue(), "MDocument");
    std::vector<std::string> own;
    const auto fields = type->getFieldDefs()->getValues();
    // Inherited fields come first in the list, so the last four are the class's own. Adding a
    // field to the class shifts this window and calls for a change to both the 4 and the names
    // below.
    for (auto it = fields.end() - 4; it != fields.end(); ++it)
        own.push_back((*it)->getNameValue());
    EXPECT_EQ(own, (std::vector<std::string>{"InputMedia", "Channel", "Scale", "CreateMediaObject"}));
    auto widget = MString::Cast(type->getDecoration("UI.ThumbnailWidget"));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getValue(), "WMediaDocumentThumbnail");
}

TEST(MediaDocument, AnswersAreTheChannels)
{
    auto media = ProbeMedia::Create();
    media->addChannel("MString");
    auto document = documentWithFrames(media, 3);
    EXPECT_EQ(document->getFrameCount(), 3u);
    // With 3 frames the valid indices are 0 to 2, so index 3 is the first one refused.
    EXPECT_TRUE(document->hasFrame(2));
    EXPECT_FALSE(document->hasFrame(3));
    auto frame = MString::Cast(document->getFrameData(1, 0.5f));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getValue(), "0/1");
    // The scale reaches the media unchanged; the document does not apply its own Scale field to
    // the request.
    EXPECT_FLOAT_EQ(media->lastScale, 0.5f);
    EXPECT_FALSE(document->setFrameData(0, frame)) << "the media is not open for writing";
    // Whether a frame can be written depends on the media's state and not on the document: the
    // same call fails before this line and succeeds after it.
    ASSERT_TRUE(media->open(Media_OpenWrite));
    EXPECT_TRUE(document->setFrameData(0, frame));
    EXPECT_EQ(document->getMedia(), media);
    EXPECT_EQ(document->getFrameDataType(), MString::Class());

    media->getChannel(0)->setFrameTypeValue("");
    EXPECT_EQ(document->getFrameDataType(), nullptr);
    // The name is looked up when asked for, so the document follows a change on the channel at
    // once, and a name no class carries gives null.
    media->getChannel(0)->setFrameTypeValue("NoSuchFrameType");
    EXPECT_EQ(document->getFrameDataType(), nullptr);
}

TEST(MediaDocument, ValueSettersMakeNewScalars)
{
    auto document = MMediaDocument::Create();
    document->setScaleValue(0.5f);
    auto first = document->getScale();
    document->setScaleValue(0.5f);
    // The comparison is between objects, not values. Setting an equal value still replaces the
    // scalar, so a pointer fetched earlier does not follow the field.
    EXPECT_NE(document->getScale(), first);
    EXPECT_FLOAT_EQ(document->getScaleValue(), 0.5f);

    auto media = ProbeMedia::Create();
    media->addChannel("MString");
    document->setChannel(media->getChannel(0));
    // The copy refers to the same channel, but the channel has one owner and that stays the
    // original document.
    auto copy = MMediaDocument::Create(*document);
    EXPECT_EQ(copy->getChannel(), document->getChannel());
    EXPECT_EQ(document->getChannel()->getOwner(), document) << "the copy takes no ownership";
}

TEST(MediaAssembly, NumbersFramesEndToEnd)
{
    auto assembly = MMediaDocumentAssembly::Create();
    EXPECT_EQ(assembly->getDocumentFrame(0), nullptr);
    EXPECT_EQ(assembly->getDocumentFrameIndex(0), -1);

    std::vector<ProbeMedia::Shared> media;
    std::vector<MMediaDocument::Shared> documents;
    // With 3, 0 and 2 frames the first document covers global frames 0 to 2, the second covers
    // none, and the third covers 3 and 4.
    for (uint64_t frames : {3, 0, 2}) {
        media.push_back(ProbeMedia::Create());
        media.back()->addChannel("MString");
        documents.push_back(documentWithFrames(media.back(), frames));
        ASSERT_TRUE(assembly->addDocument(documents.back()));
    }
    EXPECT_EQ(assembly->computeDocumentFrameCount(), 5u);
    // Frame 3 has to skip the empty document and land on the third one as local frame 0. Frame 5
    // is the first past the end, and the largest 64-bit value shows that a huge index is not cut
    // down to a small one. For both, -1 stands for no document.
    const struct
    {
        uint64_t global;
        int document;
        int32_t local;
    } cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 2, 0}, {4, 2, 1}, {5, -1, -1}, {~uint64_t(0), -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.global);
        auto frame = assembly->getDocumentFrame(c.global);
        EXPECT_EQ(assembly->getDocumentFrameIndex(c.global), c.local);
        if (c.document < 0) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->getDocument(), documents[c.document]);
        // Reached for valid cases alone, so the cast never sees the -1, which would turn into a
        // huge unsigned number.
        EXPECT_EQ(frame->getIndexValue(), uint64_t(c.local));
    }
    // Global frame 4 minus the 3 frames before the third document leaves local frame 1, and the
    // probe answers that with "0/1".
    auto data = MString::Cast(assembly->getDocumentFrameData(4, 1.0f));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getValue(), "0/1");
}

TEST(MediaAssembly, TypesAndAcceptance)
{
    auto assembly = MMediaDocumentAssembly::Create();
    EXPECT_EQ(assembly->getDocumentType(), MMediaDocument::Class());
    EXPECT_EQ(assembly->getDocumentFrameType(), NModel::MDocumentFrame::Class());
    // Types derived from the assembly's document type are accepted, while its ancestor is refused.
    EXPECT_TRUE(assembly->acceptsDocumentType(TestImageDocument::Class()));
    EXPECT_FALSE(assembly->acceptsDocumentType(NModel::MDocument::Class()));
    auto plain = NModel::MDocumentAssembly::Create();
    EXPECT_EQ(plain->getDocumentType(), nullptr);
    EXPECT_EQ(plain->getDocumentFrameType(), nullptr);

    auto type = MMediaDocumentAssembly::Class();
    EXPECT_EQ(type->getAncestor()->getNameValue(), "MDocumentAssembly");
    // The rule is also kept as a property of the field, by class name, so it can be read without
    // an assembly object.
    auto accepts = MStringList::Cast(type->getFieldProperty("Documents", "Constraint.Accepts"));
    ASSERT_TRUE(accepts);
    EXPECT_EQ(accepts->getValue(), (std::vector<std::string>{"MMediaDocument"}));

    auto composition = NModel::MMediaComposition::Create();
    auto compositionType = NModel::MMediaComposition::Class();
    EXPECT_EQ(compositionType->getAncestor()->getNameValue(), "MDocumentComposition");
    auto label = MString::Cast(compositionType->getDecoration("Info.Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getValue(), "Media Composition");
    auto widget = MString::Cast(compositionType->getDecoration("UI.Widget"));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getValue(), "WDocumentComposition");
    EXPECT_TRUE(composition->getAssemblies());
}

TEST(MediaFactoryDocuments, OneDocumentPerUsableChannel)
{
    registerMediaTestTypes();
    auto media = ProbeMedia::Create();
    media->addChannel("MImage");
    media->addChannel("MString"); // no document type for this frame type
    media->addChannel("NoSuchType");
    media->addChannel("MImage");
    media->setNameValue("holiday.2024.jpg");
    // The first and last channels yield a document each. A frame type without a document class and
    // an unknown type name are passed over without failing the call, and the results keep the
    // order of the channels.
    auto documents = MMediaFactory::Singleton()->createDocumentsFromMedia(media, true);
    ASSERT_TRUE(documents);
    ASSERT_EQ(documents->getItemCount(), 2u);
    for (uint64_t i = 0; i < 2; ++i) {
        auto document = TestImageDocument::Cast(documents->getItem(i));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->getChannel(), media->getChannel(i == 0 ? 0 : 3));
        EXPECT_EQ(document->getOwner(), nullptr);
        EXPECT_TRUE(document->getCreateMediaObjectValue());
        // Each document was set up exactly once, and the flag it was given is the true passed to
        // the factory.
        EXPECT_EQ(document->getSetUps(), 1);
        EXPECT_TRUE(document->getLastFlag());
        EXPECT_EQ(document->getNameValue(), "holiday.2024");
    }
    // Null media, an unknown file type and a missing file give an empty list and not null, so the
    // result can be used without a null check.
    EXPECT_EQ(MMediaFactory::Singleton()->createDocumentsFromMedia(nullptr, false)->getItemCount(), 0u);
    EXPECT_EQ(
        MMediaFactory::Singleton()->createDocumentsFromMediaFile("/none/x.unknown", false)->getItemCount(),
        0u);
    EXPECT_EQ(
        MMediaFactory::Singleton()->createDocumentsFromMediaFile("/none/missing.png", false)->getItemCount(),
        0u);

    // The document's name is the media's name up to its last dot: "a.b.c" becomes "a.b", ".jpg"
    // leaves nothing, and a name without a dot stays whole.
    const struct
    {
        const char* name;
        const char* document;
    } names[] = {{"noext", "noext"}, {".jpg", ""}, {"a.b.c", "a.b"}, {"", ""}};
    for (const auto& n : names) {
        media->setNameValue(n.name);
        auto made = MMediaFactory::Singleton()->createDocumentsFromMedia(media, false);
        ASSERT_EQ(made->getItemCount(), 2u);
        EXPECT_EQ(made->getItem(0)->getNameValue(), n.document) << n.name;
        EXPECT_FALSE(made->getItem(0)->getCreateMediaObjectValue());
    }
}

TEST(MediaFactoryDocuments, AncestorOfTheFrameTypeLendsItsDocumentType)
{
    registerMediaTestTypes();
    auto media = ProbeMedia::Create();
    // A frame type without association of its own whose ancestor has one.
    media->addChannel("TestDerivedImage");
    // The search for a document class climbs from the frame type to its ancestors, so a derived
    // image type needs no entry of its own.
    auto documents = MMediaFactory::Singleton()->createDocumentsFromMedia(media, false);
    ASSERT_EQ(documents->getItemCount(), 1u);
    EXPECT_TRUE(TestImageDocument::Cast(documents->getItem(0)));
    EXPECT_EQ(NModel::MMediaDocumentVector::Class()->getAncestor()->getNameValue(), "MContainer");
    // The vector takes documents and refuses a media object, although both are objects of the same
    // model.
    EXPECT_FALSE(documents->accepts(MMedia::Create()));
}
