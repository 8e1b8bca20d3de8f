#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/WTabWidget.h"

#include <string>

class QTabWidget;

namespace CoreUi {

// Shows a container as tabs, each holding the widget the factory makes for one item. A rebuild replaces
// every tab and lets the old pages go; the tab of the same index is current afterwards.
class UiTabWidget : public UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiTabWidget(QWidget* parent = nullptr);

    bool initialize() override;
    QList<QWidget*> getItemWidgets() override;
    bool ensureItemVisible(const MObject::Shared& item) override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WTabWidget::Shared getTabWidget() const;
    QTabWidget* tabWidget() const { return m_tabs; }

    bool setCurrentIndex(int index);
    int currentIndex() const;
    bool setCurrentTabByText(const std::string& text);
    std::string getCurrentTabText() const;

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const MObject::Shared& theObject) override;

signals:
    void currentIndexChanged(int index);

private:
    QTabWidget* m_tabs = nullptr;
};

} // namespace CoreUi
