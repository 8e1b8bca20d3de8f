#pragma once

// The fixture of the model and parameter view tests: a project of the core tests' small product, open in
// its application, and a selection manager bound to it, as a project window would make.

#include "CoreUi/WSelectionManager.h"
#include "ProjectProbes.h"
#include "Reflection/MTransactionManager.h"
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

namespace ZavrekTest {

class ProjectViewFixture : public ProjectProbes::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectProbes::ProjectFixture::SetUp();
        defineUiTypes();
        model = openProject("Trip");
        manager = CoreUi::WSelectionManager::Create();
        manager->setModel(model);
        manager->setContext(model->getContext());
    }
    void TearDown() override
    {
        flushDeletes();
        ProjectProbes::ProjectFixture::TearDown();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    bool undo() { return NReflection::MTransactionManager::Singleton()->rollbackTransaction(model); }
    bool redo() { return NReflection::MTransactionManager::Singleton()->commitTransaction(model); }
    bool canUndo() const
    {
        return NReflection::MTransactionManager::Singleton()->canRollbackTransaction(model);
    }
    // The number of undo steps the project has: each is undone, then all are redone.
    int undoSteps()
    {
        int steps = 0;
        while (canUndo() && undo())
            ++steps;
        for (int i = 0; i < steps; ++i)
            (void)redo();
        return steps;
    }

    std::shared_ptr<ProjectProbes::ProjectModel> model;
    CoreUi::WSelectionManager::Shared manager;
};

} // namespace ZavrekTest
