// The file and folder editors: every user edit of the path text is an undo step of its own, and both
// editors' controls follow the parameter's enabled state.

#include "ViewFixture.h"

#include "CoreUi/WObjectFactory.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperation.h"
#include "ProcessUi/UiPathParameter.h"
#include "ProcessUi/WParameterWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace NReflection;
using NProcess::MOperation;
using NProcess::MParameter;

namespace PathEditorProbes {

#define PathProbeEffect_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Picture, NProcess::MFileParameter)                                                          \
    F(C, OBJECT, Folder, NProcess::MDirectoryParameter)

// An effect with a file and a folder parameter.
class PathProbeEffect : public MOperation
{
    ZAVREK_CLASS(PathProbeEffect, MOperation, PathProbeEffect_FIELDS)

public:
    bool initialize() override
    {
        MOperation::initialize();
        // Both parameters start with an empty path. The undo test relies on that, because its last
        // undo has to bring the picture path back to the empty string.
        setPicture(NProcess::MFileParameter::Create("Picture", std::string(), nullptr));
        setFolder(NProcess::MDirectoryParameter::Create("Folder", std::string()));
        return true;
    }
};

ZAVREK_DEFINE_CLASS(PathProbeEffect, "MOperation", PathProbeEffect_FIELDS)

} // namespace PathEditorProbes

namespace {

using PathEditorProbes::PathProbeEffect;

// Each test gets its own effect in a fresh project and makes its editors through editorFor(),
// which tracks one editor at a time.
class PathParameterEditor : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        effect = PathProbeEffect::Create();
        ASSERT_TRUE(model->assembly(0)->getDocument(0)->addOperation(effect));
    }
    void TearDown() override
    {
        // The editor holds the fixture's selection manager, so it goes before the base class tears
        // down. After a test that deleted its editor the pointer is null, and deleting null does
        // nothing.
        delete editor.data();
        ZavrekTest::ProjectViewFixture::TearDown();
    }
    ProcessUi::UiPathParameter* editorFor(const std::shared_ptr<MParameter>& parameter)
    {
        // The widget class is looked up from the parameter through its UIWidget attribute, so one
        // helper serves file and folder parameters and the lookup is tested along with the editor.
        auto factory = CoreUi::WObjectFactory::Singleton();
        auto type =
            factory->findWidgetType(parameter, Attribute::UIWidget, ProcessUi::WParameterWidget::Class());
        // The cast gives null when the lookup leads to any other widget class. The caller then
        // receives null, which is why both tests assert the result before using it.
        editor =
            qobject_cast<ProcessUi::UiPathParameter*>(factory->instantiateWidget(type, nullptr, parameter));
        if (editor) {
            editor->setSelectionManager(manager);
            editor->show();
        }
        return editor;
    }

    PathProbeEffect::Shared effect;
    // A QPointer turns null when its widget is destroyed, so a delete inside a test and the one in
    // TearDown() cannot hit the same editor twice.
    QPointer<ProcessUi::UiPathParameter> editor;
};

} // namespace

TEST_F(PathParameterEditor, EveryTypedCharacterIsAnUndoStep)
{
    auto picture = effect->getPicture();
    auto* widget = editorFor(picture);
    ASSERT_TRUE(widget && widget->pathEdit());
    // keyClicks sends a separate press and release for each character, so the path goes from empty
    // to "a" to "ab" in two edits.
    QTest::keyClicks(widget->pathEdit(), "ab");
    EXPECT_EQ(picture->getValue(), "ab");
    // Two undos walk back through "a" to the empty path and one redo returns to "a". Had the
    // typing been merged into one step, the first undo would already have emptied the path.
    ASSERT_TRUE(undo());
    EXPECT_EQ(picture->getValue(), "a");
    ASSERT_TRUE(undo());
    EXPECT_EQ(picture->getValue(), "");
    ASSERT_TRUE(redo());
    EXPECT_EQ(picture->getValue(), "a");
}

TEST_F(PathParameterEditor, BothEditorsControlsFollowTheEnabledState)
{
    // The explicit conversions give both list elements the same type, which the braced list needs
    // for its element type to be deduced.
    for (const std::shared_ptr<MParameter>& parameter : {std::shared_ptr<MParameter>(effect->getPicture()),
                                                         std::shared_ptr<MParameter>(effect->getFolder())}) {
        auto* widget = editorFor(parameter);
        ASSERT_TRUE(widget && widget->pathEdit() && widget->browseButton());
        parameter->setIsEnabledValue(false);
        // The refresh is called directly after each change of the flag, so the checks depend on
        // what updateWidgetValue() does and not on when a notification arrives.
        widget->updateWidgetValue();
        EXPECT_FALSE(widget->pathEdit()->isEnabled()) << parameter->getNameValue();
        EXPECT_FALSE(widget->browseButton()->isEnabled()) << parameter->getNameValue();
        parameter->setIsEnabledValue(true);
        widget->updateWidgetValue();
        EXPECT_TRUE(widget->pathEdit()->isEnabled()) << parameter->getNameValue();
        // The next pass overwrites the tracked pointer, and TearDown() deletes only the last
        // editor, so this one has to go here.
        delete editor.data();
    }
}
