// The project window as the application widget makes it for a new project: the panels a selection puts up,
// swaps and takes down (replaced panels go only once control is back in the event loop), and what the
// removal and the closing of projects do to the windows.

#include "AppTestSupport.h"
#include "UiTestSupport.h"

#include "Command/CCloseModel.h"
#include "Command/CNewModel.h"
#include "Command/COpenModel.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiTabWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "CoreUi/WTabWidget.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MCompositionFrame.h"
#include "Model/MModel.h"
#include "Model/MModelItem.h"
#include "Process/MOperation.h"
#include "ProcessUi/WOperationWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Runtime/MRuntime.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/MainWindow.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ProjectWindowTypes {

using namespace NReflection;

void showWith(const std::shared_ptr<MType>& type, const char* widget)
{
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string(widget)));
}

// A type of the tests: its class, its base and what its type is given when it is made.
#define WINDOW_TEST_TYPE(Name, Base, BaseName, ...)                                                          \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        ZAVREK_CLASS(Name, Base, ZAVREK_NO_FIELDS)                                                           \
    };                                                                                                       \
    ZAVREK_DEFINE_CLASS(Name, BaseName, ZAVREK_NO_FIELDS, __VA_ARGS__)

// A page of a properties row: the plain entity view.
WINDOW_TEST_TYPE(TWindowPage, MEntity, "MEntity", showWith(type, "WEntityWidget");)
// Two kinds of tab row and of properties, so that properties can need another widget type.
WINDOW_TEST_TYPE(TWindowOtherTabs, CoreUi::WTabWidget, "WTabWidget", )
WINDOW_TEST_TYPE(TWindowProperties, MObjectVector, "MObjectVector", showWith(type, "WTabWidget");)
WINDOW_TEST_TYPE(TWindowOtherProperties, MObjectVector, "MObjectVector", showWith(type, "TWindowOtherTabs");)
// Properties shown by a widget that is no tab row.
WINDOW_TEST_TYPE(TWindowPlainProperties, MObjectVector, "MObjectVector", showWith(type, "TWindowFrameView");)
// Two kinds of frame view and of frame, so that frames can need another central widget.
WINDOW_TEST_TYPE(TWindowFrameView, CoreUi::WWidget, "WWidget", )
WINDOW_TEST_TYPE(TWindowOtherFrameView, CoreUi::WWidget, "WWidget", )
WINDOW_TEST_TYPE(TWindowFrame, NModel::MCompositionFrame, "MCompositionFrame",
                 showWith(type, "TWindowFrameView");)
WINDOW_TEST_TYPE(TWindowOtherFrame, NModel::MCompositionFrame, "MCompositionFrame",
                 showWith(type, "TWindowOtherFrameView");)
// The image editor's objects come with its plug-ins, which these tests do not load: a stand-in of that
// name, edited by a plain operation panel.
WINDOW_TEST_TYPE(TWindowObjectEditor, ProcessUi::WOperationWidget, "WOperationWidget", )
WINDOW_TEST_TYPE(MImageObject, NProcess::MOperation, "MOperation", showWith(type, "TWindowObjectEditor");)

// An item of the project whose properties are given to it.
class TWindowItem : public NModel::MModelItem
{
    ZAVREK_CLASS(TWindowItem, NModel::MModelItem, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<MObjectVector> getProperties() override { return shown; }
    std::shared_ptr<MObjectVector> shown;
};
ZAVREK_DEFINE_CLASS(TWindowItem, "MModelItem", ZAVREK_NO_FIELDS)

template <class Properties>
std::shared_ptr<TWindowItem> itemWith(const std::string& name, std::initializer_list<const char*> tabs)
{
    auto properties = Properties::Create();
    for (const char* tab : tabs) {
        auto page = TWindowPage::Create();
        page->setNameValue(tab);
        page->setDecoration(Attribute::InfoLabel, MString::Create(std::string(tab)));
        properties->addItem(page);
    }
    auto item = TWindowItem::Create();
    item->setNameValue(name);
    item->shown = properties;
    return item;
}

} // namespace ProjectWindowTypes

