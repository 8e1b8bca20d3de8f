#include "CoreUi/PCoreUi.h"

#include "CoreUi/MSelectedObject.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WCheckableAction.h"
#include "CoreUi/WContainerWidget.h"
#include "CoreUi/WDialog.h"
#include "CoreUi/WDirectoryItemWidget.h"
#include "CoreUi/WEntityWidget.h"
#include "CoreUi/WListWidget.h"
#include "CoreUi/WOpenDir.h"
#include "CoreUi/WOpenDirs.h"
#include "CoreUi/WOpenFile.h"
#include "CoreUi/WOpenFiles.h"
#include "CoreUi/WPrintDialog.h"
#include "CoreUi/WProgressBar.h"
#include "CoreUi/WSaveFile.h"
#include "CoreUi/WSelectionManager.h"
#include "CoreUi/WTabWidget.h"
#include "CoreUi/WThumbnail.h"
#include "CoreUi/WTreeWidget.h"
#include "CoreUi/WWidget.h"
#include "Reflection/ClassDefinition.h"

#include <QCoreApplication>
#include <QResource>

#include <atomic>
#include <cstddef>

namespace CoreUi {

// The compiled-in icon bundle, generated at build time.
extern const unsigned char iconBundleData[];
extern const std::size_t iconBundleSize;

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PCoreUi, "ZavrekCoreUi")

namespace {

std::atomic<bool> g_bundleRegistered{false};

// Runs when the application object goes: Qt's record of the bundle goes with it.
void unregisterIconBundle()
{
    if (g_bundleRegistered.exchange(false))
        QResource::unregisterResource(iconBundleData);
}

} // namespace

bool PCoreUi::iconBundleRegistered()
{
    return g_bundleRegistered.load();
}

bool PCoreUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // Bases come before their subclasses: the factory looks a base up by name when it builds a type.
    filer.file(WWidget::Class());
    filer.file(WDialog::Class());
    filer.file(WEntityWidget::Class());
    filer.file(WContainerWidget::Class());
    filer.file(WListWidget::Class());
    filer.file(WTreeWidget::Class());
    filer.file(WDirectoryItemWidget::Class());
    filer.file(WAction::Class());
    filer.file(WCheckableAction::Class());
    filer.file(WOpenFile::Class());
    filer.file(WOpenFiles::Class());
    filer.file(WOpenDir::Class());
    filer.file(WOpenDirs::Class());
    filer.file(WSaveFile::Class());
    filer.file(WPrintDialog::Class());
    filer.file(WProgressBar::Class());
    filer.file(WTabWidget::Class());
    filer.file(MSelectedObject::Class());
    filer.file(WSelectionManager::Class());
    filer.file(WThumbnail::Class());

    // A package may be loaded again after its types were let go; the bundle is registered only once.
    bool expected = false;
    if (g_bundleRegistered.compare_exchange_strong(expected, true)) {
        if (QResource::registerResource(iconBundleData))
            qAddPostRoutine(unregisterIconBundle);
        else
            g_bundleRegistered = false;
    }
    return true;
}

} // namespace CoreUi
