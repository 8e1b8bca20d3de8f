#pragma once

#include "Media/Toolkit/SpareImages.h"
#include "Model/MFrameStageCache.h"

#include <cstdint>
#include <memory>

namespace NMedia {

// What an export of frames holds from its start until its last file is written, made as it starts and
// taking, in this order:
// - where it has more frames than workers, the buffers of the large pictures its frames let go of, for the
//   next frames (SpareImages::Keeping, three a worker: a frame in the works holds its canvas, its decoded
//   source and an effect's scratch planes, which serve a next frame only where a worker has one);
// - the canvases' kept stages, let go of, and none kept meanwhile (NModel::MFrameStageCache::HoldBack): the
//   frames are composed at their full size;
// - room among the previews' levels: their larger levels let go of, and the frame at its own size of the
//   frame a canvas asked for last handed over to the export (FrameLevels::letGoOfLargerLevels,
//   FrameHandOver).
// Once its frames are composed (composingEnded) the spares and what is left of the hand-over go, while the
// stages stay held back until it ends, with the last files written. What it still holds when it ends goes
// then, in that order.
//
// Whether its work makes its pictures for one use (NCore::OneShotRun) is not held here: each of its tasks
// decides that for the thread that runs it, as every run that is not a live preview does.
//
// Any thread may make and end one, and tell it its frames are composed.
class ExportHold
{
public:
    ExportHold(int64_t frames, unsigned workers);
    ~ExportHold();
    ExportHold(const ExportHold&) = delete;
    ExportHold& operator=(const ExportHold&) = delete;

    // The export's frames are composed: the spares and the frame handed over go now.
    void composingEnded();

private:
    std::unique_ptr<SpareImages::Keeping> m_spares;
    std::unique_ptr<NModel::MFrameStageCache::HoldBack> m_stages;
    bool m_composing = true;
};

} // namespace NMedia
