#include "Model/MFrameStageRecords.h"

#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MBitField.h"
#include "Reflection/MColor.h"
#include "Reflection/MCompound.h"
#include "Reflection/MDouble.h"
#include "Reflection/MFloat.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MPoint3D.h"
#include "Reflection/MRectangle.h"
#include "Reflection/MStringList.h"
#include "Reflection/MUUID.h"
#include "Reflection/MValueList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace NModel {

using namespace NReflection;

namespace {

// Writes objects as a text that two objects share exactly when they hold the same values. Every token is
// tagged and every text carries its length, so that no two different objects run together into one text.
class RecordWriter
{
public:
    using Stamps = std::vector<std::pair<std::shared_ptr<MType>, MFrameStageRecords::Stamp>>;
    // A key of a container that the record leaves out.
    using Exclusion = std::pair<const MObject*, std::string>;

    RecordWriter(const std::unordered_set<const MObject*>& frameObjects,
                 const std::vector<Exclusion>& excluded, const Stamps& stamps,
                 std::vector<std::shared_ptr<const MObject>>& pins)
        : m_frameObjects(frameObjects), m_excluded(excluded), m_stamps(stamps), m_pins(pins)
    {
    }

    // The object's own content, also when it is one of the frame's objects that other records name only.
    void content(const MObject::Shared& object)
    {
        if (object)
            write(*object, LinksFollowed);
        else
            tag('N');
    }
    void number(uint64_t value)
    {
        tag('#');
        bytes(&value, sizeof value);
    }
    void text(const std::string& value)
    {
        number(value.size());
        m_out.append(value);
    }

    bool readsOthers() const { return m_readsOthers; }
    std::string take() { return std::move(m_out); }

private:
    // How many links a record follows into what they link to: the operation's links out of the
    // document (its media) are written with their content, what those link to further by identity.
    static constexpr int LinksFollowed = 1;

    void tag(char c) { m_out.push_back(c); }
    void bytes(const void* data, size_t size) { m_out.append(static_cast<const char*>(data), size); }
    void typeOf(const MObject& object)
    {
        const auto type = object.getType();
        text(type ? type->getNameValue() : std::string());
    }

    template <class S> void exactValue(const MObject& object)
    {
        const auto value = static_cast<const S&>(object).getValue();
        bytes(&value, sizeof value);
    }
    template <class L> void exactList(const MObject& object)
    {
        const auto& values = static_cast<const L&>(object).getVector();
        number(values.size());
        if (!values.empty())
            bytes(values.data(), values.size() * sizeof(values[0]));
    }

    // How a scalar of a class is written: the first of these kinds its class is one of.
    enum class ScalarKind {
        Double,
        Float,
        Color,
        Point2D,
        Point3D,
        Rectangle,
        DoubleList,
        FloatList,
        ColorList,
        Point2DList,
        Point3DList,
        RectangleList,
        BitField,
        Uuid,
        Texts,
        Text,
        None
    };
    static ScalarKind kindOfClass(const MObject& object)
    {
        const auto is = [&](auto* typed) { return dynamic_cast<decltype(typed)>(&object) != nullptr; };
        if (is(static_cast<const MDouble*>(nullptr)))
            return ScalarKind::Double;
        if (is(static_cast<const MFloat*>(nullptr)))
            return ScalarKind::Float;
        if (is(static_cast<const MColor*>(nullptr)))
            return ScalarKind::Color;
        if (is(static_cast<const MPoint2D*>(nullptr)))
            return ScalarKind::Point2D;
        if (is(static_cast<const MPoint3D*>(nullptr)))
            return ScalarKind::Point3D;
        if (is(static_cast<const MRectangle*>(nullptr)))
            return ScalarKind::Rectangle;
        if (is(static_cast<const MDoubleList*>(nullptr)))
            return ScalarKind::DoubleList;
        if (is(static_cast<const MFloatList*>(nullptr)))
            return ScalarKind::FloatList;
        if (is(static_cast<const MColorList*>(nullptr)))
            return ScalarKind::ColorList;
        if (is(static_cast<const MPoint2DList*>(nullptr)))
            return ScalarKind::Point2DList;
        if (is(static_cast<const MPoint3DList*>(nullptr)))
            return ScalarKind::Point3DList;
        if (is(static_cast<const MRectangleList*>(nullptr)))
            return ScalarKind::RectangleList;
        if (is(static_cast<const MBitField*>(nullptr)))
            return ScalarKind::BitField;
        if (is(static_cast<const MUUID*>(nullptr)))
            return ScalarKind::Uuid;
        if (is(static_cast<const MStringList*>(nullptr)))
            return ScalarKind::Texts;
        if (is(static_cast<const IScalar*>(nullptr)))
            return ScalarKind::Text;
        return ScalarKind::None;
    }
    // A record visits thousands of scalars of a few classes: each class is looked at once per thread,
    // as the casts between the libraries' classes compare their names.
    static ScalarKind kindOf(const MObject& object)
    {
        thread_local std::unordered_map<std::type_index, ScalarKind> kinds;
        const std::type_index type(typeid(object));
        const auto found = kinds.find(type);
        if (found != kinds.end())
            return found->second;
        const ScalarKind kind = kindOfClass(object);
        kinds.emplace(type, kind);
        return kind;
    }

