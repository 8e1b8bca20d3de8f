/*
 * Checks how a media object and its channels share the work: a channel knows its number and its
 * media, and passes frame requests on to it. ProbeMedia stands at the other end and answers with
 * strings such as "2/1", so a test can see which channel and frame arrived. Further tests cover
 * channels whose media is missing or gone, the rule for writing, the lookup by frame type, copies
 * and the typed containers.
 */
#include "Media/MMediaChannel.h"
#include "Media/MMediaContainers.h"
#include "MediaModelTypes.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MString.h"

#include <gtest/gtest.h>

#include <map>

using namespace NMedia;
using namespace NReflection;

using namespace ZavrekTest;

TEST(MediaChannel, ChannelWithoutMediaAnswersEmpty)
{
    auto channel = MMediaChannel::Create();
    EXPECT_EQ(channel->getFrameCount(), 0u);
    EXPECT_FALSE(channel->hasFrame(0));
    EXPECT_EQ(channel->getFrame(0, 1.0f), nullptr);
    EXPECT_FALSE(channel->setFrame(0, MString::Create(std::string("x"))));
    // Without media the identity has two parts and no UUID; with media it has three, as the next
    // test shows.
    EXPECT_EQ(channel->getFrameUUID(7), "0-7");
    EXPECT_EQ(channel->getIndexValue(), 0u);
    EXPECT_EQ(channel->getFrameTypeValue(), "");
}

TEST(MediaChannel, ForwardsWithItsChannelNumberAndScale)
{
    auto media = ProbeMedia::Create();
    media->addChannel("MString");
    media->addChannel("MString");
    media->addChannel("MImage");
    // The last of three channels is taken, so its number 2 cannot be confused with a default of 0.
    // Frame 1 of it must come back as "2/1".
    auto channel = media->getChannel(2);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->getFrameCount(), 3u);
    EXPECT_TRUE(channel->hasFrame(2));
    // ProbeMedia has 3 frames per channel unless told otherwise, so 2 is the last valid frame.
    EXPECT_FALSE(channel->hasFrame(3));
    auto frame = MString::Cast(channel->getFrame(1, 0.25f));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getValue(), "2/1");
    EXPECT_FLOAT_EQ(media->lastScale, 0.25f);

    const std::string uuid = media->getUUID()->toString();
    EXPECT_EQ(uuid.size(), 36u);
    // Frame 15 does not exist in this media, yet it gets an identity: the text is put together
    // from the numbers without asking for the frame.
    EXPECT_EQ(channel->getFrameUUID(15), uuid + "-2-15");
    // The identity stays while the media keeps its UUID.
    EXPECT_EQ(channel->getFrameUUID(15), channel->getFrameUUID(15));
}

TEST(MediaChannel, StoresOnlyWhileOpenedForWriting)
{
    auto media = ProbeMedia::Create();
    media->addChannel("MString");
    auto channel = media->getChannel(0);
    auto frame = MString::Create(std::string("f"));

    EXPECT_FALSE(channel->setFrame(0, frame)) << "a new media object is not open for writing";
    ASSERT_TRUE(media->open(Media_OpenRead));
    EXPECT_FALSE(channel->setFrame(0, frame));
    // ProbeMedia counts each store and refuses none, so a count of 0 shows that the channel itself
    // turned both calls down.
    EXPECT_EQ(media->stores, 0) << "the media object must not be reached";

    ASSERT_TRUE(media->open(Media_OpenWrite));
    EXPECT_TRUE(channel->setFrame(1, frame));
    EXPECT_EQ(media->stores, 1);
    // The key is channel 0, frame 1, so the channel has added its own number to the frame it was
    // given.
    EXPECT_EQ(media->stored[std::make_pair(uint64_t(0), uint64_t(1))], frame);
    // Only the open type counts, not the open state.
    ASSERT_TRUE(media->close());
    // Closing keeps the open type at Media_OpenWrite, which is why this store still goes through.
    EXPECT_TRUE(channel->setFrame(2, frame));
}

TEST(MediaChannel, ChannelOfGoneMediaAnswersAsWithoutMedia)
{
    // Declared outside the block so that it outlives the media. At the closing brace the last
    // owner of the media goes; if the channel owned it too, the two would keep each other alive
    // and getMedia would not be null.
    MMediaChannel::Shared channel;
    {
        auto media = ProbeMedia::Create();
        media->addChannel("MString");
        channel = media->getChannel(0);
        EXPECT_EQ(channel->getFrameCount(), 3u);
    }
    EXPECT_EQ(channel->getMedia(), nullptr);
    EXPECT_EQ(channel->getFrameCount(), 0u);
    EXPECT_EQ(channel->getFrame(0, 1.0f), nullptr);
    EXPECT_EQ(channel->getFrameUUID(1), "0-1");
}

TEST(MediaObject, BaseAnswersWithoutChannels)
{
    auto media = MMedia::Create();
    EXPECT_FALSE(media->getIsOpen());
    EXPECT_EQ(media->getOpenType(), Media_OpenRead);
    EXPECT_TRUE(media->getUUID());
    EXPECT_EQ(media->getChannelCount(), 0u);
    EXPECT_EQ(media->getChannelOfType(MString::Class()), nullptr);
    EXPECT_EQ(media->getFrameOfType(MString::Class(), 0), nullptr);
    EXPECT_EQ(media->getFrameType(0), nullptr);
    // The base type can be neither opened nor closed; a type that supports this overrides both, as
    // ProbeMedia does.
    EXPECT_FALSE(media->open(Media_OpenWrite));
    EXPECT_FALSE(media->close());
    EXPECT_FALSE(media->hasFrame(0, 0));
    EXPECT_FALSE(media->setFrame(0, 0, nullptr));
    EXPECT_EQ(MMedia::Class()->getAncestor()->getNameValue(), "MModelLibraryItem");
}

