/*
 * Rebuilds an object tree from line-based text that one of the attach functions supplies from a
 * stream or from memory. The first object line gives the root; each later line goes into the
 * parent that its depth selects on m_stack, and m_objects resolves identifiers met before.
 * nextObjectLine leaves a line's parts in m_tokens and its value in m_value, where the later steps
 * pick them up. A refused line does not end the reading, but the tree is then withheld. A line
 * whose class is unknown is merely left out, and finishLeftOut closes the gaps and reports once
 * the last line is read.
 */
#include "Serialization/QobReader.h"

#include "Core/Algorithms.h"
#include "Core/ProgressSink.h"
#include "Reflection/MCompound.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Serialization/MReadDropListener.h"
#include "Serialization/MReadTypeFilter.h"
#include "Serialization/MSerializer.h"
#include "Serialization/MSerializerDocument.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>
#include <map>
#include <unordered_set>

namespace NReflection {

namespace {

// Vectors may grow past their count by this many empty positions beyond what the input's size allows.
constexpr uint64_t GapAllowance = 65536;

// Accepts digits only, so a sign, a space or an empty text fails. The largest 64-bit number,
// 18446744073709551615, has 20 digits; a 20-digit text above it passes the length test and is then
// turned down by from_chars.
bool parseDecimal(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string decimal(uint64_t value)
{
    // A 64-bit number has at most 20 digits, so the conversion always has room and its error code
    // needs no check.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string typeName(const std::shared_ptr<MType>& type)
{
    return type ? type->getNameValue() : std::string("(none)");
}

std::string className(const MObject::Shared& object)
{
    auto type = object ? object->getType() : nullptr;
    return type ? type->getNameValue() : std::string("(no class)");
}

std::string notKeptInFiles(const MType& type)
{
    return "objects of the class " + type.getNameValue() + " are not kept in files";
}

// A printable form of a text from the file for messages.
std::string quoted(const std::string& text)
{
    std::string out("\"");
    // The bytes are taken as unsigned: as signed values, those from 0x80 up would be negative,
    // count as below 0x20 and index digits out of range. Byte 0x1b comes out as \x1b. The cut at
    // 64 bytes keeps a huge value from filling the message.
    for (unsigned char c : text.substr(0, 64)) {
        if (c < 0x20 || c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (text.size() > 64)
        out += "...";
    out.push_back('"');
    return out;
}

// Backslashes pair up from the left of the trailing run, so only an odd run leaves one that
// escapes the line end: two at the end are one escaped backslash, three are that and an open
// escape.
bool endsWithOddBackslashes(const std::string& text)
{
    std::size_t count = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '\\'; ++it)
        ++count;
    return count % 2 == 1;
}

// Keeps a parent from recording undo steps and sending notifications while the reader stores an item in
// it, and gives it its bits back afterwards, also when storing throws.
class BitsGuard
{
public:
    explicit BitsGuard(MObject& object) : m_object(object), m_bits(object.getBitField())
    {
        object.setNotifyAll(false);
        object.setIsTransactionable(false);
        object.setHasTransactions(false);
    }
    // Puts back the whole bit field as it was at construction, so a change made to any other bit
    // of the object while the guard lives is undone too. The guard keeps only a reference, so the
    // object must outlive it.
    ~BitsGuard() { m_object.setBitField(m_bits); }
    BitsGuard(const BitsGuard&) = delete;
    BitsGuard& operator=(const BitsGuard&) = delete;

private:
    MObject& m_object;
    NCore::BitField<ObjectBitFieldEnum> m_bits;
};

} // namespace

// The base version reads nothing: it reports failure and leaves both the stream and the object as
// they are.
bool MTextReader::read(std::istream&, MObject::Shared&)
{
    return false;
}

// Equal m_pos and m_end make the first readLine call fill. A stream without a buffer counts as
// exhausted from the start, which keeps fill from using the null pointer.
void QobReader::attach(std::istream& in)
{
    m_buffer = in.rdbuf();
    m_inMemory = false;
    m_exhausted = m_buffer == nullptr;
    m_chunk.resize(64 * 1024);
    m_pos = m_end = m_chunk.data();
}

// The bytes are not copied, so the caller must keep them alive and unchanged until reading ends.
// With m_exhausted set, fill returns before it reaches the null m_buffer.
void QobReader::attach(const char* data, std::size_t size)
{
    m_buffer = nullptr;
    m_inMemory = true;
    m_exhausted = true;
    m_pos = data;
    m_end = data + size;
}

void QobReader::setInputSize(uint64_t size)
{
    // The budget grows with the input: 1000000 bytes allow 250000 + 65536 = 315536 empty
    // positions, which assignToVector uses up across all vectors together.
    m_gapBudget = size / 4 + GapAllowance;
}

// Overwrites the chunk, so a caller must have copied what it still needs from the old one. On
// failure m_pos and m_end stay where they were, and m_exhausted stops further calls to the stream
// buffer.
bool QobReader::fill()
{
    if (m_exhausted)
        return false;
    const std::streamsize n = m_buffer->sgetn(m_chunk.data(), static_cast<std::streamsize>(m_chunk.size()));
    if (n <= 0) {
        m_exhausted = true;
        return false;
    }
    m_pos = m_chunk.data();
    m_end = m_pos + n;
    return true;
}

// Ends a line at "\n", "\r" or "\r\n" and drops the ending. A last line without an ending still
// counts, while "a\n" gives one line and no empty one after it. False means that no input was
// left, so an empty line is told apart from the end.
bool QobReader::readLine(std::string& line)
{
    line.clear();
    if (m_pos == m_end && !fill())
        return false;
    for (;;) {
        const char* p = m_pos;
        while (p < m_end && *p != '\n' && *p != '\r')
            ++p;
        line.append(m_pos, p);
        if (p == m_end) {
            m_pos = p;
            if (!fill())
                break;
            continue;
        }
        const char end = *p;
        m_pos = p + 1;
        if (end == '\r') {
            // A "\r\n" may be split between two chunks. Without this refill the "\n" would start
            // the next chunk and be counted as an empty line, which would shift all later line
            // numbers and could end a continued value early.
            if (m_pos == m_end)
                fill();
            if (m_pos < m_end && *m_pos == '\n')
                ++m_pos;
        }
        break;
    }
    ++m_lineNumber;
    if (!line.empty())
        if (auto progress = getProgressIndicator())
            progress->incrementValue(NCore::IProgressSink::clampToRange(line.size()));
    return true;
}

bool QobReader::read(std::istream& in, MObject::Shared& out)
{
    attach(in);
    return readObjects(out);
}

// Always returns false, so a caller can refuse and return in one statement. Only the first error
// reaches the log; the others are counted in m_refused, which readObjects adds to the final
// message.
bool QobReader::refuse(const std::string& why)
{
    ++m_refused;
    if (!m_log.hasErrors())
        m_log.addError("line " + decimal(static_cast<uint64_t>(m_objectLine)) + ": " + why);
    return false;
}

// For errors after which no further line is to be read: m_stopped makes nextObjectLine return
// false, and readObjects checks the flag to tell this from the normal end of input.
void QobReader::stop(const std::string& why)
{
    refuse(why);
    m_stopped = true;
}

// Gives the depth of a line and the offset where its key part starts. In the compact form the
// depth is the number before the first colon, so "2:key" gives depth 2 and start 2; otherwise it
// is the number of leading tabs. A compact prefix that is no whole number leaves depth 0, which
// readItem refuses for any line after the root.
void QobReader::parseDepth(const std::string& line, int& depth, std::size_t& start) const
{
    depth = 0;
    start = 0;
    if (m_compact) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return;
        start = colon + 1;
        const char* first = line.data();
        const char* last = line.data() + colon;
        // from_chars accepts a minus but no plus sign, so a plus is skipped by hand. It does not
        // make the depth relative: "+2" and "2" mean the same.
        if (first < last && *first == '+')
            ++first;
        int value = 0;
        auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc() && result.ptr == last && first < last)
            depth = value;
        return;
    }
    std::size_t tabs = 0;
    while (tabs < line.size() && line[tabs] == '\t')
        ++tabs;
    if (tabs == line.size())
        return;
    depth = tabs > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(tabs);
    start = tabs;
}

// Splits the key part at colons outside quotes, drops the quotes and resolves escapes, inside
// quotes as well: "a:b":C:7 with the first part quoted gives a:b, C and 7. There is always at
// least one part, if only an empty one, so token(0) can be read after any success.
bool QobReader::tokenize(const char* begin, const char* end)
{
    m_tokens.clear();
    m_tokens.emplace_back();
    m_keyQuoted = false;
    bool inQuotes = false;
    // A line has at most three parts: past a fourth one nothing more is kept, so that a line of
    // separators costs no more than its own length, while the escapes are still checked to its end.
    std::string spill;
    for (const char* p = begin; p < end; ++p) {
        // The target is looked up anew for every character, because emplace_back may move the
        // parts to other memory and would leave a reference kept across rounds dangling.
        std::string& part = m_tokens.size() > MaxLineParts ? spill : m_tokens.back();
        spill.clear();
        const char c = *p;
        if (c == '\\') {
            if (p + 1 == end) {
                stop("a key or type name cannot end with an escape");
                return false;
            }
            const char next = *++p;
            switch (next) {
            case ':':
            case '"':
            case '\\':
            case '=':
            case '#':
                part.push_back(next);
                break;
            case 'n':
                part.push_back('\n');
                break;
            case 'r':
                part.push_back('\r');
                break;
            case 't':
                part.push_back('\t');
                break;
            default:
                stop("unknown escape sequence \"\\" + std::string(1, next) + "\" in a key or type name");
                return false;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
            // Remembers that the key had quotes, which are gone from the text afterwards.
            // assignToKeyed needs this to tell a key written as "" from a missing one.
            if (m_tokens.size() == 1)
                m_keyQuoted = true;
        } else if (c == ':' && !inQuotes) {
            if (m_tokens.size() <= MaxLineParts)
                m_tokens.emplace_back();
        } else {
            part.push_back(c);
        }
    }
    return true;
}

// More lenient than tokenize: after a backslash, a character without a meaning of its own is kept
// as it is, so "\q" gives "q" and a doubled backslash gives one. The size test keeps the look at
// the next character inside the text.
void QobReader::unescapeValue()
{
    m_value.clear();
    m_value.reserve(m_rawValue.size());
    for (std::size_t i = 0; i < m_rawValue.size(); ++i) {
        const char c = m_rawValue[i];
        if (c != '\\' || i + 1 == m_rawValue.size()) {
            m_value.push_back(c);
            continue;
        }
        const char next = m_rawValue[++i];
        switch (next) {
        case 'r':
            m_value.push_back('\r');
            break;
        case 'n':
            m_value.push_back('\n');
            break;
        case 't':
            m_value.push_back('\t');
            break;
        default:
            m_value.push_back(next);
        }
    }
}

bool QobReader::nextObjectLine(int& depth)
{
    for (;;) {
        if (m_stopped || !readLine(m_line))
            return false;
        if (m_line.empty())
            continue;
        // Continuation lines move m_lineNumber on, so the line where the object starts is kept
        // apart for the messages.
        m_objectLine = m_lineNumber;
        std::size_t start = 0;
        parseDepth(m_line, depth, start);
        // Tested behind the depth prefix, so an indented "#" starts a comment too. Such a line is
        // dropped before the value is looked at, and a backslash at its end therefore does not
        // draw in the next line.
        if (start < m_line.size() && m_line[start] == '#')
            continue;

        // The key part ends at the first "=" that no "\" escapes.
        std::size_t equals = std::string::npos;
        // Skips the character after each backslash, so a\=b=c has the key part a\=b and the value
        // c. Quotes give no such cover here: an "=" inside them still ends the key part unless it
        // is escaped.
        for (std::size_t i = start; i < m_line.size(); ++i) {
            if (m_line[i] == '\\') {
                ++i;
                continue;
            }
            if (m_line[i] == '=') {
                equals = i;
                break;
            }
        }
        m_hasValue = equals != std::string::npos;
        m_rawValue.clear();
        if (m_hasValue) {
            m_rawValue.assign(m_line, equals + 1, std::string::npos);
            // A value whose line ends in an unescaped "\" goes on in the next line.
            while (endsWithOddBackslashes(m_rawValue)) {
                // The open backslash becomes the line break it stands for: "one\" followed by
                // "two" gives "one", a newline and "two". A following line that holds just a
                // backslash adds an empty line and keeps the value going. If the input ends here,
                // the newline stays as the last character.
                m_rawValue.back() = '\n';
                if (!readLine(m_next))
                    break;
                m_rawValue += m_next;
                if (m_next.empty())
                    break;
            }
        }
        const std::size_t keyEnd = m_hasValue ? equals : m_line.size();
        if (!tokenize(m_line.data() + start, m_line.data() + keyEnd))
            return false;
        unescapeValue();
        return true;
    }
}

// Returns true with a null object for an input without object lines and for one with an empty
// root, so a caller must test the object as well as the result.
bool QobReader::readObjects(MObject::Shared& out)
{
    auto* serializer = getSerializer();
    m_compact = serializer && serializer->isCompact();
    m_depth = 0;
    m_stack.clear();
    m_objects.clear();
    int depth = 0;
    if (!nextObjectLine(depth)) {
        out.reset();
        return !m_stopped;
    }
    if (!readRoot(depth, out)) {
        out.reset();
        return false;
    }
    bool result = true;
    // Reading goes on after a refused line, so that the number of refusals is known at the end and
    // later warnings are still collected.
    while (nextObjectLine(depth))
        if (!readItem(depth))
            result = false;
    if (m_stopped)
        result = false;
    // The log is rebuilt because the counts are known only now. With five refusals the one error
    // kept is the first, followed by "(4 more lines refused)"; the warnings already in the log are
    // carried over.
    if (m_refused > 1 || m_unheardWarnings > 0) {
        // The first refusal stands for the others, which are mostly its consequences.
        NCore::MessageLog summary;
        if (m_log.hasErrors())
            summary.addError(
                m_log.firstError() +
                (m_refused > 1 ? " (" + decimal(static_cast<uint64_t>(m_refused - 1)) + " more lines refused)"
                               : std::string()));
        for (const auto& warning : m_log.texts(NCore::MessageLog::Severity::Warning))
            summary.addWarning(warning);
        if (m_unheardWarnings > 0)
            summary.addWarning(decimal(m_unheardWarnings) +
                               " more values that do not convert keep their defaults");
        m_log = summary;
    }
    // Runs after the log is rebuilt and adds its warnings directly, so the MaxWarnings limit in
    // warn cannot swallow them. It also runs for a tree that is about to be withheld, so the
    // report of absent classes is not lost.
    finishLeftOut();
    // A tree read in part is no tree the caller may use: saved again, it would replace the whole file.
    if (!result)
        out.reset();
    return result;
}

std::shared_ptr<MType> QobReader::resolveType(const std::string& text)
{
    return MReadTypeFilter::filter(lookUpType(text));
}

// Before the Data field is stored, compact lines give class names like the plain form. After it, a
// text such as "12" is first tried as position 12 of the Index and, if that leads to no known
// class, as a class id. The result is unfiltered, which lets assignItem tell an unknown class from
// a filtered one.
std::shared_ptr<MType> QobReader::lookUpType(const std::string& text)
{
    if (text.empty())
        return nullptr;
    if (m_compact && m_pastDataRead) {
        uint64_t position = 0;
        if (m_document && m_document->getIndex() && parseDecimal(text, position)) {
            const std::string name = m_document->getIndexName(position);
            if (auto type = MObjectFactory::findClass(name))
                return type;
        }
        // The writer names a type that its Index lacks by the type's id.
        return MObjectFactory::findClassById(text);
    }
    return MObjectFactory::findClass(text);
}

// Follows the same order as lookUpType: a name through the Index position first, then the field
// id. A position without a name must not end the search, since the same text may still be an id.
std::shared_ptr<MField> QobReader::resolveField(const std::shared_ptr<MType>& type, const std::string& key)
{
    if (!type || key.empty())
        return nullptr;
    if (m_compact && m_pastDataRead) {
        uint64_t position = 0;
        if (m_document && m_document->getIndex() && parseDecimal(key, position)) {
            const std::string name = m_document->getIndexName(position);
            if (auto field = name.empty() ? nullptr : type->getFieldDef(name))
                return field;
        }
        return type->getFieldDefById(key);
    }
    return type->getFieldDef(key);
}

void QobReader::warn(const std::string& why)
{
    if (m_log.count(NCore::MessageLog::Severity::Warning) < MaxWarnings)
        m_log.addWarning("line " + decimal(static_cast<uint64_t>(m_objectLine)) + ": " + why);
    else
        ++m_unheardWarnings;
}

// Finds the object for a line in this order: one already read under the same identifier, the one
// the field holds now, or a new one. An identifier together with the value "NULL" stands for no
// object, so out stays null and the call still succeeds; without an identifier "NULL" is ordinary
// value text.
bool QobReader::createOrResolve(const std::shared_ptr<MType>& type, const MObject::Shared& current,
                                const std::string& where, MObject::Shared& out, bool& fromMap)
{
    static const std::string none;
    const std::string& id = m_tokens.size() >= 3 ? token(2) : none;
    const bool hasId = !id.empty();
    const bool isNull = m_value == "NULL";
    fromMap = false;
    out.reset();
    m_made = nullptr;
    if (hasId) {
        auto found = m_objects.find(id);
        // An object met again is returned as it is: the class and value on this line are not
        // applied to it. fromMap tells the caller to check for a cycle, which a newly made object
        // cannot close.
        if (found != m_objects.end()) {
            fromMap = true;
            out = found->second;
            return true;
        }
    }
    if (type && !(hasId && isNull)) {
        if (m_unwritable.count(type.get()) != 0)
            return refuse(notKeptInFiles(*type));
        // An object that the parent already holds is filled in place when its class matches
        // exactly. m_made stays null then, so linkNewObject and unlinkNewObject leave its owner
        // alone.
        if (current && current->getType() == type) {
            out = current;
        } else {
            out = type->createObject();
            m_made = out.get();
        }
        if (!out)
            return refuse("objects of the class " + type->getNameValue() + " cannot be made");
        // The writer leaves out what is not serializable, so a tree holding it could not be saved as read.
        if (!out->isSerializable()) {
            // Only a newly made object speaks for its whole class; an object found in a field may
            // have been marked by itself. Once noted, later lines of the class are refused without
            // making another object.
            if (out.get() == m_made)
                m_unwritable.insert(type.get());
            out.reset();
            m_made = nullptr;
            return refuse(notKeptInFiles(*type));
        }
    }
    // Recorded before the lines below are read, so that an item deeper down can refer back to this
    // object. A null is recorded too, and a later line with the identifier then gets null again.
    if (hasId)
        m_objects.emplace(id, out);
    if (out && out->isScalar())
        if (auto* scalar = dynamic_cast<IScalar*>(out.get()))
            if (!scalar->setStringIfValid(m_value)) {
                const std::string& text = m_value;
                warn(quoted(text) + " is no value of the class " + className(out) + "; " + where +
                     " keeps its default");
            }
    return true;
}

// Only an object made for this very line gets an owner here, and this happens before it is stored.
// A weak place owns nothing, and an object from m_objects or from the field is left as it is.
void QobReader::linkNewObject(const MObject::Shared& parent, const MObject::Shared& out, bool weak)
{
    if (out && !weak && out.get() == m_made)
        out->setOwnerOfNewObject(parent);
}

void QobReader::unlinkNewObject(const MObject::Shared& parent, const MObject::Shared& out)
{
    if (out && out.get() == m_made)
        out->unsetOwner(parent);
}

// lineClass has checked only the class written on the line. An object found by its identifier may
// be of another class, so the object itself is checked here before it is stored; null fits
// everywhere.
bool QobReader::fits(const MObject::Shared& object, const std::shared_ptr<MType>& declared,
                     const std::string& where)
{
    if (!object || !declared)
        return true;
    auto type = object->getType();
    if (type && type->is(declared))
        return true;
    return refuse("an object of the class " + className(object) + " cannot stand in " + where +
                  ", which holds " + declared->getNameValue());
}

// The parent may be held in several places (an object met again under its identifier is held where it
// was met first and everywhere after): every container above it counts, through owners and holders.
bool QobReader::makesCycle(const MObject::Shared& parent, const MObject::Shared& item)
{
    // A scalar holds nothing, so it lies above nothing.
    return !item->isScalar() && parent->isWithin(item.get());
}

bool QobReader::lineClass(const std::shared_ptr<MType>& lineType, const std::shared_ptr<MType>& declared,
                          const std::string& where, std::shared_ptr<MType>& type)
{
    type = lineType;
    if (lineType) {
        if (declared && !lineType->is(declared))
            return refuse("the class " + lineType->getNameValue() + " cannot stand in " + where +
                          ", which holds " + declared->getNameValue());
        return true;
    }
    // A line without a class holds the declared class. The writer leaves the class out only then, and
    // names it always where any object may stand, so that such a line never has to be guessed.
    type = declared;
    // Tested before the refusals below, since a line for no object needs no class, even where none
    // is declared.
    if (m_value == "NULL")
        return true;
    if (!declared)
        return refuse(where + " has no known class");
    if (declared == MObject::Class())
        return refuse("the line does not say which class to make for " + where);
    return true;
}

// Returns true, so the rest of the tree stays usable. The caller's object remains null and goes
// onto the stack as null, which makes readItem pass over all lines below the left-out object.
bool QobReader::leaveOut(const MObject::Shared& parent, const std::string& classText)
{
    LeftOut entry;
    entry.line = m_objectLine;
    entry.classText = classText;
    uint64_t position = 0;
    if (m_compact && m_pastDataRead && m_document && m_document->getIndex() &&
        parseDecimal(classText, position)) {
        // The Index keeps the id of a class it cannot name.
        const std::string indexText = m_document->getIndexName(position);
        if (!indexText.empty())
            entry.classText = indexText;
    }
    // Only an item with a numbered position can leave a gap when later items are stored behind it;
    // an appended item takes no position.
    if (parent->isVector() && parseDecimal(token(0), position)) {
        entry.vector = parent;
        entry.position = position;
    }
    // The holders, from the root down to the parent, are gathered only when a listener is there to
    // be told. The shared pointers keep them alive until finishLeftOut clears the list.
    if (MReadDropListener::current())
        for (const auto& holder : m_stack)
            if (holder)
                entry.holders.push_back(holder);
    m_leftOut.push_back(std::move(entry));
    return true;
}

std::unordered_map<std::string, std::string> QobReader::namesById() const
{
    // The compact form names classes by id; the writer lists the names of the classes it wrote after
    // Data, so that what a missing package left behind can still be named.
    std::unordered_map<std::string, std::string> names;
    // Without a document or its list the result is empty, and finishLeftOut then reports the text
    // as the line gave it. The keys are MD5 digests of the names, to be matched with the class ids
    // in the left-out entries.
    auto list = m_document ? m_document->getNames() : nullptr;
    for (uint64_t i = 0; list && i < list->getItemCount(); ++i)
        if (auto name = list->getItem(i))
            names.emplace(Cryptography::Algorithms::md5(name->getValue()), name->getValue());
    return names;
}

void QobReader::finishLeftOut()
{
    if (m_leftOut.empty())
        return;
    // Closes the gaps from the last position of each vector to the first, so that no position moves
    // before it is closed. A position that holds an object by now is no gap.
    std::vector<const LeftOut*> gaps;
    for (const auto& entry : m_leftOut)
        if (entry.vector)
            gaps.push_back(&entry);
    // Groups the entries by vector and puts higher positions first. With gaps at 2 and 5, removing
    // 2 first would move the other gap to 4, and position 5 would then be the wrong one.
    std::sort(gaps.begin(), gaps.end(), [](const LeftOut* a, const LeftOut* b) {
        return a->vector != b->vector ? a->vector.get() < b->vector.get() : a->position > b->position;
    });
    for (const LeftOut* gap : gaps) {
        auto* vector = dynamic_cast<IVector*>(gap->vector.get());
        // A position at or past the count means that nothing was stored behind the left-out item,
        // so there is nothing to close.
        if (!vector || gap->position >= vector->count() || vector->get(gap->position))
            continue;
        BitsGuard guard(*gap->vector);
        (void)vector->remove(gap->position);
    }
    struct Count
    {
        int firstLine = 0;
        uint64_t objects = 0;
    };
    std::map<std::string, Count> byClass;
    std::vector<std::string> order;
    const auto names = namesById();
    // Ids become names before the counting, so that a class met under both its id and its name is
    // counted once. The entries themselves are changed because the listener gets the same texts
    // below.
    for (auto& entry : m_leftOut) {
        if (auto found = names.find(entry.classText); found != names.end())
            entry.classText = found->second;
        auto& count = byClass[entry.classText];
        // The map sorts by name, so order keeps the classes as they were first met, along with the
        // line of the first object.
        if (count.objects++ == 0) {
            count.firstLine = entry.line;
            order.push_back(entry.classText);
        }
    }
    // A damaged file may name a class on every line: the warnings stay few.
    constexpr std::size_t MaxNamed = 16;
    // With 20 classes, 4 are unnamed: the first 16 get a warning each and the last 4 share one.
    const std::size_t unnamed = order.size() > MaxNamed ? order.size() - MaxNamed : 0;
    order.resize(order.size() - unnamed);
    for (const auto& name : order) {
        const Count& count = byClass[name];
        m_log.addWarning(
            "line " + decimal(static_cast<uint64_t>(count.firstLine)) + ": " + std::string(LeftOutMark) +
            " " + quoted(name) + "; " +
            (count.objects == 1 ? std::string("an object") : decimal(count.objects) + " objects") +
            " of it " + (count.objects == 1 ? "was" : "were") + " left out");
    }
    if (unnamed != 0)
        m_log.addWarning("objects of " + decimal(unnamed) +
                         " more classes that no loaded package defines were left out");
    if (const MReadDropListener* listener = MReadDropListener::current())
        for (const auto& entry : m_leftOut)
            listener->tell(entry.classText, entry.holders);
    m_leftOut.clear();
}

bool QobReader::readRoot(int depth, MObject::Shared& out)
{
    if (depth != 0 || m_tokens.size() < 2 || m_tokens.size() > 3 || token(0) != "Object")
        return refuse("the first object line is not a root line (\"Object:\" and a class)");
    // The writer's line for an empty root.
    if (m_tokens.size() == 3 && token(2) == "NULL") {
        out.reset();
        // The null entry stands for the empty root, so that lines below it find a null parent and
        // are passed over without an error.
        m_stack.push_back(nullptr);
        return true;
    }
    auto type = resolveType(token(1));
    if (!type)
        return refuse("no class is named " + quoted(token(1)));
    bool fromMap = false;
    if (!createOrResolve(type, nullptr, "the root", out, fromMap))
        return false;
    if (!out)
        return refuse("the root object could not be made");
    if (m_compact) {
        // A plain pointer beside the owning ones: the root in out and on m_stack keeps the
        // document alive during the reading. Without a document, Index positions could not be
        // turned into names.
        m_document = dynamic_cast<MSerializerDocument*>(out.get());
        if (!m_document)
            return refuse("the file is in the compact form, but its root is of the class " + className(out) +
                          " instead of a serializer document");
    }
    setRoot(out);
    m_stack.push_back(out);
    m_depth = 0;
    return true;
}

// Keeps m_stack so that entry d is the object last read at depth d and the size is m_depth + 1.
// The depth checks come before any change, so a line they refuse leaves the stack as it was for
// the next line.
bool QobReader::readItem(int depth)
{
    if (depth <= 0)
        return refuse("a second root line, or a line without indentation below the root");
    // A line may go one level down at most: after depth 2, depths 1 to 3 are valid. The resize
    // below therefore only ever shortens the stack or leaves it, and never adds empty entries.
    if (depth > m_depth + 1)
        return refuse("the line is indented deeper than the line before allows");
    if (isTooDeep(depth, m_compact))
        return refuse("objects are nested deeper than " + decimal(MaxDepth) + " levels");
    // For depth 3 the entries 0, 1 and 2 remain, and the last of them is the parent.
    m_stack.resize(static_cast<std::size_t>(depth));
    m_depth = depth;
    MObject::Shared parent = m_stack.back();
    MObject::Shared out;
    bool result = true;
    // A null parent stands for an empty, refused or left-out object. Its items are skipped and
    // count as success, since whatever was wrong has been recorded at the parent's own line.
    if (parent) {
        BitsGuard guard(*parent);
        if (m_tokens.size() != 3)
            result =
                refuse("an object line has three parts (key, class and identifier), this one has " +
                       (m_tokens.size() > MaxLineParts ? std::string("more") : decimal(m_tokens.size())));
        else
            result = assignItem(parent, out);
    }
    if (!result)
        out.reset();
    // Pushed even when null, because the next line counts on one entry for each depth up to this
    // one.
    m_stack.push_back(out);
    return result;
}

// Asks lookUpType instead of resolveType, because a null from the latter could also come from the
// filter, and only a class that is truly unknown may be left out.
bool QobReader::assignItem(const MObject::Shared& parent, MObject::Shared& out)
{
    const std::string& classText = token(1);
    auto known = lookUpType(classText);
    // A class that no loaded package defines is what a missing plug-in leaves behind: that object alone
    // is left out, so that everything else the file holds still reads.
    if (!known && !classText.empty())
        return leaveOut(parent, classText);
    auto lineType = MReadTypeFilter::filter(known);
    if (parent->isCompound())
        return assignToCompound(parent, lineType, out);
    if (parent->isCollection() || parent->isMap())
        return assignToKeyed(parent, lineType, out);
    if (parent->isVector())
        return assignToVector(parent, lineType, out);
    if (parent->isSet())
        return assignToSet(parent, lineType, out);
    return refuse("an object of the class " + className(parent) + " holds no items");
}

bool QobReader::assignToCompound(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                                 MObject::Shared& out)
{
    auto* compound = dynamic_cast<ICompound*>(parent.get());
    const std::string& key = token(0);
    if (!compound || key.empty())
        return refuse("a field line names no field");
    auto parentType = parent->getType();
    auto field = resolveField(parentType, key);
    if (!field)
        return refuse("the class " + typeName(parentType) + " has no field " + quoted(key));
    // In the compact form the key may be an Index position or an id, so from here on the field's
    // own name is used.
    const std::string name = field->getNameValue();
    if (field->isInternal() || !field->isSerializable())
        return refuse("the field " + name + " of " + typeName(parentType) + " is not kept in files");
    auto declared = compound->getFieldType(name);
    const std::string where = "the field " + name + " of " + typeName(parentType);
    std::shared_ptr<MType> type;
    if (!lineClass(lineType, declared, where, type))
        return false;
    bool fromMap = false;
    // Passes the object the field holds now, so that one made along with its parent is filled
    // instead of replaced. The other containers pass null here.
    if (!createOrResolve(type, compound->getField(name), where, out, fromMap))
        return false;
    if (!fits(out, declared, where))
        return false;
    const bool weak = compound->isWeakItem(name);
    // Weak places may point upwards, as they do not hold the object. For strong ones the check
    // must come before storing, or the tree would hold itself.
    if (out && fromMap && !weak && makesCycle(parent, out))
        return refuse("an object cannot hold itself or an object that holds it");
    linkNewObject(parent, out, weak);
    if (!compound->setField(name, out)) {
        unlinkNewObject(parent, out);
        return refuse(where + " did not take the object");
    }
    // Switches when the Data line itself is stored, so the lines below it are already read by
    // position or id. The comparison with m_document keeps a field of the same name deeper in the
    // tree from switching too early.
    if (m_compact && !m_pastDataRead && parent.get() == m_document && name == "Data")
        m_pastDataRead = true;
    return true;
}

bool QobReader::assignToKeyed(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                              MObject::Shared& out)
{
    auto* container = dynamic_cast<IContainer*>(parent.get());
    const std::string& key = token(0);
    if (!container || (key.empty() && !m_keyQuoted))
        return refuse("an item line of a keyed container has no key");
    auto valueType = container->getValueType();
    const std::string where = "an item of the " + className(parent);
    std::shared_ptr<MType> type;
    if (!lineClass(lineType, valueType, where, type))
        return false;
    auto keyType = container->getKeyType();
    // Keys come as plain text, so a container that allows any class of key gives no way to read
    // them.
    if (!keyType || keyType == MObject::Class())
        return refuse("the keys of the " + className(parent) + " have no class to read them as");
    auto keyObject = keyType->createObject();
    if (!keyObject)
        return refuse("keys of the class " + keyType->getNameValue() + " cannot be made");
    // Unlike a value, a key that does not convert is refused: several such keys would all keep the
    // same default and replace one another.
    if (auto* scalarKey = dynamic_cast<IScalar*>(keyObject.get()))
        if (!scalarKey->setString(key))
            return refuse(quoted(key) + " is no key of the class " + keyType->getNameValue());
    bool fromMap = false;
    if (!createOrResolve(type, nullptr, where, out, fromMap))
        return false;
    if (!fits(out, valueType, where))
        return false;
    const bool weak = container->isWeakItem(*keyObject);
    if (out && fromMap && !weak && makesCycle(parent, out))
        return refuse("an object cannot hold itself or an object that holds it");
    linkNewObject(parent, out, weak);
    if (!container->set(keyObject, out)) {
        unlinkNewObject(parent, out);
        return refuse(where + " did not take the object under the key " + quoted(key));
    }
    return true;
}

bool QobReader::assignToVector(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                               MObject::Shared& out)
{
    auto* vector = dynamic_cast<IVector*>(parent.get());
    if (!vector)
        return refuse("an object of the class " + className(parent) + " holds no items");
    const std::string& key = token(0);
    auto valueType = vector->getValueType();
    const std::string where = "an item of the " + className(parent);
    std::shared_ptr<MType> type;
    if (!lineClass(lineType, valueType, where, type))
        return false;
    uint64_t position = 0;
    // An item without a key goes to the end; with one it goes to that position, which may lie
    // beyond the present count.
    const bool append = key.empty();
    if (!append && !parseDecimal(key, position))
        return refuse(quoted(key) + " is no position in a vector");
    const uint64_t count = vector->count();
    // With 2 items, position 5 leaves 3 empty positions, while position 2 leaves none. The gap is
    // taken from a budget shared by the whole input, so many small jumps are limited as well as
    // one large one.
    if (!append && position > count) {
        // Counts and positions are bounded by what the input can hold.
        const uint64_t gap = position - count;
        if (gap > m_gapBudget)
            return refuse("the position " + key + " lies far beyond the items that the file can hold");
        m_gapBudget -= gap;
    }
    bool fromMap = false;
    if (!createOrResolve(type, nullptr, where, out, fromMap))
        return false;
    if (!fits(out, valueType, where))
        return false;
    const bool weak = vector->isWeakItem(key);
    if (out && fromMap && !weak && makesCycle(parent, out))
        return refuse("an object cannot hold itself or an object that holds it");
    linkNewObject(parent, out, weak);
    const bool stored = append ? vector->add(out) : vector->set(position, out);
    if (!stored) {
        unlinkNewObject(parent, out);
        return refuse(where + " did not take the object at the position " + (append ? decimal(count) : key));
    }
    return true;
}

// The key part of the line is not used, as a set has no positions or names. The line succeeds even
// when the set does not take the item, but a new object then loses the owner it was given before
// the attempt.
bool QobReader::assignToSet(const MObject::Shared& parent, const std::shared_ptr<MType>& lineType,
                            MObject::Shared& out)
{
    auto* set = dynamic_cast<ISet*>(parent.get());
    if (!set)
        return refuse("an object of the class " + className(parent) + " holds no items");
    auto valueType = set->getValueType();
    const std::string where = "an item of the " + className(parent);
    std::shared_ptr<MType> type;
    if (!lineClass(lineType, valueType, where, type))
        return false;
    bool fromMap = false;
    if (!createOrResolve(type, nullptr, where, out, fromMap))
        return false;
    if (!fits(out, valueType, where))
        return false;
    const bool weak = set->isWeakItem(std::string());
    if (out && fromMap && !weak && makesCycle(parent, out))
        return refuse("an object cannot hold itself or an object that holds it");
    linkNewObject(parent, out, weak);
    // An item the set holds already is no fault.
    if (!set->add(out))
        unlinkNewObject(parent, out);
    return true;
}

} // namespace NReflection
