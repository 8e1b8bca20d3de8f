#pragma once

#include "CoreUi/WContainerWidget.h"

namespace CoreUi {

class UiTabWidget;

// The descriptor of a container shown as a row of tabs, one per visible item.
class WTabWidget : public WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WTabWidget, WContainerWidget, ZAVREK_NO_FIELDS)

public:
    // The container's Qt widget as the tab row it always is; the guarded reference is the container's.
    virtual void setUiTabWidget(QObject* widget);
    virtual UiTabWidget* getUiTabWidget() const;
    virtual UiTabWidget* createUiTabWidget(bool initialize);

protected:
    UiContainerWidget* newUiContainerWidget() override;
};

} // namespace CoreUi
