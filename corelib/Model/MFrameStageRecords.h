#pragma once

#include "Model/MCompositionFrame.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NModel {

// What the picture after each operation of one document frame of a snapshot depends on, written down so
// that two snapshots can be compared: one record of everything the document's operations read beside
// one another (the document and its assembly without their operation lists, the frame's indices), and
// one record per operation of the frame's sequence (its fields, sub-operations and what it links to).
// Two records are equal exactly when the objects held the same values: scalars by their values, lists
// and compounds item by item, a link back into the frame by its kind, a link out of the document by the
// linked object's content, and a file a media object names by its time and size. An object that is none
// of these (a picture buffer) is told by its identity, which the records keep alive, so an identity that
// is equal is the same object. Nothing relies on the identity of the snapshot's copies.
//
// The records are made on the thread that edits the model, when the snapshot is taken: what the
// operations link to outside the snapshot (the project's media) is read there and nowhere else.
class MFrameStageRecords
{
public:
    using Shared = std::shared_ptr<const MFrameStageRecords>;
    // What an object of a type adds to its record beside its fields (a media file's time and size).
    using Stamp = std::function<std::string(NReflection::MObject& object)>;

    // The records of the document frame at the position in the snapshot frame's list; empty without one.
    static Shared Create(const MCompositionFrame::Shared& snapshot, uint64_t position);

    // Objects of the type, or of a type derived from it, add the stamp's text to their records. Call while
    // the types are defined, before any record is made.
    static void addStamp(const std::string& typeName, Stamp stamp);

    uint64_t getPosition() const { return m_position; }
    // The document's type and place in the frame: which document's pictures the records are about (a copy
    // has an identity of its own, so the rest of the document is told by the environment).
    const std::string& getDocument() const { return m_document; }
    uint64_t getOperationCount() const { return m_operations.size(); }
    const std::string& getOperation(uint64_t index) const { return m_operations[index].record; }
    // Whether the operation, or one inside it, reads more than its record holds (readsOtherOperations).
    bool readsOthers(uint64_t index) const { return m_operations[index].readsOthers; }
    // Whether the records were made from this snapshot and these are the operations it runs, one for one:
    // the sequence the composition builds for the frame.
    bool describes(const MCompositionFrame::Shared& snapshot, const MOperationSequence& sequence) const;

    // The first position from which the pictures of the older records may differ from those of these:
    // the first operation whose record differs or that reads others, or the end of the shorter list; the
    // count of operations when nothing differs. 0 for another document or environment.
    uint64_t firstDifference(const MFrameStageRecords& older) const;
    // The same records, the operations' own each followed by the note at its position: what a run hands
    // an operation beside its fields (the figures it takes of another run), which the pictures after it
    // depend on too. An empty note, or none, adds nothing.
    Shared withNotes(const std::vector<std::string>& notes) const;

private:
    struct Operation
    {
        std::string record;
        bool readsOthers = false;
        // Compared with the running sequence's, never followed.
        const void* identity = nullptr;
    };

    static std::vector<std::pair<std::string, Stamp>>& stamps();
    static std::mutex& stampLock();

    uint64_t m_position = 0;
    std::weak_ptr<const MCompositionFrame> m_snapshot;
    std::string m_document;
    std::string m_environment;
    std::vector<Operation> m_operations;
    // The objects told by identity.
    std::vector<std::shared_ptr<const NReflection::MObject>> m_pins;
};

} // namespace NModel
