#pragma once

#include "CoreUi/UiEntityWidget.h"
#include "Model/MModel.h"
#include "ProcessUi/WAbstractParameterWidget.h"

#include <functional>
#include <string>

namespace ProcessUi {

using NReflection::MObject;

// The Qt half of every parameter editor: enabled while its parameter is, refreshed from the parameter when
// the descriptor reports a change, and the one place where editors write values undoably. A discrete edit
// is written inside one transaction; a continuous edit (an edit span: a drag, a span of typing) is written
// live and recorded as one undo step when it ends. The project knows of the span from its first live write
// on, and has the editor end it before an undo, a redo or a save (finishEditSpan). Without a model behind
// the window values are written without an undo step. GUI thread only.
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
    // Ends the edit span by recording, as one undo step, that the parameter's value went from the old value
    // object to the new one; the value itself was written already. False when nothing could be recorded.
    bool recordValueChange(const MObject::Shared& oldValue, const MObject::Shared& newValue);
    // Ends a span of typing that was written live: when the parameter's value left the text at the span's
    // start, records the change from that text to the editor's text as one undo step. The next span starts
    // there, so a second end of the same span (Enter, then the focus leaving) records nothing.
    void recordTextSpan(std::string& startText, const std::string& value, const std::string& text);
    // After a live write of a span of typing: a text back at the span's start (the field's own undo, a
    // deletion of what was typed) leaves the project as it was, and the project says so at once. The span
    // ends there; the next keystroke begins one from the same start, so the typing stays one step.
    void settleTextSpan(const std::string& startText, const std::string& text);
    // The same for an item of another object the editor changed live (the knots of a curve).
    bool recordItemChange(const MObject::Shared& object, const std::string& item,
                          const MObject::Shared& oldValue, const MObject::Shared& newValue);
    // A write of an edit span: runs it with the descriptor's signals blocked, so that the editor is not
    // refreshed from its own write, then announces the new value.
    void writeLive(const std::function<void()>& write);
    // The same for a write that is no part of an edit span: one that a transaction around it records, or
    // one that is no undo step at all.
    void writeQuietly(const std::function<void()>& write);
    // Tells the project that an edit span of this editor is under way (live writes do so themselves), and
    // that it ended: recorded, back where it began, or left without a step. The span's changes are those
    // of its live writes, or every change while it lasts where a view changes the parameter itself.
    void beginEditSpan(NModel::MModel::LiveEditChanges changes = NModel::MModel::LiveEditChanges::ItsWrites);
    void endEditSpan(NModel::MModel::LiveEditEnd end);

    // The comparison of a value at the end of an edit with the value at its start.
    static bool nearlyEqual(double a, double b);

protected:
    // Ends the edit span under way as the editor's own end signal does.
    virtual void finishEditSpan() {}

public slots:
    bool parameterChanged_slot();
    // Refreshes the controls from the parameter without writing it.
    virtual bool updateWidgetValue() { return true; }

signals:
    void parameterValueChanged();
};

} // namespace ProcessUi
