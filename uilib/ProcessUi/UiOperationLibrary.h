#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "ProcessUi/WOperationLibrary.h"

#include <QPixmap>
#include <QPointer>

#include <QToolBox>

namespace ProcessUi {

using NReflection::MObject;

// The operation library: with two or more groups a tool box with one page of tiles per group, the open
// page marked by the expanded-page icon; with one group its tiles alone. Built again at every update, so
// that operations of plug-ins loaded since are listed; each build replaces the previous content.
class UiOperationLibrary : public CoreUi::UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiOperationLibrary(QWidget* parent = nullptr) : CoreUi::UiContainerWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WOperationLibrary::Shared getOperationLibraryWidget() const
    {
        return std::dynamic_pointer_cast<WOperationLibrary>(getWidget());
    }
    QToolBox* getToolBox() const { return m_toolBox; }
    const QPixmap& getCollapsedPixmap() const { return m_collapsed; }
    const QPixmap& getExpandedPixmap() const { return m_expanded; }

    // The pictures of a shut and of the open group; the tool box draws them as icons, sharp at any scale.
    static constexpr const char* CollapsedPicture = ":/icons/control/control.png";
    static constexpr const char* ExpandedPicture = ":/icons/control/control-270.png";

private slots:
    void groupChanged(int index);

private:
    QPointer<QToolBox> m_toolBox;
    QPointer<QWidget> m_singleList;
    QPixmap m_collapsed;
    QPixmap m_expanded;
};

} // namespace ProcessUi
