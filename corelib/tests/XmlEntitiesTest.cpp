// The bound of what an XML text's entity references expand to: the count each reference adds, through
// nested declarations, loops and names no declaration gives, in UTF-8 and in the wider encodings.
#include "Core/XmlEntities.h"

#include <gtest/gtest.h>

#include <string>

using NCore::xmlEntityExpansionBound;
using NCore::XmlEntityReferenceLimit;

namespace {

uint64_t boundOf(const std::string& text)
{
    return xmlEntityExpansionBound(text.data(), text.size());
}

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The text in UTF-16 or UTF-32 with a byte-order mark, each character of it ASCII.
std::string widened(const std::string& text, int unit, bool bigEndian)
{
    std::string out;
    const auto put = [&](unsigned value) {
        for (int k = 0; k < unit; ++k) {
            const int shift = 8 * (bigEndian ? unit - 1 - k : k);
            out.push_back(static_cast<char>((value >> shift) & 0xFFu));
        }
    };
    put(0xFEFFu);
    for (const char c : text)
        put(static_cast<unsigned char>(c));
    return out;
}

} // namespace

TEST(XmlEntityBound, CountsWhatEachReferenceExpandsTo)
{
    const std::string doctype = "<?xml version='1.0'?><!DOCTYPE svg [";
    const struct
    {
        const char* name;
        std::string text;
        uint64_t bound;
    } cases[] = {
        {"no declaration: nothing expands", "<svg a='&a;&b;'>&amp;&#65;</svg>", 0},
        {"predefined entities and character references",
         doctype + "<!ENTITY a 'xyz'>]><s t='&amp;&lt;&#x41;'/>", 0},
        {"a declared entity, each reference", doctype + "<!ENTITY a \"hello\">]><s t='&a;&a;'>&a;</s>", 15},
        {"nested, each level expanded", doctype + "<!ENTITY a 'xy'><!ENTITY b '&a;&a;z'>]><s>&b;</s>",
         // b's value (7) with its two references (2 each), and the two references in the declaration.
         11 + 4},
        {"nested beyond the limit stops at it",
         doctype + "<!ENTITY a '" + std::string(3000, 'x') + "'><!ENTITY b '&a;&a;'>]><s>&b;</s>",
         XmlEntityReferenceLimit + 2 * 3000},
        {"a name no declaration gives", doctype + "<!ENTITY a 'x'>]><s>&zz;</s>", XmlEntityReferenceLimit},
        {"a loop", doctype + "<!ENTITY a '&b;'><!ENTITY b '&a;'>]><s>&a;</s>",
         // The two declarations' references and the document's, each up to the limit.
         3 * XmlEntityReferenceLimit},
        {"a parameter entity declares nothing seen", doctype + "<!ENTITY % p 'xx'>]><s>&p;</s>",
         XmlEntityReferenceLimit},
        {"an external entity expands to nothing", doctype + "<!ENTITY e SYSTEM 'file:///x'>]><s>&e;</s>", 0},
        {"a name declared twice takes the longer", doctype + "<!ENTITY a 'x'><!ENTITY a 'xyz'>]><s>&a;</s>",
         3},
        {"no semicolon: no reference", doctype + "<!ENTITY a 'xyz'>]><s>&a &a</s>", 0},
        {"many references of a long entity",
         doctype + "<!ENTITY a '" + std::string(4000, 'L') + "'>]><s d='" + repeated("&a;", 20000) + "'/>",
         uint64_t(20000) * 4000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundOf(c.text), c.bound) << c.name;
    EXPECT_EQ(xmlEntityExpansionBound(nullptr, 0), 0u);

    // A chain of a hundred thousand declarations, each naming the next, is bounded without running the stack
    // out.
    std::string chain = "<?xml version='1.0'?><!DOCTYPE svg [";
    const int links = 100000;
    for (int i = 0; i < links; ++i)
        chain += "<!ENTITY e" + std::to_string(i) + " '&e" + std::to_string(i + 1) + ";'>";
    chain += "<!ENTITY e" + std::to_string(links) + " 'x'>]><s>&e0;</s>";
    const uint64_t bound = boundOf(chain);
    EXPECT_GE(bound, uint64_t(links));
    EXPECT_LE(bound, uint64_t(links + 1) * XmlEntityReferenceLimit);
}

TEST(XmlEntityBound, WideEncodingsCountAsUtf8Does)
{
    const std::string text = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a '" + std::string(100, 'q') +
                             "'>]><s d='" + repeated("&a;", 50) + "'/>";
    ASSERT_EQ(boundOf(text), 5000u);
    for (const int unit : {2, 4})
        for (const bool bigEndian : {false, true})
            EXPECT_EQ(boundOf(widened(text, unit, bigEndian)), 5000u) << unit << " " << bigEndian;
    // Without a byte-order mark, told by the zero bytes about the first "<".
    const std::string marked = widened(text, 2, false);
    EXPECT_EQ(boundOf(marked.substr(2)), 5000u);
}
