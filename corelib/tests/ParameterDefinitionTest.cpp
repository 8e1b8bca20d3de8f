#include "ParameterProbes.h"

#include "Process/MParameterDefinition.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ParameterProbes;
using namespace NReflection;

namespace DefinitionTypes {

#define NestedOperation_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Outer, MGroupParameter)                                                                     \
    F(C, OBJECT, Inner, MGroupParameter)                                                                     \
    F(C, OBJECT, Depth, MIntegerParameter)                                                                   \
    F(C, OBJECT, Width, MDoubleParameter)                                                                    \
    F(C, OBJECT, Height, MDoubleParameter)

// A group inside a group, and two parameters that share a label.
class NestedOperation : public MOperation
{
    ZAVREK_CLASS(NestedOperation, MOperation, NestedOperation_FIELDS)

public:
    bool initialize() override
    {
        MOperation::initialize();
        setOuter(MGroupParameter::Create("Outer", true));
        setInner(MGroupParameter::Create("Inner", false));
        setDepth(MIntegerParameter::Create("Depth", 1, 0, 9, 1));
        setWidth(MDoubleParameter::Create("Width", 1, 0, 9, 1, false));
        setHeight(MDoubleParameter::Create("Height", 1, 0, 9, 1, false));
        return true;
    }
};

std::shared_ptr<MFieldGroup> fieldGroup(const char* name)
{
    auto group = MFieldGroup::Create();
    group->setNameValue(name);
    return group;
}

ZAVREK_DEFINE_CLASS(
    NestedOperation, "MOperation", NestedOperation_FIELDS, static const auto outer = fieldGroup("Outer");
    static const auto inner = fieldGroup("Inner"); type->getFieldDef("Inner")->setGroup(outer);
    type->getFieldDef("Depth")->setGroup(inner);
    type->getFieldDef("Width")->setDecoration(Attribute::InfoLabel, MString::Create("Size"));
    type->getFieldDef("Height")->setDecoration(Attribute::InfoLabel, MString::Create("Size"));
    type->getFieldDef("Height")->setDecoration(Attribute::InfoDescription, MString::Create("Tall"));
    type->getFieldDef("Height")->setDecoration(Attribute::ConstraintConstant, MBoolean::Create(true));
    type->getFieldDef("Height")->setDecoration(Attribute::ConstraintRequired, MBoolean::Create(true));
    type->getFieldDef("Height")->setDecoration(Attribute::UIHidden, MBoolean::Create(true));)

#define LonelyGroupOperation_FIELDS(F, C) F(C, OBJECT, Lonely, MGroupParameter)

class LonelyGroupOperation : public MOperation
{
    ZAVREK_CLASS(LonelyGroupOperation, MOperation, LonelyGroupOperation_FIELDS)

public:
    bool initialize() override
    {
        MOperation::initialize();
        setLonely(MGroupParameter::Create("Lonely", true));
        return true;
    }
};

ZAVREK_DEFINE_CLASS(LonelyGroupOperation, "MOperation", LonelyGroupOperation_FIELDS)

std::string nameOf(const std::shared_ptr<MParameter>& parameter)
{
    return parameter ? parameter->getNameValue() : std::string("-");
}

#define RECORD_HOOK(Kind)                                                                                    \
    bool define##Kind##Parameter(const std::shared_ptr<M##Kind##Parameter>& parameter,                       \
                                 const GroupShared& group) override                                          \
    {                                                                                                        \
        calls.push_back(#Kind " " + nameOf(parameter) + " in " + nameOf(group));                             \
        return answer;                                                                                       \
    }

// Writes down every hook call in order.
class RecordingDefinition : public MParameterDefinition
{
    ZAVREK_CLASS(RecordingDefinition, MParameterDefinition, ZAVREK_NO_FIELDS)

public:
    std::vector<std::string> calls;
    bool answer = true;

protected:
    bool defineParametersStart() override
    {
        calls.push_back("start");
        return answer;
    }
    bool defineParametersEnd() override
    {
        calls.push_back("end");
        return answer;
    }
    bool defineGroupStart(const GroupShared& group) override
    {
        calls.push_back("open " + nameOf(group));
        return answer;
    }
    bool defineGroupEnd(const GroupShared& group) override
    {
        calls.push_back("close " + nameOf(group));
        return answer;
    }
    bool defineGroupParameter(const GroupShared& group, const GroupShared& parent) override
    {
        calls.push_back("group " + nameOf(group) + " in " + nameOf(parent));
        return answer;
    }
    ZAVREK_DEFINED_PARAMETER_KINDS(RECORD_HOOK)
};

#undef RECORD_HOOK

ZAVREK_DEFINE_CLASS(RecordingDefinition, "MParameterDefinition", ZAVREK_NO_FIELDS)

} // namespace DefinitionTypes

