#pragma once

#include "ProcessUi/UiGroupParameter.h"
#include "ProcessUi/WGroupParameterComboBox.h"

#include "ProcessUi/UiStackedParameterWidgetList.h"
#include <QComboBox>
#include <QPointer>

namespace ProcessUi {

// A group as a combo box of its members' labels above a stack of pages, one member editor per page; the
// entry chosen shows its page. Which entry is chosen is stored nowhere.
class UiGroupParameterComboBox : public UiGroupParameter
{
    Q_OBJECT

public:
    explicit UiGroupParameterComboBox(QWidget* parent = nullptr) : UiGroupParameter(parent) {}

    virtual WGroupParameterComboBox::Shared getGroupParameterComboBoxWidget() const
    {
        return std::dynamic_pointer_cast<WGroupParameterComboBox>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getContentWidget() override;
    bool addParameterWidget(QWidget* editor) override;
    QWidget* getGroupContainer() override;
    QComboBox* comboBox() const { return m_comboBox; }
    UiStackedParameterWidgetList* pages() const { return m_pages; }

public slots:
    void parameterSelectionChanged(int index);
    virtual bool updateWidget() { return true; }

private:
    QPointer<QComboBox> m_comboBox;
    QPointer<QWidget> m_content;
    QPointer<UiStackedParameterWidgetList> m_pages;
};

} // namespace ProcessUi
