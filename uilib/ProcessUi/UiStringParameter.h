#pragma once

#include "ProcessUi/UiParameterLineEdit.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WStringParameter.h"

#include <QPointer>
#include <QString>

namespace ProcessUi {

// A string parameter in a line edit: every keystroke is written live, and the edit, from focus-in to its
// end, is one undo step.
class UiStringParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiStringParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WStringParameter::Shared getStringParameterWidget() const
    {
        return std::dynamic_pointer_cast<WStringParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    UiParameterLineEdit* lineEdit() const { return m_lineEdit; }

public slots:
    void setValue(const QString& text);
    void updateParameterValue();
    bool updateWidgetValue() override;
    void editingStarted();

protected:
    void finishEditSpan() override;

private:
    std::shared_ptr<NProcess::MStringParameter> parameter() const;

    QPointer<UiParameterLineEdit> m_lineEdit;
    std::string m_editStartText;
};

} // namespace ProcessUi
