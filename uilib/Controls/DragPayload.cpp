/*
 * Packs a type name and a second text into bytes for a drag and finds the reflected type again on
 * the drop side. encode and decode are a pair: the order of the strings and the stream version
 * must match in both. findType goes from mime data through decode to the object factory.
 */
#include "Controls/DragPayload.h"

#include "Reflection/MObject.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"

#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QLabel>
#include <QMimeData>

namespace CoreUi {

using namespace NReflection;

QByteArray DragPayload::encode(const QString& typeName, const QString& secondText)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The payload stays inside one running program, but a fixed version keeps it readable by a reader
    // built against another Qt.
    stream.setVersion(QDataStream::Qt_5_15);
    stream << typeName << secondText;
    return bytes;
}

QByteArray DragPayload::encodeObject(const MObject::Shared& object, const QString& secondText)
{
    auto type = object ? object->getType() : nullptr;
    // Without an object or a type the name is empty, which findType answers with null.
    return encode(type ? QString::fromStdString(type->getNameValue()) : QString(), secondText);
}

bool DragPayload::decode(const QByteArray& bytes, QString& typeName, QString& secondText)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    stream >> typeName >> secondText;
    // Bytes that end early set the status to an error; bytes after the second string are not
    // looked at.
    return stream.status() == QDataStream::Ok;
}

std::shared_ptr<MType> DragPayload::findType(const QMimeData* data)
{
    if (!data || !data->hasFormat(MimeType))
        return nullptr;
    QString typeName;
    QString secondText;
    if (!decode(data->data(MimeType), typeName, secondText) || typeName.isEmpty())
        return nullptr;
    return MObjectFactory::findClass(typeName.toStdString());
}

void DragPayload::put(QMimeData* data, const QByteArray& bytes)
{
    if (data)
        data->setData(MimeType, bytes);
}

void DragPayload::exec(QWidget* source, QMimeData* data, const QString& labelText)
{
    auto* drag = new QDrag(source);
    // The drag takes ownership of the data, so the caller must not delete it.
    drag->setMimeData(data);
    if (!labelText.isEmpty()) {
        QLabel label(labelText);
        label.setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
        label.setObjectName("normal-bg-lo");
        // No layout sizes this label, so it must fit itself to its text before the snapshot.
        label.adjustSize();
        drag->setPixmap(label.grab());
    }
    (void)drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

} // namespace CoreUi
