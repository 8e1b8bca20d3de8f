/*
 * Keeps the list of project windows in step with the application model and runs the actions their
 * menus share. Projects arrive and leave through doAddItem, doUpdateItem and doRemoveItem, which
 * work on m_windows; removing the last one leads to exit. A start goes through openStartupFile,
 * which triggers the new-project action, relies on the window that this adds, and then runs an
 * open or import command through runWith. Quitting closes the windows one after another, with
 * m_exiting keeping doRemoveItem from starting a second exit meanwhile.
 */
#include "Tarne/UiTarneApplication.h"

#include "Tarne/TarneStartup.h"

#include "Command/COpenModel.h"
#include "Command/COpenRecentModel.h"
#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "Media/MImage.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MModel.h"
#include "Model/MModelFactory.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"
#include "Reflection/MVersion.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"
#include "Tarne/About.h"
#include "Tarne/HelpBrowser.h"
#include "Tarne/HelpMultiBrowser.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace NTarne {

using namespace NReflection;

namespace {

NModel::MApplication::Shared applicationOf(const CoreUi::UiWidget& widget)
{
    auto descriptor = widget.getWidget();
    return std::dynamic_pointer_cast<NModel::MApplication>(descriptor ? descriptor->getDataObject()
                                                                      : nullptr);
}

// Runs a command of an action at once with the action's task, without its input dialog, and shows what
// the task reports; a failed run may say more about its failure first.
bool runWith(CoreUi::UiAction* action, const char* field, const MObject::Shared& value,
             const std::function<void(NProcess::MTask&)>& explainFailure = nullptr)
{
    auto command = action ? action->getCommand() : nullptr;
    auto task = action ? action->getTask() : nullptr;
    if (!command || !task)
        return false;
    (void)command->initialize(task);
    (void)command->setField(field, value);
    const bool result = command->execute(task);
    if (!result && explainFailure)
        explainFailure(*task);
    // Messages are shown after explainFailure ran, so it can replace the ones the command left.
    if (task->hasMessages())
        (void)action->showMessages();
    return result;
}

// Shows the error in the action's message box, as the action shows its command's errors.
void reportThrough(CoreUi::UiAction* action, const std::string& error)
{
    auto task = action ? action->getTask() : nullptr;
    if (!task)
        return;
    task->clearMessages();
    task->addError(error);
    (void)action->showMessages();
}

// Why the file named at start-up cannot be opened whatever it holds; empty when it can be read.
std::string whyUnreadable(const std::string& path)
{
    // Checked first because opening a folder for reading succeeds on POSIX systems, and the test
    // below would let it through.
    if (NCore::File::isDirectory(path))
        return "Could not open " + path + ": it is a folder, not a file";
    // Really opening the file lets the system judge existence and permissions together; a missing
    // file gives the system's own text, such as "No such file or directory".
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "Could not open " + path + ": " + std::strerror(errno);
    ::close(descriptor);
    return std::string();
}

// Goes by the extension alone, against the file types the model factory knows. A name without an
// extension is no project, and neither is anything while the types are missing; openStartupFile
// then tries it as a picture.
bool isProjectFile(const QString& path)
{
    auto types = NModel::MModelFactory::Singleton()->getModelFileTypes();
    if (!types)
        return false;
    const std::string extension = NCore::File::getExtension(path.toStdString());
    return !extension.empty() && types->hasItemKey(extension);
}

} // namespace

UiTarneApplication::UiTarneApplication(QWidget* parent) : CoreUi::UiContainerWidget(parent) {}

UiTarneApplication::~UiTarneApplication()
{
    // The list holds guarded pointers, so this forgets the windows and deletes none of them.
    m_windows.clear();
}

bool UiTarneApplication::initialize()
{
    CoreUi::UiContainerWidget::initialize();
    return true;
}

bool UiTarneApplication::resetState()
{
    CoreUi::UiContainerWidget::resetState();
    m_windows.clear();
    return true;
}

QList<QWidget*> UiTarneApplication::getItemWidgets()
{
    return {};
}