namespace {

using namespace ProjectWindowTypes;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList tabTexts(QWidget* panel)
{
    auto* tabs = qobject_cast<CoreUi::UiTabWidget*>(panel);
    QStringList texts;
    for (int i = 0; tabs && tabs->tabWidget() && i < tabs->tabWidget()->count(); ++i)
        texts.append(tabs->tabWidget()->tabText(i));
    return texts;
}

MObject::Shared dataOf(QWidget* widget)
{
    auto* ui = qobject_cast<CoreUi::UiWidget*>(widget);
    auto descriptor = ui ? ui->getWidget() : nullptr;
    return descriptor ? descriptor->getDataObject() : nullptr;
}

// Answers every message box that shows while it lives with the one button, and counts them; a box that
// stays up is answered once.
class EveryBoxAnswered
{
public:
    explicit EveryBoxAnswered(QMessageBox::StandardButton button)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_last)
                return;
            m_last = box;
            ++m_count;
            m_texts.append(box->text());
            box->button(button)->click();
        });
        m_timer.start();
    }
    int count() const { return m_count; }
    const QStringList& texts() const { return m_texts; }

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
    int m_count = 0;
    QStringList m_texts;
};

// The application widget over the program's application model, with one new project in its window.
class ProjectWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The views are looked up by name: their types must be known first.
        (void)TWindowOtherTabs::Class();
        (void)TWindowFrameView::Class();
        (void)TWindowOtherFrameView::Class();
        (void)TWindowObjectEditor::Class();
        application = NModel::MApplication::Singleton("MTarneApplication");
        ASSERT_TRUE(application);
        ASSERT_EQ(application->getModelCount(), 0u);
        widget = qobject_cast<UiTarneApplication*>(
            CoreUi::WObjectFactory::Singleton()->createMainWidget(application));
        ASSERT_TRUE(widget);
        ASSERT_TRUE(newProject());
        window = widget->windows().last();
        ASSERT_TRUE(window && window->mainWindow());
        manager = window->ownSelectionManager();
        ASSERT_TRUE(manager);
    }
    void TearDown() override
    {
        delete widget.data();
        while (application && application->getModelCount() > 0)
            (void)application->removeModel(0);
        flushDeletes();
    }

    bool newProject()
    {
        QAction* create = widget->findActionByType(NModel::CNewModel::Class());
        if (!create)
            return false;
        const auto before = widget->windows().size();
        create->trigger();
        return widget->windows().size() == before + 1;
    }
    void select(const MObject::Shared& item) { ASSERT_TRUE(manager->selectItem(container, item)); }
    QWidget* propertiesDockWidget() const { return window->mainWindow()->propertiesDock()->widget(); }

    NModel::MApplication::Shared application;
    QPointer<UiTarneApplication> widget;
    QPointer<UiTarneModelWindow> window;
    CoreUi::WSelectionManager::Shared manager;
    MObjectVector::Shared container = MObjectVector::Create();
};

