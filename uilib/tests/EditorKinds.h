#pragma once

// An effect with a parameter of every kind the editors serve, on the first document of the view
// fixture's project, and the editor of any one of them in a window of its own.

#include "CoreUi/WObjectFactory.h"
#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MCurveParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MLabelParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"
#include "Process/MPositionParameter.h"
#include "Process/MRangeParameter.h"
#include "Process/MRectangleParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MSpline.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"
#include "Process/MTextParameter.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WParameterWidget.h"
#include "ViewFixture.h"

#include <QPointer>

namespace EditorKinds {

#define EditorKindsEffect_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Basics, NProcess::MGroupParameter)                                                          \
    F(C, OBJECT, Count, NProcess::MIntegerParameter)                                                         \
    F(C, OBJECT, Flag, NProcess::MBooleanParameter)                                                          \
    F(C, OBJECT, Push, NProcess::MButtonParameter)                                                           \
    F(C, OBJECT, Title, NProcess::MStringParameter)                                                          \
    F(C, OBJECT, Mode, NProcess::MStringChoiceParameter)                                                     \
    F(C, OBJECT, Pages, NProcess::MGroupParameter)                                                           \
    F(C, OBJECT, Strength, NProcess::MIntegerParameter)                                                      \
    F(C, OBJECT, Shape, NProcess::MObjectChoiceParameter)                                                    \
    F(C, OBJECT, Tint, NProcess::MColorParameter)                                                            \
    F(C, OBJECT, Shade, NProcess::MColorParameter)                                                           \
    F(C, OBJECT, Note, NProcess::MTextParameter)                                                             \
    F(C, OBJECT, Story, NProcess::MTextParameter)                                                            \
    F(C, OBJECT, Offset, NProcess::MPositionParameter)                                                       \
    F(C, OBJECT, Extent, NProcess::MSizeParameter)                                                           \
    F(C, OBJECT, Input, NProcess::MFileParameter)                                                            \
    F(C, OBJECT, Folder, NProcess::MDirectoryParameter)                                                      \
    F(C, OBJECT, Span, NProcess::MRangeParameter)                                                            \
    F(C, OBJECT, Crop, NProcess::MRectangleParameter)                                                        \
    F(C, OBJECT, Tone, NProcess::MCurveParameter)                                                            \
    F(C, OBJECT, Channels, NProcess::MObjectChoiceParameter)                                                 \
    F(C, OBJECT, Caption, NProcess::MLabelParameter)

// Every kind once, some twice with another editor: "Shade" on the RGB sliders, "Story" as rich text,
// "Channels" on the curve editor, "Pages" as a combo box of pages. "Count" and "Flag" are members of the
// "Basics" section; "Strength" is the one page of "Pages".
class EditorKindsEffect : public NProcess::MOperation
{
    ZAVREK_CLASS(EditorKindsEffect, NProcess::MOperation, EditorKindsEffect_FIELDS)

public:
    bool initialize() override;
};

// A curve through (0, 0), (128, 100) and (255, 255) inside the limits 0 to 255 on both axes.
std::shared_ptr<NProcess::MSpline> threeKnotCurve(const std::string& name);

// The fixture: the effect on the project's first document, and an editor of one of its parameters.
class EditorFixture : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The editor the factory finds for the parameter (the parameter's own "UI.Widget" first), shown.
    ProcessUi::UiParameterWidget* editorWidget(const std::shared_ptr<NProcess::MParameter>& parameter,
                                               const std::shared_ptr<NReflection::MType>& type = nullptr);
    template <class Editor>
    Editor* editorFor(const std::shared_ptr<NProcess::MParameter>& parameter,
                      const std::shared_ptr<NReflection::MType>& type = nullptr)
    {
        return qobject_cast<Editor*>(editorWidget(parameter, type));
    }

    EditorKindsEffect::Shared effect;
    QPointer<ProcessUi::UiParameterWidget> editor;
};

} // namespace EditorKinds
