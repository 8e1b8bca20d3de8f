#pragma once

#include "ImageProcess/OImageResize.h"
#include "Media/MImage.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MRunHold.h"
#include "Process/MRunStatistics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NImage {

// The image export's composition of a frame and its resize, for a file format written row by row: where
// the frame is one image document's whose operations make any part of it from a margin around it, read no
// figures over the whole picture and draw nothing in the overlay pass, and the resize keeps the picture or
// shrinks it, the frame is composed a band of rows at a time, each band shrunk and packed into the file's
// samples at once (NMedia::PackedImage), so that the frame is never whole in floats at its full size: the
// export then holds the frame's decoded pictures, a band and the file's samples, not the frame composed
// beside them. The bands are the rows the whole frame's composition and shrink give there, to the last
// bit (the parts the canvas renders at Original Size are made the same way). Every other frame is composed
// whole and resized as the export's compose and resize operations do it. The result is the export's
// image with its samples packed (MImage::getPackedSamples), which the save operation writes.
//
// It runs on the export's workers, reading only its parameters, the frame's snapshot and its task.
class OComposeInBands : public OImageResize
{
    ZAVREK_CLASS(OComposeInBands, OImageResize, ZAVREK_NO_FIELDS)

public:
    // The composition of a frame that cannot go by bands; set before the run.
    void setCompose(std::shared_ptr<NProcess::OComposeCompositionFrame> compose)
    {
        m_compose = std::move(compose);
    }
    // The file the frames are saved to: its extension and sample width; set before the run.
    void setOutput(const std::string& extension, NMedia::ImageBitDepthEnum depth)
    {
        m_extension = extension;
        m_depth = depth;
    }

    using OImageResize::initialize;
    bool initialize(const TaskShared& task) override;
    // Passes 0 and 1, as the composition.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;

    // Whether frames that can go by bands do: on unless set off, when every frame is composed whole as the
    // export's compose and resize operations compose it, for the benchmark that times both ways. Set only
    // while no export runs.
    static void setBandsAllowed(bool allowed);
    static bool bandsAllowed();
    // The frames composed by bands since the program started: what tells the two ways apart.
    static uint64_t framesComposedInBands();
    // The plans made of how to compose a frame since the program started: one a frame.
    static uint64_t plansMade();

protected:
    bool doExecute(const TaskShared& task) override;

private:
    struct Plan;
    // Whether the task's frame goes by bands, and how.
    bool plan(const TaskShared& task, Plan& plan);
    // The plan of the task's frame: made in its first pass and kept for the next, so that every pass of a
    // frame takes the same way.
    std::shared_ptr<const Plan> planOf(const TaskShared& task);
    bool composeInBands(const TaskShared& task, const Plan& plan);
    // Composes the bands in order, each handed to take (first and last row of the output it makes, the
    // band's picture); false once one could not be composed or take refused it.
    using BandTaker = std::function<bool(int first, int last, const NMedia::MImage& part)>;
    bool runBands(const TaskShared& task, const Plan& plan,
                  const NProcess::MRunStatistics::Shared& statistics, const NProcess::MRunHold::Shared& held,
                  std::set<std::string>& told, const BandTaker& take);

    using PlanOfTask = std::pair<std::weak_ptr<NProcess::MTask>, std::shared_ptr<const Plan>>;
    std::mutex m_plansLock;
    std::vector<PlanOfTask> m_plans;
    std::shared_ptr<NProcess::OComposeCompositionFrame> m_compose;
    std::string m_extension;
    NMedia::ImageBitDepthEnum m_depth = NMedia::Bits8;
};

} // namespace NImage