TEST_F(ProjectWindows, ItemsOfOneKindShareThePanelAndAnotherKindReplacesItLater)
{
    auto harbour = itemWith<TWindowProperties>("Harbour", {"Look", "Light"});
    auto lighthouseOnTheFarPointOfTheBay =
        itemWith<TWindowProperties>("Lighthouse on the far point of the bay", {"Look", "Light"});
    auto dunes = itemWith<TWindowOtherProperties>("Dunes", {"Tone", "Grain"});

    select(harbour);
    QPointer<QWidget> first = window->propertiesPanel();
    ASSERT_TRUE(first);
    EXPECT_EQ(propertiesDockWidget(), first.data());
    EXPECT_EQ(window->mainWindow()->propertiesDock()->windowTitle(), QStringLiteral("Harbour"));
    EXPECT_EQ(tabTexts(first), QStringList({"Look", "Light", "Object"}));
    ASSERT_TRUE(window->objectWidgetStack());
    EXPECT_EQ(window->objectWidgetStack()->count(), 1);
    auto* tabs = qobject_cast<CoreUi::UiTabWidget*>(first.data());
    ASSERT_TRUE(tabs->setCurrentTabByText("Light"));

    // The same widget type: the panel stays and shows the other item's properties under its trail, cut.
    select(lighthouseOnTheFarPointOfTheBay);
    EXPECT_EQ(window->propertiesPanel(), first.data());
    EXPECT_EQ(dataOf(first), lighthouseOnTheFarPointOfTheBay->shown);
    EXPECT_EQ(window->mainWindow()->propertiesDock()->windowTitle(),
              QStringLiteral("Lighthouse on the far point of"));
    EXPECT_EQ(tabs->getCurrentTabText(), "Light");
    // The object editors still have their tab with the new properties.
    EXPECT_TRUE(tabTexts(first).contains("Object")) << tabTexts(first).join(",").toStdString();
    EXPECT_TRUE(window->objectWidgetStack());

    // Another widget type: a new panel, with the tab current before; the old one is out of the dock but
    // still there while the selection is handled, and gone once deferred deletes ran.
    ASSERT_TRUE(tabs->setCurrentTabByText("Object"));
    select(dunes);
    QPointer<QWidget> second = window->propertiesPanel();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(propertiesDockWidget(), second.data());
    EXPECT_EQ(dataOf(second), dunes->shown);
    EXPECT_EQ(tabTexts(second), QStringList({"Tone", "Grain", "Object"}));
    EXPECT_EQ(qobject_cast<CoreUi::UiTabWidget*>(second.data())->getCurrentTabText(), "Object");
    EXPECT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    ASSERT_TRUE(window->objectWidgetStack());
    EXPECT_EQ(second->isAncestorOf(window->objectWidgetStack()), true);
}

TEST_F(ProjectWindows, AVectorOfSeveralItemsShowsItsFirstAndOtherItemsOnlyRetitle)
{
    auto dunes = itemWith<TWindowOtherProperties>("Dunes", {"Tone"});
    auto harbour = itemWith<TWindowProperties>("Harbour", {"Look"});
    auto both = MObjectVector::Create();
    both->addItem(dunes);
    both->addItem(harbour);
    ASSERT_TRUE(manager->selectItems(container, both));
    ASSERT_TRUE(window->propertiesPanel());
    EXPECT_EQ(dataOf(window->propertiesPanel()), dunes->shown);

    // An item of no kind the window shows changes only the title, which follows the project's name.
    QPointer<QWidget> panel = window->propertiesPanel();
    auto project = window->getModel();
    ASSERT_TRUE(project);
    project->setNameValue("Coast walk");
    auto plain = TWindowPage::Create();
    select(plain);
    EXPECT_TRUE(window->mainWindow()->windowTitle().endsWith(" - Coast walk[*]"))
        << window->mainWindow()->windowTitle().toStdString();
    EXPECT_EQ(window->propertiesPanel(), panel.data());
    flushDeletes();
    EXPECT_TRUE(panel);

    // Properties that no widget type shows leave the panel as it is.
    auto bare = TWindowItem::Create();
    bare->shown = MObjectVector::Create();
    select(bare);
    EXPECT_EQ(window->propertiesPanel(), panel.data());
}

TEST_F(ProjectWindows, DeselectingAnItemTakesItsPanelDownLater)
{
    auto harbour = itemWith<TWindowProperties>("Harbour", {"Look", "Light"});
    select(harbour);
    QPointer<QWidget> panel = window->propertiesPanel();
    QPointer<QStackedWidget> stack = window->objectWidgetStack();
    ASSERT_TRUE(panel && stack);
    ASSERT_TRUE(manager->deselectItem(container, harbour));
    EXPECT_FALSE(window->propertiesPanel());
    EXPECT_FALSE(window->objectWidgetStack());
    EXPECT_FALSE(propertiesDockWidget());
    EXPECT_TRUE(panel);
    flushDeletes();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(stack);

    // Selected again, the panel comes back with the tab that was current.
    select(harbour);
    ASSERT_TRUE(window->propertiesPanel());
    EXPECT_EQ(propertiesDockWidget(), window->propertiesPanel());
}

