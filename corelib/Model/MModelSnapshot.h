#pragma once

#include "Model/MDocumentComposition.h"

#include <initializer_list>
#include <vector>

namespace NModel {

// Copies of the model items that a background composition reads, taken on the thread that edits the
// model, so that a worker composes them while the user goes on changing the originals. A snapshot copies
// what composing a document's frames reads and no more: each document asked for, deeply, with its
// operations and its content; its assembly and that assembly's composition as copies of their own fields
// and operations that hold no other document. A composition copy keeps every assembly (without
// documents), so that it answers the same frame types in the same order.
//
// The links between copied objects (a document's assembly, an operation sequence's item) point at the
// copies once link has run; links out of the copy (the project) stay as they are. A copied assembly holds
// only the documents copied into it, so its frame numbering is not the original's: a snapshot frame keeps
// the document frames it was taken with.
class MModelSnapshot
{
public:
    using DocumentShared = MDocument::Shared;
    using AssemblyShared = MDocumentAssembly::Shared;
    using CompositionShared = MDocumentComposition::Shared;

    // Each object is copied once: asking again answers the same copy.
    DocumentShared copyDocument(const DocumentShared& document);
    AssemblyShared copyAssembly(const AssemblyShared& assembly);
    CompositionShared copyComposition(const CompositionShared& composition);
    // A copy of the frame of a copy of its document.
    MDocumentFrame::Shared copyFrame(const MDocumentFrame::Shared& frame);

    // Points the links inside the copies at the copies. Call once, after the last copy.
    void link();
    // The copies that no other copy holds, and the lists of the copied composition and assemblies, which
    // are their own and no copies. Documents hold their assemblies and frames their documents weakly, so
    // whoever keeps a copy without its composition keeps these.
    const std::vector<std::shared_ptr<NReflection::MContainer>>& getRoots() const { return m_roots; }

private:
    // A new object of the item's type with every field but the skipped ones copied as a deep copy does.
    NReflection::MObject::Shared copyFieldsWithout(MModelItem& item,
                                                   std::initializer_list<const char*> skipped);
    template <class T> std::shared_ptr<T> known(const std::shared_ptr<T>& object) const
    {
        auto found = m_copies.find(object.get());
        return found != m_copies.end() ? T::Cast(found->second) : nullptr;
    }
    // Files a copy among the roots, with a list of its own that it holds.
    void keep(const std::shared_ptr<NReflection::MContainer>& copy,
              const std::shared_ptr<NReflection::MContainer>& list);

    NReflection::MDuplicateMap m_copies;
    std::vector<std::shared_ptr<NReflection::MContainer>> m_roots;
};

} // namespace NModel