bool UiTarneApplication::attachAction(CoreUi::UiAction* action)
{
    if (!CoreUi::UiContainerWidget::attachAction(action))
        return false;
    // A unique connection keeps a second attach of the same action from running the slot twice for
    // each run.
    connect(action, &CoreUi::UiAction::ran, this, &UiTarneApplication::bringProjectToFront,
            Qt::UniqueConnection);
    return true;
}

// Receives the runs of attached actions. A failed run, or an output that is no project, leaves the
// windows as they are.
void UiTarneApplication::bringProjectToFront(bool result, const MObject::Shared& output)
{
    auto model = NModel::MModel::Cast(output);
    if (!result || !model)
        return;
    for (auto* window : windows())
        if (window->getModel() == model)
            window->bringToFront();
}

QList<UiTarneModelWindow*> UiTarneApplication::windows() const
{
    QList<UiTarneModelWindow*> list;
    for (const auto& window : m_windows)
        if (window)
            list.append(window.data());
    return list;
}

// Compares the paths in the open-command history with those the cached actions were made for, and
// rebuilds when they differ: after {a, b} became {c, a, b} new actions are made. While nothing
// changed, the same action pointers come back, which lets refreshRecentProjects find out by a
// plain list comparison that its menu is up to date.
QList<QAction*> UiTarneApplication::recentProjectActions()
{
    auto application = applicationOf(*this);
    auto history = application ? application->getCommandHistoryManager() : nullptr;
    auto entries = history ? history->getCommandHistory(NModel::COpenModel::HistoryList) : nullptr;
    std::vector<std::string> paths;
    for (const auto& entry : entries ? entries->getItems() : std::vector<NCommand::MCommand::Shared>())
        if (auto open = std::dynamic_pointer_cast<NModel::COpenModel>(entry))
            paths.push_back(open->getFilePathValue());
    // m_recentMade tells a list not built yet from one built for an empty history, as both have no
    // paths.
    if (!m_recentMade || paths != m_recentPaths) {
        // Menus of project windows may still hold the old actions, so they are set aside; a later
        // rebuild deletes those that have left the menus.
        m_retiredActions.append(m_recentActions);
        m_recentActions.clear();
        // An action leaves once no menu shows it any more.
        for (auto& retired : m_retiredActions)
            if (retired && retired->associatedObjects().isEmpty())
                delete retired.data();
        m_retiredActions.removeAll(nullptr);
        auto recent = NModel::COpenRecentModel::Create();
        recent->setTarget(application);
        auto variants = application ? recent->getCommandVariants() : nullptr;
        for (const auto& variant :
             variants ? variants->getItems() : std::vector<NCommand::MCommand::Shared>())
            if (QAction* action = CoreUi::WObjectFactory::Singleton()->createAction(variant, this)) {
                attachAction(qobject_cast<CoreUi::UiAction*>(action));
                m_recentActions.append(action);
            }
        m_recentPaths = paths;
        m_recentMade = true;
    }
    QList<QAction*> actions;
    for (const auto& action : m_recentActions)
        if (action)
            actions.append(action.data());
    return actions;
}

// Asks the object first and falls back to the product registered under TarneStartup::ProductName,
// so a null object can still yield a product; null when there is no product manager either.
std::shared_ptr<MProduct> UiTarneApplication::productOf(const MObject::Shared& object)
{
    if (object)
        if (auto product = object->getProduct())
            return product;
    auto manager = MRuntime::Singleton()->getProductManager();
    return manager ? manager->getProduct(TarneStartup::ProductName) : nullptr;
}

// Builds the path without looking whether the file exists: the folder /opt/tarne and the product
// name Tarne give /opt/tarne/help/reference/TarneReferenceManual.qhc, with or without a slash at
// the folder's end.
QString UiTarneApplication::helpCollectionPath(const MObject::Shared& object)
{
    auto application = std::dynamic_pointer_cast<NModel::MApplication>(object);
    auto product = productOf(object);
    std::string folder = application ? application->getProductInstallDir() : std::string();
    // A collection is looked for in the installation only, never below the current folder.
    if (folder.empty() || !NCore::File::isAbsolute(folder) || !product)
        return QString();
    if (folder.back() != '/')
        folder += '/';
    return QString::fromStdString(folder + "help/reference/" + product->getNameValue() +
                                  "ReferenceManual.qhc");
}