TEST_F(ProjectWindows, PropertiesShownWithoutATabRowGoWhenTheSelectionMovesOn)
{
    auto notes = itemWith<TWindowPlainProperties>("Notes", {});
    auto margins = itemWith<TWindowPlainProperties>("Margins", {});
    select(notes);
    QPointer<QWidget> first = propertiesDockWidget();
    ASSERT_TRUE(first);
    EXPECT_EQ(dataOf(first), notes->shown);
    EXPECT_FALSE(window->objectWidgetStack());

    select(margins);
    QPointer<QWidget> second = propertiesDockWidget();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    flushDeletes();
    EXPECT_FALSE(first);

    // Deselected, the last one leaves the dock too.
    ASSERT_TRUE(manager->deselectItem(container, margins));
    EXPECT_FALSE(propertiesDockWidget());
    flushDeletes();
    EXPECT_FALSE(second);
}

TEST_F(ProjectWindows, ImageObjectsGetOneEditorPageEachInTheObjectTab)
{
    select(itemWith<TWindowProperties>("Harbour", {"Look", "Light"}));
    QStackedWidget* stack = window->objectWidgetStack();
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->count(), 1);
    auto label = MImageObject::Create();
    auto arrow = MImageObject::Create();
    auto single = [](const MObject::Shared& item) {
        auto items = MObjectVector::Create();
        items->addItem(item);
        return items;
    };
    // With only the stack's blank page there is no editor to hide.
    window->doItemsDeselected(container, single(label));
    EXPECT_FALSE(stack->widget(0)->isHidden());

    // Objects are selected in a container of their own: the item stays selected beside them.
    auto objects = MObjectVector::Create();
    ASSERT_TRUE(manager->selectItem(objects, label));
    ASSERT_EQ(stack->count(), 2);
    QWidget* labelPage = stack->currentWidget();
    EXPECT_EQ(dataOf(labelPage), label);
    ASSERT_TRUE(manager->selectItem(objects, arrow));
    ASSERT_EQ(stack->count(), 3);
    QWidget* arrowPage = stack->currentWidget();
    EXPECT_EQ(dataOf(arrowPage), arrow);

    // Deselecting an object hides the newest editor page; selected again, an object gets its own page
    // back and no new one.
    ASSERT_TRUE(manager->deselectItem(objects, label));
    EXPECT_TRUE(arrowPage->isHidden());
    ASSERT_TRUE(manager->selectItem(objects, label));
    EXPECT_EQ(stack->count(), 3);
    EXPECT_EQ(stack->currentWidget(), labelPage);
    EXPECT_FALSE(labelPage->isHidden());
    EXPECT_EQ(window->propertiesPanel()->isAncestorOf(stack), true);
}

TEST_F(ProjectWindows, FramesShareTheCentralViewWhileOneIsInTheContext)
{
    auto morning = TWindowFrame::Create();
    auto evening = TWindowFrame::Create();
    auto night = TWindowOtherFrame::Create();
    auto other = MObjectVector::Create();

    select(morning);
    QPointer<QWidget> central = window->centralPanel();
    ASSERT_TRUE(central);
    EXPECT_EQ(window->mainWindow()->centralStack()->currentWidget(), central.data());
    EXPECT_EQ(dataOf(central), morning);

    // Another frame of the same view in a second container: the view shows it.
    ASSERT_TRUE(manager->selectItem(other, evening));
    EXPECT_EQ(window->centralPanel(), central.data());
    EXPECT_EQ(dataOf(central), evening);

    // Deselecting one frame while the other is still in the context keeps the view.
    ASSERT_TRUE(manager->deselectItem(container, morning));
    EXPECT_EQ(window->centralPanel(), central.data());
    flushDeletes();
    EXPECT_TRUE(central);

    // A frame that needs another view replaces it, and the old one goes later.
    ASSERT_TRUE(manager->selectItem(container, night));
    QPointer<QWidget> replaced = window->centralPanel();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced.data(), central.data());
    EXPECT_EQ(dataOf(replaced), night);
    EXPECT_EQ(window->mainWindow()->centralStack()->indexOf(central.data()), -1);
    EXPECT_TRUE(central);
    flushDeletes();
    EXPECT_FALSE(central);

    // The last frame leaving the context takes the view down.
    ASSERT_TRUE(manager->deselectItem(other, evening));
    ASSERT_TRUE(manager->deselectItem(container, night));
    EXPECT_FALSE(window->centralPanel());
    EXPECT_EQ(window->mainWindow()->centralStack()->indexOf(replaced.data()), -1);
    EXPECT_TRUE(replaced);
    flushDeletes();
    EXPECT_FALSE(replaced);
}

