#include "Media/Toolkit/SpareImages.h"

#include "Core/OneShotRun.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>

namespace NMedia {

namespace {

struct Store
{
    std::mutex lock;
    // The most images kept: the sum of what the live Keepings ask for.
    std::size_t room = 0;
    // The largest image each live Keeping takes; an image is kept when one of them takes it.
    std::multiset<std::size_t> largest;
    // The one let go first in front.
    std::deque<std::unique_ptr<ToolkitImage>> kept;

    std::size_t largestKept() const { return largest.empty() ? 0 : *largest.rbegin(); }
};

Store& store()
{
    // Never destroyed: a picture may be let go while the program ends.
    static Store* const made = new Store;
    return *made;
}

std::size_t bytesOf(const ToolkitImage& image)
{
    return image.size() * sizeof(float);
}

} // namespace

SpareImages::Keeping::Keeping(unsigned images, std::size_t largestBytes)
    : m_images(images), m_largest(largestBytes)
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    s.room += m_images;
    s.largest.insert(m_largest);
}

SpareImages::Keeping::~Keeping()
{
    Store& s = store();
    std::deque<std::unique_ptr<ToolkitImage>> dropped;
    {
        const std::lock_guard<std::mutex> lock(s.lock);
        s.room -= m_images;
        s.largest.erase(s.largest.find(m_largest));
        // What the Keepings left take no more goes: the oldest beyond their room, and any image larger
        // than they take (a frame an export kept, once only a canvas's parts are kept).
        const std::size_t largest = s.largestKept();
        for (auto it = s.kept.begin(); it != s.kept.end();) {
            if (bytesOf(**it) <= largest) {
                ++it;
                continue;
            }
            dropped.push_back(std::move(*it));
            it = s.kept.erase(it);
        }
        while (s.kept.size() > s.room) {
            dropped.push_back(std::move(s.kept.front()));
            s.kept.pop_front();
        }
    }
    // Deleted outside the lock: giving pages back takes a while.
}

ToolkitImage* SpareImages::take(unsigned width, unsigned height, unsigned depth, unsigned spectrum)
{
    // No small image is kept: its maker need not wait for the lock.
    const bool large =
        static_cast<std::size_t>(width) * height * depth * spectrum * sizeof(float) >= MinimumBytes;
    if (!large)
        return nullptr;
    Store& s = store();
    std::deque<std::unique_ptr<ToolkitImage>> dropped;
    {
        const std::lock_guard<std::mutex> lock(s.lock);
        for (auto it = s.kept.begin(); it != s.kept.end(); ++it) {
            const ToolkitImage& image = **it;
            if (image.width() == static_cast<int>(width) && image.height() == static_cast<int>(height) &&
                image.depth() == static_cast<int>(depth) && image.spectrum() == static_cast<int>(spectrum)) {
                ToolkitImage* taken = it->release();
                s.kept.erase(it);
                return taken;
            }
        }
        // A large picture about to be made afresh would sit beside spares that it cannot use: they go
        // first, so that what is kept never adds a picture to what a frame holds at its fullest.
        dropped.swap(s.kept);
    }
    return nullptr;
}

void SpareImages::release(ToolkitImage* image)
{
    std::unique_ptr<ToolkitImage> owned(image);
    if (!owned || owned->is_empty() || owned->is_shared() || bytesOf(*owned) < MinimumBytes)
        return;
    Store& s = store();
    std::unique_ptr<ToolkitImage> dropped;
    {
        const std::lock_guard<std::mutex> lock(s.lock);
        if (s.room == 0 || bytesOf(*owned) > s.largestKept())
            return;
        if (s.kept.size() >= s.room) {
            dropped = std::move(s.kept.front());
            s.kept.pop_front();
        }
        s.kept.push_back(std::move(owned));
    }
}

bool SpareImages::givesPagesBack()
{
    if (!NCore::OneShotRun::active())
        return false;
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    return s.room == 0;
}

std::size_t SpareImages::keptCount()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    return s.kept.size();
}

std::size_t SpareImages::keptBytes()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    std::size_t bytes = 0;
    for (const auto& image : s.kept)
        bytes += bytesOf(*image);
    return bytes;
}

} // namespace NMedia
