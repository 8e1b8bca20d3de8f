#pragma once

// The project the image plug-in benchmarks work on, as the product's model is one: a media library and a
// composition with one image assembly; with the image plug-ins' types defined as at start-up and the
// object layers of the object plug-in as the tests' stand-ins, or, in a fresh copy that asks for them, the
// paint plug-in's layers and the effects.

#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaFactory.h"
#include "Media/MMediaLibrary.h"
#include "Model/MModel.h"

namespace ZavrekBench {

struct ImageProject
{
    NModel::MModel::Shared model;
    NMedia::MMediaLibrary::Shared library;
    NModel::MMediaComposition::Shared composition;
    NModel::MDocumentAssembly::Shared assembly;
};

// While a benchmark of the plug-in runs, the image extensions name its image file media, whatever other
// benchmarks of the run registered for them; afterwards the factory has its own table back.
class ImageFileTypes
{
public:
    ImageFileTypes();
    ~ImageFileTypes();
    ImageFileTypes(const ImageFileTypes&) = delete;
    ImageFileTypes& operator=(const ImageFileTypes&) = delete;

private:
    NMedia::MMediaFactory::Shared m_factory;
    NMedia::MMediaFactory::TypeTable m_saved;
};

// The core's, the media library's and both image plug-ins' types, once per run.
void defineImageTypes();
// The same with the effects and the paint plug-in's types, whose image layers take the place of the
// stand-ins: for a fresh copy of the program that runs the product's layers. False when the stand-ins
// were defined before.
bool defineProductImageTypes();
ImageProject newImageProject();

} // namespace ZavrekBench
