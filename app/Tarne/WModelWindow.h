#pragma once

#include "ModelUi/UiModelWidget.h"

#include <QMainWindow>
#include <QPointer>

// The visible window of one project: the project window that owns it decides whether it may close, and
// fills its central stack and its three docks through the five panel operations. It deletes itself once
// closed. GUI thread only.
class WModelWindow : public QMainWindow
{
    Q_OBJECT

public:
    WModelWindow(ModelUi::UiModelWidget* owner, QWidget* parent);
    ~WModelWindow() override;

    ModelUi::UiModelWidget* getOwner() const { return m_owner; }
    // Closes the window once its owner has closed the project: the project is not asked about again.
    void closeAfterProject();

    virtual void setLibrariesWidget(QWidget* widget, const QString& title) = 0;
    virtual int addCentralWidget(QWidget* widget) = 0;
    virtual void removeCentralWidget(QWidget* widget) = 0;
    virtual void setContentWidget(QWidget* widget, const QString& title) = 0;
    virtual void setPropertiesWidget(QWidget* widget, const QString& title) = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Guarded: the project window may be gone before its window closes; the window then closes freely.
    QPointer<ModelUi::UiModelWidget> m_owner;
};