    // A scalar's text is exact for most kinds; the ones whose text rounds (colours) or joins parts that may
    // hold the separator (lists of texts) are written by their values.
    void scalar(const MObject& object)
    {
        tag('S');
        typeOf(object);
        switch (kindOf(object)) {
        case ScalarKind::Double:
            return exactValue<MDouble>(object);
        case ScalarKind::Float:
            return exactValue<MFloat>(object);
        case ScalarKind::Color:
            return exactValue<MColor>(object);
        case ScalarKind::Point2D:
            return exactValue<MPoint2D>(object);
        case ScalarKind::Point3D:
            return exactValue<MPoint3D>(object);
        case ScalarKind::Rectangle:
            return exactValue<MRectangle>(object);
        case ScalarKind::DoubleList:
            return exactList<MDoubleList>(object);
        case ScalarKind::FloatList:
            return exactList<MFloatList>(object);
        case ScalarKind::ColorList:
            return exactList<MColorList>(object);
        case ScalarKind::Point2DList:
            return exactList<MPoint2DList>(object);
        case ScalarKind::Point3DList:
            return exactList<MPoint3DList>(object);
        case ScalarKind::RectangleList:
            return exactList<MRectangleList>(object);
        case ScalarKind::BitField: {
            const uint32_t value = dynamic_cast<const MBitField&>(object).getValue();
            bytes(&value, sizeof value);
            return;
        }
        case ScalarKind::Uuid: {
            const auto& uuid = dynamic_cast<const MUUID&>(object);
            // Reading a nil identity would make one up, another in every copy.
            if (uuid.empty())
                tag('0');
            else
                bytes(uuid.getValue().data(), uuid.getValue().size());
            return;
        }
        case ScalarKind::Texts: {
            const auto& texts = dynamic_cast<const MStringList&>(object);
            number(texts.getVector().size());
            for (const auto& element : texts.getVector())
                text(element);
            return;
        }
        case ScalarKind::Text:
            text(dynamic_cast<const IScalar&>(object).getString());
            return;
        case ScalarKind::None:
            text(std::string());
            return;
        }
    }

    // Told by identity, kept alive by the records so that no other object can take its place.
    void identity(const MObject& object)
    {
        tag('I');
        typeOf(object);
        auto held = std::const_pointer_cast<MObject>(object.weak_from_this().lock());
        if (!held) {
            // Nothing keeps it from being replaced by another at the same address: it matches nothing.
            static std::atomic<uint64_t> unmatched{0};
            number(unmatched.fetch_add(1) + 1);
            return;
        }
        const auto address = reinterpret_cast<uintptr_t>(&object);
        bytes(&address, sizeof address);
        m_pins.push_back(std::move(held));
    }

