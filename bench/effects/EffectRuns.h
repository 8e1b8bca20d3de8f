#pragma once

// What the effect programs share: the packages of the image core and the effects defined as at start-up,
// parameters set by field name, one run of an effect on a copy of a picture as the task engine runs it,
// and the choice of effects by parts of their type names (tools/RowChoice.h).

#include "ImageEffect/PImageEffectProcess.h"
#include "ImageModel/PImageModel.h"
#include "ImageProcess/PImageProcess.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Runtime/MProductManager.h"
#include "tools/RowChoice.h"

#include <string>
#include <vector>

namespace EffectRuns {

using NMedia::MImage;
using NMedia::ToolkitImage;
using NProcess::MOperation;

inline bool definePackages(const char* product, const char* name)
{
    NReflection::MProductManager::Singleton()->createProduct(product, name, NCore::Version(),
                                                             "ZavrekCore,ZavrekImageCore,ZavrekImageEffects");
    return NImage::PImageModel::definePackage(nullptr, true) &&
           NImage::PImageProcess::definePackage(nullptr, true) &&
           NImage::PImageEffectProcess::definePackage(nullptr, true);
}

template <class P, class V> void setValue(const MOperation::Shared& operation, const char* name, V value)
{
    if (const auto parameter = P::Cast(operation->getField(name)))
        parameter->setValue(value);
}

inline void setReal(const MOperation::Shared& operation, const char* name, double value)
{
    setValue<NProcess::MDoubleParameter>(operation, name, value);
}

// A task of the operation on the image at pass 0, with a controller and an operation context of its own.
inline NProcess::MOperationTask::Shared taskOn(const MOperation::Shared& operation,
                                               const MImage::Shared& image)
{
    auto context = NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
    auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    task->setInputObject(image);
    task->setFromToPass(0, 0);
    return task;
}

// Runs the operation as the task engine does (initialise, then execute); whether it reported success.
inline bool runOn(const MOperation::Shared& operation, const MImage::Shared& image)
{
    const auto task = taskOn(operation, image);
    return operation->initialize(task) && operation->execute(task);
}

// The picture the operation makes of a copy of the source; done tells whether it reported success.
inline ToolkitImage runOnce(const MOperation::Shared& operation, const ToolkitImage& source,
                            bool* done = nullptr)
{
    void* copy = new ToolkitImage(source);
    const auto image = MImage::Create(copy);
    const bool succeeded = runOn(operation, image);
    if (done)
        *done = succeeded;
    return *static_cast<ToolkitImage*>(image->getImage());
}

using ZavrekBench::chosen;
using ZavrekBench::namesOf;

} // namespace EffectRuns
