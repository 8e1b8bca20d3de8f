/*
 * Ties a project window to its model through the descriptor's data object, which is looked up
 * afresh on each use. A repeating timer started by initialize drives the autosave, update_slot
 * replaces the selection manager, and closeModel runs the attached close command. Without a model,
 * autosave and update both return false and do nothing.
 */
#include "ModelUi/UiModelWidget.h"

#include "Command/CCloseModel.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Model/MModel.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MObjectFactory.h"

namespace ModelUi {

using namespace NReflection;

UiModelWidget::UiModelWidget(QWidget* parent) : CoreUi::UiWidget(parent)
{
    if (!parent)
        setParent(CoreUi::WObjectFactory::Singleton()->getMainWidget());
    m_autoSaveTimer.setInterval(AutoSaveInterval);
}

bool UiModelWidget::initialize()
{
    CoreUi::UiWidget::initialize();
    m_closing = false;
    // The unique connection keeps a repeated initialize from saving twice per period.
    connect(&m_autoSaveTimer, &QTimer::timeout, this, &UiModelWidget::autoSave, Qt::UniqueConnection);
    m_autoSaveTimer.start();
    return true;
}

std::shared_ptr<NModel::MModel> UiModelWidget::getModel()
{
    auto descriptor = getWidget();
    return descriptor ? NModel::MModel::Cast(descriptor->getDataObject()) : nullptr;
}

QWidget* UiModelWidget::getMainWidget()
{
    return CoreUi::WObjectFactory::Singleton()->getMainWidget();
}

bool UiModelWidget::autoSave()
{
    auto model = getModel();
    if (!model)
        return false;
    // A failed write is tried again at the next period; the reason is in the project's messages.
    (void)model->autoSave();
    // True means that a project was there, even if its write failed.
    return true;
}

bool UiModelWidget::update_slot(const MObject::Shared& theObject)
{
    auto model = getModel();
    if (!model)
        return false;
    auto manager = CoreUi::WSelectionManager::Create();
    manager->setContext(model->getContext());
    manager->setModel(model);
    // This must come before the new manager is set, while the old one can still be fetched. If
    // something else keeps the old manager alive, its signals would otherwise still reach this
    // window.
    if (auto previous = ownSelectionManager())
        previous->disconnect(this);
    setSelectionManager(manager);
    connect(manager.get(), &CoreUi::WSelectionManager::itemsSelected, this, &UiModelWidget::doItemsSelected);
    connect(manager.get(), &CoreUi::WSelectionManager::itemsDeselected, this,
            &UiModelWidget::doItemsDeselected);
    // The base update runs last, so that it already finds the new selection manager in place.
    return CoreUi::UiWidget::update_slot(theObject);
}

void UiModelWidget::doItemsSelected(const MObject::Shared&, const MObject::Shared&) {}

void UiModelWidget::doItemsDeselected(const MObject::Shared&, const MObject::Shared&) {}

bool UiModelWidget::closeModel()
{
    if (m_closing)
        return true;
    auto* action = qobject_cast<CoreUi::UiAction*>(findActionByType(NModel::CCloseModel::Class()));
    if (!action)
        return true;
    // Only a close that is running already is let through: a project changed after an earlier successful
    // close must be asked about again.
    if (action->isBusy())
        return true;
    auto command = action->getCommand();
    if (!command)
        return true;
    // Set before the command runs: if executing it leads back into closeModel, that nested call
    // returns true at once instead of starting the command again.
    m_closing = true;
    auto force = MBoolean::Create(true);
    force->setIsShared(true);
    (void)command->setField("ForceClose", force);
    const bool result = action->execute();
    // Cleared on failure too, so that a refused close can be tried again.
    m_closing = false;
    return result;
}

} // namespace ModelUi
