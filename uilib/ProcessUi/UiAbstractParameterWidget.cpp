/*
 * Carries values between a parameter's descriptor and an editor's controls, and turns edits into
 * undo steps. Changes come in through parameterChanged_slot, which resets the enabled state and
 * calls the subclass's updateWidgetValue. Discrete edits go out through writeInTransaction.
 * Continuous ones go through writeLive, which opens the span on the model, and end in
 * recordItemChange or endEditSpan, which close it. The model is given the editor's address as the
 * span's owner, so begin, write and end must come from the same object. Descriptor and model are
 * fetched afresh on each call, and either may be missing.
 */
#include "ProcessUi/UiAbstractParameterWidget.h"

#include "Core/FloatingPoint.h"
#include "Model/MModel.h"
#include "Process/MParameter.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"

#include <QPointer>
#include <QSignalBlocker>

#include <optional>

namespace ProcessUi {

using namespace NReflection;

// A control that has the focus when its editor goes reports the end of its edit while the editor's own
// parts are already destroyed; the editor's slots must not run then, so the controls are cut off first.
UiAbstractParameterWidget::~UiAbstractParameterWidget()
{
    // The search for children is recursive, so controls nested in containers are cut off too; only
    // their connections to this editor go.
    for (QObject* control : findChildren<QObject*>())
        disconnect(control, nullptr, this, nullptr);
    // What an editor that goes mid-span wrote stays, without a step.
    endEditSpan(NModel::MModel::LiveEditEnd::Unrecorded);
}

bool UiAbstractParameterWidget::initialize()
{
    CoreUi::UiEntityWidget::initialize();
    auto descriptor = getAbstractParameterWidget();
    setEnabled(!descriptor || !descriptor->isConstant());
    // UniqueConnection keeps a second initialize from connecting twice, which would refresh the
    // editor twice per change.
    if (descriptor)
        connect(descriptor.get(), &WAbstractParameterWidget::parameterChanged, this,
                &UiAbstractParameterWidget::parameterChanged_slot, Qt::UniqueConnection);
    return true;
}

WAbstractParameterWidget::Shared UiAbstractParameterWidget::getAbstractParameterWidget() const
{
    return std::dynamic_pointer_cast<WAbstractParameterWidget>(getWidget());
}

std::shared_ptr<NProcess::MParameter> UiAbstractParameterWidget::getParameter() const
{
    auto descriptor = getAbstractParameterWidget();
    return descriptor ? descriptor->getParameter() : nullptr;
}

std::shared_ptr<NProcess::MOperationContext> UiAbstractParameterWidget::getContext() const
{
    auto descriptor = getAbstractParameterWidget();
    return descriptor ? descriptor->getContext() : nullptr;
}

bool UiAbstractParameterWidget::parameterChanged_slot()
{
    auto descriptor = getAbstractParameterWidget();
    setEnabled(!descriptor || !descriptor->isConstant());
    return updateWidgetValue();
}

bool UiAbstractParameterWidget::nearlyEqual(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}

void UiAbstractParameterWidget::writeInTransaction(const std::function<void()>& write)
{
    inTransaction(write);
    emit parameterValueChanged();
}

void UiAbstractParameterWidget::inTransaction(const std::function<void()>& write)
{
    auto descriptor = getAbstractParameterWidget();
    MObject::Shared model = getModel();
    const auto& manager = MTransactionManager::Singleton();
    const int64_t id = descriptor ? descriptor->transactionId() : 0;
    // The write runs even when no transaction opens, for instance without a model; only an opened
    // transaction is ended.
    const bool open = model && manager->beginTransaction(model, id);
    write();
    if (open)
        (void)manager->endTransaction(model, id);
}

bool UiAbstractParameterWidget::recordValueChange(const MObject::Shared& oldValue,
                                                  const MObject::Shared& newValue)
{
    return recordItemChange(getParameter(), "DataObject", oldValue, newValue);
}

void UiAbstractParameterWidget::recordTextSpan(std::string& startText, const std::string& value,
                                               const std::string& text)
{
    // With start "ab" and value and text "abc", one step from "ab" to "abc" is recorded and start
    // becomes "abc"; a second call then finds value equal to start and ends the span as Unchanged.
    if (value == startText) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
        return;
    }
    (void)recordValueChange(MString::Create(startText), MString::Create(text));
    startText = text;
}

void UiAbstractParameterWidget::settleTextSpan(const std::string& startText, const std::string& text)
{
    if (text == startText)
        endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
}

bool UiAbstractParameterWidget::recordItemChange(const MObject::Shared& object, const std::string& item,
                                                 const MObject::Shared& oldValue,
                                                 const MObject::Shared& newValue)
{
    auto descriptor = getAbstractParameterWidget();
    MObject::Shared model = getModel();
    const auto& manager = MTransactionManager::Singleton();
    const int64_t id = descriptor ? descriptor->transactionId() : 0;
    bool recorded = false;
    // The value is already in place, so the transaction encloses just the action that describes
    // the change.
    if (descriptor && object && model && manager->beginTransaction(model, id)) {
        recorded = manager->addSetItemAction(object, item, oldValue, newValue);
        (void)manager->endTransaction(model, id);
    }
    // The span is ended even when recording failed, so a finished edit does not stay open on the
    // model.
    endEditSpan(recorded ? NModel::MModel::LiveEditEnd::Recorded : NModel::MModel::LiveEditEnd::Unrecorded);
    return recorded;
}

void UiAbstractParameterWidget::beginEditSpan(NModel::MModel::LiveEditChanges changes)
{
    auto model = getModel();
    if (!model)
        return;
    // The callback may be called after the editor is gone; the QPointer is null by then, and the
    // call does nothing.
    QPointer<UiAbstractParameterWidget> editor(this);
    model->beginLiveEdit(
        this,
        [editor] {
            if (editor)
                editor->finishEditSpan();
        },
        changes);
}

void UiAbstractParameterWidget::endEditSpan(NModel::MModel::LiveEditEnd end)
{
    // A span that is not under way may still have left a step: the project counts it all the same.
    if (auto model = getModel();
        model && (model->hasLiveEdit(this) || end == NModel::MModel::LiveEditEnd::Recorded))
        model->endLiveEdit(this, end);
}

void UiAbstractParameterWidget::writeLive(const std::function<void()>& write)
{
    beginEditSpan();
    auto model = getModel();
    // The optional outlives writeQuietly, so listeners to parameterValueChanged also run while the
    // LiveWrite exists. It stays empty without a model, and the write still goes ahead.
    std::optional<NModel::MModel::LiveWrite> span;
    if (model)
        span.emplace(*model, this);
    writeQuietly(write);
}

void UiAbstractParameterWidget::writeQuietly(const std::function<void()>& write)
{
    auto descriptor = getAbstractParameterWidget();
    {
        // QSignalBlocker accepts a null descriptor. The block holds back the descriptor's signals
        // to all receivers, not just this editor, and is lifted before the new value is announced.
        const QSignalBlocker blocker(descriptor.get());
        write();
    }
    emit parameterValueChanged();
}

} // namespace ProcessUi