// Fails for a null object only. An object that is no project is accepted without a window, as is a
// project whose widget is not a UiTarneModelWindow.
bool UiTarneApplication::doAddItem(NCore::Index, const NCore::String&, const MObject::Shared& theObject)
{
    if (!theObject)
        return false;
    auto model = NModel::MModel::Cast(theObject);
    if (!model)
        return true;
    QWidget* widget = CoreUi::WObjectFactory::Singleton()->createWidget(model, this, Attribute::UIWidget);
    if (auto* window = qobject_cast<UiTarneModelWindow*>(widget)) {
        // The newest window goes to the end; openImageFile takes the last one as the window of the
        // project just made.
        m_windows.append(window);
        window->showWindow();
    }
    return true;
}

bool UiTarneApplication::doUpdateItem(const NCore::String& theKey, const MObject::Shared& theObject)
{
    MIndex index;
    if (!index.setString(theKey))
        return true;
    const uint64_t position = index.getValue();
    // With two windows positions 0 and 1 exist; a key giving 2 changes nothing, and neither does
    // one that is no index. Both still count as handled.
    if (position >= static_cast<uint64_t>(m_windows.size()))
        return true;
    if (auto& window = m_windows[static_cast<qsizetype>(position)])
        if (auto descriptor = window->getWidget())
            descriptor->setDataObject(theObject);
    return true;
}

bool UiTarneApplication::doRemoveItem(const NCore::String&, const MObject::Shared& theObject)
{
    // Loops over a copy because entries are removed from m_windows on the way.
    const auto windows = m_windows;
    for (const auto& window : windows) {
        if (!window)
            continue;
        auto descriptor = window->getWidget();
        if (!descriptor || descriptor->getDataObject() != theObject)
            continue;
        descriptor->setDataObject(nullptr);
        m_windows.removeAll(window);
        window->close();
        window->deleteLater();
    }
    m_windows.removeAll(nullptr);
    // The last project gone ends the program, unless exit itself is closing the windows and will
    // quit on its own.
    if (m_windows.isEmpty() && !m_exiting)
        exit();
    return true;
}

// False means that no new-project action was found. A refused or failed open still gives true,
// since it is reported in a message box rather than to the caller.
bool UiTarneApplication::openStartupFile(const QString& path)
{
    QAction* create = findActionByType(MObjectFactory::findClass("CNewModel"));
    if (!create)
        return false;
    // The code below counts on the new project's window being in m_windows once trigger returns.
    create->trigger();
    // A start stopped at the question about an unsaved project made no project: nothing is opened, and the
    // stop ends the program.
    auto* created = qobject_cast<CoreUi::UiAction*>(create);
    if (path.isEmpty() || (created && created->wasCalledOff()) || m_windows.isEmpty())
        return true;
    auto* open = qobject_cast<CoreUi::UiAction*>(findActionByType(MObjectFactory::findClass("COpenModel")));
    // What goes wrong is said in a box of the action that would have opened the file.
    auto* reporter = open ? open : qobject_cast<CoreUi::UiAction*>(create);
    const std::string file = path.toStdString();
    if (const std::string refused = whyUnreadable(file); !refused.empty()) {
        reportThrough(reporter, refused);
        return true;
    }
    if (!isProjectFile(path)) {
        // A picture is never handed to the project reader: its complaint would be about a project.
        if (!openImageFile(path))
            reportThrough(reporter, "Could not open " + file +
                                        ": it is no project, and no installed plug-in imports pictures");
        return true;
    }
    if (open)
        (void)runWith(open, "FilePath", MString::Create(file));
    return true;
}

