#pragma once

// Media types of the tests' own, as the image document model declares them: an image file type with one
// channel of image frames, and a document type associated with image frames.

#include "Media/MImage.h"
#include "Media/MMediaDocument.h"
#include "Media/MMediaFile.h"

#include <map>
#include <mutex>
#include <vector>

namespace ZavrekTest {

class TestImageMedia : public NMedia::MMediaFile
{
    ZAVREK_CLASS(TestImageMedia, NMedia::MMediaFile, ZAVREK_NO_FIELDS, ChannelShared Channel;)

public:
    bool loadInfo(NCore::MessageLog* log = nullptr) override;
    uint64_t getChannelCount() const override { return 1; }
    ChannelShared getChannel(uint64_t channel) const override;
    uint64_t getFrameCount(uint64_t channel) const override { return channel == 0 ? 1 : 0; }
    bool hasFrame(uint64_t channel, uint64_t frame) const override { return channel == 0 && frame == 0; }
    NReflection::MObject::Shared getFrame(uint64_t channel, uint64_t frame, float scale) const override;

    static int loads();

private:
    mutable std::mutex m_lock;
};

// The document the factory makes for image frames; it counts the calls of its set-up hook.
class TestImageDocument : public NMedia::MMediaDocument
{
    ZAVREK_CLASS(TestImageDocument, NMedia::MMediaDocument, ZAVREK_NO_FIELDS, int setUps = 0;
                 bool lastFlag = false;)

public:
    bool initializeFromMedia(const NMedia::MMediaChannel::Shared& channel, bool createMediaObject) override;
    int getSetUps() const { return getPrivateTestImageDocument()->setUps; }
    bool getLastFlag() const { return getPrivateTestImageDocument()->lastFlag; }
};

// A media type with channels of its own: frames are strings naming channel and frame, and stored frames
// are kept per channel and frame.
class ProbeMedia : public NMedia::MMedia
{
    ZAVREK_CLASS(ProbeMedia, NMedia::MMedia, ZAVREK_NO_FIELDS)

public:
    void addChannel(const std::string& frameType);
    uint64_t getChannelCount() const override { return m_channels.size(); }
    ChannelShared getChannel(uint64_t channel) const override
    {
        return channel < m_channels.size() ? m_channels[channel] : nullptr;
    }
    uint64_t getFrameCount(uint64_t channel) const override
    {
        return channel < m_channels.size() ? frames : 0;
    }
    bool hasFrame(uint64_t channel, uint64_t frame) const override { return frame < getFrameCount(channel); }
    NReflection::MObject::Shared getFrame(uint64_t channel, uint64_t frame, float scale) const override;
    bool setFrame(uint64_t channel, uint64_t frame, const NReflection::MObject::Shared& object) override;
    bool open(NMedia::Media_OpenType type) override;
    bool close() override;

    std::vector<ChannelShared> m_channels;
    uint64_t frames = 3;
    mutable float lastScale = 0.0f;
    int stores = 0;
    std::map<std::pair<uint64_t, uint64_t>, NReflection::MObject::Shared> stored;
};

// Frame types: the base is associated with the test document type, the derived one is not.
class TestFrameBase : public NReflection::MObject
{
    ZAVREK_CLASS(TestFrameBase, NReflection::MObject, ZAVREK_NO_FIELDS)
};
class TestDerivedImage : public TestFrameBase
{
    ZAVREK_CLASS(TestDerivedImage, TestFrameBase, ZAVREK_NO_FIELDS)
};

// Registers the test types before anything builds the media factory's tables.
void registerMediaTestTypes();

} // namespace ZavrekTest
