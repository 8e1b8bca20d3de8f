// The project window as a user of a photo editor expects it, through the program's menus and widgets: a
// first start fits the screen and shows every tab of the libraries; the title marks unsaved changes and
// drops the mark on a save and on an undo back to the saved state; an effect or object added from the
// libraries shows its editor, open and in sight, in its tab; a single click on a document's tile shows it
// on the canvas, also once the project was closed and opened again; the File tool bar stays first; greyed
// menu entries and the presets' labels read by WCAG's 3:1 in pictures of the screen. Then,
// in a second run of the program, the window comes back where the first one left it, with its docks.
// Pictures of every step go to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "InkContrast.h"

#include "Controls/Accordion.h"
#include "Controls/AccordionContent.h"
#include "Controls/AccordionPanel.h"
#include "Controls/DragPayload.h"
#include "Controls/UiSplineWidget.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiTabWidget.h"
#include "Model/MApplication.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentFrame.h"
#include "Model/MOperationPresetLibrary.h"
#include "ModelUi/OperationDropTarget.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "ModelUi/UiDocumentComposition.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "Process/MSpline.h"
#include "ProcessUi/UiOperationDescriptorItem.h"
#include "ProcessUi/UiOperationPresetItem.h"
#include "ProcessUi/UiOperationPresetLibrary.h"
#include "ProcessUi/UiOperationSequence.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarneTest;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;

QTabWidget* propertiesTabs(MainWindow* window)
{
    return tabsOf(window->propertiesDock()->widget());
}

// The tool bars of the top area from left to right, as the window shows them.
std::vector<QToolBar*> topToolBars(QMainWindow* window)
{
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && window->toolBarArea(bar) == Qt::TopToolBarArea)
            bars.push_back(bar);
    std::sort(bars.begin(), bars.end(), [](QToolBar* a, QToolBar* b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    return bars;
}

std::vector<ModelUi::UiDocumentAssemblyItem*> tiles(QWidget* window)
{
    std::vector<ModelUi::UiDocumentAssemblyItem*> found;
    for (auto* tile : window->findChildren<ModelUi::UiDocumentAssemblyItem*>())
        if (tile->isVisible())
            found.push_back(tile);
    std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return found;
}

// Single clicks on the tiles, one after the other: each shows its document on the canvas.
void clickEachTile(UiTarneModelWindow* projectWindow,
                   const std::vector<ModelUi::UiDocumentAssemblyItem*>& order)
{
    for (auto* tile : order) {
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shownDocument(projectWindow) == tile->getDocument(); }, 10000))
            << tile->getDocument()->getNameValue();
    }
}

// The entries of the menu that cannot be chosen now still read against it, by 3:1 at least; the menu is
// pictured under the name.
void expectDisabledEntriesRead(MainWindow* window, const char* menuName, const QString& shot)
{
    auto* menu = window->findChild<QMenu*>(QString::fromLatin1(menuName));
    ASSERT_TRUE(menu);
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    std::vector<QAction*> disabled;
    // The entries follow their commands within the beat of the actions, a second.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            disabled.clear();
            for (QAction* entry : menu->actions())
                if (!entry->isSeparator() && entry->isVisible() && !entry->isEnabled() &&
                    !entry->text().isEmpty())
                    disabled.push_back(entry);
            return disabled.size() >= 2;
        },
        3000));
    QTest::qWait(150);
    const QImage shown = shownPixels(menu).toImage();
    for (QAction* entry : disabled) {
        // The row's texts, its name and its shortcut: the icon in the left padding is no text.
        const QRect text = menu->actionGeometry(entry).adjusted(24, 0, 0, 0);
        EXPECT_GE(ZavrekTest::inkContrast(shown, text), 3.0) << entry->text().toStdString();
    }
    EXPECT_FALSE(saveShot(menu, shot).isEmpty());
    menu->hide();
}

// The labels of the preset's row read against the row, by 3:1 at least.
void expectPresetRowReads(MainWindow* window, ProcessUi::UiOperationPresetItem* row, const char* state)
{
    QTest::qWait(150);
    const QImage shown = shownPixels(window).toImage();
    for (QLabel* label : {row->getNameLabel(), row->getDescriptionLabel()}) {
        ASSERT_TRUE(label);
        if (label->text().isEmpty())
            continue;
        const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_GE(ZavrekTest::inkContrast(shown, area), 3.0) << state << ": " << label->text().toStdString();
    }
}

