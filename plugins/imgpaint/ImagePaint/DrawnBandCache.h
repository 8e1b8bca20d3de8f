#pragma once

#include "ImagePaint/QImageConversion.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace NImage {

// Bands of drawings that do not depend on what lies under them (words drawn over in the source-over mode),
// kept between the canvas's renders: a value changed before the drawing in the stack changes the pixels
// under the words, not the words, and a drawing laid over the frame again costs a fraction of drawing it.
// The key tells everything the band's drawing depends on; the least recently used bands go first once the
// kept bytes pass the budget. Shared by every thread: the bands are never changed once kept.
class DrawnBandCache
{
public:
    using Band = std::shared_ptr<const DrawnRuns>;

    // The program's one cache, of a budget a few canvas views of words fit within.
    static DrawnBandCache& shared();

    explicit DrawnBandCache(std::size_t budget);

    // The band kept under the key; none when there is none.
    Band find(const std::string& key);
    // Keeps the band under the key, letting go of the least recently used ones beyond the budget. A band
    // larger than a quarter of the budget is not kept: it would push out all the others for one drawing.
    void keep(const std::string& key, Band band);
    void clear();

    std::size_t keptBytes() const;

private:
    struct Entry
    {
        std::string key;
        Band band;
        std::size_t bytes = 0;
    };

    mutable std::mutex m_lock;
    std::size_t m_budget = 0;
    std::size_t m_bytes = 0;
    // Most recently used first.
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace NImage
