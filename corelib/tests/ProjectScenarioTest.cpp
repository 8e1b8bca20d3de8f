#include "ProjectProbes.h"

#include "Command/CCloseModel.h"
#include "Command/CNewModel.h"
#include "Command/COpenRecentModel.h"
#include "Command/CSaveModel.h"
#include "Command/CUndoModel.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTransactionStack.h"

#include <functional>

#include <gtest/gtest.h>

using namespace ProjectProbes;
using namespace NReflection;
using CommandProbes::Answers;
using CommandProbes::isOffered;
using CommandProbes::playAction;
using CommandProbes::selectionOf;

namespace {

// A user working on a project from start to end, through the commands alone.
class ProjectScenarioTest : public ProjectFixture
{
protected:
    std::shared_ptr<ProjectModel> current() const { return project(0); }
    // The command of the type among those the application's menus would list for the object.
    template <class C>
    NCommand::MCommand::Shared menuCommand(
        const MObject::Shared& target,
        const std::function<bool(NCommand::MCommand&)>& pick = [](NCommand::MCommand&) { return true; })
    {
        auto commands = MObjectFactory::Singleton()->createCommands(target, current());
        for (const auto& command : commands->getItems())
            if (command && command->getType()->is(C::Class()) && pick(*command))
                return command;
        return nullptr;
    }
    // Adds the filter of the label to the first document of the current project, as the menu does.
    bool addFilter(const std::string& label)
    {
        auto document = current()->assembly(0)->getDocument(0);
        auto variant = menuCommand<ProjectAddFilter>(document, [&](NCommand::MCommand& command) {
            auto value = command.getDecoration(Attribute::InfoLabel);
            return value && value->toString() == label;
        });
        return variant && playAction(variant, selectionOf({document})).result;
    }
    uint64_t operationCount(const std::shared_ptr<ProjectModel>& model) const
    {
        return model->assembly(0)->getDocument(0)->getOperationSequence()->getOperationCount();
    }
    bool close(const Answers& answers)
    {
        auto model = current();
        return playAction(menuCommand<NModel::CCloseModel>(model), nullptr, answers).result;
    }
    bool reopenNewest()
    {
        auto recent = menuCommand<NModel::COpenRecentModel>(application);
        return recent && playAction(recent, nullptr).result;
    }
};

} // namespace

TEST_F(ProjectScenarioTest, AProjectIsWorkedOnFromStartToEndThroughCommands)
{
    // A new project, with a track of two pictures and two filters on the first.
    ASSERT_TRUE(playAction(menuCommand<NModel::CNewModel>(application), nullptr).result);
    ASSERT_EQ(application->getModelCount(), 1u);
    current()->addAssembly({"beach", "dunes"});
    ASSERT_TRUE(addFilter("Blur"));
    ASSERT_TRUE(addFilter("Tint"));
    EXPECT_EQ(operationCount(current()), 2u);
    EXPECT_TRUE(current()->getModifiedValue());

    // The first save asks for the file.
    const std::string path = folders.home() + "/Trip.tarne";
    auto saved = playAction(menuCommand<NModel::CSaveModel>(current()), nullptr,
                            Answers{true, folders.home() + "/Trip"});
    ASSERT_TRUE(saved.result);
    EXPECT_EQ(current()->getPathValue(), path);
    EXPECT_FALSE(current()->getModifiedValue());
    EXPECT_FALSE(isOffered(menuCommand<NModel::CSaveModel>(current())));

    // Undo and redo across the save.
    ASSERT_TRUE(playAction(menuCommand<NModel::CUndoModel>(current()), nullptr).result);
    EXPECT_EQ(operationCount(current()), 1u);
    EXPECT_TRUE(current()->getModifiedValue());
    EXPECT_TRUE(isOffered(menuCommand<NModel::CSaveModel>(current())));
    ASSERT_TRUE(playAction(menuCommand<NModel::CRedoModel>(current()), nullptr).result);
    EXPECT_EQ(operationCount(current()), 2u);

    // A change thrown away: No leaves the file as it was, and the last project is replaced by a fresh one.
    ASSERT_TRUE(addFilter("Sharpen"));
    ASSERT_TRUE(close(Answers{false, ""}));
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_TRUE(current()->getIsEmptyValue());

    // Reopened from the recent list: the file holds the two filters.
    ASSERT_TRUE(reopenNewest());
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_EQ(current()->getPathValue(), path);
    EXPECT_EQ(operationCount(current()), 2u);
    EXPECT_EQ(current()->documentNames(0), (std::vector<std::string>{"beach", "dunes"}));

    // A change kept: Yes saves before the close.
    ASSERT_TRUE(addFilter("Sharpen"));
    ASSERT_TRUE(close(Answers{true, ""}));
    ASSERT_TRUE(reopenNewest());
    EXPECT_EQ(operationCount(current()), 3u);
    EXPECT_FALSE(current()->getModifiedValue());

    // A crash after an autosave: the next start offers the work back.
    ASSERT_TRUE(addFilter("Blur"));
    ASSERT_TRUE(current()->autoSave());
    const std::string autosave = current()->getAutoSaveFileName();
    ASSERT_TRUE(NCore::File::exists(autosave));
    // The crash ends the lock by which the running copy owns its autosave file.
    current()->releaseAutoSaveFile();

    auto restarted = ProjectApplication::Create();
    ASSERT_TRUE(restarted->setup());
    MApplication::Singleton(std::string()) = restarted;
    application = restarted;
    auto recover = playAction(menuCommand<NModel::CNewModel>(application), nullptr, Answers{true, ""});
    EXPECT_EQ(recover.confirmations.size(), 1u);
    ASSERT_TRUE(recover.result);
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_EQ(operationCount(current()), 4u);
    EXPECT_TRUE(current()->getModifiedValue());
    EXPECT_FALSE(current()->getIsEmptyValue());
    // Saved again to its file, which the user names; the save ends the autosave file.
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(current()), nullptr, Answers{true, path}).result);
    EXPECT_EQ(current()->getPathValue(), path);
    EXPECT_FALSE(NCore::File::exists(autosave));
    EXPECT_TRUE(menuCommand<NModel::CNewModel>(application)->getTargetObject<MApplication>());
    EXPECT_EQ(std::dynamic_pointer_cast<NModel::CNewModel>(menuCommand<NModel::CNewModel>(application))
                  ->findAutoSaveFile(),
              "");
}

