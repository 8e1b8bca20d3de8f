#include "Process/MStringChoiceParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MStringChoiceParameter, "MParameter", MStringChoiceParameter_FIELDS)

namespace {

// The pieces between the commas, each trimmed of blanks, empty ones included: the icon text ",b.png," gives
// three icons of which only the second names a file, so that each icon stays with its entry. An empty text
// gives no piece. (The string-list scalar drops empty pieces; it is not used here for that reason.)
std::vector<std::string> splitChoiceText(const std::string& text)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        MString::trim(piece);
        pieces.push_back(std::move(piece));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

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
    return Create(name, defaultPosition, splitChoiceText(items), splitChoiceText(icons));
}

} // namespace NProcess
