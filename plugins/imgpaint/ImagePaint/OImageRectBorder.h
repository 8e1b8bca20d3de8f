#pragma once

#include "ImagePaint/MImageShapeBorder.h"
#include "Process/MDoubleParameter.h"
#include "Process/MRectangleParameter.h"

namespace NImage {

#define OImageRectBorder_MEMBERS(F, C)                                                                       \
    F(C, OBJECT, BorderSize, NProcess::MRectangleParameter)                                                  \
    F(C, OBJECT, OuterRoundness, NProcess::MDoubleParameter)                                                 \
    F(C, OBJECT, InnerRoundness, NProcess::MDoubleParameter)

// "Rectangle Border": a band between two rectangles, each with its own corner roundness; BorderSize holds
// the left, top, right and bottom thickness, every one in percent of the image's width. Its inner box
// shrinks by the thickness of every border up to it, so the borders after it nest inside.
class OImageRectBorder : public MImageShapeBorder
{
    ZAVREK_CLASS(OImageRectBorder, MImageShapeBorder, ZAVREK_NO_FIELDS,
                 OImageRectBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageRectBorder))

public:
    OImageRectBorder_MEMBERS(ZAVREK_FIELD_DECL, OImageRectBorder)

        bool initialize() override;
    // The fill holds a brush of every kind: a copy that takes its source's is spared making them.
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
    QPainterPath innerPath(const TaskShared& task, const QSizeF& size) override;
    BorderInsets getInsets(const TaskShared& task) override;

    // The rectangle (0, 0) to size, its corners rounded by roundness percent of half its width; empty
    // without an input image or for a size without extent.
    static QPainterPath roundedBox(const TaskShared& task, const QSizeF& size, double roundness);

protected:
    bool initializeFrom(const OImageRectBorder* source);
};

} // namespace NImage