// The properties' page that shows the operation, open and in sight: its tab current, its panel expanded,
// and the panel inside the visible part of its scroll area.
struct Revealed
{
    bool tabCurrent = false;
    bool expanded = false;
    bool inSight = false;
    QString tab;
};

Revealed revealedOf(MainWindow* window, const NProcess::MOperation::Shared& operation)
{
    Revealed revealed;
    QTabWidget* tabs = propertiesTabs(window);
    if (!tabs || !operation)
        return revealed;
    revealed.tab = tabs->tabText(tabs->currentIndex());
    for (auto* sequence : tabs->findChildren<ProcessUi::UiOperationSequence*>()) {
        AccordionPanel* panel = sequence->findPanel(operation);
        if (!panel)
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(sequence))
                revealed.tabCurrent = tabs->currentIndex() == i;
        revealed.expanded = panel->getContent() && panel->getContent()->isVisible();
        auto* area = sequence->findChild<QScrollArea*>();
        if (area && panel->isVisible()) {
            const QRect shown(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
            const QRect header(panel->mapToGlobal(QPoint()), QSize(panel->width(), 24));
            revealed.inSight = shown.contains(header);
        }
    }
    return revealed;
}

NProcess::MOperation::Shared lastOperation(const NModel::MDocument::Shared& document)
{
    auto sequence = document ? document->getOperationSequence() : nullptr;
    const uint64_t count = sequence ? sequence->getOperationCount() : 0;
    return count ? sequence->getOperation(count - 1) : nullptr;
}

// Runs the scenario once the event loop runs; a step that failed leaves the rest undone, and the run then
// ends soon after without asking about the changes it leaves.
void runToTheEnd(NTarne::TarneStartup::Hooks& hooks, const std::function<void(QWidget*)>& scenario)
{
    hooks.eventLoopStarted = [scenario](QWidget* mainWidget) {
        scenario(mainWidget);
        QTimer::singleShot(5000, mainWidget, [mainWidget] {
            auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
            if (!application)
                return;
            for (UiTarneModelWindow* window : application->windows())
                if (auto project = projectOf(window))
                    project->setModifiedValue(false);
            application->exit();
        });
    };
}

int runStartup(NTarne::TarneStartup::Hooks& hooks)
{
    hooks.splashWait = [](unsigned long) {};
    const std::string program = "tarne";
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    return NTarne::TarneStartup::run(1, argv.data(), hooks);
}

} // namespace

