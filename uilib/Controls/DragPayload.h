#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QMimeData;
class QWidget;

namespace NReflection {
class MObject;
class MType;
} // namespace NReflection

namespace CoreUi {

// The payload every drag of a model object carries under one MIME type: the name of the object's
// reflected type, then a second text that readers skip. The second text is never an address: drop data
// can be read by any application the drag passes over.
class DragPayload
{
public:
    static constexpr const char* MimeType = "application/x-dnditemdata";
    // The second text of drags whose source names nothing in particular.
    static constexpr const char* OpaqueToken = "zavrek-item";

    static QByteArray encode(const QString& typeName, const QString& secondText);
    // The type name of the object's type and the second text.
    static QByteArray encodeObject(const std::shared_ptr<NReflection::MObject>& object,
                                   const QString& secondText);
    // False when the bytes do not hold two strings.
    static bool decode(const QByteArray& bytes, QString& typeName, QString& secondText);
    // The reflected type the mime data names; null without the payload or for an unknown name.
    static std::shared_ptr<NReflection::MType> findType(const QMimeData* data);
    static void put(QMimeData* data, const QByteArray& bytes);
    // Runs a drag of the data from the source, copy by default, with a snapshot of a label holding the
    // text under the pointer unless the text is empty; returns when the drag ends.
    static void exec(QWidget* source, QMimeData* data, const QString& labelText);
};

} // namespace CoreUi
