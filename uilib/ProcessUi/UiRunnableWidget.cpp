#include "ProcessUi/UiRunnableWidget.h"

#include "CoreUi/WObjectFactory.h"
#include "Process/MParameter.h"
#include "Process/MRunnable.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/WParameterWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MType.h"

#include <QGridLayout>
#include <QLabel>

namespace ProcessUi {

using namespace NReflection;

UiParameterWidgetList* UiRunnableWidget::getParameterList()
{
    if (m_parameterList)
        return m_parameterList;
    m_parameterList = new UiParameterWidgetList(this);
    m_parameterList->grid()->setContentsMargins(8, 8, 8, 8);
    auto descriptor = getRunnableWidget();
    auto runnable = descriptor ? descriptor->getRunnable() : nullptr;
    if (!runnable)
        return m_parameterList;
    auto fields = runnable->getType()->getFieldDefs();
    if (!fields)
        return m_parameterList;
    const auto parameterType = NProcess::MParameter::Class();
    for (uint64_t i = 0; i < fields->getItemCount(); ++i) {
        auto field = fields->getItem(i);
        auto valueType = field ? field->getFieldType() : nullptr;
        if (!valueType || !valueType->is(parameterType))
            continue;
        const std::string name = field->getNameValue();
        if (descriptor->isItemHidden(name))
            continue;
        auto editorType = descriptor->getItemWidgetType(name, WParameterWidget::Class());
        auto parameter = NProcess::MParameter::Cast(runnable->getField(name));
        if (!editorType || !parameter)
            continue;
        auto* editor = qobject_cast<UiParameterWidget*>(
            CoreUi::WObjectFactory::Singleton()->instantiateWidget(editorType, nullptr, nullptr));
        auto editorDescriptor = editor ? editor->getParameterWidget() : nullptr;
        if (!editorDescriptor) {
            delete editor;
            continue;
        }
        (void)editorDescriptor->setRunnableWidget(descriptor);
        const std::string label = descriptor->getItemLabel(name);
        if (QLabel* text = editor->getLabel(); text && !label.empty()) {
            text->setText(QString::fromStdString(label));
            text->setMinimumHeight(20);
            text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        auto flag = [&](const char* key) { return descriptor->getItemBooleanProperty(name, key); };
        editor->setSliderVisible(!flag(Attribute::UINoSlider));
        editor->setContentVisible(!flag(Attribute::UINoContent));
        editor->setValueVisible(!flag(Attribute::UINoValue));
        editor->setLabelVisible(!flag(Attribute::UINoLabel));
        // The flags and the label come first: setting the data object builds the editor's controls, and the
        // list lays out what the flags let it show.
        auto group = field->getGroup();
        UiParameterWidget* groupEditor =
            group ? m_parameterList->findParameterWidget(group->getNameValue()) : nullptr;
        if (groupEditor && groupEditor->getGroupContainer()) {
            editor->setParent(groupEditor->getGroupContainer());
            editorDescriptor->setDataObject(parameter);
            (void)groupEditor->addGroupMember(editor);
            continue;
        }
        editor->setParent(m_parameterList);
        editorDescriptor->setDataObject(parameter);
        (void)m_parameterList->addParameterWidget(editor);
    }
    return m_parameterList;
}

} // namespace ProcessUi