TEST_F(ProjectWindows, ClosingOneOfTwoProjectsClosesOnlyItsWindow)
{
    // An empty project gives its place to the next new one: this one has had work done.
    window->getModel()->setIsEmptyValue(false);
    ASSERT_TRUE(newProject());
    ASSERT_EQ(widget->windows().size(), 2);
    QPointer<UiTarneModelWindow> second = widget->windows().last();
    QPointer<MainWindow> firstMain = window->mainWindow();
    QPointer<MainWindow> secondMain = second->mainWindow();
    auto secondProject = second->getModel();

    auto* close = qobject_cast<CoreUi::UiAction*>(window->findActionByType(NModel::CCloseModel::Class()));
    ASSERT_TRUE(close);
    // An action follows its command's state within the beat of the actions.
    ASSERT_TRUE(QTest::qWaitFor([close] { return close->isEnabled(); }, 3000));
    close->trigger();
    // The close runs as a task of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            flushDeletes();
            return !window;
        },
        5000));
    EXPECT_FALSE(firstMain);
    ASSERT_EQ(widget->windows().size(), 1);
    EXPECT_EQ(widget->windows().first(), second.data());
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_EQ(application->getModel(0), secondProject);
    // The program goes on: the other window is still up and the application widget did not close.
    EXPECT_TRUE(secondMain && secondMain->isVisible());
    EXPECT_EQ(second->getModel(), secondProject);
}

// The project window hears of its project's removal from its descriptor. The application widget, when it
// hears of it first, discards the window itself; here the project leaves the application unheard.
TEST_F(ProjectWindows, TheRemovalOfTheLastProjectStartsANewOneAndTheWindowGoes)
{
    QPointer<MainWindow> main = window->mainWindow();
    auto project = window->getModel();
    NReflection::MRuntime::enableNotifications(false);
    (void)application->removeModel(0);
    NReflection::MRuntime::enableNotifications(true);
    ASSERT_EQ(application->getModelCount(), 0u);
    ASSERT_EQ(widget->windows().size(), 1);

    window->getWidget()->notifyObjectRemoved(0);
    // A new, empty project came through the application widget's new-project action, in a window of its own.
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_NE(application->getModel(0), project);
    ASSERT_EQ(widget->windows().size(), 2);
    UiTarneModelWindow* fresh = widget->windows().last();
    EXPECT_EQ(fresh->getModel(), application->getModel(0));
    EXPECT_TRUE(fresh->mainWindow() && fresh->mainWindow()->isVisible());
    EXPECT_TRUE(main && main->isHidden());
    flushDeletes();
    EXPECT_FALSE(main);
}

TEST_F(ProjectWindows, TheRemovalOfAProjectWhileAnotherIsOpenOnlyLetsItsWindowGo)
{
    window->getModel()->setIsEmptyValue(false);
    ASSERT_TRUE(newProject());
    QPointer<MainWindow> main = window->mainWindow();
    NReflection::MRuntime::enableNotifications(false);
    (void)application->removeModel(0);
    NReflection::MRuntime::enableNotifications(true);
    ASSERT_EQ(application->getModelCount(), 1u);

    window->getWidget()->notifyObjectRemoved(0);
    EXPECT_EQ(application->getModelCount(), 1u);
    EXPECT_EQ(widget->windows().size(), 2);
    flushDeletes();
    EXPECT_FALSE(main);
}