    bool isExcluded(const MObject& container, const std::string& key) const
    {
        return std::any_of(m_excluded.begin(), m_excluded.end(), [&](const Exclusion& exclusion) {
            return exclusion.first == &container && exclusion.second == key;
        });
    }
    bool isBackLink(const MObject& object) const
    {
        return m_frameObjects.count(&object) != 0 ||
               std::find(m_open.begin(), m_open.end(), &object) != m_open.end();
    }

    void link(const MObject::Shared& item, int links)
    {
        if (!item) {
            tag('N');
        } else if (isBackLink(*item)) {
            // A link back to the frame or to what holds it: its content is in another record or this one.
            tag('B');
            typeOf(*item);
        } else if (const auto project = MModel::Cast(item)) {
            // Relative paths resolve against the project's folder; its content is the other records'.
            tag('P');
            text(project->getPathValue());
        } else if (links > 0) {
            tag('W');
            write(*item, links - 1);
        } else {
            identity(*item);
        }
    }

    void write(const MObject& object, int links)
    {
        if (object.isScalar()) {
            scalar(object);
            return;
        }
        auto& changeable = const_cast<MObject&>(object);
        MContainer* container = changeable.containerPart();
        if (!container) {
            identity(object);
            return;
        }
        tag('C');
        typeOf(object);
        if (const auto* operation = dynamic_cast<const NProcess::MOperation*>(&object))
            m_readsOthers = m_readsOthers || operation->readsOtherOperations();
        if (const auto type = object.getType())
            for (const auto& [stamped, stamp] : m_stamps)
                if (type->is(stamped)) {
                    tag('T');
                    text(stamp(changeable));
                }
        m_open.push_back(&object);
        const auto entry = [&](const std::string& key, const MObject::Shared& item, bool copyable,
                               bool weak) {
            // What a copy does not take over is the object's own (an identity), no content a run reads.
            if (!copyable || isExcluded(object, key))
                return;
            tag('K');
            text(key);
            if (weak)
                link(item, links);
            else if (!item)
                tag('N');
            else if (isBackLink(*item))
                link(item, links);
            else
                write(*item, links);
        };
        auto* compound = dynamic_cast<MCompound*>(container);
        if (!compound || !compound->visitFields(entry, true))
            for (const auto& key : container->strKeys())
                if (container->isCopyableItem(key) && !isExcluded(object, key))
                    entry(key, container->get(key), true, container->isWeakItem(key));
        tag('E');
        m_open.pop_back();
    }

    const std::unordered_set<const MObject*>& m_frameObjects;
    const std::vector<Exclusion>& m_excluded;
    const Stamps& m_stamps;
    std::vector<std::shared_ptr<const MObject>>& m_pins;
    // The containers being written, outermost first.
    std::vector<const MObject*> m_open;
    std::string m_out;
    bool m_readsOthers = false;
};

} // namespace

std::vector<std::pair<std::string, MFrameStageRecords::Stamp>>& MFrameStageRecords::stamps()
{
    static std::vector<std::pair<std::string, Stamp>> registered;
    return registered;
}

std::mutex& MFrameStageRecords::stampLock()
{
    static std::mutex lock;
    return lock;
}

void MFrameStageRecords::addStamp(const std::string& typeName, Stamp stamp)
{
    std::lock_guard<std::mutex> lock(stampLock());
    auto& registered = stamps();
    const auto same = std::find_if(registered.begin(), registered.end(),
                                   [&](const auto& entry) { return entry.first == typeName; });
    if (same != registered.end())
        same->second = std::move(stamp);
    else
        registered.emplace_back(typeName, std::move(stamp));
}

