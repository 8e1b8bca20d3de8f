/*
 * Checks that defining the reflected types fills the process package with exactly the expected
 * types, in order. A product listing the ZavrekCore component is made first, then the object
 * factory defines the types, and only then is the package looked up by name. The product manager,
 * object factory and package manager are singletons, so what is set up here stays in place for
 * later tests in the same program. The last checks repeat the package set-up to show that it can
 * be called again.
 */
#include "Process/MOperationTask.h"
#include "Process/MTaskQueue.h"
#include "Process/PProcess.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTypeGroup.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

using namespace NProcess;
using namespace NReflection;

TEST(ProcessPackageTest, FilesItsThirtySixTypesInOrder)
{
    MProductManager::Singleton()->createProduct("PROCESSTEST", "Process test", NCore::Version(),
                                                "ZavrekCore");
    MObjectFactory::Singleton()->defineTypes();
    auto package = MPackageManager::Singleton()->getPackage("PProcess");
    // Stops the test here if the lookup fails, because the lines below dereference the package.
    ASSERT_TRUE(package);
    EXPECT_EQ(package, PProcess::packageObject());
    EXPECT_EQ(package->getNameValue(), "PProcess");

    // The comparison is between whole vectors, so order counts as well as content. A type added to
    // the package, removed from it or moved within it needs the same change in this list.
    const std::vector<std::string> expected = {"MProgressIndicator",
                                               "MProgressMonitor",
                                               "MProgressMonitorVector",
                                               "MProgressMonitorCollection",
                                               "MRunnable",
                                               "MTaskController",
                                               "MTask",
                                               "MProcess",
                                               "MProcessController",
                                               "MTaskQueue",
                                               "MCurve",
                                               "MSpline",
                                               "MCubicSpline",
                                               "MQuadraticSpline",
                                               "MLinearSpline",
                                               "MParameter",
                                               "MGroupParameter",
                                               "MLabelParameter",
                                               "MBooleanParameter",
                                               "MIntegerParameter",
                                               "MLongParameter",
                                               "MFloatParameter",
                                               "MDoubleParameter",
                                               "MStringParameter",
                                               "MTextParameter",
                                               "MStringChoiceParameter",
                                               "MButtonParameter",
                                               "MColorParameter",
                                               "MPositionParameter",
                                               "MSizeParameter",
                                               "MFileParameter",
                                               "MDirectoryParameter",
                                               "MRangeParameter",
                                               "MRectangleParameter",
                                               "MObjectChoiceParameter",
                                               "MCurveParameter"};
    std::vector<std::string> filed;
    // The keys are string objects, so their text is copied out to compare with the plain strings
    // above.
    for (const auto& key : package->getTypeItemKeys())
        filed.push_back(key->getValue());
    EXPECT_EQ(filed, expected);
    // These two classes exist in the process code but are not filed in the package, so finding a
    // type's header there does not mean that the package lists it.
    EXPECT_FALSE(package->hasTypeItem("MOperationTask"));
    EXPECT_FALSE(package->hasTypeItem("MOperation"));

    // One type object must be reached by three routes: the package's item, the class's own Class()
    // and the leaf in the package's type group. The type in turn points back to the package and
    // carries its name as the group.
    auto queue = package->getTypeItem("MTaskQueue");
    EXPECT_EQ(queue, MTaskQueue::Class());
    EXPECT_EQ(package->getTypeGroup()->getLeafItem(MString("MTaskQueue")), queue);
    EXPECT_EQ(queue->getPackage(), package);
    EXPECT_EQ(queue->getTypeGroupValue(), "PProcess");

    // Asked again, the set-up answers the same package and changes nothing.
    EXPECT_EQ(PProcess::definePackage(nullptr, false), package);
    EXPECT_EQ(package->getNameValue(), "PProcess");
    // The count is still 36 after the second set-up, so no type was filed twice.
    EXPECT_EQ(package->getTypeItemCount(), expected.size());
}
