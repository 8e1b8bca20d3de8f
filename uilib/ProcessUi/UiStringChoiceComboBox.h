#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WStringChoiceComboBox.h"

#include <QComboBox>
#include <QPointer>

namespace ProcessUi {

// A string choice in a combo box, one entry per text (with its icon where the parameter has one), read
// once when it is built. A choice writes its text in one transaction; the parameter takes the first entry
// of that text.
class UiStringChoiceComboBox : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiStringChoiceComboBox(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WStringChoiceComboBox::Shared getStringChoiceComboBoxWidget() const
    {
        return std::dynamic_pointer_cast<WStringChoiceComboBox>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QComboBox* comboBox() const { return m_comboBox; }

public slots:
    void setValue(int index);
    bool updateWidgetValue() override;

private:
    std::shared_ptr<NProcess::MStringChoiceParameter> parameter() const;

    QPointer<QComboBox> m_comboBox;
};

} // namespace ProcessUi
