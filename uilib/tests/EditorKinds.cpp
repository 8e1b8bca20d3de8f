#include "EditorKinds.h"

#include "Process/MCubicSpline.h"
#include "Process/MDoubleParameter.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"

#include <QApplication>

using namespace NProcess;
using namespace NReflection;

namespace EditorKinds {

namespace {

std::shared_ptr<MFieldGroup> fieldGroup(const char* name)
{
    auto group = MFieldGroup::Create();
    group->setNameValue(name);
    return group;
}

void decorate(const std::shared_ptr<MType>& type, const char* field, const char* key, const char* value)
{
    type->getFieldDef(field)->setDecoration(key, MString::Create(std::string(value)));
}

} // namespace

ZAVREK_DEFINE_CLASS(EditorKindsEffect, "MOperation", EditorKindsEffect_FIELDS,
                    static const auto basics = fieldGroup("Basics");
                    static const auto pages = fieldGroup("Pages");
                    type->getFieldDef("Count")->setGroup(basics); type->getFieldDef("Flag")->setGroup(basics);
                    type->getFieldDef("Strength")->setGroup(pages);
                    decorate(type, "Shade", Attribute::UIWidget, "WRGBColorParameter");
                    decorate(type, "Story", Attribute::UIWidget, "WRichTextParameter");
                    decorate(type, "Channels", Attribute::UIWidget, "WCurveChoiceParameter");
                    decorate(type, "Pages", Attribute::UIWidget, "WGroupParameterComboBox");)

std::shared_ptr<MSpline> threeKnotCurve(const std::string& name)
{
    std::shared_ptr<MSpline> curve = MCubicSpline::Create();
    curve->setNameValue(name);
    curve->setKnots({{0.f, 0.f}, {128.f, 100.f}, {255.f, 255.f}});
    curve->setLimit(0, 255, 255, 0);
    curve->setUseLimitsValue(true);
    curve->setIsEnabledValue(true);
    return curve;
}

bool EditorKindsEffect::initialize()
{
    MOperation::initialize();
    setBasics(MGroupParameter::Create("Basics", true));
    setCount(MIntegerParameter::Create("Count", 10, 0, 100, 5));
    setFlag(MBooleanParameter::Create("Flag", false, "Enabled"));
    setPush(MButtonParameter::Create("Push", false, "Run"));
    setTitle(MStringParameter::Create("Title", "hello"));
    setMode(MStringChoiceParameter::Create("Mode", 1, std::string("One,Two,Three"), std::string()));
    setPages(MGroupParameter::Create("Pages", true));
    setStrength(MIntegerParameter::Create("Strength", 3, 0, 9, 1));
    auto shapes = MObjectVector::Create();
    for (const char* name : {"Round", "Square"}) {
        auto entry = MDoubleParameter::Create(name, 1, 0, 10, 1, false);
        entry->setDecoration(Attribute::InfoLabel, MString::Create(std::string(name)));
        shapes->addItem(entry);
    }
    setShape(MObjectChoiceParameter::Create("Shape", 0, shapes, MObjectVector::Create()));
    setTint(MColorParameter::Create("Tint", NCore::RGBColor{255, 0, 0, 255}));
    setShade(MColorParameter::Create("Shade", NCore::RGBColor{0, 128, 255, 255}));
    setNote(MTextParameter::Create("Note", "plain"));
    setStory(MTextParameter::Create("Story", "<p>story</p>"));
    auto offset = MPositionParameter::Create("Offset", NCore::Point2D{3, 4});
    offset->setBoundariesValue(NCore::Rectangle{0, 0, 1000, 1000});
    offset->setPercentileBoundariesValue(NCore::Rectangle{0, 0, 100, 100});
    setOffset(offset);
    auto extent = MSizeParameter::Create("Extent", NCore::Point2D{50, 50});
    extent->setBoundariesValue(NCore::Rectangle{0, 0, 4000, 3000});
    extent->setPercentileBoundariesValue(NCore::Rectangle{0, 0, 100, 100});
    setExtent(extent);
    setInput(MFileParameter::Create("Input", "", nullptr));
    setFolder(MDirectoryParameter::Create("Folder", ""));
    setSpan(MRangeParameter::Create("Span", NCore::Point2D{10, 20}, NCore::Point2D{0, 100}, 1));
    setCrop(MRectangleParameter::Create("Crop", NCore::Rectangle{10, 20, 110, 220},
                                        NCore::Rectangle{0, 0, 0, 0},
                                        NCore::Rectangle{1000, 1000, 1000, 1000}, 1));
    setTone(MCurveParameter::Create("Tone", threeKnotCurve("Tone")));
    auto channels = MObjectVector::Create();
    for (const char* name : {"Red", "Green", "Blue"})
        channels->addItem(threeKnotCurve(name));
    setChannels(MObjectChoiceParameter::Create("Channels", 0, channels, MObjectVector::Create()));
    setCaption(MLabelParameter::Create("Caption", "Read me"));
    for (const char* field : {"Count", "Flag", "Title", "Tint", "Extent", "Span", "Crop"})
        setFieldProperty(field, Attribute::InfoLabel, MString::Create(std::string(field)));
    return true;
}

void EditorFixture::SetUp()
{
    ZavrekTest::ProjectViewFixture::SetUp();
    effect = EditorKindsEffect::Create();
    ASSERT_TRUE(model->assembly(0)->getDocument(0)->addOperation(effect));
}

void EditorFixture::TearDown()
{
    delete editor.data();
    ZavrekTest::ProjectViewFixture::TearDown();
}

ProcessUi::UiParameterWidget* EditorFixture::editorWidget(const std::shared_ptr<MParameter>& parameter,
                                                          const std::shared_ptr<MType>& type)
{
    delete editor.data();
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto widgetType =
        type ? type
             : factory->findWidgetType(parameter, Attribute::UIWidget, ProcessUi::WParameterWidget::Class());
    editor = qobject_cast<ProcessUi::UiParameterWidget*>(
        factory->instantiateWidget(widgetType, nullptr, parameter));
    if (editor) {
        editor->setSelectionManager(manager);
        editor->resize(360, editor->sizeHint().height());
        editor->show();
        QApplication::processEvents();
    }
    return editor;
}

} // namespace EditorKinds
