#pragma once

#include <cstddef>
#include <cstdint>

namespace NCore {

// The longest expansion one general entity reference gets from an XML reader that keeps a limit per
// reference: Qt's QXmlStreamReader refuses a document once a reference, its nested ones expanded, passes
// 4096 characters, but it bounds no sum over references.
constexpr uint64_t XmlEntityReferenceLimit = 4096;

// The most characters the general entity references of an XML text add to it when they are expanded: a few
// bytes that name a long entity, written many times, grow into more text than any file holds (64 KiB into
// 80 million characters), which is refused before a reader expands it. Each reference counts with the
// expansion of the text's own declaration of its name, the references in that expanded too, at most
// XmlEntityReferenceLimit; a name the text does not plainly declare counts with the limit. An upper bound:
// references in comments, character data and the declarations themselves count too, and the five predefined
// entities and character references count nothing. A text without an entity declaration adds nothing. Texts
// in UTF-16 and UTF-32 are read by their code units; the other encodings XML readers take keep ASCII as it
// is.
uint64_t xmlEntityExpansionBound(const char* data, std::size_t size);

} // namespace NCore
