#pragma once

#include "CoreUi/UiTabWidget.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WObjectChoiceTab.h"

#include <QPointer>

namespace ProcessUi {

// An object choice as tabs, one per choice object, each holding the widget made for the object; the tab
// chosen is written as the parameter's value in one transaction. The tabs take a row of their own.
class UiObjectChoiceTab : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiObjectChoiceTab(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WObjectChoiceTab::Shared getObjectChoiceTabWidget() const
    {
        return std::dynamic_pointer_cast<WObjectChoiceTab>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getContentWidget() override;
    CoreUi::UiTabWidget* tabWidget() const { return m_tabWidget; }

public slots:
    void setValue(int index);
    bool updateWidgetValue() override;

private:
    std::shared_ptr<NProcess::MObjectChoiceParameter> parameter() const;

    QPointer<CoreUi::UiTabWidget> m_tabWidget;
};

} // namespace ProcessUi
