#pragma once

#include "Core/MessageLog.h"
#include "Core/ProgressSink.h"
#include "Reflection/MObject.h"

#include <iosfwd>
#include <streambuf>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace NReflection {

class ISerializer;
class MSerializer;
class MSerializerDocument;

// Base of the readers that turn text back into an object tree. Not a registered type.
class MTextReader : public MObject
{
    ZAVREK_UNREGISTERED_CLASS(MTextReader, MObject, MObject::Shared root;
                              std::shared_ptr<NCore::IProgressSink> progress;
                              // The serializer that made the reader; it outlives the reader.
                              MSerializer* serializer = nullptr;)

public:
    virtual bool read(std::istream& in, MObject::Shared& out);

    MObject::Shared getRoot() const { return record()->root; }
    void setRoot(const MObject::Shared& root) { record()->root = root; }
    std::shared_ptr<NCore::IProgressSink> getProgressIndicator() const { return record()->progress; }
    void setProgressIndicator(const std::shared_ptr<NCore::IProgressSink>& indicator)
    {
        record()->progress = indicator;
    }
    MSerializer* getSerializer() const { return record()->serializer; }
    void setSerializer(MSerializer* serializer) { record()->serializer = serializer; }

private:
    Private* record() const { return getPrivateMTextReader(); }
};

// Reads the object lines of the native text format. Every object is made through the type registry
// and checked against the class that its field or container declares before it is stored; a line that
// cannot be taken is refused with its number, its sub-lines are dropped and the read answers false at
// the end, handing back nothing (the tree it built stays the reader's root, for a look at what the other
// lines gave).
class QobReader : public MTextReader
{
    // The input and the state of a read are the reader's own: a copy starts with nothing attached.
    ZAVREK_UNREGISTERED_CLASS(QobReader, MTextReader)

public:
    // Deepest nesting below the root that a file holds, in either form; the writer walks object trees
    // recursively. The document of the compact form adds a level of its own, which does not count, so
    // that a tree read from a file of one form can be written in the other.
    static constexpr int MaxDepth = 4096;
    static bool isTooDeep(int lineDepth, bool compact) { return lineDepth - (compact ? 1 : 0) > MaxDepth; }
    // Key, class and identifier.
    static constexpr std::size_t MaxLineParts = 3;
    // Warnings told one by one; the others are counted.
    static constexpr std::size_t MaxWarnings = 20;
    // The words of every warning that tells of objects left out for a class no loaded package defines.
    static constexpr const char* LeftOutMark = "no loaded package defines the class";

    void attach(std::istream& in);
    void attach(const char* data, std::size_t size);
    // The length of the input in bytes when known, 0 otherwise; it bounds how far vectors may grow.
    void setInputSize(uint64_t size);

    bool read(std::istream& in, MObject::Shared& out) override;
    // Reads the object lines after the header; out is the root line's object.
    bool readObjects(MObject::Shared& out);
    // The next physical line without its line end (LF, CR LF or CR); false at the end of the input.
    bool readLine(std::string& line);

    // Why the read failed: the first refused line, a view on the reader's log.
    std::string getErrorText() const { return m_log.firstError(); }
    const NCore::MessageLog& messages() const { return m_log; }

private:
    bool fill();
    bool nextObjectLine(int& depth);
    void parseDepth(const std::string& line, int& depth, std::size_t& start) const;
    bool tokenize(const char* begin, const char* end);
    void unescapeValue();
    const std::string& token(std::size_t i) const { return m_tokens[i]; }

    bool readRoot(int depth, MObject::Shared& out);
    bool readItem(int depth);
    bool assignItem(const MObject::Shared& parent, MObject::Shared& out);
    bool assignToCompound(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                          MObject::Shared& out);
    bool assignToKeyed(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                       MObject::Shared& out);
    bool assignToVector(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                        MObject::Shared& out);
    bool assignToSet(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                     MObject::Shared& out);
    // The object of a line: the one met before under its identifier, else a new one (or the parent's
    // current one when it is exactly of the type). fromMap tells which.
    // A scalar's text that does not convert leaves the value the object had (the place's default) and is
    // told as a warning naming the place.
    bool createOrResolve(const std::shared_ptr<MType>& type, const MObject::Shared& current,
                         const std::string& where, MObject::Shared& out, bool& fromMap);
    // Links an object this line made to the parent that is about to hold it, so that storing it walks
    // no owner chain: reading stays linear in the file's size at any depth. Undone when the store fails.
    void linkNewObject(const MObject::Shared& parent, const MObject::Shared& out, bool weak);
    void unlinkNewObject(const MObject::Shared& parent, const MObject::Shared& out);
    bool fits(const MObject::Shared& object, const std::shared_ptr<MType>& declared,
              const std::string& where);
    bool makesCycle(const MObject::Shared& parent, const MObject::Shared& item);
    // The class to make for an item line, from the line's class and the one its place declares; one rule
    // for every kind of parent, the one the writer follows.
    bool lineClass(const std::shared_ptr<MType>& lineType, const std::shared_ptr<MType>& declared,
                   const std::string& where, std::shared_ptr<MType>& type);

    std::shared_ptr<MType> resolveType(const std::string& text);
    std::shared_ptr<MType> lookUpType(const std::string& text);
    std::shared_ptr<MField> resolveField(const std::shared_ptr<MType>& type, const std::string& key);

    bool refuse(const std::string& why);
    void stop(const std::string& why);
    // An item line whose class no loaded package defines: the object and its lines are left out, the read
    // goes on and still succeeds. What was left out is told at the end (finishLeftOut).
    bool leaveOut(const MObject::Shared& parent, const std::string& classText);
    void finishLeftOut();
    // The names of the classes the file lists, by their ids.
    std::unordered_map<std::string, std::string> namesById() const;
    void warn(const std::string& why);

    // Input.
    std::streambuf* m_buffer = nullptr;
    std::vector<char> m_chunk;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    bool m_inMemory = false;
    bool m_exhausted = false;
    uint64_t m_gapBudget = 0;

    // Line state.
    int m_lineNumber = 0;
    int m_objectLine = 0;
    std::string m_line;
    std::string m_next;
    std::string m_rawValue;
    std::string m_value;
    bool m_hasValue = false;
    std::vector<std::string> m_tokens;
    bool m_keyQuoted = false;

    // Tree state: the object open at each depth (empty entries included) and the objects by identifier.
    std::vector<MObject::Shared> m_stack;
    std::unordered_map<std::string, MObject::Shared> m_objects;
    // The object the current line made with its class's creator, if any.
    MObject* m_made = nullptr;
    int m_depth = 0;
    bool m_compact = false;
    bool m_pastDataRead = false;
    MSerializerDocument* m_document = nullptr;
    bool m_stopped = false;
    int m_refused = 0;
    struct LeftOut
    {
        int line = 0;
        std::string classText;
        // The vector and the position the object had; the gap closes at the end.
        MObject::Shared vector;
        uint64_t position = 0;
        // The objects open above it, for a listener.
        std::vector<MObject::Shared> holders;
    };
    std::vector<LeftOut> m_leftOut;
    // Classes whose new objects are not serializable: no second object of them is made.
    std::unordered_set<const MType*> m_unwritable;
    uint64_t m_unheardWarnings = 0;
    NCore::MessageLog m_log;
};

} // namespace NReflection