using namespace DefinitionTypes;

TEST(ParameterDefinition, WalksEveryKindOnceInFieldOrder)
{
    auto definition = RecordingDefinition::Create();
    definition->setOperationType(EveryParameterOperation::Class());
    // Ranges, rectangles, labels and curves have no hook: the walk says so.
    EXPECT_FALSE(definition->defineParameters());
    const std::vector<std::string> expected{
        "start",
        "Boolean Flag in -",
        "Button Push in -",
        "Integer Count in -",
        "Long Big in -",
        "Float Ratio in -",
        "Double Amount in -",
        "Position Centre in -",
        "Size Extent in -",
        // A member whose field comes before its group's is described at the top, once.
        "Color Tint in -",
        "open Settings",
        "group Settings in -",
        "String Title in Settings",
        "close Settings",
        "Text Notes in -",
        "File Image in -",
        "Directory Folder in -",
        "StringChoice Blend in -",
        "ObjectChoice Fill in -",
        "end",
    };
    EXPECT_EQ(definition->calls, expected);

    // Every walk starts afresh.
    definition->calls.clear();
    EXPECT_FALSE(definition->defineParameters());
    EXPECT_EQ(definition->calls, expected);
}

TEST(ParameterDefinition, EntersGroupsWithinGroups)
{
    auto definition = RecordingDefinition::Create();
    definition->setOperationType(NestedOperation::Class());
    EXPECT_TRUE(definition->defineParameters());
    EXPECT_EQ(definition->calls,
              (std::vector<std::string>{"start", "open Outer", "group Outer in -", "open Inner",
                                        "group Inner in Outer", "Integer Depth in Inner", "close Inner",
                                        "close Outer", "Double Width in -", "Double Height in -", "end"}));
    definition->calls.clear();
    definition->answer = false;
    EXPECT_FALSE(definition->defineParameters());
    EXPECT_EQ(definition->calls.size(), 11u);
}

TEST(ParameterDefinition, TheBaseHooksAnswerFalse)
{
    auto base = MParameterDefinition::Create();
    EXPECT_TRUE(MParameterDefinition::Class()->isAbstract());
    // No operation type: only the outer hooks, and true.
    EXPECT_TRUE(base->defineParameters());
    EXPECT_EQ(base->getParameterCount(), 0u);
    EXPECT_FALSE(base->getParameter(0));
    EXPECT_FALSE(base->getParameter("Width"));
    EXPECT_EQ(base->getParameterLabel("Width"), "");
    EXPECT_FALSE(base->isParameterHidden("Width"));
    EXPECT_FALSE(base->findParameterByLabel("Size"));

    base->setOperationType(NestedOperation::Class());
    EXPECT_FALSE(base->defineParameters());
    base->setOperationType(LonelyGroupOperation::Class());
    EXPECT_TRUE(base->defineParameters());
}

TEST(ParameterDefinition, AnswersForTheTypesDefaultOperation)
{
    auto definition = MParameterDefinition::Create();
    definition->setOperationType(NestedOperation::Class());
    EXPECT_EQ(definition->getOperationType(), NestedOperation::Class());
    EXPECT_EQ(definition->getParameterCount(), 5u);
    auto defaultOperation =
        std::dynamic_pointer_cast<NestedOperation>(NestedOperation::Class()->getDefault());
    ASSERT_TRUE(defaultOperation);
    EXPECT_EQ(definition->getParameter("Width"), defaultOperation->getWidth());
    EXPECT_EQ(definition->getParameter(4), defaultOperation->getHeight());
    EXPECT_FALSE(definition->getParameter(5));
    EXPECT_EQ(definition->findParameterByLabel("Size"), defaultOperation->getWidth());
    EXPECT_EQ(definition->findParameterByDescription("Tall"), defaultOperation->getHeight());
    EXPECT_FALSE(definition->findParameterByLabel("size"));

    struct Case
    {
        const char* name;
        bool readOnly, required, hidden;
        const char* label;
    };
    const Case cases[] = {
        {"Height", true, true, true, "Size"},
        {"Width", false, false, false, "Size"},
        {"Nothing", false, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(definition->isParameterReadOnly(c.name), c.readOnly) << c.name;
        EXPECT_EQ(definition->isParameterRequired(c.name), c.required) << c.name;
        EXPECT_EQ(definition->isParameterHidden(c.name), c.hidden) << c.name;
        EXPECT_EQ(definition->getParameterLabel(c.name), c.label) << c.name;
    }
    EXPECT_EQ(definition->getParameterDescription(defaultOperation->getHeight()), "Tall");
    EXPECT_TRUE(definition->isParameterHidden(defaultOperation->getHeight()));

    auto copy = MParameterDefinition::Create(*definition);
    EXPECT_EQ(copy->getOperationType(), NestedOperation::Class());
}
