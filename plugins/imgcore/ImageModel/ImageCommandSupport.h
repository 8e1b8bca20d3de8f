#pragma once

// What the image commands that work on a document composition share: the look-ups from their target,
// their place in the target's command list, and the import of chosen paths as media.

#include "Command/MCommand.h"
#include "ImageModel/CommandListing.h"
#include "Media/MMediaContainers.h"
#include "Media/MMediaLibrary.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Reflection/MStringList.h"

namespace NImage {

// The runnable's target as a composition; none when it is unset or of another kind.
NModel::MDocumentComposition::Shared targetComposition(const NProcess::MRunnable& runnable);
// The project of the target composition; none without one.
NModel::MModel::Shared targetModel(const NProcess::MRunnable& runnable);
// The project's media library: the first item of the project itself that is one (a project keeps it in a
// field of its own), else the first one among the project's libraries; none when it has neither.
NMedia::MMediaLibrary::Shared mediaLibraryOf(const NModel::MModel::Shared& model);

// Imports the paths into the media library of the caller's project (each path as a medium of the type, or
// of the type registered for its extension when none is given) and gives the media, one per path that
// gave one; none when the import did not run.
std::shared_ptr<NMedia::MMediaVector> importMedia(const NProcess::MRunnable& caller,
                                                  const std::shared_ptr<NReflection::MStringList>& paths,
                                                  const std::shared_ptr<NReflection::MType>& mediaType,
                                                  const NCommand::MCommand::TaskShared& task);

// Starts reading the picture of an image file that was just opened, on a thread of its own, at the size its
// canvas asks for first (the canvas's automatic resolution of the picture's size), through the request the
// canvas's image layer makes of the media's frame levels: the canvas built next finds it decoded or under
// way and never decodes it again, nor does the picture's thumbnail. Only a picture shown at half its size
// or less: a file whose reader leaves detail out while it decodes is read short and small, any other whole,
// its frame at its own size kept for the halvings, as the canvas would read it a moment later; nothing
// while FrameLevels::readsAheadOnOpen() is off. Holds only a weak link to the media.
void readPictureAhead(const NMedia::MMedia::Shared& media);

} // namespace NImage
