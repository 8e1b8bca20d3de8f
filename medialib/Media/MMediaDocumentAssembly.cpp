/*
 * Maps a frame number of the whole assembly to a media document and a frame number inside it. Both
 * public frame look-ups go through locate, which walks the document list and adds up frame counts.
 * Nothing is cached, so each look-up asks the documents again and follows changes to the list or
 * to their lengths. The last part defines the composition type with its widget and label.
 */
#include "Media/MMediaDocumentAssembly.h"

#include "Model/MDocumentFrame.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MStringList.h"

namespace NMedia {

using namespace NReflection;

// The field is created on this type first, since the property set next finds it by name. Its
// accessors are those of the base assembly, so no storage is added here; the constraint names
// MMediaDocument as what it accepts.
ZAVREK_DEFINE_CLASS(
    MMediaDocumentAssembly, "MDocumentAssembly", ZAVREK_NO_FIELDS,
    MObjectFactory::Singleton()->createField(type, "Documents", "MDocumentVector",
                                             &NModel::MDocumentAssembly::private_getDocuments,
                                             &NModel::MDocumentAssembly::private_setDocuments);
    type->setFieldProperty("Documents", Attribute::ConstraintAccepts,
                           MStringList::CreateFromString("MMediaDocument"));)

bool MMediaDocumentAssembly::locate(uint64_t frame, MMediaDocument::Shared& document, uint64_t& local) const
{
    const auto documents = getDocuments();
    if (!documents)
        return false;
    uint64_t sum = 0;
    for (uint64_t position = 0; position < documents->getItemCount(); ++position) {
        auto candidate = MMediaDocument::Cast(documents->getItem(position));
        // An entry that is no media document takes up no frame numbers; the next document follows
        // on directly.
        if (!candidate)
            continue;
        // With documents of 10, 5 and 20 frames, frame 12 fails 12 < 10, then passes 12 - 10 = 2 <
        // 5: second document, local frame 2. Frame 35 fails to the end (35, 25, 20 < 20) and gives
        // false. An empty document can never match.
        const uint64_t count = candidate->getFrameCount();
        // The sum never passes the frame, so the difference cannot wrap.
        if (frame - sum < count) {
            document = candidate;
            local = frame - sum;
            return true;
        }
        sum += count;
    }
    return false;
}

std::shared_ptr<NModel::MDocumentFrame> MMediaDocumentAssembly::getDocumentFrame(uint64_t frame)
{
    MMediaDocument::Shared document;
    uint64_t local = 0;
    return locate(frame, document, local) ? document->getFrame(local) : nullptr;
}

// The answer counts within the document found, not within the assembly; -1 marks a frame no
// document holds, because 0 is a valid local number.
int32_t MMediaDocumentAssembly::getDocumentFrameIndex(uint64_t frame) const
{
    MMediaDocument::Shared document;
    uint64_t local = 0;
    return locate(frame, document, local) ? static_cast<int32_t>(local) : -1;
}

std::shared_ptr<MType> MMediaDocumentAssembly::getDocumentType()
{
    return MMediaDocument::Class();
}

std::shared_ptr<MType> MMediaDocumentAssembly::getDocumentFrameType()
{
    return NModel::MDocumentFrame::Class();
}

} // namespace NMedia

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(
    MMediaComposition, "MDocumentComposition", ZAVREK_NO_FIELDS,
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WDocumentComposition")));
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Media Composition")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Media Composition")));)

} // namespace NModel