MFrameStageRecords::Shared MFrameStageRecords::Create(const MCompositionFrame::Shared& snapshot,
                                                      uint64_t position)
{
    const auto frames = snapshot ? snapshot->getDocumentFrames() : nullptr;
    const auto frame = frames ? frames->getItem(position) : nullptr;
    const auto document = frame ? frame->getDocument() : nullptr;
    const auto sequence = frame ? frame->getOperationSequence() : nullptr;
    if (!document || !sequence)
        return nullptr;
    // The types are looked up outside the registry's lock: the factory's lock is taken while plug-ins
    // register their stamps.
    std::vector<std::pair<std::string, Stamp>> registered;
    {
        std::lock_guard<std::mutex> lock(stampLock());
        registered = stamps();
    }
    RecordWriter::Stamps stamped;
    for (const auto& [name, stamp] : registered)
        if (const auto type = MObjectFactory::findClass(name))
            stamped.emplace_back(type, stamp);
    const auto assembly = document->getDocumentAssembly();
    const auto composition = snapshot->getComposition();
    std::unordered_set<const MObject*> frameObjects{snapshot.get(), frame.get(), document.get(),
                                                    assembly.get(), composition.get()};
    std::vector<RecordWriter::Exclusion> excluded{{composition.get(), "Assemblies"}};
    if (assembly)
        excluded.emplace_back(assembly.get(), "Documents");
    // The operation lists are the operations' own records; the sequences' other fields read as the
    // document's.
    for (const MModelItem* item :
         {static_cast<const MModelItem*>(document.get()), static_cast<const MModelItem*>(assembly.get())}) {
        if (!item)
            continue;
        for (const auto& held : {item->getOperationSequence(), item->getTransformOperations()})
            if (held) {
                frameObjects.insert(held.get());
                excluded.emplace_back(held.get(), "Operations");
            }
    }
    frameObjects.erase(nullptr);

    auto records = std::shared_ptr<MFrameStageRecords>(new MFrameStageRecords());
    records->m_position = position;
    records->m_snapshot = snapshot;
    const auto documentType = document->getType();
    records->m_document =
        (documentType ? documentType->getNameValue() : std::string()) + "/" + std::to_string(position);
    {
        RecordWriter environment(frameObjects, excluded, stamped, records->m_pins);
        environment.number(frame->getIndexValue());
        environment.number(snapshot->getGlobalIndexValue());
        environment.content(frame);
        environment.content(document);
        environment.content(assembly);
        environment.content(composition);
        records->m_environment = environment.take();
    }
    for (uint64_t i = 0; i < sequence->getOperationCount(); ++i) {
        const auto operation = sequence->getOperation(i);
        RecordWriter writer(frameObjects, excluded, stamped, records->m_pins);
        writer.content(operation);
        Operation entry;
        entry.readsOthers = writer.readsOthers();
        entry.record = writer.take();
        entry.identity = operation.get();
        records->m_operations.push_back(std::move(entry));
    }
    return records;
}

bool MFrameStageRecords::describes(const MCompositionFrame::Shared& snapshot,
                                   const MOperationSequence& sequence) const
{
    if (!snapshot || m_snapshot.lock() != snapshot || sequence.getOperationCount() != m_operations.size())
        return false;
    for (uint64_t i = 0; i < m_operations.size(); ++i)
        if (sequence.getOperation(i).get() != m_operations[i].identity)
            return false;
    return true;
}

uint64_t MFrameStageRecords::firstDifference(const MFrameStageRecords& older) const
{
    if (older.m_document != m_document || older.m_environment != m_environment)
        return 0;
    const uint64_t shorter = std::min(m_operations.size(), older.m_operations.size());
    uint64_t first = 0;
    while (first < shorter && !m_operations[first].readsOthers &&
           m_operations[first].record == older.m_operations[first].record)
        ++first;
    return first;
}

MFrameStageRecords::Shared MFrameStageRecords::withNotes(const std::vector<std::string>& notes) const
{
    auto noted = std::make_shared<MFrameStageRecords>(*this);
    for (uint64_t i = 0; i < std::min<uint64_t>(notes.size(), noted->m_operations.size()); ++i)
        if (!notes[i].empty())
            noted->m_operations[i].record += "\n" + notes[i];
    return noted;
}

} // namespace NModel
