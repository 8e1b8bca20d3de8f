/*
 * Supplies the media, document and frame types that the model tests work with, and prepares the
 * test run. TestImageMedia reads real image files, while ProbeMedia makes up its frames and
 * records what reaches it. Before the first test an environment points the user's folders to a
 * scratch folder, registers the types and then asks for the application. Registration runs once
 * per process, however many tests ask for it.
 */
#include "MediaModelTypes.h"

#include "Media/MImageInfo.h"
#include "Media/MMediaChannel.h"
#include "Media/PMedia.h"
#include "Model/MApplication.h"
#include "Process/MProcess.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace NMedia;
using namespace NReflection;

namespace ZavrekTest {

namespace {
// Shared by all TestImageMedia objects and never set back here, so a test has to compare the value
// before and after its own step.
std::atomic<int> imageLoads{0};
}

ZAVREK_DEFINE_CLASS(
    TestImageMedia, "MMediaFile", ZAVREK_NO_FIELDS,
    type->setDecoration(Attribute::CustomInputExtensions,
                        MString::Create(std::string(".png,.jpg,.jpeg,.tif,.tiff,.bmp,.gif,.ppm")));
    type->setDecoration(Attribute::CustomOutputExtensions, MString::Create(std::string(".png")));
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Image")));)

ZAVREK_DEFINE_CLASS(TestImageDocument, "MMediaDocument", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeMedia, "MMedia", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(TestFrameBase, "MObject", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(TestDerivedImage, "TestFrameBase", ZAVREK_NO_FIELDS)

void ProbeMedia::addChannel(const std::string& frameType)
{
    auto channel = MMediaChannel::Create();
    channel->setMedia(This());
    // Taken before the push, the size is the position the channel is about to get: the first is 0.
    // The frame type is kept as a name and not checked, so a test can give one that does not
    // exist.
    channel->setIndexValue(m_channels.size());
    channel->setFrameTypeValue(frameType);
    m_channels.push_back(channel);
}

MObject::Shared ProbeMedia::getFrame(uint64_t channel, uint64_t frame, float scale) const
{
    // Noted before the range check, so even a request for a missing frame changes it.
    lastScale = scale;
    if (!hasFrame(channel, frame))
        return nullptr;
    return MString::Create(std::to_string(channel) + "/" + std::to_string(frame));
}

bool ProbeMedia::setFrame(uint64_t channel, uint64_t frame, const MObject::Shared& object)
{
    // Counts each call that arrives, without a range check. Storing the same channel and frame
    // twice replaces the object but counts 2.
    ++stores;
    stored[{channel, frame}] = object;
    return true;
}

bool ProbeMedia::open(Media_OpenType type)
{
    setOpenType(type);
    setIsOpen(true);
    return true;
}

bool ProbeMedia::close()
{
    // The open type stays as it was; the tests rely on this to tell the two states apart.
    setIsOpen(false);
    return true;
}

bool TestImageMedia::loadInfo(NCore::MessageLog* log)
{
    // Only success counts: the info object is dropped again, and a null result means that the file
    // could not be read as an image.
    return MImageInfo::Create(getAbsolutePath(), log) != nullptr;
}

TestImageMedia::ChannelShared TestImageMedia::getChannel(uint64_t channel) const
{
    if (channel != 0)
        return nullptr;
    // The channel is made at the first request. The lock covers both the check and the creation,
    // so that callers on several threads get the same channel.
    std::lock_guard<std::mutex> guard(m_lock);
    auto& slot = getPrivateTestImageMedia()->Channel;
    if (!slot) {
        slot = MMediaChannel::Create();
        // In a const method shared_from_this gives a pointer to const, but the channel takes a
        // mutable media object, hence the const cast.
        slot->setMedia(std::const_pointer_cast<TestImageMedia>(
            std::static_pointer_cast<const TestImageMedia>(shared_from_this())));
        slot->setIndexValue(0);
        slot->setFrameTypeValue("MImage");
    }
    return slot;
}

MObject::Shared TestImageMedia::getFrame(uint64_t channel, uint64_t frame, float scale) const
{
    if (!hasFrame(channel, frame))
        return nullptr;
    auto image = MImage::Create(1, 1, 1, 3);
    if (!image->load(getAbsolutePath(), 0))
        return nullptr;
    // Reached only after a successful load, so failed reads are not counted.
    ++imageLoads;
    // Only scales between 0 and 1 shrink the image: 0.5 does, while 1, 2, 0 or a negative value
    // leave it at full size.
    if (scale > 0.0f && scale < 1.0f)
        image->scale(scale, true, true);
    return image;
}

int TestImageMedia::loads()
{
    return imageLoads.load();
}

bool TestImageDocument::initializeFromMedia(const MMediaChannel::Shared&, bool createMediaObject)
{
    ++getPrivateTestImageDocument()->setUps;
    getPrivateTestImageDocument()->lastFlag = createMediaObject;
    return true;
}

namespace {

// The user's folders point into a scratch folder, and the run has an application, as the program has one
// from its start; its processes end before the singletons go.
class MediaModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_home = std::make_unique<ScratchFolder>();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            m_env.push_back(std::make_unique<ScopedEnv>(name, m_home->path()));
        m_env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", m_home->path() + "/etc"));
        registerMediaTestTypes();
        NModel::MApplication::Class();
        (void)NModel::MApplication::Singleton("MApplication");
    }
    void TearDown() override
    {
        if (auto& application = NModel::MApplication::Singleton(std::string()))
            (void)application->shutdown();
        NProcess::MProcess::terminateAllProcesses();
    }

private:
    // Members are destroyed in reverse order, so the environment entries go before the folder they
    // point to.
    std::unique_ptr<ScratchFolder> m_home;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// The initializer runs before main and so registers the environment in time. GoogleTest takes
// ownership of the object, which therefore must not be deleted here.
[[maybe_unused]] ::testing::Environment* const mediaModelEnvironment =
    ::testing::AddGlobalTestEnvironment(new MediaModelEnvironment);

} // namespace

void registerMediaTestTypes()
{
    // A local static is initialized once, even with several threads calling; later calls find it
    // done and skip the body.
    static const bool done = [] {
        // The media types exist from start-up on, as in the program.
        (void)PMedia::definePackage(nullptr, true);
        TestImageMedia::Class();
        TestImageDocument::Class();
        MImage::Class()->addAssociate(TestImageDocument::Class());
        TestFrameBase::Class()->addAssociate(TestImageDocument::Class());
        TestDerivedImage::Class();
        ProbeMedia::Class();
        return true;
    }();
    (void)done;
}

} // namespace ZavrekTest
