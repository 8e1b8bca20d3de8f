/*
 * Takes an export's holds and releases them in two steps, the first of which runs once however
 * often it is asked for.
 */
#include "Media/ExportHold.h"

#include "Media/FrameHandOver.h"
#include "Media/FrameLevels.h"

namespace NMedia {

ExportHold::ExportHold(int64_t frames, unsigned workers)
{
    // With 4 workers, 4 frames keep no spares and 5 keep 12.
    if (frames > int64_t(workers))
        m_spares = std::make_unique<SpareImages::Keeping>(3 * workers);
    m_stages = std::make_unique<NModel::MFrameStageCache::HoldBack>();
    FrameLevels::letGoOfLargerLevels();
}

ExportHold::~ExportHold()
{
    composingEnded();
}

void ExportHold::composingEnded()
{
    if (!m_composing)
        return;
    m_composing = false;
    m_spares.reset();
    FrameHandOver::letGo();
}

} // namespace NMedia