TEST_F(ProjectScenarioTest, TheProjectIsUnmodifiedWheneverItsHistoryComesBackToTheSave)
{
    ASSERT_TRUE(playAction(menuCommand<NModel::CNewModel>(application), nullptr).result);
    current()->addAssembly({"beach"});
    ASSERT_TRUE(addFilter("Blur"));
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(current()), nullptr,
                           Answers{true, folders.home() + "/Steps"})
                    .result);
    ASSERT_FALSE(current()->getModifiedValue());
    const auto undo = [&] { return playAction(menuCommand<NModel::CUndoModel>(current()), nullptr).result; };
    const auto redo = [&] { return playAction(menuCommand<NModel::CRedoModel>(current()), nullptr).result; };

    // One change and its undo: as saved.
    ASSERT_TRUE(addFilter("Tint"));
    EXPECT_TRUE(current()->getModifiedValue());
    ASSERT_TRUE(undo());
    EXPECT_EQ(operationCount(current()), 1u);
    EXPECT_FALSE(current()->getModifiedValue());
    EXPECT_FALSE(isOffered(menuCommand<NModel::CSaveModel>(current())));
    ASSERT_TRUE(redo());
    EXPECT_TRUE(current()->getModifiedValue());

    // Two changes: one undo is not enough, the second one is.
    ASSERT_TRUE(addFilter("Sharpen"));
    ASSERT_TRUE(undo());
    EXPECT_TRUE(current()->getModifiedValue());
    ASSERT_TRUE(undo());
    EXPECT_EQ(operationCount(current()), 1u);
    EXPECT_FALSE(current()->getModifiedValue());

    // Behind the save and forth again.
    ASSERT_TRUE(undo());
    EXPECT_EQ(operationCount(current()), 0u);
    EXPECT_TRUE(current()->getModifiedValue());
    ASSERT_TRUE(redo());
    EXPECT_FALSE(current()->getModifiedValue());

    // A change behind the save cuts off the way back to it: no undo or redo is as saved any more.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(addFilter("Tint"));
    ASSERT_TRUE(undo());
    EXPECT_EQ(operationCount(current()), 0u);
    EXPECT_TRUE(current()->getModifiedValue());
    ASSERT_TRUE(redo());
    EXPECT_TRUE(current()->getModifiedValue());

    // Saved again, then more changes than the history keeps: undoing all it keeps is not as saved.
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(current()), nullptr).result);
    ASSERT_FALSE(current()->getModifiedValue());
    const uint64_t steps = NReflection::MTransactionStack::MaxTransactions + 1;
    for (uint64_t step = 0; step < steps; ++step)
        ASSERT_TRUE(addFilter("Blur"));
    while (isOffered(menuCommand<NModel::CUndoModel>(current())))
        ASSERT_TRUE(undo());
    EXPECT_EQ(operationCount(current()), 2u);
    EXPECT_TRUE(current()->getModifiedValue());

    // A change the history does not record: the saved state is out of reach.
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(current()), nullptr).result);
    ASSERT_TRUE(addFilter("Tint"));
    current()->addAssembly({"dunes"});
    ASSERT_TRUE(undo());
    EXPECT_TRUE(current()->getModifiedValue());
}

