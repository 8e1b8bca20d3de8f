#include "ParameterProbes.h"

#include "Model/MDocument.h"
#include "Process/MCubicSpline.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectFactory.h"

namespace ParameterProbes {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(ProbeOperationData, "MOperationData", ZAVREK_NO_FIELDS)

std::shared_ptr<MOperationContext> contextWith(const std::shared_ptr<MOperationData>& data)
{
    auto context = MOperationContext::Create();
    context->setOperationData(data);
    return context;
}

std::shared_ptr<MType> documentType()
{
    return NModel::MDocument::Class();
}

ZAVREK_DEFINE_CLASS(EveryParameterOperation, "MOperation", EveryParameterOperation_FIELDS,
                    static const auto group = MFieldGroup::Create();
                    group->setNameValue("Settings"); type->getFieldDef("Tint")->setGroup(group);
                    type->getFieldDef("Title")->setGroup(group); type->addAssociate(documentType());
                    type->getFieldDef("Amount")->setDecoration(Attribute::InfoLabel,
                                                               MString::Create("Amount"));)

bool EveryParameterOperation::initialize()
{
    MOperation::initialize();
    setFlag(MBooleanParameter::Create("Flag", true, "Overlay"));
    setPush(MButtonParameter::Create("Push", false, "Randomize"));
    setCount(MIntegerParameter::Create("Count", 3, 0, 10, 1));
    setBig(MLongParameter::Create("Big", 5000000000, 0, 9000000000, 1));
    setRatio(MFloatParameter::Create("Ratio", 0.5f, 0, 1, 0.01f, false));
    setAmount(MDoubleParameter::Create("Amount", 0.25, 0, 1, 0.05, false));
    setCentre(MPositionParameter::Create("Centre", NCore::Point2D{500, 500}));
    setExtent(MSizeParameter::Create("Extent", NCore::Point2D{100, 50}));
    setPages(MRangeParameter::Create("Pages", NCore::Point2D{1, 9}, NCore::Point2D{1, 99}, 1));
    setBorder(MRectangleParameter::Create("Border", NCore::Rectangle{1, 2, 3, 4}, NCore::Rectangle(),
                                          NCore::Rectangle{10, 10, 10, 10}, 0.5));
    setTint(MColorParameter::Create("Tint", NCore::RGBColor{255, 128, 0, 255}));
    setSettings(MGroupParameter::Create("Settings", true));
    setTitle(MStringParameter::Create("Title", "Untitled"));
    setNotes(MTextParameter::Create("Notes", "line one\nline two"));
    setCaption(MLabelParameter::Create("Caption", "Caption"));
    setImage(MFileParameter::Create("Image", "", nullptr));
    setFolder(MDirectoryParameter::Create("Folder", ""));
    setBlend(MStringChoiceParameter::Create("Blend", 1, std::string("Normal,Add,Screen"), std::string("")));
    auto fills = MObjectVector::Create();
    fills->addItem(MColorParameter::Create("Solid", NCore::RGBColor()));
    fills->addItem(MColorParameter::Create("Pattern", NCore::RGBColor{1, 2, 3, 4}));
    setFill(MObjectChoiceParameter::Create("Fill", 0, fills, MObjectVector::Create()));
    auto curve = MCubicSpline::Create();
    curve->addKnot(NCore::Point2D{0, 0});
    curve->addKnot(NCore::Point2D{128, 100});
    curve->addKnot(NCore::Point2D{255, 255});
    setTone(MCurveParameter::Create("Tone", curve));
    return true;
}

} // namespace ParameterProbes
