#include "ImagePaint/DrawnBandCache.h"

#include <utility>

namespace NImage {

DrawnBandCache& DrawnBandCache::shared()
{
    // A canvas view's words at full size and those of the views panned to take a few megabytes (a line of
    // words across a 24-megapixel photograph and its pans: 12 MB).
    static DrawnBandCache cache(48u << 20);
    return cache;
}

DrawnBandCache::DrawnBandCache(std::size_t budget) : m_budget(budget) {}

DrawnBandCache::Band DrawnBandCache::find(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->band;
}

void DrawnBandCache::keep(const std::string& key, Band band)
{
    if (!band)
        return;
    const std::size_t bytes = band->bytes() + key.size();
    if (bytes > m_budget / 4)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (const auto found = m_index.find(key); found != m_index.end()) {
        m_bytes -= found->second->bytes;
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    m_entries.push_front({key, std::move(band), bytes});
    m_index.emplace(key, m_entries.begin());
    m_bytes += bytes;
    while (m_bytes > m_budget && !m_entries.empty()) {
        m_bytes -= m_entries.back().bytes;
        m_index.erase(m_entries.back().key);
        m_entries.pop_back();
    }
}

void DrawnBandCache::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

std::size_t DrawnBandCache::keptBytes() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bytes;
}

} // namespace NImage
