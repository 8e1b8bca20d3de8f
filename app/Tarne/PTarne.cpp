/*
 * Files the class descriptors of the editor's application side in the package object, the model
 * classes before the two window classes. TarneStartup::run has the package defined after the
 * plug-ins and components are loaded and before it creates the application.
 */
#include "Tarne/PTarne.h"

#include "Reflection/ClassDefinition.h"
#include "Tarne/MImageSequence.h"
#include "Tarne/MTarneApplication.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/MTarneModelLibraries.h"
#include "Tarne/WTarneApplication.h"
#include "Tarne/WTarneModelWindow.h"

namespace NTarne {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PTarne, "ZavrekImageEditor")

bool PTarne::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(NModel::MImageSequence::Class());
    filer.file(MTarneModelLibraries::Class());
    filer.file(MTarneModel::Class());
    filer.file(MTarneApplication::Class());
    filer.file(WTarneModelWindow::Class());
    filer.file(WTarneApplication::Class());
    return true;
}

} // namespace NTarne
