/*
 * Files the types of the command framework into their package, in a fixed order. The runtime
 * argument goes unused, as the filer works on the package object.
 */
#include "Command/PCommand.h"

#include "Command/CFileCommands.h"
#include "Command/CGenericCommands.h"
#include "Command/MCommandController.h"
#include "Command/MCommandVector.h"
#include "Command/MFileFilter.h"
#include "Reflection/ClassDefinition.h"

namespace NCommand {

ZAVREK_DEFINE_PACKAGE_CLASS(PCommand, "ZavrekCore")

bool PCommand::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    // The command base comes before the classes built on it, such as the vector that holds
    // commands. A new command type belongs below this line and below its own parent.
    filer.file(MCommand::Class());
    filer.file(MCommandVector::Class());
    filer.file(MCommandCollection::Class());
    filer.file(CDelegateCommand::Class());
    filer.file(MCommandController::Class());
    filer.file(MFileFilter::Class());
    filer.file(MFileFilterVector::Class());
    filer.file(CNewObject::Class());
    filer.file(COpenFile::Class());
    filer.file(COpenFiles::Class());
    filer.file(COpenDir::Class());
    filer.file(COpenDirs::Class());
    filer.file(CSaveFile::Class());
    filer.file(CSaveFileAs::Class());
    filer.file(CProcess::Class());
    filer.file(CPrint::Class());
    filer.file(CTransactionCommand::Class());
    filer.file(CCheckableCommand::Class());
    return true;
}

} // namespace NCommand
