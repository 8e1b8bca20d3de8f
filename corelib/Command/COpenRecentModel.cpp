/*
 * Turns the history list of the open-project command into one variant per distinct file, each
 * carrying a ready command that opens it. getCommandVariants walks the stored entries, reduces
 * them to paths and fills the delegate slot of every variant it creates. hasEntry tests that slot,
 * and the activity check, validation and execution consult it before the base class may go on. A
 * command whose slot is empty therefore serves only to produce the variants.
 */
#include "Command/COpenRecentModel.h"

#include "Command/COpenModel.h"
#include "Command/MCommandVector.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <vector>

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(COpenRecentModel, "CDelegateCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Recent Projects"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Recent Projects"));
                    MApplication::Class(); type->addBidirectionalAssociate("MApplication");)

namespace {

// The last characters of a UTF-8 text, counted in code points: a path is never cut inside a character.
std::string lastCharacters(const std::string& text, std::size_t count, bool& cut)
{
    // start sits at the end of the text or on the first byte of a character. The count is tested
    // only once a further character has been found in front, so a text of exactly count characters
    // is walked down to 0 and not reported as cut. For "abcde" and a count of 3, start stops at 2,
    // which gives "cde" with cut set.
    std::size_t characters = 0;
    std::size_t start = text.size();
    while (start > 0) {
        std::size_t previous = start - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx, so skipping them leads back to the
        // first byte of the character. The test against 0 keeps malformed text from running off
        // the front.
        while (previous > 0 && (static_cast<unsigned char>(text[previous]) & 0xC0) == 0x80)
            --previous;
        if (characters == count)
            break;
        start = previous;
        ++characters;
    }
    cut = start > 0;
    return text.substr(start);
}

} // namespace

std::string COpenRecentModel::entryText(uint64_t number, const std::string& path)
{
    bool cut = false;
    const std::string shown = lastCharacters(path, MaximumShownPath, cut);
    return std::to_string(number) + ". " + (cut ? "... " + shown : path);
}

std::shared_ptr<MType> COpenRecentModel::getDelegateType()
{
    return Class();
}

std::shared_ptr<NCommand::MCommandVector> COpenRecentModel::getCommandVariants()
{
    auto variants = NCommand::MCommandVector::Create();
    auto application = getTargetObject<MApplication>();
    auto history = application ? application->getCommandHistoryManager() : nullptr;
    auto entries = history ? history->getCommandHistory(COpenModel::HistoryList) : nullptr;
    // Without a target application, a history manager or the list itself, the caller gets an empty
    // vector, not null.
    if (!entries)
        return variants;
    auto group = findDecoration(Attribute::InfoLabel);
    const std::string groupText = group ? group->toString() : std::string();
    // Entries the history file holds that are no open-project command (or name no file) are passed over,
    // and so is a file met already under a newer entry, by whichever path it was reached then; the others
    // are numbered among themselves, the newest 1.
    std::vector<std::string> paths;
    const auto items = entries->getItems();
    for (auto entry = items.rbegin(); entry != items.rend(); ++entry) {
        auto type = *entry ? (*entry)->getType() : nullptr;
        auto open = std::dynamic_pointer_cast<COpenModel>(*entry);
        if (!open || !type || !type->is(COpenModel::Class()) || open->getFilePathValue().empty())
            continue;
        const std::string path = COpenModel::recentPath(open->getFilePathValue());
        // Inserting in front during a newest-first walk leaves the oldest path first. A history of
        // A, B, A gives B, A here; the loop below numbers B 2 and A 1, and inserting each variant
        // at position 0 returns them as A, B.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.insert(paths.begin(), path);
    }
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const std::string& path = paths[index];
        // A fresh command for the entry's file: nothing else the history file held is taken over.
        auto delegate = COpenModel::CreateForFile(path);
        delegate->setTarget(application);
        auto variant = Create();
        variant->setTarget(application);
        // This is the slot hasEntry looks at: a variant returned without it would stay inactive.
        variant->getPrivateCDelegateCommand()->DelegateCommand = delegate;
        delegate->setOwner(variant);
        const std::string text = entryText(paths.size() - index, path);
        variant->setDecoration(Attribute::InfoGroup, MString::Create(groupText));
        variant->setDecoration(Attribute::InfoLabel, MString::Create(text));
        variant->setDecoration(Attribute::InfoDescription, MString::Create(text));
        variant->setOwner(application);
        variant->setNameValue(delegate->getNameValue());
        variants->insertItem(0, variant);
    }
    return variants;
}

bool COpenRecentModel::hasEntry() const
{
    return getPrivateCDelegateCommand()->DelegateCommand != nullptr;
}

bool COpenRecentModel::doIsActive(const TaskShared& task)
{
    auto application = getTargetObject<MApplication>();
    if (!application || !application->getCommandHistoryManager() || !hasEntry())
        return false;
    return CDelegateCommand::doIsActive(task);
}

bool COpenRecentModel::doValidate(const TaskShared& task)
{
    return hasEntry() && CDelegateCommand::doValidate(task);
}

bool COpenRecentModel::doExecute(const TaskShared& task)
{
    return hasEntry() && CDelegateCommand::doExecute(task);
}

} // namespace NModel
