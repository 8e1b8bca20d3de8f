#include "Process/MStringChoiceParameter.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MStringList.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MStringChoiceParameter, "MParameter", MStringChoiceParameter_FIELDS)

namespace {

std::shared_ptr<MStringVector> stringVector(const std::vector<std::string>& texts)
{
    auto vector = MStringVector::Create();
    for (const auto& text : texts)
        vector->addItem(MString::Create(text));
    return vector;
}

} // namespace

MStringChoiceParameter::Shared MStringChoiceParameter::Create(const std::string& name,
                                                              uint64_t defaultPosition,
                                                              const std::shared_ptr<MStringVector>& items,
                                                              const std::shared_ptr<MStringVector>& icons)
{
    return ParameterValue::createChoice<MStringChoiceParameter>(name, defaultPosition, items, icons);
}

MStringChoiceParameter::Shared MStringChoiceParameter::Create(const std::string& name,
                                                              uint64_t defaultPosition,
                                                              const std::vector<std::string>& items,
                                                              const std::vector<std::string>& icons)
{
    return Create(name, defaultPosition, stringVector(items), stringVector(icons));
}

MStringChoiceParameter::Shared MStringChoiceParameter::Create(const std::string& name,
                                                              uint64_t defaultPosition,
                                                              const std::string& items,
                                                              const std::string& icons)
{
    return Create(name, defaultPosition, MStringList::CreateFromString(items)->getValue(),
                  MStringList::CreateFromString(icons)->getValue());
}

} // namespace NProcess
