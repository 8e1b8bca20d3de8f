/*
 * Builds the title, the icon and the parameter editors for one runnable, each on first request.
 * The descriptor from getRunnableWidget leads to the runnable and decides which fields are hidden,
 * which editor type they get and how they are labelled. getParameterList walks the runnable's
 * fields, creates and configures an editor for each suitable one, and only then binds it to its
 * parameter. The finished editor goes into its group's container if there is one, otherwise into
 * the list itself.
 */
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

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace ProcessUi {

using namespace NReflection;

namespace {
constexpr std::size_t kTitleBytes = 30;
} // namespace

std::string UiRunnableWidget::cutTitle(const std::string& text)
{
    if (text.size() <= kTitleBytes)
        return text;
    // Index 30 is the first byte left out, and it exists because the text is longer than that.
    // With 29 ASCII letters and a two-byte character, byte 30 is a continuation byte, so end steps
    // back to 29 and the whole character is dropped.
    std::size_t end = kTitleBytes;
    // Back over continuation bytes to the lead byte of the cut character, which goes with it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

UiRunnableWidget::~UiRunnableWidget()
{
    // A label with a parent is deleted by that parent, and the guarded pointer is null if that has
    // already happened. Only a label still without parent has to be deleted here.
    if (m_titleLabel && !m_titleLabel->parent())
        delete m_titleLabel.data();
}

QLabel* UiRunnableWidget::getTitleLabel()
{
    // The label stays null without a runnable, so callers must expect null; a later call tries
    // again.
    if (!m_titleLabel)
        (void)updateTitle();
    return m_titleLabel;
}

bool UiRunnableWidget::updateTitle()
{
    auto descriptor = getRunnableWidget();
    auto runnable = descriptor ? descriptor->getRunnable() : nullptr;
    if (!runnable)
        return false;
    if (!m_titleLabel)
        m_titleLabel = new QLabel();
    std::string text = runnable->getNameValue();
    // An empty name falls back to the descriptor's label before the cut, so both are held to the
    // same length.
    if (text.empty())
        text = descriptor->getLabel();
    m_titleLabel->setText(QString::fromStdString(cutTitle(text)));
    return true;
}

QIcon* UiRunnableWidget::getIcon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QIcon>();
        if (auto descriptor = getRunnableWidget())
            (void)descriptor->getIcon(*m_icon);
    }
    // The widget keeps ownership; the pointer is valid only as long as the widget lives.
    return m_icon.get();
}

bool UiRunnableWidget::doUpdate(const NReflection::MObject::Shared&)
{
    auto descriptor = getRunnableWidget();
    if (!descriptor || !descriptor->getRunnable())
        return false;
    // The spacer needs a box layout with its stretch factor; under another layout, or none, only
    // the title is set.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->addWidget(spacer, 10);
    }
    return updateTitle();
}

void UiRunnableWidget::changeExpandState(bool expanded)
{
    auto descriptor = getRunnableWidget();
    auto runnable = descriptor ? descriptor->getRunnable() : nullptr;
    if (!runnable)
        return;
    // Held in a named local so that it outlives the call below; a temporary would be gone before
    // the value is set.
    auto quiet = runnable->notificationDisabler();
    runnable->setIsExpandedValue(expanded);
}

UiParameterWidgetList* UiRunnableWidget::getParameterList()
{
    if (m_parameterList)
        return m_parameterList;
    // Stored before the runnable is looked at, so a call that finds no runnable or no fields still
    // leaves an empty list, which later calls return unchanged.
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
        // A field of a parameter type can still lack an editor type or a parameter object; it is
        // then left out and the others go on.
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
        // An empty item label leaves the text and alignment the editor already has.
        if (QLabel* text = editor->getLabel(); text && !label.empty()) {
            text->setText(QString::fromStdString(label));
            text->setMinimumHeight(20);
            text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        // The keys say what to leave out, so each result is inverted: UINoSlider set to true gives
        // setSliderVisible(false).
        auto flag = [&](const char* key) { return descriptor->getItemBooleanProperty(name, key); };
        editor->setSliderVisible(!flag(Attribute::UINoSlider));
        editor->setContentVisible(!flag(Attribute::UINoContent));
        editor->setValueVisible(!flag(Attribute::UINoValue));
        editor->setLabelVisible(!flag(Attribute::UINoLabel));
        // The flags and the label come first: setting the data object builds the editor's controls, and the
        // list lays out what the flags let it show.
        auto group = field->getGroup();
        // Only editors already added can be found, so a group's field has to come before its
        // members; a member that comes earlier lands directly in the list.
        UiParameterWidget* groupEditor =
            group ? m_parameterList->findParameterWidget(group->getNameValue()) : nullptr;
        if (groupEditor && groupEditor->getGroupContainer()) {
            editor->setParent(groupEditor->getGroupContainer());
            editorDescriptor->setDataObject(parameter);
            (void)groupEditor->addGroupMember(editor);
            continue;
        }
        // The parent is set before the data object, so the controls are built in an editor that
        // already sits in its place.
        editor->setParent(m_parameterList);
        editorDescriptor->setDataObject(parameter);
        (void)m_parameterList->addParameterWidget(editor);
    }
    return m_parameterList;
}

} // namespace ProcessUi