TEST(MediaObject, ChannelOfTypeIsTheLowestWithExactlyThatType)
{
    auto media = ProbeMedia::Create();
    // Channel 0 holds MScalar, 1 and 2 hold MString, and 3 names a type that does not exist. The
    // two equal ones show that the lower number wins.
    media->addChannel("MScalar");
    media->addChannel("MString");
    media->addChannel("MString");
    media->addChannel("NoSuchType");
    EXPECT_EQ(media->getChannelOfType(MString::Class()), media->getChannel(1));
    // A channel of a derived frame type does not match its base type.
    EXPECT_EQ(media->getChannelOfType(MTypeName::Class()), nullptr);
    EXPECT_EQ(media->getChannelOfType(MScalar::Class()), media->getChannel(0));
    EXPECT_EQ(media->getFrameType(1), MString::Class());
    // An unknown type name and a channel number out of range give the same answer, null.
    EXPECT_EQ(media->getFrameType(3), nullptr);
    EXPECT_EQ(media->getFrameType(9), nullptr);
    auto frame = MString::Cast(media->getFrameOfType(MString::Class(), 2));
    ASSERT_TRUE(frame);
    // Channel 1 is the first with MString, and frame 2 was asked for, hence "1/2". The call takes
    // no scale, and the media receives 1.
    EXPECT_EQ(frame->getValue(), "1/2");
    EXPECT_FLOAT_EQ(media->lastScale, 1.0f);
}

TEST(MediaObject, CopyKeepsOpenState)
{
    auto media = ProbeMedia::Create();
    ASSERT_TRUE(media->open(Media_OpenWrite));
    // The copy is a plain MMedia made from a ProbeMedia, so what it reports is the state that the
    // base type copies.
    auto copy = MMedia::Create(*media);
    EXPECT_TRUE(copy->getIsOpen());
    EXPECT_EQ(copy->getOpenType(), Media_OpenWrite);
    media->close();
    auto closed = MMedia::Create(*media);
    // The two states are copied separately: this copy is closed but keeps the open type for
    // writing.
    EXPECT_FALSE(closed->getIsOpen());
    EXPECT_EQ(closed->getOpenType(), Media_OpenWrite);
}

TEST(MediaObject, ChannelTypeHasItsFieldsInOrderWithAWeakMedia)
{
    auto type = MMediaChannel::Class();
    EXPECT_EQ(type->getAncestor()->getNameValue(), "MCompound");
    auto media = type->getFieldDef("Media");
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->getIsReferenceValue());
    const auto fields = type->getFieldDefs();
    std::vector<std::string> names;
    for (const auto& field : fields->getValues())
        names.push_back(field->getNameValue());
    // Inherited fields may come first, so only the last three names are compared. With fewer than
    // three, end() - 3 would point before the start, so the test stops here in that case.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"Index", "FrameType", "Media"}));

    // The channel never owns its media.
    auto object = ProbeMedia::Create();
    auto channel = MMediaChannel::Create();
    channel->setMedia(object);
    // Setting the media on a channel leaves the media without an owner, unlike adding it to a
    // container, which the last test shows.
    EXPECT_EQ(object->getOwner(), nullptr);
}

TEST(MediaContainers, TypesAndAcceptance)
{
    struct Case
    {
        std::shared_ptr<MType> type;
        const char* name;
        std::shared_ptr<MType> value;
    };
    const Case cases[] = {{MMediaVector::Class(), "MMediaVector", MMedia::Class()},
                          {MMediaFileVector::Class(), "MMediaFileVector", MMediaFile::Class()},
                          {MMediaCollection::Class(), "MMediaCollection", MMedia::Class()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type->getNameValue(), c.name);
        EXPECT_EQ(c.type->getAncestor()->getNameValue(), "MContainer");
        EXPECT_EQ(MObjectFactory::getClass(c.name), c.type);
        // The object is made through its type and not through Create, so this also checks that the
        // type can build its container by itself.
        auto made = std::dynamic_pointer_cast<IContainer>(c.type->createObject());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->count(), 0u);
        EXPECT_EQ(made->getValueType(), c.value);
        EXPECT_EQ(made->getKeyType(), MIndex::Class());
    }
    auto media = MMediaVector::Create();
    auto file = MMediaFile::Create();
    EXPECT_TRUE(media->accepts(file));
    EXPECT_TRUE(media->accepts(nullptr));
    EXPECT_FALSE(media->accepts(MString::Create(std::string("x"))));
    // Acceptance follows the type downwards only: a file is media and fits in both vectors, but
    // plain media is not a file.
    EXPECT_FALSE(MMediaFileVector::Create()->accepts(MMedia::Create()));
    EXPECT_TRUE(MMediaFileVector::Create()->accepts(file));

    // A vector made shared owns what it is given.
    ASSERT_TRUE(media->addItem(file));
    EXPECT_EQ(file->getOwner(), media);
    EXPECT_EQ(media->getItemCount(), 1u);
}
