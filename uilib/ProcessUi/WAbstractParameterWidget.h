#pragma once

#include "CoreUi/WEntityWidget.h"

#include <cstdint>
#include <memory>

namespace NProcess {
class MOperationContext;
class MParameter;
} // namespace NProcess

namespace ProcessUi {

using NReflection::MObject;

// Kept and announced like a field, but not registered: the runnable widget whose list shows this editor.
#define WAbstractParameterWidget_MEMBERS(F, C) F(C, WEAK, RunnableWidget, CoreUi::WWidget)

// The descriptor of every parameter editor: it watches its parameter (the data object), tells the
// runnable that owns the parameter of each change and announces it with parameterChanged, and hands its
// editor the operation context every value is read and written with.
//
// getContext is the operation context of the runnable widget; the selection context every descriptor
// keeps is still there as WWidget::getContext. GUI thread only.
class WAbstractParameterWidget : public CoreUi::WEntityWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WAbstractParameterWidget, CoreUi::WEntityWidget, ZAVREK_NO_FIELDS,
                 WAbstractParameterWidget_MEMBERS(ZAVREK_PRIVATE_MEMBER, WAbstractParameterWidget))

public:
    WAbstractParameterWidget_MEMBERS(ZAVREK_FIELD_DECL, WAbstractParameterWidget)

        // The data object as a parameter; null without one or for any other object.
        virtual std::shared_ptr<NProcess::MParameter> getParameter();
    // The operation context of the runnable widget; null without one.
    virtual std::shared_ptr<NProcess::MOperationContext> getContext();
    // Disabled while the parameter's "IsEnabled" is false, else by the object's "Constraint.Constant".
    bool isConstant() override;
    // The parameter reported a change: the runnable hears of it first, then the editor.
    virtual void onParameterChanged();
    // The identity the editor opens its transactions under.
    int64_t transactionId() const;

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

signals:
    void parameterChanged();

protected:
    CoreUi::UiWidget* newQWidget() override;
    // The one body of the three notifications.
    bool followParameter(const MObject::Shared& source);
};

} // namespace ProcessUi