// False means that the import cannot be offered, for instance because the command's class is not
// registered or the content panel has no action for it. A failed import gives true: runWith has
// shown its messages, and the caller's text about plug-ins would be wrong.
bool UiTarneApplication::openImageFile(const QString& path)
{
    auto commandType = MObjectFactory::findClass("CNewImageDocumentFromFile");
    if (!commandType || m_windows.isEmpty() || !m_windows.last())
        return false;
    auto* content = qobject_cast<CoreUi::UiWidget*>(m_windows.last()->contentPanel());
    auto* action =
        content ? qobject_cast<CoreUi::UiAction*>(content->findActionByType(commandType)) : nullptr;
    if (!action)
        return false;
    auto files = MStringList::Create();
    // Set whole: a list read from text would split a name at its commas.
    const std::string file = path.toStdString();
    files->setValue({file});
    (void)runWith(action, "Files", files, [&file](NProcess::MTask& task) {
        // The import says only that nothing came in; the picture's reader says why.
        auto probe = NMedia::MImage::Create();
        if (probe->load(file, 0))
            return;
        const std::string reason = probe->messages().firstError();
        task.clearMessages();
        // The readers' errors name the file themselves.
        task.addError(reason.find(file) != std::string::npos
                          ? reason
                          : "Could not open the picture " + file + ": " + reason);
    });
    return true;
}

void UiTarneApplication::about()
{
    auto product = productOf(applicationOf(*this));
    if (!product)
        return;
    const QString title = QString::fromStdString(
        product->getDescriptionValue() + " " + MVersion::formatVersion(product->getVersionValue()) + " - " +
        "64 bit" + " (Build " + std::to_string(product->getBuildNumberValue()) + ")");
    const QString information = QString::fromStdString("Built on " + product->getBuildDateValue() + "\n" +
                                                       product->getCopyrightValue());
    About dialog(title, information, QString::fromStdString(product->getLogoValue()),
                 QString::fromStdString(product->getLicenseFileValue()), nullptr);
    dialog.exec();
}

void UiTarneApplication::website()
{
    // The address travels as the object name of the triggered action, so the slot works only
    // through a signal; called directly it has no sender and returns.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QUrl address(action->objectName());
    if (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(address);
}

void UiTarneApplication::help()
{
    auto application = applicationOf(*this);
    auto product = productOf(application);
    auto* dialog = new QDialog(this, Qt::Dialog | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog->resize(1500, 700);
    dialog->setLayout(new QHBoxLayout());
    if (product)
        dialog->setWindowTitle(QString::fromStdString(product->getDescriptionValue() + " v" +
                                                      MVersion::formatVersion(product->getVersionValue()) +
                                                      " Help"));
    auto* browser = new HelpMultiBrowser(dialog);
    QString collection = helpCollectionPath(application);
    const std::string cache = product ? product->getProductUserCacheDir() : std::string();
    // The browser gets a user copy when a cache folder is known, else the installation's
    // collection itself; an empty path is passed on as it is.
    if (!collection.isEmpty() && !cache.empty())
        collection = HelpBrowser::userCopyOf(collection, QString::fromStdString(cache + "help"));
    browser->addBrowser(QStringLiteral("Reference"), collection);
    dialog->layout()->addWidget(browser);
    dialog->exec();
    // The dialog is a child of this long-lived widget and would otherwise stay until that goes;
    // its browser goes with it.
    delete dialog;
}

void UiTarneApplication::exit()
{
    if (m_exiting)
        return;
    // Closing a window can remove its project, and doRemoveItem would then call back here.
    m_exiting = true;
    const auto windows = m_windows;
    for (const auto& window : windows) {
        if (!window)
            continue;
        // A project whose close the user called off stays open, and so does the program.
        if (!window->close()) {
            // Cleared so that a later quit can start again. With three windows and a refusal at
            // the second, the first is already gone while the second and third stay.
            m_exiting = false;
            return;
        }
        m_windows.removeAll(window);
        window->deleteLater();
    }
    m_windows.clear();
    close();
    QApplication::quit();
}

} // namespace NTarne