TEST(ProgramWindows, TitleLibrariesAndTilesAsAPhotoEditorShowsThem)
{
    ProgramEnvironment environment;
    const std::string harbour = environment.writePicture("harbour.png", 96, 64);
    const std::string beach = environment.writePicture("beach.png", 64, 96);
    const std::string saved = environment.path("Projects/harbour.tarne");
    std::filesystem::create_directories(environment.path("Projects"));

    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    const auto scenario = inFirstWindow([&](const FirstWindow& opened) {
        UiTarneApplication* application = opened.application;
        UiTarneModelWindow* projectWindow = opened.projectWindow;
        MainWindow* window = opened.window;
        const auto snap = [&](const char* step) {
            QTest::qWait(150);
            static int shot = 0;
            EXPECT_FALSE(saveShot(window, QString("windows-%1-%2.png").arg(++shot).arg(step)).isEmpty());
        };

        // A first start takes most of the screen, and the libraries' tab row shows all of its tabs.
        const QRect area = window->screen()->availableGeometry();
        EXPECT_GE(window->width(), area.width() * 8 / 10) << window->width();
        EXPECT_GE(window->height(), area.height() * 8 / 10) << window->height();
        EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().width();
        QTabWidget* libraries = librariesTabs(window);
        ASSERT_TRUE(libraries);
        QTabBar* libraryTabs = libraries->tabBar();
        ASSERT_EQ(libraryTabs->count(), 4);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return libraryTabs->width() >= libraryTabs->sizeHint().width(); }, 3000))
            << libraryTabs->width() << " of " << libraryTabs->sizeHint().width();
        for (auto* arrow : libraryTabs->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible());
        EXPECT_LE(libraryTabs->tabRect(3).right(), libraryTabs->width());
        snap("first-start");
        // A new project can neither undo nor redo: those entries are greyed, and still read.
        expectDisabledEntriesRead(window, "menuEdit", QStringLiteral("windows-menu-disabled.png"));

        // An empty new project has nothing to save: no mark.
        EXPECT_TRUE(shownTitle(window).startsWith("TARNE - ")) << shownTitle(window).toStdString();
        EXPECT_FALSE(showsMark(window)) << shownTitle(window).toStdString();

        // Two pictures: changes, marked in the title.
        ASSERT_NO_FATAL_FAILURE(importThroughMenu(*answers, projectWindow, {harbour, beach}, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 3000))
            << shownTitle(window).toStdString();
        snap("changed");

        // Saved: the mark goes.
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !projectOf(projectWindow)->getModifiedValue(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 3000))
            << shownTitle(window).toStdString();
        EXPECT_EQ(shownTitle(window), QStringLiteral("TARNE - harbour"));
        snap("saved");

        // A single click on a tile shows its document on the canvas.
        auto shown = tiles(window);
        ASSERT_EQ(shown.size(), 2u);
        const auto first = shown[0]->getDocument();
        const auto second = shown[1]->getDocument();
        clickEachTile(projectWindow, {shown[1], shown[0]});
        // The File tool bar is the first one, before the viewer's controls.
        auto bars = topToolBars(window);
        ASSERT_GE(bars.size(), 2u);
        EXPECT_EQ(bars.front(), projectWindow->fileToolBar());
        snap("canvas");

        // An effect from the libraries, by a double click: its editor opens in the properties, in sight.
        auto* negative = libraryTile(window, "Effects", "Negative", "Photo Effects");
        ASSERT_TRUE(negative);
        QTest::mouseDClick(negative, Qt::LeftButton);
        auto effect = lastOperation(first);
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->getType()->getNameValue(), "OImageInvert");
        const auto expectRevealed = [&](const NProcess::MOperation::Shared& operation) {
            Revealed revealed;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    revealed = revealedOf(window, operation);
                    return revealed.tabCurrent && revealed.expanded && revealed.inSight;
                },
                3000))
                << operation->getType()->getNameValue() << " on " << revealed.tab.toStdString() << ": "
                << revealed.tabCurrent << revealed.expanded << revealed.inSight;
        };
        expectRevealed(effect);
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 3000));
        snap("effect-added");

        // Undone, the project is as it was saved: no mark; redone, marked again.
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return lastOperation(first) != effect; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 3000))
            << shownTitle(window).toStdString();
        snap("undone-to-saved");
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CRedoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 3000))
            << shownTitle(window).toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return lastOperation(first) == effect; }, 3000));
        expectRevealed(effect);
        snap("redone");

        // A preset of the first document's effects (made through the library: its command asks for a
        // name in a dialog of its own) shows in the Presets tab, its name and description readable on
        // the list and on the selected row alike.
        {
            auto library = NModel::MApplication::Singleton(std::string())->getOperationPresetsLibrary();
            ASSERT_TRUE(library);
            ASSERT_TRUE(library->createPreset("Night", first->getOperationSequence(), nullptr, true));
            QWidget* shelf = openLibrary(window, QStringLiteral("Presets"));
            ASSERT_TRUE(shelf);
            auto* list = qobject_cast<ProcessUi::UiOperationPresetLibrary*>(shelf);
            if (!list)
                list = shelf->findChild<ProcessUi::UiOperationPresetLibrary*>();
            ASSERT_TRUE(list);
            ProcessUi::UiOperationPresetItem* row = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    for (int i = 0; i < list->view()->count(); ++i)
                        if (auto* item = qobject_cast<ProcessUi::UiOperationPresetItem*>(
                                list->view()->itemWidget(list->view()->item(i))))
                            if (item->getNameLabel() && item->getNameLabel()->text() == "Night")
                                row = item;
                    return row != nullptr;
                },
                3000));
            EXPECT_FALSE(row->getDescriptionLabel()->text().isEmpty());
            expectPresetRowReads(window, row, "on the list");
            snap("presets");
            for (int i = 0; i < list->view()->count(); ++i)
                if (list->view()->itemWidget(list->view()->item(i)) == row)
                    list->view()->item(i)->setSelected(true);
            expectPresetRowReads(window, row, "selected");
            snap("preset-selected");
        }

        // An object from the libraries, dropped on the second document's tile as a drag from its library
        // tile ends there.
        auto* object = libraryTile(window, "Objects", "Rectangle");
        ASSERT_TRUE(object);
        QTest::mousePress(object, Qt::NoButton);
        std::unique_ptr<QMimeData> payload(new QMimeData());
        {
            auto descriptor = object->getDescriptorItemWidget()->getOperationDescriptor();
            CoreUi::DragPayload::put(payload.get(), CoreUi::DragPayload::encodeObject(
                                                        descriptor, CoreUi::DragPayload::OpaqueToken));
        }
        shown = tiles(window);
        ASSERT_TRUE(ModelUi::OperationDropTarget::enter(object, payload.get(), second));
        ASSERT_TRUE(shown[1]->dropFrom(object, payload.get()));
        auto added = lastOperation(second);
        ASSERT_TRUE(added);
        expectRevealed(added);
        snap("object-added");

        const auto before = std::filesystem::last_write_time(saved);
        // Save itself, not the commands made from it (Close is one).
        const auto savingOnly = [](QAction* action) {
            auto* command = qobject_cast<CoreUi::UiAction*>(action);
            return command && command->getCommand() &&
                   command->getCommand()->getType()->getNameValue() == "CSaveModel";
        };
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", savingOnly));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::filesystem::last_write_time(saved) != before; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 10000))
            << shownTitle(window).toStdString();
        // An undo across the save leaves the project unlike its file: marked.
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return lastOperation(second) != added; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 3000))
            << shownTitle(window).toStdString();
        snap("undone-across-save");
        // Redone, it is as saved again.
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CRedoModel")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lastOperation(second) == added; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 3000))
            << shownTitle(window).toStdString();

        // Closed and opened again: single clicks still show the tiles' documents, and the File tool bar is
        // still the first.
        projectWindow = reopenThroughRecent(application, window, saved);
        ASSERT_TRUE(projectWindow);
        window = projectWindow->mainWindow();
        QTest::qWait(300);
        snap("reopened");
        shown = tiles(window);
        ASSERT_EQ(shown.size(), 2u);
        clickEachTile(projectWindow, {shown[1], shown[0], shown[1]});
        bars = topToolBars(window);
        ASSERT_GE(bars.size(), 2u);
        EXPECT_EQ(bars.front(), projectWindow->fileToolBar());
        EXPECT_FALSE(showsMark(window)) << shownTitle(window).toStdString();
        snap("reopened-clicked");

        // A Curves effect on the shown document: its curve editor opens, and the curve reads on the
        // editor's dark background by 3:1 at least. Undone, the project is as saved for the quit.
        auto* curvesTile = libraryTile(window, "Effects", "Curves", "Adjust");
        ASSERT_TRUE(curvesTile);
        QTest::mouseDClick(curvesTile, Qt::LeftButton);
        const auto curves = lastOperation(shown[1]->getDocument());
        ASSERT_TRUE(curves);
        EXPECT_EQ(curves->getType()->getNameValue(), "OImageColorCurves");
        expectRevealed(curves);
        UiSplineWidget* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (auto* view : window->propertiesDock()->findChildren<UiSplineWidget*>())
                    if (view->isVisible() && view->getCurrentCurve() && view->width() > 40)
                        editor = view;
                return editor != nullptr;
            },
            3000));
        // The blue channel's curve, the darkest of the channels' colours on that background.
        auto* channels = editor->parentWidget() ? editor->parentWidget()->findChild<QComboBox*>() : nullptr;
        ASSERT_TRUE(channels);
        const int blue = channels->findText(QStringLiteral("Blue"));
        ASSERT_GE(blue, 0);
        channels->setCurrentIndex(blue);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return editor->getCurrentCurve() && editor->getCurrentCurve()->getNameValue() == "Blue"; },
            3000));
        snap("curves");
        {
            const QImage drawn = shownPixels(window).toImage();
            // A band across the curve a quarter along it, inside the outline of its limits.
            const auto limits = editor->getCurrentCurve()->getLimitsValue();
            const double x = limits.x + (limits.width - limits.x) / 4;
            const auto top = editor->mapping().toPixel({x, limits.y});
            const auto bottom = editor->mapping().toPixel({x, limits.height});
            const QPoint corner = editor->mapTo(window, QPoint(int(top.x) - 2, int(top.y) + 3));
            const QRect band(corner, QSize(5, int(bottom.y - top.y) - 6));
            EXPECT_GE(ZavrekTest::inkContrast(drawn, band), 3.0) << band.height();
        }
        // The choice of the channel may be a step of its own.
        for (int step = 0; step < 3 && lastOperation(shown[1]->getDocument()) == curves; ++step) {
            ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
            QTest::qWait(100);
        }
        EXPECT_NE(lastOperation(shown[1]->getDocument()), curves);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 3000))
            << shownTitle(window).toStdString();

        ASSERT_TRUE(quitThroughMenu(window));
    });
    runToTheEnd(program.hooks, program.noted(scenario));
    EXPECT_TRUE(program.ended(runStartup(program.hooks)));
}