// Quit asks about each modified project once, whether its window or the program closes it; Cancel keeps
// the project and the program.
TEST_F(ProjectWindows, QuitAsksOnceForEachModifiedProjectAndCancelKeepsTheProgram)
{
    window->getModel()->setIsEmptyValue(false);
    ASSERT_TRUE(newProject());
    QPointer<UiTarneModelWindow> second = widget->windows().last();
    for (UiTarneModelWindow* shown : widget->windows()) {
        shown->getModel()->setIsEmptyValue(false);
        shown->getModel()->setModifiedValue(true);
    }
    QPointer<MainWindow> firstMain = window->mainWindow();
    {
        EveryBoxAnswered cancel(QMessageBox::Cancel);
        widget->exit();
        QTest::qWait(100);
        EXPECT_EQ(cancel.count(), 1);
    }
    flushDeletes();
    EXPECT_EQ(widget->windows().size(), 2);
    EXPECT_EQ(application->getModelCount(), 2u);
    EXPECT_TRUE(firstMain && firstMain->isVisible());

    {
        EveryBoxAnswered no(QMessageBox::No);
        widget->exit();
        QTest::qWait(100);
        EXPECT_EQ(no.count(), 2) << no.texts().join("\n").toStdString();
    }
    flushDeletes();
    EXPECT_TRUE(widget->windows().isEmpty());
    EXPECT_FALSE(firstMain);
    EXPECT_FALSE(second);
}

// The close button of a project's main window asks once too, and Escape leaves the project open.
TEST_F(ProjectWindows, ClosingAMainWindowAsksOnceAndEscapeKeepsIt)
{
    window->getModel()->setIsEmptyValue(false);
    window->getModel()->setModifiedValue(true);
    QPointer<MainWindow> main = window->mainWindow();
    int asked = 0;
    ZavrekTest::answerModal([&asked](QWidget* modal) {
        ++asked;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(main->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(main && main->isVisible());
    EXPECT_EQ(application->getModelCount(), 1u);

    EveryBoxAnswered no(QMessageBox::No);
    EXPECT_TRUE(main->close());
    QTest::qWait(100);
    EXPECT_EQ(no.count(), 1) << no.texts().join("\n").toStdString();
    flushDeletes();
    EXPECT_FALSE(main);
}

// A project file that a window shows already is not opened a second time: its window comes to the front,
// with the changes it holds.
TEST_F(ProjectWindows, OpeningAProjectThatIsOpenBringsItsWindowToTheFront)
{
    // Project files as the start-up names them.
    (void)NReflection::MSerializerFactory::Singleton()->defineSerializerAlias("tarne", "qoz");
    const std::string file = TarneTest::userFolder() + "/Open twice.tarne";
    auto saved = application->createModel();
    ASSERT_TRUE(saved);
    saved->setNameValue("Open twice");
    saved->setPathValue(file);
    ASSERT_TRUE(saved->save(nullptr));
    application->getCommandHistoryManager()->addCommand(NModel::COpenModel::CreateForFile(file), 10);
    auto reopen = [&]() -> QAction* {
        for (QAction* action : widget->recentProjectActions())
            if (action->text().endsWith(QString::fromStdString(file)))
                return action;
        return nullptr;
    };
    QAction* recent = reopen();
    ASSERT_TRUE(recent);
    ASSERT_TRUE(QTest::qWaitFor([recent] { return recent->isEnabled(); }, 3000));
    recent->trigger();
    ASSERT_EQ(application->getModelCount(), 1u);
    auto opened = application->getModel(0);
    ASSERT_EQ(opened->getPathValue(), file);
    QPointer<UiTarneModelWindow> shown = widget->windows().first();
    ASSERT_EQ(shown->getModel(), opened);
    opened->setModifiedValue(true);

    ASSERT_TRUE(newProject());
    UiTarneModelWindow* other = widget->windows().last();
    other->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == other->mainWindow(); }, 3000));

    recent = reopen();
    ASSERT_TRUE(recent);
    ASSERT_TRUE(QTest::qWaitFor([recent] { return recent->isEnabled(); }, 3000));
    recent->trigger();
    EXPECT_EQ(application->getModelCount(), 2u);
    EXPECT_EQ(widget->windows().size(), 2);
    EXPECT_EQ(application->getModel(0), opened);
    EXPECT_TRUE(opened->getModifiedValue()) << "the open project keeps its changes";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == shown->mainWindow(); }, 3000));
}

