#pragma once

#include "Model/MDocument.h"

namespace NModel {

class MDocumentComposition;
class MDocumentFrame;

#define MDocumentAssembly_FIELDS(F, C)                                                                       \
    F(C, WEAK, Composition, MDocumentComposition)                                                            \
    F(C, OBJECT, Documents, MDocumentVector)

// An ordered track of documents in a composition. Its frames are those of its first document, then those
// of the second and so on, numbered globally from 0. The assembly owns its documents, keeps their model
// and assembly links in step when it takes them, and tells same-named documents apart.
//
// Its document list never holds an empty entry: the frame arithmetic walks it without checks, so every
// way in refuses an empty document and a position past the end appends.
class MDocumentAssembly : public MModelItem
{
    ZAVREK_CLASS(MDocumentAssembly, MModelItem, MDocumentAssembly_FIELDS)

public:
    using DocumentShared = MDocument::Shared;
    using FrameShared = std::shared_ptr<MDocumentFrame>;

    // Gives the assembly an empty document list.
    bool initialize() override;

    // Appends a document of an accepted type, taking it from its former owner; a refused document is
    // left as it was.
    virtual bool addDocument(const DocumentShared& document);
    // The document's type is MDocument or derives from it.
    virtual bool acceptsDocument(const DocumentShared& document);
    virtual DocumentShared getDocument(uint64_t position);
    // Takes a document of any type; a position past the end appends.
    virtual bool insertDocument(uint64_t position, const DocumentShared& document);
    virtual bool removeDocument(uint64_t position);
    virtual bool removeDocument(const DocumentShared& document);
    // Removes the document and inserts it at the position counted after the removal.
    virtual bool moveDocument(const DocumentShared& document, uint64_t position);
    // The first position holding that very document; -1 when absent.
    virtual int32_t findDocumentIndex(const DocumentShared& document) const;
    virtual uint64_t getDocumentOrder(const DocumentShared&) const { return 0; }
    // The frame lookups of the global numbering, which assembly types fill in; none here.
    virtual FrameShared getDocumentFrame(uint64_t) { return nullptr; }
    virtual int32_t getDocumentFrameIndex(uint64_t) const { return -1; }
    // The document type the assembly takes; empty means any.
    virtual std::shared_ptr<MType> getDocumentType() { return nullptr; }
    virtual std::shared_ptr<MType> getDocumentFrameType() { return nullptr; }
    virtual bool setDocumentFrame(uint64_t, const FrameShared&) { return false; }
    virtual MObject::Shared getDocumentFrameData(uint64_t frame, float scale);
    virtual bool setDocumentFrameData(uint64_t frame, const MObject::Shared& data);

    // Creates a document of the named type and adds it; empty when the name names no document type or
    // the assembly refuses it.
    DocumentShared addDocument(const std::string& typeName);
    bool acceptsDocumentType(const std::shared_ptr<MType>& type);
    // Byte for byte: letter case counts.
    bool hasDocumentName(const std::string& name) const;
    // The name unchanged when no other document bears it; among documents of one name the k-th in list
    // order gets "#k". A document outside the assembly gets "#1" when at least two documents bear its
    // name.
    std::string getUniqueDocumentName(const DocumentShared& document) const;
    uint64_t computeDocumentFrameCount() const;
    // Where the document's first frame and its current frame lie in the global numbering; false, and
    // the out value untouched, when the document is not in the assembly.
    bool findDocumentFirstGlobalIndex(const DocumentShared& document, uint64_t& frame) const;
    bool findDocumentCurrentGlobalIndex(const DocumentShared& document, uint64_t& frame) const;
    uint64_t getDocumentCount() const;

protected:
    bool relaysChanges() const override { return true; }

private:
    // Binds the document to this assembly and stores it at the position through the list's own insert.
    bool takeDocument(uint64_t position, const DocumentShared& document);
};

using MDocumentAssemblyVectorBase = NReflection::MVector<MDocumentAssembly>;

class MDocumentAssemblyVector : public MDocumentAssemblyVectorBase
{
    ZAVREK_CLASS(MDocumentAssemblyVector, MDocumentAssemblyVectorBase, ZAVREK_NO_FIELDS)
};

using MDocumentAssemblyCollectionBase = NReflection::MCollection<MIndex, MDocumentAssembly>;

// The assemblies of a composition, keyed 0, 1, 2 ... in the order they were added.
class MDocumentAssemblyCollection : public MDocumentAssemblyCollectionBase
{
    ZAVREK_CLASS(MDocumentAssemblyCollection, MDocumentAssemblyCollectionBase, ZAVREK_NO_FIELDS)
};

#define MDocumentGroup_FIELDS(F, C) F(C, OBJECT, Documents, MDocumentVector)

// A plain owned list of documents: no frame arithmetic, no type test, no back-links. It may hold empty
// entries.
class MDocumentGroup : public MModelItem
{
    ZAVREK_CLASS(MDocumentGroup, MModelItem, MDocumentGroup_FIELDS)

public:
    using DocumentShared = MDocument::Shared;

    bool initialize() override;

    bool acceptsDocument(const DocumentShared& document) const;
    bool addDocument(const DocumentShared& document);
    // Grows the list with empty entries up to the position when needed.
    bool setDocument(uint64_t position, const DocumentShared& document);
    bool removeDocument(uint64_t position);
    // Every entry holding that very document.
    bool removeDocument(const DocumentShared& document);
    bool hasDocument(uint64_t position) const;
    bool hasDocument(const DocumentShared& document) const;
    DocumentShared getDocument(uint64_t position) const;
    uint64_t getDocumentCount() const;
};

} // namespace NModel
