#pragma once

// The export command of a composition run as its dialog runs it, for the pipeline tests.

#include "Model/MModel.h"
#include "Reflection/MObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace NModel {
class MMediaComposition;
}

namespace PipelineExport {

// What the export dialog is given: the format's extension, the bit depth's index (0 for 8 bits, 1 for
// 16), the resize method and the custom scale.
struct Choices
{
    std::string format = ".png";
    int depth = 0;
    std::string method = "None";
    double scale = 1.0;
};

// Exports every frame of the composition into the folder on up to three workers and waits for the run to
// end; a failure names the run's errors.
::testing::AssertionResult exportFrames(const std::shared_ptr<NModel::MMediaComposition>& composition,
                                        const NModel::MModel::Shared& model, const std::string& folder,
                                        const Choices& choices);

// A field of an object by its name, as the type it has; null when it has no such field or another type.
template <class T> std::shared_ptr<T> fieldOf(const NReflection::MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(object);
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

} // namespace PipelineExport
