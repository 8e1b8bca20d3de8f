#pragma once

#include "Reflection/ClassMacros.h"
#include "Reflection/MObject.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QAction;

namespace NCommand {
class MCommand;
}
namespace NModel {
class MApplication;
}
namespace NReflection {
class MRuntime;
class MType;
} // namespace NReflection

namespace CoreUi {

// The one place that turns a model object into its user interface: it finds the widget descriptor class
// of an object by the class an attribute of the object names or, failing that, by the widget types
// associated with the object's type and its ancestors; creates the descriptor, its Qt object, places and
// initialises that and binds the object. Dialogs and command actions are found the same way. It keeps no
// reference to what it makes. GUI thread only.
class WObjectFactory : public NReflection::MObject
{
    ZAVREK_UNREGISTERED_CLASS(WObjectFactory, NReflection::MObject, QPointer<QWidget> MainWidget;)

public:
    using TypeShared = std::shared_ptr<NReflection::MType>;

    static Shared& Singleton();

    // Defines the packages of the widget library, each loaded. Its body lives in the top layer
    // (ProcessUi/WObjectFactoryPackages.cpp), which sees every package.
    bool defineTypes(const std::shared_ptr<NReflection::MRuntime>& runtime);

    TypeShared findWidgetType(const MObject::Shared& object, const std::string& key, const TypeShared& base);
    TypeShared findWidgetTypeForType(const TypeShared& modelType, const std::string& key,
                                     const TypeShared& base);
    TypeShared findWidgetClass(const MObject::Shared& object, const std::string& key, const TypeShared& base);
    TypeShared findWidgetClassForType(const TypeShared& modelType, const std::string& key,
                                      const TypeShared& base);
    TypeShared findDialogClass(const MObject::Shared& object, const std::string& key, const TypeShared& base);

    // Where the widget will live is known before it is filled (a tab, a dock, a list row), `place` puts
    // it there while it is still bare: moved there afterwards, a filled widget crossing into another
    // style sheet's reach is polished again with everything in it.
    QWidget* instantiateWidget(const TypeShared& widgetType, QWidget* parent,
                               const MObject::Shared& dataObject,
                               const std::function<void(QWidget*)>& place = {});
    QWidget* instantiateDialog(const TypeShared& dialogType, QWidget* parent,
                               const MObject::Shared& dataObject);
    QWidget* createWidget(const MObject::Shared& object, QWidget* parent, const std::string& key,
                          const TypeShared& base = nullptr, const std::function<void(QWidget*)>& place = {});
    QWidget* createWidgetForObject(const MObject::Shared& object, const std::string& key,
                                   const TypeShared& base);
    QWidget* createMainWidget(const std::shared_ptr<NModel::MApplication>& application);
    QWidget* getMainWidget() const;

    QAction* createAction(const std::shared_ptr<NCommand::MCommand>& command, QObject* parent);
    QList<QAction*> createActions(const MObject::Shared& object, QObject* parent,
                                  const MObject::Shared& owner);

private:
    // The lookup shared by objects and types: the class the attribute text names, else the association.
    static TypeShared findFor(const std::string& named, const TypeShared& associationStart,
                              const TypeShared& base);
};

} // namespace CoreUi
