#include "Serialization/QobWriter.h"

#include "Reflection/MField.h"
#include "Reflection/MTraverser.h"
#include "Reflection/MType.h"
#include "Serialization/ISerializer.h"
#include "Serialization/MSerializer.h"
#include "Serialization/MSerializerDocument.h"
#include "Serialization/QobReader.h"

#include <charconv>
#include <ostream>

namespace NReflection {

bool MTextWriter::write(std::ostream&, const MObject::Shared&)
{
    return false;
}

bool QobWriter::write(std::ostream& out, const MObject::Shared& root)
{
    setRoot(root);
    MTraverser traverser;
    QobWriterVisitor visitor(out, *this);
    traverser.traverse(root, visitor, MSerializableFilter::Create());
    getPrivateQobWriter()->errorText = visitor.getErrorText();
    return !out.fail() && getErrorText().empty();
}

namespace {

// The plain form indents with slices of this run; deeper lines take several slices.
const std::string& tabRun()
{
    static const std::string run(1024, '\t');
    return run;
}

const std::string& dataFieldName()
{
    static const std::string name("Data");
    return name;
}

const std::string& namesFieldName()
{
    static const std::string name("Names");
    return name;
}

} // namespace

QobWriterVisitor::QobWriterVisitor(std::ostream& out, QobWriter& writer) : m_out(out)
{
    if (auto* serializer = dynamic_cast<MSerializer*>(writer.getSerializer()))
        m_compact = serializer->isCompact();
    if (m_compact)
        m_document = dynamic_cast<MSerializerDocument*>(writer.getRoot().get());
    m_line.reserve(1024);
}

void QobWriterVisitor::appendEscapedName(std::string& line, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case ':':
        case '=':
        case '\\':
        case '"':
            line.push_back('\\');
            line.push_back(c);
            break;
        // Keys cannot span lines, and a TAB or "#" in front would read as indentation or a comment.
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        case '#':
            if (i == 0)
                line.push_back('\\');
            line.push_back(c);
            break;
        default:
            line.push_back(c);
        }
    }
}

void QobWriterVisitor::appendEscapedValue(std::string& line, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case ':':
        case '=':
        case '\\':
        case '"':
        case '\n':
            line.push_back('\\');
            line.push_back(c);
            break;
        // A bare CR would read as a line end.
        case '\r':
            line += "\\r";
            break;
        default:
            line.push_back(c);
        }
    }
}

bool QobWriterVisitor::tooDeep(int depth)
{
    if (!QobReader::isTooDeep(depth, m_compact))
        return false;
    if (m_errorText.empty())
        m_errorText = "objects are nested deeper than " + std::to_string(QobReader::MaxDepth) +
                      " levels, more than a file can hold";
    return true;
}

void QobWriterVisitor::beginLine(int depth)
{
    m_line.clear();
    if (m_compact) {
        char buffer[16];
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), depth);
        m_line.append(buffer, result.ptr);
        m_line.push_back(':');
        return;
    }
    for (int left = depth; left > 0;) {
        const int slice = left < 1024 ? left : 1024;
        m_line.append(tabRun(), 0, static_cast<std::size_t>(slice));
        left -= slice;
    }
}

void QobWriterVisitor::appendId(const MObject* object)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), reinterpret_cast<uintptr_t>(object), 16);
    m_line += "0x";
    m_line.append(buffer, result.ptr);
}

void QobWriterVisitor::appendTypeText(const std::shared_ptr<MType>& type)
{
    if (m_pastData) {
        if (!m_namesWritten && m_named.insert(type.get()).second)
            m_names.insert(type->getNameValue());
        const std::string& id = type->getTypeId();
        const int32_t position = m_document ? m_document->getIndexPosition(id) : -1;
        if (position >= 0) {
            char buffer[16];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), position);
            m_line.append(buffer, result.ptr);
        } else {
            m_line += id;
        }
        return;
    }
    appendEscapedName(m_line, type->getNameValue());
}

void QobWriterVisitor::finishLine(const MObject::Shared& item, const std::shared_ptr<MType>& declared,
                                  bool root)
{
    m_line.push_back(':');
    // The reader takes a line without a class as one of the declared class, and refuses one where any
    // object may stand: the class is left out only when it is the declared one and that says which.
    auto type = item->getType();
    if (type &&
        (root || ((type != declared || declared == MObject::Class()) && !type->getNameValue().empty())))
        appendTypeText(type);
    m_line.push_back(':');
    if (item->isScalar()) {
        m_line.push_back('=');
        if (auto* scalar = dynamic_cast<IScalar*>(item.get()))
            appendEscapedValue(m_line, scalar->getString());
    } else {
        appendId(item.get());
    }
    m_line.push_back('\n');
    m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
}

