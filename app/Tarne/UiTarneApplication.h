#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "Tarne/WTarneApplication.h"

#include <QList>
#include <QPointer>

#include <string>
#include <vector>

namespace NReflection {
class MProduct;
}

namespace NTarne {

using NReflection::MObject;

class UiTarneModelWindow;

// The application widget: the factory's main widget, never shown. It keeps one project window for each
// open project, in the order the projects came, opens the file named at start-up, and serves what every
// project window's menus share: help, about, the maker's pages and quitting. GUI thread only.
class UiTarneApplication : public CoreUi::UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiTarneApplication(QWidget* parent = nullptr);
    ~UiTarneApplication() override;

    bool initialize() override;
    bool resetState() override;
    QList<QWidget*> getItemWidgets() override;
    // The project a command of this widget answers (a new one, or the one open already that an open
    // answers) comes to the front in its window.
    bool attachAction(CoreUi::UiAction* action) override;

    // Starts a new project and, with a path, opens that file into it: a project file as the project, any
    // other file as image documents of the new project. Messages of a failed open are shown.
    virtual bool openStartupFile(const QString& path);

    QList<UiTarneModelWindow*> windows() const;

    // One action for each project of the recent-projects list, newest first, made anew whenever the list
    // changed since the last call. Actions of an older list stay while a menu still shows them.
    QList<QAction*> recentProjectActions();

    // The product of the application model.
    static std::shared_ptr<NReflection::MProduct> productOf(const MObject::Shared& object);
    // The help collection of the installation; empty when the installation folder is not known.
    static QString helpCollectionPath(const MObject::Shared& application);

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const MObject::Shared& theObject) override;
    bool doRemoveItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    bool doUpdateItem(const NCore::String& theKey, const MObject::Shared& theObject) override;

    void about();
    void website();
    void help();
    void exit();

private slots:
    void bringProjectToFront(bool result, const MObject::Shared& output);

private:
    bool openImageFile(const QString& path);

    QList<QPointer<UiTarneModelWindow>> m_windows;
    bool m_exiting = false;
    std::vector<std::string> m_recentPaths;
    QList<QPointer<QAction>> m_recentActions;
    QList<QPointer<QAction>> m_retiredActions;
    bool m_recentMade = false;
};

} // namespace NTarne
