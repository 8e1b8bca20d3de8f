/*
 * Turns model objects, types and commands into Qt widgets, dialogs and actions. A lookup reads a
 * class name from a decoration, falls back to the associations of the type, and yields a
 * descriptor type. instantiateWidget and instantiateDialog then create the descriptor, take its Qt
 * object, set the parent, initialise it and bind the data, in that order. A lookup or creation
 * that finds nothing suitable returns null, which callers must check. The one field is a guarded
 * pointer to the main widget.
 */
#include "CoreUi/WObjectFactory.h"

#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiDialog.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WDialog.h"
#include "CoreUi/WWidget.h"
#include "Model/MApplication.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"

namespace CoreUi {

using namespace NReflection;

WObjectFactory::Shared& WObjectFactory::Singleton()
{
    static Shared factory = Create();
    return factory;
}

WObjectFactory::TypeShared WObjectFactory::findFor(const std::string& named,
                                                   const TypeShared& associationStart, const TypeShared& base)
{
    // The association is consulted only when no name is given or the name finds no class.
    TypeShared candidate = named.empty() ? nullptr : MObjectFactory::findClass(named);
    if (!candidate && associationStart)
        candidate = associationStart->getAssociateOfTypeRec(base);
    // A class that was found by name but lies outside the base ends the search with null; it does
    // not fall back to the association. With a dialog class named and WWidget as base, for
    // instance, the result is null even if the type has a fitting widget associated, unless that
    // dialog class is itself a WWidget.
    if (!candidate || !candidate->is(base))
        return nullptr;
    return candidate;
}

WObjectFactory::TypeShared WObjectFactory::findWidgetType(const MObject::Shared& object,
                                                          const std::string& key, const TypeShared& base)
{
    if (!object)
        return nullptr;
    return findFor(readStringDecoration(object, key), object->getType(), base);
}

WObjectFactory::TypeShared WObjectFactory::findWidgetTypeForType(const TypeShared& modelType,
                                                                 const std::string& key,
                                                                 const TypeShared& base)
{
    if (!modelType)
        return nullptr;
    // The type is read here as an object in its own right: its own decoration gives the name, and
    // the same type starts the association search.
    return findFor(readStringDecoration(modelType, key), modelType, base);
}

WObjectFactory::TypeShared WObjectFactory::findWidgetClass(const MObject::Shared& object,
                                                           const std::string& key, const TypeShared& base)
{
    // A base outside the widget family is refused before any lookup; a null base passes this check
    // and goes on to the search.
    if (base && !base->is(WWidget::Class()))
        return nullptr;
    return findWidgetType(object, key, base);
}

WObjectFactory::TypeShared WObjectFactory::findWidgetClassForType(const TypeShared& modelType,
                                                                  const std::string& key,
                                                                  const TypeShared& base)
{
    if (base && !base->is(WWidget::Class()))
        return nullptr;
    return findWidgetTypeForType(modelType, key, base);
}

WObjectFactory::TypeShared WObjectFactory::findDialogClass(const MObject::Shared& object,
                                                           const std::string& key, const TypeShared& base)
{
    if (base && !base->is(WDialog::Class()))
        return nullptr;
    return findWidgetType(object, key, base);
}

QWidget* WObjectFactory::instantiateWidget(const TypeShared& widgetType, QWidget* parent,
                                           const MObject::Shared& dataObject,
                                           const std::function<void(QWidget*)>& place)
{
    if (!widgetType || !widgetType->inherits(WWidget::Class()))
        return nullptr;
    auto descriptor = WWidget::Cast(widgetType->createObject());
    if (!descriptor)
        return nullptr;
    // Passing false holds back initialisation, so that the widget already has its parent when
    // initialize() runs below.
    auto* widget = qobject_cast<QWidget*>(descriptor->createQObject(false));
    if (!widget)
        return nullptr;
    widget->setParent(parent);
    if (auto* uiObject = dynamic_cast<UiObject*>(widget))
        uiObject->initialize();
    if (place)
        place(widget);
    // Data is bound last, to a widget that is initialised and in its final place.
    if (dataObject)
        descriptor->setDataObject(dataObject);
    // Read after binding, so a hidden state set while binding counts. The widget is only ever
    // hidden here, never shown.
    if (descriptor->isHidden())
        widget->setVisible(false);
    return widget;
}

QWidget* WObjectFactory::instantiateDialog(const TypeShared& dialogType, QWidget* parent,
                                           const MObject::Shared& dataObject)
{
    if (!dialogType || !dialogType->inherits(WDialog::Class()))
        return nullptr;
    auto descriptor = WDialog::Cast(dialogType->createObject());
    if (!descriptor)
        return nullptr;
    auto* dialog = qobject_cast<UiDialog*>(descriptor->createQObject(false));
    if (!dialog)
        return nullptr;
    // The flags are passed on because setParent with a parent alone clears the window flag, which
    // would embed the dialog in its parent instead of leaving it a window.
    dialog->setParent(parent, dialog->windowFlags());
    dialog->initialize();
    // The layout is built from bound data, so a dialog made without a data object returns with
    // none built here.
    if (dataObject) {
        descriptor->setDataObject(dataObject);
        dialog->buildLayout();
    }
    return dialog;
}

QWidget* WObjectFactory::createWidget(const MObject::Shared& object, QWidget* parent, const std::string& key,
                                      const TypeShared& base, const std::function<void(QWidget*)>& place)
{
    const TypeShared family = base ? base : WWidget::Class();
    auto type = findWidgetType(object, key, family);
    // A null object has already given a null type, since the lookup checks it first.
    if (!object || !type)
        return nullptr;
    return instantiateWidget(type, parent, object, place);
}

QWidget* WObjectFactory::createWidgetForObject(const MObject::Shared& object, const std::string& key,
                                               const TypeShared& base)
{
    auto type = findWidgetType(object, key, base);
    if (!object || !type)
        return nullptr;
    // Unlike createWidget, this sets no parent and binds no data object; passing true leaves
    // initialisation to createQObject. Any descriptor that wraps a Qt widget will do, not just a
    // WWidget.
    auto created = type->createObject();
    auto* wrapper = dynamic_cast<IQObjectWrapper*>(created.get());
    return wrapper ? qobject_cast<QWidget*>(wrapper->createQObject(true)) : nullptr;
}

QWidget* WObjectFactory::createMainWidget(const std::shared_ptr<NModel::MApplication>& application)
{
    QWidget* widget = createWidget(application, nullptr, Attribute::UIWidget);
    // A failed creation stores null here and so replaces an earlier main widget. The guarded
    // pointer also turns null once the widget is destroyed, so getMainWidget() never returns a
    // dangling pointer.
    getPrivateWObjectFactory()->MainWidget = widget;
    return widget;
}

QWidget* WObjectFactory::getMainWidget() const
{
    return getPrivateWObjectFactory()->MainWidget.data();
}

QAction* WObjectFactory::createAction(const std::shared_ptr<NCommand::MCommand>& command, QObject* parent)
{
    if (!command)
        return nullptr;
    // Actions are found by name alone: a command without this decoration gets no action, and no
    // association is searched.
    const std::string name = readStringDecoration(command, Attribute::UIAction);
    if (name.empty())
        return nullptr;
    auto created = MObjectFactory::Singleton()->createObject(name);
    if (!created || !created->getType()->is(WAction::Class()))
        return nullptr;
    auto descriptor = WAction::Cast(created);
    if (!descriptor)
        return nullptr;
    auto* action = qobject_cast<UiAction*>(descriptor->createQObject(false));
    if (!action)
        return nullptr;
    action->setParent(parent);
    action->initialize();
    auto task = command->createTask();
    action->setTask(task);
    // Task and descriptor are linked both ways: the descriptor controls the task and also holds
    // it, along with the command.
    task->setController(descriptor);
    descriptor->setTask(task);
    descriptor->setCommand(command);
    // The first initialize() ran before there was a task; this one runs with task and command in
    // place, and update() follows so that it sees them too.
    action->initialize();
    action->update();
    return action;
}

QList<QAction*> WObjectFactory::createActions(const MObject::Shared& object, QObject* parent,
                                              const MObject::Shared& owner)
{
    QList<QAction*> actions;
    if (!object)
        return actions;
    auto commands = MObjectFactory::Singleton()->createCommands(object, owner);
    if (!commands)
        return actions;
    // Commands that yield no action are skipped, so the list keeps their order but can be shorter:
    // three commands, one without an action, give two entries.
    for (const auto& command : commands->getItems())
        if (QAction* action = createAction(command, parent))
            actions.append(action);
    return actions;
}

} // namespace CoreUi
