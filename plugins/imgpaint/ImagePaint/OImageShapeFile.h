#pragma once

#include "Core/MessageLog.h"
#include "ImagePaint/OImageShape.h"
#include "Process/MFileParameter.h"

#include <mutex>
#include <string>

namespace NImage {

#define OImageShapeFile_MEMBERS(F, C) F(C, OBJECT, ShapeFile, NProcess::MFileParameter)

// "Shape": the outline read from the path elements of an SVG file, stretched to the box. The object is
// named after the file; choosing a file while the box is at its default size gives the box the shape's
// proportions, a size the user set is kept.
//
// The shape read from the file is held once, unfitted, under a lock: workers that prepare or paint the
// object at once each fit a copy of their own, and only the thread that edits the object (the parameter
// reaction) changes the object's name and size.
class OImageShapeFile : public OImageShape
{
    ZAVREK_CLASS(OImageShapeFile, OImageShape, ZAVREK_NO_FIELDS,
                 OImageShapeFile_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageShapeFile))

public:
    OImageShapeFile_MEMBERS(ZAVREK_FIELD_DECL, OImageShapeFile)

        bool initialize() override;
    // The shape fitted to the size. The task hears the warnings of the read that gave the shape, so that
    // each frame drawn without the file's shape says why.
    QPainterPath buildPath(const TaskShared& task, const QSizeF& size) override;
    // The shape's path with the file's own coordinates, as read last.
    QPainterPath getShapePath() const;
    std::string getLoadedFileName() const;
    // The path elements of the file, the name made absolute against the object's model or the
    // application; empty for an empty name or a file that gives none. What the reader warned of goes to log.
    QPainterPath readShapeFile(const std::string& file, NCore::MessageLog* log = nullptr) const;
    // The warnings of the read that gave the shape.
    NCore::MessageLog getShapeMessages() const;

protected:
    // Reads the file when it is another than the one read last; changes nothing of the object's parameters.
    bool doInitialize(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    void storeShape(const std::string& file, const QPainterPath& path, const NCore::MessageLog& messages);

    mutable std::mutex shapeLock;
    QPainterPath shapePath;
    std::string loadedFileName;
    NCore::MessageLog shapeMessages;
};

} // namespace NImage
