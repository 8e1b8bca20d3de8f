#pragma once

#include "ImagePaint/MAbstractTextureBrush.h"
#include "Process/MColorParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <QImage>

namespace NImage {

// Registered by hand with the texture level's members in between, so the list is not the field list.
#define MPatternBrush_MEMBERS(F, C)                                                                          \
    F(C, OBJECT, PatternType, NProcess::MStringChoiceParameter)                                              \
    F(C, OBJECT, VectorFile, NProcess::MFileParameter)                                                       \
    F(C, OBJECT, Color, NProcess::MColorParameter)                                                           \
    F(C, OBJECT, BgColor, NProcess::MColorParameter)                                                         \
    F(C, OBJECT, BgOpacity, NProcess::MDoubleParameter)

// "Pattern": fills with one square tile, repeated by Qt, of a motif (a shape from an SVG file, square or
// round dots, or lines) on a background. The tile's side is TextureSize percent of the box's width (at
// least one pixel); the motif is (100 - TextureSpacing) percent of the side wide, and a line motif is
// that wide a line. The returned brush holds exactly the tile: the particle and halftone brushes take it
// back out with QBrush::textureImage as their sprite and dot cell.
class MPatternBrush : public MAbstractTextureBrush
{
    ZAVREK_CLASS(MPatternBrush, MAbstractTextureBrush, ZAVREK_NO_FIELDS,
                 MPatternBrush_MEMBERS(ZAVREK_PRIVATE_MEMBER, MPatternBrush))

public:
    MPatternBrush_MEMBERS(ZAVREK_FIELD_DECL, MPatternBrush)

        static constexpr const char* PatternTypes =
            "Custom Shape,Square Dots,Round Dots,Horizontal Lines,Vertical Lines,Cross Lines,Diagonal "
            "Left,Diagonal Right,Diagonal Cross";
    static constexpr const char* PatternIcons =
        ":/icons/image/pattern-custom-shape.png,:/icons/image/pattern-dots.png,:/icons/image/"
        "pattern-round-dots.png,:/icons/image/pattern-horizontal.png,:/icons/image/pattern-vertical.png,:/"
        "icons/image/pattern-cross.png,:/icons/image/pattern-diagonal-left.png,:/icons/image/"
        "pattern-diagonal-right.png,:/icons/image/pattern-diagonal-cross.png";

    bool initialize() override;
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    QBrush getBrush(const QSizeF& size, const TaskShared& task) override;

    // The tile for a box of that width; what getBrush wraps.
    QImage renderTile(double boxWidth, const TaskShared& task);

protected:
    // VectorFile is offered only while the pattern is a custom shape.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    // A new choice of pattern types, its lists not written with the brush.
    static std::shared_ptr<NProcess::MStringChoiceParameter> createPatternType(const char* items,
                                                                               const char* icons);
    // The field definitions of the pattern level, for this type and the types below that register the
    // same fields.
    static void definePatternFields(const std::shared_ptr<NReflection::MType>& type);

private:
    // What initialize makes, but for the fields a copy of the source takes from it.
    bool initializeFields(const MPatternBrush* source);
};

} // namespace NImage
