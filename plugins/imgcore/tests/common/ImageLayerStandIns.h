#pragma once

// Object layers as the object plug-in brings them, reduced to what the processing tests need: a layer
// that shows its medium's frame scaled into its box (Size, centred on Position, in canvas pixels as the
// document bounds the layer) with the normal blend at its opacity. Defined after the processing
// plug-in's types.

#include "ImageOperation/MImageObject.h"
#include "Media/MMedia.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"

#include <atomic>

namespace ImageLayerTest {

#define OImageObject_FIELDS(F, C) F(C, OBJECT, Media, NMedia::MMedia)

class OImageObject : public NImage::MImageObject
{
    ZAVREK_CLASS(OImageObject, NImage::MImageObject, OImageObject_FIELDS)

public:
    // Starts filling the canvas: Size 100 x 100 percent.
    bool initialize() override;
    // The drawings of every layer stand-in, in any process or copy.
    static std::atomic<int>& runs();

protected:
    bool doExecute(const TaskShared& task) override;
};

#define OImageFileObject_FIELDS(F, C) F(C, OBJECT, ImageFile, NProcess::MFileParameter)

class OImageFileObject : public OImageObject
{
    ZAVREK_CLASS(OImageFileObject, OImageObject, OImageFileObject_FIELDS)

public:
    bool initialize() override;
};

#define OImageDirObject_FIELDS(F, C) F(C, OBJECT, ImageDir, NProcess::MDirectoryParameter)

class OImageDirObject : public OImageObject
{
    ZAVREK_CLASS(OImageDirObject, OImageObject, OImageDirObject_FIELDS)

public:
    bool initialize() override;
};

// Registers the three; true when all are registered.
bool defineLayerStandIns();

} // namespace ImageLayerTest
