#pragma once

#include "ImagePaint/MAbstractTextureBrush.h"
#include "Process/MFileParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <QImage>

namespace NImage {

#define MTextureBrush_MEMBERS(F, C)                                                                          \
    F(C, OBJECT, ImageFile, NProcess::MFileParameter)                                                        \
    F(C, OBJECT, ResizeMethod, NProcess::MStringChoiceParameter)

// "Texture": fills with a picture from a raster or SVG file (an SVG drawing measured by its view box), as
// tiles TextureSize percent of the box's width wide ("Tiles"), or resized once to the box: stretched
// ("Stretch"), covering it with the rest cut off around the centre ("Fill"), or inside it, centred with
// transparent margins ("Fit"). Grey pictures are drawn grey. The picture is read afresh at every call; a file
// that is missing or cannot be read, a drawing refused as the vector object refuses it, and a tile or box
// below one pixel, give a brush without a texture, which fills nothing. The task hears why a file that is
// there gave no picture, the warning naming the file.
class MTextureBrush : public MAbstractTextureBrush
{
    ZAVREK_CLASS(MTextureBrush, MAbstractTextureBrush, ZAVREK_NO_FIELDS,
                 MTextureBrush_MEMBERS(ZAVREK_PRIVATE_MEMBER, MTextureBrush))

public:
    MTextureBrush_MEMBERS(ZAVREK_FIELD_DECL, MTextureBrush)

        // The largest side of a texture made for a box.
        static constexpr int MaximumSide = 16384;

    bool initialize() override;
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    QBrush getBrush(const QSizeF& size, const TaskShared& task) override;
    // The texture for a box of that size; a null image where getBrush gives its fallback.
    QImage renderTexture(const QSizeF& size, const TaskShared& task);

protected:
    // "Tile Size" is offered only while the picture is tiled.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    // What initialize makes, but for the fields a copy of the source takes from it.
    bool initializeFields(const MTextureBrush* source);
};

} // namespace NImage