bool QobWriterVisitor::visitObject(const MObject::Shared& object, ITraverser& traverser)
{
    if (!object) {
        m_out << "Object:MObject:NULL";
        return false;
    }
    if (!object->isSerializable())
        return false;
    beginLine(traverser.getDepth());
    m_line += "Object";
    finishLine(object, nullptr, true);
    return true;
}

bool QobWriterVisitor::visitCompoundField(const MObject::Shared& parent, const std::string& name,
                                          const MObject::Shared& value, ITraverser& traverser)
{
    if (!value)
        return true;
    auto* compound = dynamic_cast<ICompound*>(parent.get());
    auto type = parent->getType();
    auto field = type ? type->getFieldDef(name) : nullptr;
    // The owner link and the referee list are rebuilt by the containers that hold the objects; written
    // out they would only bring stray objects back.
    if (!compound || !field || !field->isSerializable() || field->isInternal() || !value->isSerializable())
        return false;
    // Only a line that is written can be too deep: the deepest object the reader takes still has an owner
    // link below it.
    if (tooDeep(traverser.getDepth()))
        return false;
    if (m_compact && parent.get() == m_document && name == namesFieldName()) {
        m_namesWritten = true;
        auto names = std::dynamic_pointer_cast<MStringVector>(value);
        if (!names || m_names.empty())
            return false;
        for (const auto& name : m_names)
            names->addItem(MString::Create(name));
    }
    beginLine(traverser.getDepth());
    if (m_pastData) {
        const std::string& id = field->getFieldId();
        const int32_t position = m_document ? m_document->getIndexPosition(id) : -1;
        if (position >= 0) {
            char buffer[16];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), position);
            m_line.append(buffer, result.ptr);
        } else {
            m_line += id;
        }
    } else {
        appendEscapedName(m_line, name);
    }
    const bool weak = compound->isWeakItem(name);
    finishLine(value, compound->getFieldType(name), false);
    if (m_compact && !m_pastData && parent.get() == m_document && name == dataFieldName())
        m_pastData = true;
    if (weak)
        m_referenced.push_back(value);
    return !weak;
}

bool QobWriterVisitor::visitVectorItem(const MObject::Shared& parent, uint64_t position,
                                       const MObject::Shared& item, ITraverser& traverser)
{
    if (!item)
        return true;
    auto* container = dynamic_cast<IContainer*>(parent.get());
    if (!container || !item->isSerializable())
        return false;
    if (tooDeep(traverser.getDepth()))
        return false;
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), position);
    const std::string key(buffer, result.ptr);
    beginLine(traverser.getDepth());
    m_line += key;
    const bool weak = container->isWeakItem(key);
    finishLine(item, container->getValueType(key), false);
    if (weak)
        m_referenced.push_back(item);
    return !weak;
}

bool QobWriterVisitor::visitSetItem(const MObject::Shared& parent, const MObject::Shared& item,
                                    ITraverser& traverser)
{
    if (!item)
        return true;
    auto* container = dynamic_cast<IContainer*>(parent.get());
    if (!container || !item->isSerializable())
        return false;
    if (tooDeep(traverser.getDepth()))
        return false;
    beginLine(traverser.getDepth());
    const bool weak = container->isWeakItem(std::string());
    finishLine(item, container->getValueType(std::string()), false);
    if (weak)
        m_referenced.push_back(item);
    return !weak;
}

bool QobWriterVisitor::keyedItem(const MObject::Shared& parent, MObject& key, const MObject::Shared& item,
                                 ITraverser& traverser)
{
    if (!item)
        return true;
    auto* container = dynamic_cast<IContainer*>(parent.get());
    auto* scalarKey = dynamic_cast<IScalar*>(&key);
    if (!container || !scalarKey || !item->isSerializable())
        return false;
    if (tooDeep(traverser.getDepth()))
        return false;
    const std::string keyText = scalarKey->getString();
    beginLine(traverser.getDepth());
    // An empty key is written as an empty quoted stretch: a key part with nothing in it is no key.
    if (keyText.empty())
        m_line += "\"\"";
    else
        appendEscapedName(m_line, keyText);
    const bool weak = container->isWeakItem(key);
    finishLine(item, container->getValueType(keyText), false);
    if (weak)
        m_referenced.push_back(item);
    return !weak;
}

bool QobWriterVisitor::visitMapItem(const MObject::Shared& parent, MObject& key, const MObject::Shared& item,
                                    ITraverser& traverser)
{
    return keyedItem(parent, key, item, traverser);
}

bool QobWriterVisitor::visitCollectionItem(const MObject::Shared& parent, MObject& key,
                                           const MObject::Shared& item, ITraverser& traverser)
{
    return keyedItem(parent, key, item, traverser);
}

bool QobWriterVisitor::visitAny(const MObject::Shared& object, ITraverser&)
{
    return !object || object->isSerializable();
}

} // namespace NReflection
