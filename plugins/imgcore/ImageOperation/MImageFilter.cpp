/*
 * Gives a filter its switch, keeps that switch in step with the filter's place, and decides in
 * which passes it runs and how much input a partial run needs. The switch is made in
 * initializeFrom and set by doInitialize from the parent operation, which acceptsPass looks at
 * too. Partial runs are refused until a subclass overrides regionMargin, because the answer here
 * is negative.
 */
#include "ImageOperation/MImageFilter.h"

#include "ImageOperation/MImageObject.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

#include <mutex>

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImageFilter, "MImageOperation", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Filter")));
                    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Filter")));)

ZAVREK_DEFINE_MEMBERS(MImageFilter_MEMBERS, MImageFilter)

bool MImageFilter::initialize()
{
    return initializeFrom(nullptr);
}

bool MImageFilter::initializeFrom(const MImageFilter* source)
{
    MImageOperation::initialize();
    if (makesField(source, "ApplyToObjectLayer", &MImageFilter::getApplyToObjectLayer))
        setApplyToObjectLayer(MBooleanParameter::Create("ApplyToObjectLayer", false, std::string()));
    return true;
}

bool MImageFilter::doInitialize(const TaskShared&)
{
    const auto parameter = getApplyToObjectLayer();
    if (!parameter)
        return true;
    const bool inside = getParentOperation() != nullptr;
    // Workers that compose several frames at once initialise the same filter, each for its own task:
    // the switch is written by one of them at a time, and only when it has to change.
    static std::mutex switching;
    std::lock_guard<std::mutex> lock(switching);
    // The second test lets the value be written also where getIsEnabled gives nothing, even if the
    // value read already equals inside.
    if (parameter->getIsEnabledValue() != inside || !parameter->getIsEnabled()) {
        parameter->setNotifyAll(false);
        parameter->setIsEnabledValue(inside);
        parameter->setNotifyAll(true);
    }
    return true;
}

bool MImageFilter::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    if (pass == 0)
        return true;
    // Narrower than the test in doInitialize: a parent that is no MImageObject enables the switch,
    // but does not bring the filter into pass 1.
    const auto parent = getParentOperation();
    const auto parentType = parent ? parent->getType() : nullptr;
    return parentType && parentType->is(MImageObject::Class());
}

bool MImageFilter::inputRegion(const TaskShared& task, const NCore::PixelRect& output,
                               const NCore::PixelRect& frame, NCore::PixelRect& input)
{
    const int margin = regionMargin(task, frame);
    if (margin < 0)
        return false;
    // Figures over the whole picture cannot be taken from a part, so the context's statistics must
    // hold or gather them for this very filter. Without a context or statistics the answer is the
    // whole picture.
    if (readsWholeFigures(task)) {
        const auto context = getOperationContext(task);
        const auto& statistics = context ? context->getStatistics() : nullptr;
        if (!statistics || !(statistics->isGiven(this) || statistics->gathers(this)))
            return false;
    }
    // Written only on success: both refusals above leave input as the caller passed it.
    input = output.expanded(margin);
    return true;
}

int MImageFilter::regionMargin(const TaskShared&, const NCore::PixelRect&)
{
    return -1;
}

bool MImageFilter::doExecute(const TaskShared&)
{
    return true;
}

} // namespace NImage
