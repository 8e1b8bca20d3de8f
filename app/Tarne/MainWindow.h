#pragma once

#include "Tarne/WModelWindow.h"

class QDockWidget;
class QStackedWidget;

namespace Ui {
class MainWindow;
}

// The visible top-level window of one project: the central page stack, the libraries, properties and
// content docks, the status bar and the menu bar of the form, and the Window menu that shows and hides the
// docks. Which widgets fill it is the project window's choice. GUI thread only.
class MainWindow : public WModelWindow
{
    Q_OBJECT

public:
    MainWindow(ModelUi::UiModelWidget* owner, QWidget* parent);
    ~MainWindow() override;

    void setLibrariesWidget(QWidget* widget, const QString& title) override;
    int addCentralWidget(QWidget* widget) override;
    void removeCentralWidget(QWidget* widget) override;
    void setContentWidget(QWidget* widget, const QString& title) override;
    void setPropertiesWidget(QWidget* widget, const QString& title) override;

    // Builds the Window menu on the current menu bar; run after every new menu bar.
    void createWindowMenu();
    // Widens the libraries dock until its panel's tab row shows all its tabs without scroll arrows; a
    // dock that is hidden, floating or wide enough stays as it is. Run once the window is laid out.
    void fitLibrariesDock();
    // The docks' and tool bars' layout as QMainWindow::saveState gives it, every tool bar named first.
    QByteArray saveLayoutState();

    QStackedWidget* centralStack() const;
    QDockWidget* librariesDock() const;
    QDockWidget* propertiesDock() const;
    QDockWidget* contentDock() const;

public slots:
    void toggleFullScreen(bool theIsFullScreen);

private:
    Ui::MainWindow* ui = nullptr;
};
