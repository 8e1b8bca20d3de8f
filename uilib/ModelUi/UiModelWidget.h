#pragma once

#include "CoreUi/UiWidget.h"
#include "ModelUi/WModelWidget.h"

#include <QTimer>

namespace ModelUi {

using NReflection::MObject;

// The base of every project window: it writes the shown project to its autosave file every ten minutes,
// binds a fresh selection manager to the project at every rebuild, and runs the window's close command
// when the window is asked to close. GUI thread only.
class UiModelWidget : public CoreUi::UiWidget
{
    Q_OBJECT

public:
    static constexpr int AutoSaveInterval = 600000;

    // Made without parent, then placed under the factory's main widget.
    explicit UiModelWidget(QWidget* parent = nullptr);

    bool initialize() override;

    // The project the window shows: its data object, when that is a project.
    std::shared_ptr<NModel::MModel> getModel();
    virtual QWidget* getPanelWidget() { return nullptr; }
    virtual std::shared_ptr<NProcess::MProgressMonitor> getProgressMonitor() { return nullptr; }
    virtual QWidget* getMainWidget();
    virtual bool showWindow() { return false; }
    // True when the window may close: the close command ran to success, none is attached, or one is
    // running already (the close the command itself causes).
    virtual bool closeModel();

    // The autosave period; tests shorten it.
    void setAutoSaveInterval(int milliseconds) { m_autoSaveTimer.setInterval(milliseconds); }
    int getAutoSaveInterval() const { return m_autoSaveTimer.interval(); }
    bool isClosing() const { return m_closing; }

public slots:
    bool update_slot(const MObject::Shared& theObject) override;
    // The window's selection manager reaches these through its signals; a window that shows what is
    // selected overrides them.
    virtual void doItemsSelected(const MObject::Shared& theContainer, const MObject::Shared& theItem);
    virtual void doItemsDeselected(const MObject::Shared& theContainer, const MObject::Shared& theItem);

protected slots:
    virtual bool autoSave();

private:
    bool m_closing = false;
    QTimer m_autoSaveTimer;
};

} // namespace ModelUi
