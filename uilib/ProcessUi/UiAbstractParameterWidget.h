#pragma once

#include "CoreUi/UiEntityWidget.h"
#include "ProcessUi/WAbstractParameterWidget.h"

#include <functional>
#include <string>

namespace ProcessUi {

using NReflection::MObject;

// The Qt half of every parameter editor: enabled while its parameter is, refreshed from the parameter when
// the descriptor reports a change, and the one place where editors write values undoably. A discrete edit
// is written inside one transaction; a continuous edit is written live and recorded as one undo step when
// it ends. Without a model behind the window values are written without an undo step. GUI thread only.
class UiAbstractParameterWidget : public CoreUi::UiEntityWidget
{
    Q_OBJECT

public:
    explicit UiAbstractParameterWidget(QWidget* parent = nullptr) : CoreUi::UiEntityWidget(parent) {}
    ~UiAbstractParameterWidget() override;

    bool initialize() override;

    virtual WAbstractParameterWidget::Shared getAbstractParameterWidget() const;
    std::shared_ptr<NProcess::MParameter> getParameter() const;
    std::shared_ptr<NProcess::MOperationContext> getContext() const;

    // Runs the write inside one transaction of the window's model, under the descriptor's identity.
    void writeInTransaction(const std::function<void()>& write);
    // The same without announcing a new value, for writes that announce it themselves or change no value.
    void inTransaction(const std::function<void()>& write);
    // Records, as one undo step, that the parameter's value went from the old value object to the new one;
    // the value itself was written already. False when nothing could be recorded.
    bool recordValueChange(const MObject::Shared& oldValue, const MObject::Shared& newValue);
    // Ends a span of typing that was written live: when the parameter's value left the text at the span's
    // start, records the change from that text to the editor's text as one undo step. The next span starts
    // there, so a second end of the same span (Enter, then the focus leaving) records nothing.
    void recordTextSpan(std::string& startText, const std::string& value, const std::string& text);
    // The same for an item of another object the editor changed live (the knots of a curve).
    bool recordItemChange(const MObject::Shared& object, const std::string& item,
                          const MObject::Shared& oldValue, const MObject::Shared& newValue);
    // Runs the write with the descriptor's signals blocked, so that the editor is not refreshed from its own
    // write, then announces the new value.
    void writeLive(const std::function<void()>& write);

    // The comparison of a value at the end of an edit with the value at its start.
    static bool nearlyEqual(double a, double b);

public slots:
    bool parameterChanged_slot();
    // Refreshes the controls from the parameter without writing it.
    virtual bool updateWidgetValue() { return true; }

signals:
    void parameterValueChanged();
};

} // namespace ProcessUi
