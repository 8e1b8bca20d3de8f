#include "Model/MModelSnapshot.h"

#include <algorithm>

namespace NModel {

using namespace NReflection;

void MModelSnapshot::keep(const std::shared_ptr<MContainer>& copy, const std::shared_ptr<MContainer>& list)
{
    m_roots.push_back(copy);
    // The list is the copy's own, no copy of the original's: link walks it from here.
    if (list)
        m_roots.push_back(list);
}

MObject::Shared MModelSnapshot::copyFieldsWithout(MModelItem& item,
                                                  std::initializer_list<const char*> skipped)
{
    // The object alone, filed among the copies, the skipped fields with the defaults its making gives them;
    // its items follow the rule of a deep copy.
    auto copy = std::dynamic_pointer_cast<MContainer>(item.makePartialDuplicate(m_copies, skipped));
    if (!copy)
        return nullptr;
    for (const auto& key : item.strKeys()) {
        if (std::any_of(skipped.begin(), skipped.end(), [&](const char* name) { return key == name; }))
            continue;
        auto value = item.get(key);
        if (!value || !item.isCopyableItem(key) || !value->isCopyable())
            continue;
        if (item.isWeakItem(key)) {
            copy->set(key, value);
            continue;
        }
        auto copied = m_copies.find(value.get());
        copy->set(key, copied != m_copies.end() ? copied->second : value->duplicate_private(true, m_copies));
    }
    return copy;
}

MModelSnapshot::DocumentShared MModelSnapshot::copyDocument(const DocumentShared& document)
{
    if (!document)
        return nullptr;
    if (auto copied = known(document))
        return copied;
    auto copy = MDocument::Cast(document->duplicate_private(true, m_copies));
    if (!copy)
        return nullptr;
    // The document composes with its assembly's operations, so it lies in a copy of that assembly.
    auto assembly = copyAssembly(document->getDocumentAssembly());
    auto documents = assembly ? assembly->getDocuments() : nullptr;
    if (documents)
        documents->addItem(copy);
    else
        keep(copy, nullptr);
    return copy;
}

MModelSnapshot::AssemblyShared MModelSnapshot::copyAssembly(const AssemblyShared& assembly)
{
    if (!assembly)
        return nullptr;
    if (auto copied = known(assembly))
        return copied;
    auto copy = MDocumentAssembly::Cast(copyFieldsWithout(*assembly, {"Documents"}));
    if (!copy)
        return nullptr;
    keep(copy, copy->getDocuments());
    return copy;
}

MModelSnapshot::CompositionShared MModelSnapshot::copyComposition(const CompositionShared& composition)
{
    if (!composition)
        return nullptr;
    if (auto copied = known(composition))
        return copied;
    // Its commands act on the model the user edits: a composition at work needs none.
    auto copy =
        MDocumentComposition::Cast(copyFieldsWithout(*composition, {"Assemblies", "CompositionCommands"}));
    if (!copy)
        return nullptr;
    copy->setGlobalIndexValue(composition->getGlobalIndexValue());
    const auto keys = composition->getAssemblyKeys();
    const auto values = composition->getAssemblyValues();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        auto assembly = copyAssembly(values[i]);
        if (!keys[i] || !assembly)
            continue;
        copy->setAssembly(keys[i]->getValue(), assembly);
    }
    keep(copy, copy->getAssemblies());
    return copy;
}

MDocumentFrame::Shared MModelSnapshot::copyFrame(const MDocumentFrame::Shared& frame)
{
    if (!frame)
        return nullptr;
    if (auto copied = known(frame))
        return copied;
    (void)copyDocument(frame->getDocument());
    auto copy = MDocumentFrame::Cast(frame->duplicate_private(true, m_copies));
    if (!copy)
        return nullptr;
    copy->setNotifyOwner(frame->notifyOwner());
    copy->setNotifyObservers(frame->notifyObservers());
    keep(copy, nullptr);
    return copy;
}

void MModelSnapshot::link()
{
    if (!m_copies.empty())
        MContainer::replaceItemsIn(m_roots, m_copies, false);
}

} // namespace NModel