// A first run leaves its window moved and resized, its docks widened and its File tool bar on the left, and
// quits with a saved project of two pictures; a second run, started on that project, shows the window as
// the first left it, and single clicks on the tiles show their documents. The first run is a process of
// its own, as the start-up runs once per process: it forks before anything of Qt exists.
TEST(ProgramLayout, ASecondRunShowsTheWindowAsTheFirstLeftIt)
{
    ProgramEnvironment environment;
    const std::string project = environment.path("Projects/bay.tarne");
    std::filesystem::create_directories(environment.path("Projects"));
    const QRect placed(90, 70, 1180, 780);
    constexpr int kLibrariesWidth = 372;
    constexpr int kPropertiesWidth = 430;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string harbour = environment.writePicture("harbour.png", 96, 64);
        const std::string beach = environment.writePicture("beach.png", 64, 96);
        std::unique_ptr<ModalAnswers> answers;
        NTarne::TarneStartup::Hooks hooks;
        hooks.applicationCreated = [&](UiApplication&) { answers = std::make_unique<ModalAnswers>(); };
        runToTheEnd(hooks, [&](QWidget* mainWidget) {
            const FirstWindow opened = firstWindowOf(mainWidget);
            ASSERT_TRUE(opened.window);
            UiTarneModelWindow* projectWindow = opened.projectWindow;
            MainWindow* window = opened.window;
            ASSERT_NO_FATAL_FAILURE(importThroughMenu(*answers, projectWindow, {harbour, beach}, 10000));
            answers->expect(chooseFile(project));
            ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !projectOf(projectWindow)->getModifiedValue(); }, 10000));

            // What a user does with the window: takes it out of the maximized state, moves and resizes
            // it, widens two docks and drags the File tool bar to the left edge.
            window->showNormal();
            window->setGeometry(placed);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == placed; }, 3000));
            window->resizeDocks({window->librariesDock(), window->propertiesDock()},
                                {kLibrariesWidth, kPropertiesWidth}, Qt::Horizontal);
            window->addToolBar(Qt::LeftToolBarArea, projectWindow->fileToolBar());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return window->librariesDock()->width() == kLibrariesWidth &&
                           window->propertiesDock()->width() == kPropertiesWidth;
                },
                3000))
                << window->librariesDock()->width() << " " << window->propertiesDock()->width();
            QTest::qWait(150);
            EXPECT_FALSE(saveShot(window, "windows-layout-first-run.png").isEmpty());
            ASSERT_TRUE(quitThroughMenu(window));
        });
        const int code = runStartup(hooks);
        ::_exit(code == 0 && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run failed";
    ASSERT_TRUE(std::filesystem::is_regular_file(project));

    bool scenarioRan = false;
    NTarne::TarneStartup::Hooks hooks;
    runToTheEnd(hooks, [&](QWidget* mainWidget) {
        scenarioRan = true;
        const FirstWindow opened = firstWindowOf(mainWidget);
        ASSERT_TRUE(opened.window);
        UiTarneApplication* application = opened.application;
        UiTarneModelWindow* projectWindow = opened.projectWindow;
        MainWindow* window = opened.window;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto shown = projectOf(application->windows().value(0));
                return shown && shown->getPathValue() == project;
            },
            10000));
        projectWindow = application->windows().first();
        window = projectWindow->mainWindow();
        QTest::qWait(300);
        EXPECT_FALSE(saveShot(window, "windows-layout-second-run.png").isEmpty());
        EXPECT_EQ(window->geometry(), placed);
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->librariesDock()->width(), kLibrariesWidth);
        EXPECT_EQ(window->propertiesDock()->width(), kPropertiesWidth);
        EXPECT_EQ(window->toolBarArea(projectWindow->fileToolBar()), Qt::LeftToolBarArea);

        auto shown = tiles(window);
        ASSERT_EQ(shown.size(), 2u);
        clickEachTile(projectWindow, {shown[1], shown[0], shown[1]});
        EXPECT_FALSE(saveShot(window, "windows-layout-second-run-clicked.png").isEmpty());
        ASSERT_TRUE(quitThroughMenu(window));
    });
    hooks.splashWait = [](unsigned long) {};
    const std::string program = "tarne";
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(project.c_str()),
                               nullptr};
    EXPECT_EQ(NTarne::TarneStartup::run(2, argv.data(), hooks), 0);
    EXPECT_TRUE(scenarioRan);
}
