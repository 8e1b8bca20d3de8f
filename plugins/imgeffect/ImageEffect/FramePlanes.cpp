/*
 * Gives the passes plane pointers, either into a toolkit picture or into storage of its own, so
 * that both are used alike. Own storage is handed to the spares on destruction when it is large
 * enough; a view's storage is empty and frees nothing. Row and span addresses rest on rows
 * following each other without gaps.
 */
#include "ImageEffect/FramePlanes.h"

#include "Media/Codecs/DecodedImage.h"
#include "Media/Toolkit/SpareImages.h"

#include <algorithm>
#include <memory>
#include <new>

namespace NImage {

FramePlanes FramePlanes::viewOf(ToolkitImage& picture, int first, int count)
{
    FramePlanes planes;
    planes.m_width = picture.width();
    planes.m_height = picture.height();
    // Asking for 4 planes from channel 1 of a four-channel picture gives 3; a first channel past
    // the last gives none.
    planes.m_count = std::max(0, std::min({count, MaxPlanes, picture.spectrum() - first}));
    for (int c = 0; c < planes.m_count; ++c)
        planes.m_plane[static_cast<std::size_t>(c)] = picture.data(0, 0, 0, first + c);
    return planes;
}

FramePlanes FramePlanes::allocate(int width, int height, int count)
{
    FramePlanes planes;
    planes.m_width = std::max(0, width);
    planes.m_height = std::max(0, height);
    planes.m_count = std::max(0, std::min(count, MaxPlanes));
    const std::size_t plane =
        static_cast<std::size_t>(planes.m_width) * static_cast<std::size_t>(planes.m_height);
    if (plane == 0 || planes.m_count == 0)
        return planes;
    // Not zeroed: every pass that fills planes writes each sample.
    const auto w = static_cast<unsigned>(planes.m_width);
    const auto h = static_cast<unsigned>(planes.m_height);
    const auto n = static_cast<unsigned>(planes.m_count);
    const std::unique_ptr<ToolkitImage> made{NMedia::newToolkitImage(w, h, 1, n)};
    // The swap moves the samples here and leaves the holder empty to be freed, so the plane
    // pointers are taken afterwards.
    planes.m_storage.swap(*made);
    for (int c = 0; c < planes.m_count; ++c)
        planes.m_plane[static_cast<std::size_t>(c)] = planes.m_storage.data(0, 0, 0, c);
    return planes;
}

FramePlanes::~FramePlanes()
{
    if (m_storage.is_empty() || m_storage.is_shared() ||
        m_storage.size() * sizeof(float) < NMedia::SpareImages::MinimumBytes)
        return;
    // Without memory for the holder the samples go with the planes.
    if (auto* kept = new (std::nothrow) ToolkitImage()) {
        // The swap empties m_storage, so its own destructor no longer frees the samples handed on.
        kept->swap(m_storage);
        NMedia::SpareImages::release(kept);
    }
}

RowSpan FramePlanes::span(int x, int y, int width) const
{
    RowSpan row;
    row.x = x;
    row.y = y;
    row.width = width;
    row.count = m_count;
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * m_width + x;
    for (int c = 0; c < m_count; ++c)
        row.plane[static_cast<std::size_t>(c)] = m_plane[static_cast<std::size_t>(c)] + offset;
    return row;
}

} // namespace NImage
