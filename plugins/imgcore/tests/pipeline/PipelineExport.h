#pragma once

// The export command of a composition run as its dialog runs it, for the pipeline tests.

#include "Core/ValueTypes.h"
#include "InstalledImagePlugins.h"
#include "Model/MModel.h"
#include "Reflection/MObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NModel {
class MMediaComposition;
}

namespace PipelineExport {

// What the export dialog is given: the format's extension, the bit depth's index (0 for 8 bits, 1 for
// 16), the resize method, the custom scale, the rendering threads (held to the processor count) and the
// size in pixels the methods that take one resize to.
struct Choices
{
    std::string format = ".png";
    int depth = 0;
    std::string method = "None";
    double scale = 1.0;
    int workers = 3;
    NCore::Point2D size{800, 600};
};

// Exports every frame of the composition into the folder on the workers chosen and waits for the run to
// end; a failure names the run's errors, or its warnings of frames it lost. Given a list, the run's
// warnings go there instead, for the caller to judge.
::testing::AssertionResult exportFrames(const std::shared_ptr<NModel::MMediaComposition>& composition,
                                        const NModel::MModel::Shared& model, const std::string& folder,
                                        const Choices& choices, std::vector<std::string>* warnings = nullptr);

using InstalledImagePlugins::fieldOf;

} // namespace PipelineExport