// What the start-up cannot open it says in one box that names the file and the reason; a picture is never
// reported as a damaged project. These tests load no plug-in, so nothing imports pictures here.
TEST_F(ProjectWindows, AFileTheStartUpCannotOpenIsNamedWithTheReason)
{
    (void)NReflection::MSerializerFactory::Singleton()->defineSerializerAlias("tarne", "qoz");
    const std::string folder = TarneTest::userFolder() + "/Start files";
    std::filesystem::create_directories(folder);
    const std::string damaged = folder + "/Damaged.tarne";
    std::ofstream(damaged) << "no project at all";
    const std::string picture = folder + "/Picture.png";
    std::ofstream(picture) << "pixels";
    struct Case
    {
        std::string path, says;
    };
    const Case cases[] = {
        {folder + "/Gone.tarne", "Could not open " + folder + "/Gone.tarne: No such file or directory"},
        {folder, "Could not open " + folder + ": it is a folder, not a file"},
        {damaged, "Could not load project from file " + damaged + ": "},
        {picture,
         "Could not open " + picture + ": it is no project, and no installed plug-in imports pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EveryBoxAnswered ok(QMessageBox::Ok);
        EXPECT_TRUE(widget->openStartupFile(QString::fromStdString(c.path)));
        QTest::qWait(50);
        ASSERT_EQ(ok.count(), 1) << ok.texts().join("\n").toStdString();
        EXPECT_EQ(ok.texts().first().left(static_cast<int>(c.says.size())), QString::fromStdString(c.says));
        // A reason the reader gives follows the file.
        if (c.says.back() == ' ') {
            EXPECT_GT(ok.texts().first().size(), static_cast<qsizetype>(c.says.size()));
        }
        // The new project the start-up made stays, empty, in its window.
        ASSERT_EQ(application->getModelCount(), 1u);
        EXPECT_TRUE(application->getModel(0)->getIsEmptyValue());
        EXPECT_EQ(widget->windows().size(), 1);
    }
}

// A start stopped while it asks about an unsaved project (a logout's signal) opens nothing and blames
// nothing: the file given to it is neither imported nor reported unreadable.
TEST_F(ProjectWindows, AStartStoppedAtTheRecoveryQuestionOpensNoFileAndReportsNone)
{
    const std::string folder = application->getProductUserAutoSaveDir();
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    const std::string left = folder + "/0c6f5a52-8d1e-4c3b-9a57-2f4e6b1d7a90-autosave.tarne";
    std::ofstream(left) << "left by a stopped session";
    const std::string picture = TarneTest::userFolder() + "/Start files/Harbour.png";
    std::filesystem::create_directories(TarneTest::userFolder() + "/Start files");
    std::ofstream(picture) << "pixels";

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    CoreUi::UiAction::setUnattended(true);
    EXPECT_TRUE(widget->openStartupFile(QString::fromStdString(picture)));
    CoreUi::UiAction::setUnattended(false);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(logged.filter(QStringLiteral("Do you wish to recover it?")).size() == 1)
        << logged.join("\n").toStdString();
    EXPECT_TRUE(logged.filter(QStringLiteral("Could not open")).isEmpty()) << logged.join("\n").toStdString();
    EXPECT_EQ(application->getModelCount(), 1u);
    EXPECT_EQ(widget->windows().size(), 1);
    // Nothing the question guards was done: the file is there for the next start.
    EXPECT_TRUE(std::filesystem::exists(left));
    std::filesystem::remove(left);
}

} // namespace
