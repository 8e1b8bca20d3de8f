/*
 * Checks what defining the widget packages leaves behind in the process: icon resources, types
 * that can be looked up by name, and the package and group each type belongs to. All of this is
 * process-wide state that outlives a single test, so the icon test looks at it before calling
 * defineUiTypes() and the others call that function first. The last test covers a type that one
 * package lists while another owns it, and ends with the factory choosing a widget type for an
 * object.
 */
#include "UiTestSupport.h"

#include "CoreUi/PCoreUi.h"
#include "CoreUi/WDirectoryItemWidget.h"
#include "CoreUi/WIconManager.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WWidget.h"
#include "Media/MMediaLibrary.h"
#include "MediaUi/PMediaUi.h"
#include "MediaUi/WMediaDocumentThumbnail.h"
#include "MediaUi/WMediaItem.h"
#include "MediaUi/WMediaLibrary.h"
#include "ModelUi/PModelUi.h"
#include "ProcessUi/PProcessUi.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MObjectFactory.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

// One process runs this suite alone, so the first case sees the process before the widget packages exist.
TEST(UiPackages, IconResourcesResolveOnlyOnceTheCorePackageIsDefined)
{
    // Run together with other suites, the packages may be defined already: only the "after" half holds then.
    if (!PCoreUi::iconBundleRegistered()) {
        // A path starting with ":/" is looked up in Qt's compiled-in resources, so it exists only
        // once the bundle is registered. createIcon() still returns an icon before that, but one
        // with a null pixmap.
        EXPECT_FALSE(QFile::exists(":/icons/icons/lock.png"));
        EXPECT_TRUE(WIconManager::Singleton()->createIcon("icons/icons/lock.png").pixmap(16, 16).isNull());
    }

    ZavrekTest::defineUiTypes();
    EXPECT_TRUE(PCoreUi::iconBundleRegistered());
    EXPECT_TRUE(QFile::exists(":/icons/icons/lock.png"));
    // Every spelling of an icon's name reaches the same picture.
    for (const char* name :
         {"icons/icons/lock.png", "/icons/icons/lock.png", ":/icons/icons/lock.png", ":icons/icons/lock.png"})
        EXPECT_FALSE(WIconManager::Singleton()->createIcon(name).pixmap(16, 16).isNull()) << name;
    // An unknown name gives an icon with a null pixmap, even with the bundle registered, so
    // callers have to test the pixmap to notice a wrong name.
    EXPECT_TRUE(
        WIconManager::Singleton()->createIcon("icons/icons/no-such-icon.png").pixmap(16, 16).isNull());
    // Defining the packages again registers nothing twice and loses nothing.
    EXPECT_TRUE(WObjectFactory::Singleton()->defineTypes(nullptr));
    EXPECT_TRUE(QFile::exists(":/icons/icons/lock.png"));
}

TEST(UiPackages, EveryWidgetTypeIsFoundByNameInItsPackageAndGroup)
{
    ZavrekTest::defineUiTypes();
    // Membership cannot be read off the prefix: MSelectedObject belongs to the core package along
    // with the W types.
    const std::vector<std::string> core = {
        "WWidget",          "WDialog",         "WEntityWidget",        "WContainerWidget",
        "WListWidget",      "WTreeWidget",     "WDirectoryItemWidget", "WAction",
        "WCheckableAction", "WOpenFile",       "WOpenFiles",           "WOpenDir",
        "WOpenDirs",        "WSaveFile",       "WPrintDialog",         "WProgressBar",
        "WTabWidget",       "MSelectedObject", "WSelectionManager",    "WThumbnail"};
    for (const auto& name : core) {
        auto type = MObjectFactory::findClass(name);
        ASSERT_TRUE(type) << name;
        // The assertion ends the test here, since the next line would dereference a null package.
        ASSERT_TRUE(type->getPackage()) << name;
        EXPECT_EQ(type->getPackage()->getNameValue(), "PCoreUi") << name;
        EXPECT_EQ(type->getTypeGroupValue(), "PCoreUi") << name;
    }
    auto dialog = MObjectFactory::findClass("WCommandDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getTypeGroupValue(), "PProcessUi");
    // Inheritance crosses packages: WCommandDialog is in the PProcessUi group while its base
    // WDialog is in PCoreUi.
    EXPECT_TRUE(dialog->is(MObjectFactory::findClass("WDialog")));
    EXPECT_EQ(ModelUi::PModelUi::packageObject()->getNameValue(), "PModelUi");
}

TEST(UiPackages, TheMediaPackageListsThePlainWidgetForTheEditorWidgetsWithoutTakingIt)
{
    ZavrekTest::defineUiTypes();
    auto media = MediaUi::PMediaUi::packageObject();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->getNameValue(), "PMediaUi");
    std::vector<std::string> keys;
    for (const auto& key : media->getTypeItemKeys())
        keys.push_back(key->getValue());
    // The comparison covers order as well as content. WWidget is among the keys although its own
    // package remains PCoreUi, as checked further down.
    EXPECT_EQ(keys, std::vector<std::string>(
                        {"WMediaDocumentThumbnail", "WMediaItem", "WMediaLibrary", "WWidget"}));

    auto group = media->getTypeGroup();
    ASSERT_TRUE(group);
    std::vector<std::string> leaves;
    for (const auto& key : group->getLeafItemKeys())
        leaves.push_back(key->getValue());
    // Four type keys become five leaves: WWidget does not appear under its own name but under two
    // others, WImageLabel and WDrawableSurface, which both resolve to the same class.
    EXPECT_EQ(leaves, std::vector<std::string>({"WMediaDocumentThumbnail", "WMediaItem", "WMediaLibrary",
                                                "WImageLabel", "WDrawableSurface"}));
    EXPECT_EQ(group->getLeafItem("WImageLabel"), WWidget::Class());
    EXPECT_EQ(group->getLeafItem("WDrawableSurface"), WWidget::Class());

    // The media package's own types are its own; the plain widget stays the core's, in the core's group.
    for (const auto& type : {MediaUi::WMediaDocumentThumbnail::Class(), MediaUi::WMediaItem::Class(),
                             MediaUi::WMediaLibrary::Class()}) {
        EXPECT_EQ(type->getPackage(), media) << type->getNameValue();
        EXPECT_EQ(type->getTypeGroupValue(), "PMediaUi") << type->getNameValue();
    }
    // Checked first because two null packages would compare equal on the next line and let it
    // pass.
    ASSERT_TRUE(WWidget::Class()->getPackage());
    EXPECT_EQ(WWidget::Class()->getPackage(), PCoreUi::packageObject());
    EXPECT_EQ(WWidget::Class()->getTypeGroupValue(), "PCoreUi");
    EXPECT_EQ(PCoreUi::packageObject()->getTypeItem("WWidget"), WWidget::Class());
    // Defining the media package again changes neither.
    (void)MediaUi::PMediaUi::definePackage(nullptr, true);
    // Still the four keys listed above, so a repeated definition adds no second entry for WWidget.
    EXPECT_EQ(media->getTypeItemCount(), 4u);
    EXPECT_EQ(WWidget::Class()->getPackage(), PCoreUi::packageObject());

    // A media library handed to the factory gets the library view.
    auto library = NMedia::MMediaLibrary::Create();
    // WWidget is passed in as well, so getting WMediaLibrary back shows that the factory picked
    // the more specific type for this object.
    EXPECT_EQ(WObjectFactory::Singleton()->findWidgetType(library, Attribute::UIWidget, WWidget::Class()),
              MediaUi::WMediaLibrary::Class());
}