// A gesture that writes the project live and records itself as one step when it ends (a slider drag, a
// span of typing) is a step like any other: undone, the project is as saved. One that ends where it began
// leaves the project as saved; one that records nothing leaves the saved state out of reach. An undo, a redo
// and a save have the gesture under way end first.
TEST_F(ProjectScenarioTest, AGestureWrittenLiveIsOneStepOfTheWayBackToTheSave)
{
    ASSERT_TRUE(playAction(menuCommand<NModel::CNewModel>(application), nullptr).result);
    current()->addAssembly({"beach"});
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(current()), nullptr,
                           Answers{true, folders.home() + "/Gestures"})
                    .result);
    auto model = current();
    auto document = model->assembly(0)->getDocument(0);
    const auto undo = [&] { return playAction(menuCommand<NModel::CUndoModel>(model), nullptr).result; };
    const auto redo = [&] { return playAction(menuCommand<NModel::CRedoModel>(model), nullptr).result; };
    using End = NModel::MModel::LiveEditEnd;

    // A renaming written live, key by key, as an editor writes it; its end records the step from the name
    // it started from, unless the name came back.
    struct Gesture
    {
        std::shared_ptr<ProjectModel> model;
        MObject::Shared document;
        std::string start;
        int finished = 0;
        void write(const std::string& name)
        {
            model->beginLiveEdit(this, [this] {
                ++finished;
                end();
            });
            NModel::MModel::LiveWrite writing(*model, this);
            std::dynamic_pointer_cast<MEntity>(document)->setNameValue(name);
        }
        void end()
        {
            const std::string now = std::dynamic_pointer_cast<MEntity>(document)->getNameValue();
            if (now == start) {
                model->endLiveEdit(this, End::Unchanged);
                return;
            }
            const auto& manager = MTransactionManager::Singleton();
            ASSERT_TRUE(manager->beginTransaction(model, 4242));
            const bool recorded =
                manager->addSetItemAction(document, "Name", MString::Create(start), MString::Create(now));
            (void)manager->endTransaction(model, 4242);
            model->endLiveEdit(this, recorded ? End::Recorded : End::Unrecorded);
            start = now;
        }
    };
    Gesture typing{model, document, document->getNameValue()};
    const std::string saved = typing.start;

    typing.write("w");
    typing.write("wave");
    EXPECT_TRUE(model->getModifiedValue()) << "written live";
    typing.end();
    EXPECT_TRUE(model->getModifiedValue());
    ASSERT_TRUE(undo());
    EXPECT_EQ(document->getNameValue(), saved);
    EXPECT_FALSE(model->getModifiedValue());
    ASSERT_TRUE(redo());
    EXPECT_TRUE(model->getModifiedValue());
    ASSERT_TRUE(undo());
    typing.start = saved;

    // Back where it began: no step, and the project is as saved.
    typing.write("gone");
    typing.write(saved);
    typing.end();
    EXPECT_FALSE(model->getModifiedValue());
    EXPECT_TRUE(isOffered(menuCommand<NModel::CRedoModel>(model))) << "the redo is kept";

    // An undo under way ends the gesture first and takes it back; the redo gives it again.
    typing.write("tide");
    ASSERT_TRUE(undo());
    EXPECT_EQ(typing.finished, 1);
    EXPECT_EQ(document->getNameValue(), saved);
    EXPECT_FALSE(model->getModifiedValue());
    ASSERT_TRUE(redo());
    EXPECT_EQ(document->getNameValue(), "tide");
    typing.start = "tide";

    // A save under way ends it before the write: the saved state lies after its step.
    typing.write("tides");
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(model), nullptr).result);
    EXPECT_EQ(typing.finished, 2);
    EXPECT_FALSE(model->getModifiedValue());
    ASSERT_TRUE(undo());
    EXPECT_EQ(document->getNameValue(), "tide");
    EXPECT_TRUE(model->getModifiedValue());
    ASSERT_TRUE(redo());
    EXPECT_FALSE(model->getModifiedValue());

    // A change beside the gesture, made while it lasts, is no change of the gesture: though the gesture
    // ends where it began, the project differs from its file.
    ASSERT_EQ(typing.start, "tides");
    typing.write("tidal");
    document->setDescriptionValue("changed aside");
    typing.write("tides");
    typing.end();
    EXPECT_TRUE(model->getModifiedValue());
    ASSERT_TRUE(playAction(menuCommand<NModel::CSaveModel>(model), nullptr).result);

    // A gesture whose changes no step records: no undo comes back to the save.
    typing.write("lost");
    model->endLiveEdit(&typing, End::Unrecorded);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(model->getModifiedValue());
}
