#pragma once

#include "Core/ProgressSink.h"
#include "Reflection/ITraverser.h"
#include "Reflection/MFilter.h"

#include <iosfwd>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace NReflection {

class ISerializer;
class MSerializerDocument;

// Base of the writers that turn an object tree into text. Not a registered type.
class MTextWriter : public MObject
{
    ZAVREK_UNREGISTERED_CLASS(MTextWriter, MObject, MObject::Shared root;
                              std::shared_ptr<NCore::IProgressSink> progress;
                              // The serializer that made the writer; it outlives the writer.
                              ISerializer* serializer = nullptr;)

public:
    virtual bool write(std::ostream& out, const MObject::Shared& root);

    MObject::Shared getRoot() const { return record()->root; }
    void setRoot(const MObject::Shared& root) { record()->root = root; }
    std::shared_ptr<NCore::IProgressSink> getProgressIndicator() const { return record()->progress; }
    void setProgressIndicator(const std::shared_ptr<NCore::IProgressSink>& indicator)
    {
        record()->progress = indicator;
    }
    ISerializer* getSerializer() const { return record()->serializer; }
    void setSerializer(ISerializer* serializer) { record()->serializer = serializer; }

private:
    Private* record() const { return getPrivateMTextWriter(); }
};

// Writes the object lines of the native text format.
class QobWriter : public MTextWriter
{
    ZAVREK_UNREGISTERED_CLASS(QobWriter, MTextWriter, std::string errorText;)

public:
    // False also when the tree holds what the reader would refuse; the error text says what.
    bool write(std::ostream& out, const MObject::Shared& root) override;
    const std::string& getErrorText() const { return getPrivateQobWriter()->errorText; }
};

// Matches the objects whose "serializable" bit is set. It reports the type of MFilter.
class MSerializableFilter : public MFilter
{
    ZAVREK_UNREGISTERED_CLASS(MSerializableFilter, MFilter)

public:
    bool matches(const MObject::Shared& object) override { return object && object->isSerializable(); }
};

// Writes one line per visited item, straight into the stream.
class QobWriterVisitor : public MObject, public IVisitor
{
public:
    QobWriterVisitor(std::ostream& out, QobWriter& writer);

    bool visitCompoundField(const MObject::Shared& parent, const std::string& name,
                            const MObject::Shared& value, ITraverser& traverser) override;
    bool visitVectorItem(const MObject::Shared& parent, uint64_t position, const MObject::Shared& item,
                         ITraverser& traverser) override;
    bool visitSetItem(const MObject::Shared& parent, const MObject::Shared& item,
                      ITraverser& traverser) override;
    bool visitMapItem(const MObject::Shared& parent, MObject& key, const MObject::Shared& item,
                      ITraverser& traverser) override;
    bool visitCollectionItem(const MObject::Shared& parent, MObject& key, const MObject::Shared& item,
                             ITraverser& traverser) override;
    bool visitObject(const MObject::Shared& object, ITraverser& traverser) override;
    bool visitAny(const MObject::Shared& object, ITraverser& traverser) override;

    // Why the text is not one the reader takes back, empty when it is.
    const std::string& getErrorText() const { return m_errorText; }

    // Text escaping shared with the reader's tests: a key or type name, and a scalar's value.
    static void appendEscapedName(std::string& line, const std::string& text);
    static void appendEscapedValue(std::string& line, const std::string& text);

private:
    bool keyedItem(const MObject::Shared& parent, MObject& key, const MObject::Shared& item,
                   ITraverser& traverser);
    void beginLine(int depth);
    // Type part, tail and line end; answers whether the traversal may descend into the item.
    void finishLine(const MObject::Shared& item, const std::shared_ptr<MType>& declared, bool weak);
    void appendTypeText(const std::shared_ptr<MType>& type);
    void appendId(const MObject* object);
    // Objects deeper than the reader takes are not written; the write then fails.
    bool tooDeep(int depth);

    std::ostream& m_out;
    MSerializerDocument* m_document = nullptr;
    bool m_compact = false;
    bool m_pastData = false;
    std::string m_line;
    std::string m_errorText;
    // Objects written only as references are held for the rest of the write, so that no other object
    // can take their address, and so their identifier, meanwhile.
    std::vector<MObject::Shared> m_referenced;
    // The names of the classes written below Data, for the document's Names, and whether that list has
    // been written. Sorted, so that one tree always gives one text.
    std::unordered_set<const MType*> m_named;
    std::set<std::string> m_names;
    bool m_namesWritten = false;
};

} // namespace NReflection
