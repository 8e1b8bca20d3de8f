#include "ProcessUi/UiStringChoiceComboBox.h"

#include "Controls/IconBundle.h"

#include "Process/MStringChoiceParameter.h"
#include "Reflection/MString.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>

namespace ProcessUi {

std::shared_ptr<NProcess::MStringChoiceParameter> UiStringChoiceComboBox::parameter() const
{
    auto descriptor = getStringChoiceComboBoxWidget();
    return descriptor ? descriptor->getStringChoiceParameter() : nullptr;
}

bool UiStringChoiceComboBox::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    const uint64_t current = parameter->getCurrentIndex(getContext());
    setFocusPolicy(Qt::NoFocus);
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (m_comboBox)
        m_comboBox->deleteLater();
    m_comboBox = new QComboBox(this);
    m_comboBox->setFocusPolicy(Qt::NoFocus);
    m_comboBox->setEnabled(!testAttribute(Qt::WA_Disabled) && enabled);
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto items = parameter->getItems();
    auto icons = parameter->getItemIcons();
    const uint64_t count = items ? items->getItemCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        auto text = items->getItem(i);
        auto icon = icons && i < icons->getItemCount() ? icons->getItem(i) : nullptr;
        m_comboBox->addItem(icon ? IconBundle::icon(QString::fromStdString(icon->getValue())) : QIcon(),
                            QString::fromStdString(text ? text->getValue() : std::string()));
    }
    if (current < count)
        m_comboBox->setCurrentIndex(static_cast<int>(current));
    m_comboBox->adjustSize();
    box->addWidget(m_comboBox);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &UiStringChoiceComboBox::setValue);
    return true;
}

QWidget* UiStringChoiceComboBox::getSliderWidget()
{
    return m_comboBox;
}

void UiStringChoiceComboBox::setValue(int)
{
    auto parameter = this->parameter();
    if (!parameter || !m_comboBox)
        return;
    const QSignalBlocker blocker(m_comboBox.data());
    const std::string text = m_comboBox->currentText().toStdString();
    writeInTransaction([&] { parameter->setValue(text, getContext()); });
}

bool UiStringChoiceComboBox::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_comboBox)
        return true;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(isEnabled() && enabled);
    m_comboBox->setEnabled(isEnabled() && enabled);
    const uint64_t current = parameter->getCurrentIndex(getContext());
    if (static_cast<uint64_t>(m_comboBox->currentIndex()) != current &&
        current < static_cast<uint64_t>(m_comboBox->count())) {
        const QSignalBlocker blocker(m_comboBox.data());
        m_comboBox->setCurrentIndex(static_cast<int>(current));
    }
    return true;
}

} // namespace ProcessUi
