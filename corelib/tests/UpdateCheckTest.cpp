/*
 * Runs product update checks against a local HTTP server and verifies which published records lead
 * to an offer, which answers give null, and how the installer address and the download folder are
 * formed. The fixture points a product of version 2.3.4 at the server and redirects the proxy,
 * home, cache and download variables. A test serializes a record with qobText, serves it at the
 * path the product asks for and calls checkProductUpdate. The scratch folder behind the redirected
 * variables then shows whether a check left a file behind. The last test needs no server and looks
 * at the fields of a new record.
 */
#include "Core/Configuration.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MType.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductUpdateInfo.h"
#include "Serialization/MSerializerFactory.h"

#include "LocalHttpServer.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

using namespace NReflection;
using ZavrekTest::entriesIn;
using ZavrekTest::LocalHttpServer;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;

namespace {

// The path holds the major version, 2, and not the full one, so 2.3.5 and 2.10.0 are published at
// the same address.
const char* const kRecordPath = "/site/files/incoming/Zavrek-TARNE-2-linux64.qob";

NCore::Version version(int major, int minor, int patch)
{
    NCore::Version v;
    v.major = major;
    v.minor = minor;
    v.patch = patch;
    return v;
}

std::string qobText(const MObject::Shared& root)
{
    std::ostringstream out;
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", root, nullptr, ""));
    return out.str();
}

std::shared_ptr<MProductUpdateInfo> record(const std::string& name, const NCore::Version& v,
                                           const std::string& platform, const std::string& changeLog = "")
{
    auto info = MProductUpdateInfo::Create();
    info->setProductNameValue(name);
    info->setProductVersionValue(v);
    info->setProductPlatformValue(platform);
    info->setProductChangeLogValue(changeLog);
    return info;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        product = MProduct::Create("TARNE", "Zavrek TARNE", version(2, 3, 4), std::vector<std::string>());
        // The server is a member and so exists before SetUp runs, which is why its address can be
        // used here. The site path ends in a slash, and the record path continues from there.
        product->setWebsiteValue(server.url("/site/"));
    }

    // A proxy set for the machine must not stand between the tests and their own server.
    ScopedEnv noProxy{"no_proxy", std::string("127.0.0.1,localhost")};
    // Both spellings are set because HTTP clients differ in which one they read.
    ScopedEnv noProxyUpper{"NO_PROXY", std::string("127.0.0.1,localhost")};
    // Must stay above the variables below: members are initialized in the order of declaration,
    // and those initializers use this folder's path. Destruction runs the other way, so the folder
    // goes after them.
    ScratchFolder scratch;
    // Any file the check might leave would land in one of these.
    ScopedEnv home{"HOME", scratch.path()};
    ScopedEnv cache{"XDG_CACHE_HOME", scratch / "cache"};
    ScopedEnv downloads{"CSIDL_DEFAULT_DOWNLOADS", scratch.path()};
    LocalHttpServer server;
    MProduct::Shared product;
};

TEST_F(UpdateCheckTest, OffersOnlyNewerBuildsOfTheSameProductMajorAndPlatform)
{
    struct Case
    {
        const char* name;
        NCore::Version version;
        const char* platform;
        bool offered;
    };
    // The product is 2.3.4. Versions compare by number, so 2.10.0 is newer although it sorts
    // before 2.3.4 as text, and 3.0.0 is refused for its major version. The name must match in
    // letter case, and an empty platform does not stand for any platform.
    const Case cases[] = {
        {"TARNE", version(2, 4, 0), "linux64", true},  {"TARNE", version(2, 3, 5), "linux64", true},
        {"TARNE", version(2, 10, 0), "linux64", true}, {"TARNE", version(2, 3, 4), "linux64", false},
        {"TARNE", version(2, 3, 3), "linux64", false}, {"TARNE", version(2, 2, 9), "linux64", false},
        {"TARNE", version(3, 0, 0), "linux64", false}, {"TARNE", version(1, 9, 9), "linux64", false},
        {"TARNE", version(2, 4, 0), "win64", false},   {"TARNE", version(2, 4, 0), "", false},
        {"tarne", version(2, 4, 0), "linux64", false}, {"TARNE2", version(2, 4, 0), "linux64", false},
    };
    for (const auto& c : cases) {
        const std::string label =
            std::string(c.name) + " " + MVersion::formatVersion(c.version) + " " + c.platform;
        // Even records of another product or platform are served at the path the product asks for,
        // so a refusal comes from the content of the record.
        server.serve(kRecordPath, qobText(record(c.name, c.version, c.platform, "<p>Faster export</p>")));
        auto offered = product->checkProductUpdate();
        ASSERT_EQ(offered != nullptr, c.offered) << label;
        if (offered) {
            EXPECT_EQ(offered->getProductVersionValue(), c.version) << label;
            EXPECT_EQ(offered->getProductChangeLogValue(), "<p>Faster export</p>") << label;
            EXPECT_FALSE(offered->getOwner()) << "the caller owns the record";
        }
    }
    EXPECT_EQ(server.requests(), static_cast<int>(std::size(cases))) << "every check asks afresh";
    const std::string requestLine = std::string("GET ") + kRecordPath + " HTTP/1.1\r\n";
    // Compares just the start of the request, since the headers after the request line may vary.
    EXPECT_EQ(server.lastRequest().compare(0, requestLine.size(), requestLine), 0) << server.lastRequest();
    EXPECT_EQ(entriesIn(scratch.path(), true), 0u) << "nothing is written to disk";
}

TEST_F(UpdateCheckTest, AsksForTheRecordOfItsOwnMajorVersion)
{
    server.serve("/site/files/incoming/Zavrek-TARNE-3-linux64.qob",
                 qobText(record("TARNE", version(3, 0, 1), "linux64")));
    // At 2.3.4 the product asks for the path with major version 2, where nothing is served. Once
    // its version is 3.0.0, the same server content gives an offer.
    EXPECT_FALSE(product->checkProductUpdate());

    product->setVersionValue(version(3, 0, 0));
    auto offered = product->checkProductUpdate();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->getProductVersionValue(), version(3, 0, 1));
}

TEST_F(UpdateCheckTest, AnythingButAWholeRecordGivesNull)
{
    auto config = MProductConfig::Create();
    // A whole, readable object of a different class, for the case where the text parses but the
    // root is no update record.
    config->setInstallDirValue("/opt/tarne/");
    const std::string good = qobText(record("TARNE", version(2, 4, 0), "linux64"));
    // The two error statuses come with the good body, so it is the status that must refuse them.
    // The lambdas capture by reference and run in the loop below, while config and good are still
    // alive.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"404", [&] { server.serve(kRecordPath, good, "404 Not Found"); }},
        {"500", [&] { server.serve(kRecordPath, good, "500 Internal Server Error"); }},
        {"no route", [&] { server.serve("/site/files/incoming/other.qob", good); }},
        {"html page", [&] { server.serve(kRecordPath, "<html><body>Moved</body></html>"); }},
        {"empty body", [&] { server.serve(kRecordPath, ""); }},
        {"cut short", [&] { server.serve(kRecordPath, good.substr(0, good.size() / 2)); }},
        {"other root type", [&] { server.serve(kRecordPath, qobText(config)); }},
        {"scalar root", [&] { server.serve(kRecordPath, qobText(MString::Create("TARNE"))); }},
        {"oversized",
         [&] {
             // The cap lies between the two padded records: 1,100,000 letters of change log are
             // refused here, and 900,000 are accepted at the end.
             server.serve(kRecordPath,
                          qobText(record("TARNE", version(2, 4, 0), "linux64", std::string(1100000, 'x'))));
         }},
    };
    for (const auto& [label, prepare] : cases) {
        // Clears the record path first, so that a body from the case before cannot answer for this
        // one.
        server.serve(kRecordPath, "");
        prepare();
        EXPECT_FALSE(product->checkProductUpdate()) << label;
    }
    EXPECT_EQ(entriesIn(scratch.path(), true), 0u);

    // The same record under the cap is offered, so the cap and not the content refused the big one.
    server.serve(kRecordPath,
                 qobText(record("TARNE", version(2, 4, 0), "linux64", std::string(900000, 'x'))));
    EXPECT_TRUE(product->checkProductUpdate());
}

TEST_F(UpdateCheckTest, NoSiteOrNoAnswerGivesNull)
{
    // A good record waits at the usual path, so the nulls that follow come from the web site
    // setting or the missing answer.
    server.serve(kRecordPath, qobText(record("TARNE", version(2, 4, 0), "linux64")));

    product->setWebsiteValue("");
    EXPECT_FALSE(product->checkProductUpdate());
    EXPECT_EQ(server.requests(), 0) << "no web site, no request";

    product->setWebsiteValue("ftp://127.0.0.1/site/");
    EXPECT_FALSE(product->checkProductUpdate());

    product->setWebsiteValue("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/site/");
    EXPECT_FALSE(product->checkProductUpdate());

    // A site that takes the request and never answers is given up on, so start-up does not hang.
    product->setWebsiteValue(server.url("/site/"));
    server.stall(kRecordPath);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(product->checkProductUpdate());
    // The limit covers the whole call and is measured with steady_clock, which a change of the
    // system time does not disturb.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(entriesIn(scratch.path(), true), 0u);
}

TEST_F(UpdateCheckTest, InstallerAddressIsBuiltFromTheSiteAndTheRecord)
{
    EXPECT_EQ(MProduct::getPlatformName(), "linux64");
    // Unlike the record path, the installer name carries the full version, 2.4.0, and it is taken
    // from the record and not from the product, which is still 2.3.4.
    EXPECT_EQ(product->getProductUpdateInstallerUrl(record("TARNE", version(2, 4, 0), "linux64")),
              server.url("/site/files/incoming/Zavrek-TARNE-2.4.0-linux64.tar.gz"));
    EXPECT_EQ(product->getProductUpdateInstallerUrl(nullptr), "");
    product->setWebsiteValue("");
    EXPECT_EQ(product->getProductUpdateInstallerUrl(record("TARNE", version(2, 4, 0), "linux64")), "");
}

TEST_F(UpdateCheckTest, DownloadFolderComesFromTheEnvironmentElseTheCache)
{
    {
        ScopedEnv named("CSIDL_DEFAULT_DOWNLOADS", scratch / "dl");
        // A slash is added at the end, so callers can append a file name directly.
        EXPECT_EQ(MProduct::getDownloadDir(), scratch / "dl/");
        EXPECT_FALSE(std::filesystem::exists(scratch / "dl")) << "the folder is not created";
    }
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("dl")}) {
        // Unset, empty and the relative path "dl" are treated alike: none of them is used, and the
        // cache folder takes their place.
        ScopedEnv named("CSIDL_DEFAULT_DOWNLOADS", value);
        EXPECT_EQ(MProduct::getDownloadDir(), NCore::Configuration::getUserCacheDir())
            << value.value_or("unset");
        EXPECT_EQ(MProduct::getDownloadDir(), scratch / "cache/Zavrek/");
    }
}

TEST(UpdateInfoTest, NewRecordIsUnset)
{
    auto info = MProductUpdateInfo::Create();
    const auto type = info->getType();
    EXPECT_EQ(type->getNameValue(), "MProductUpdateInfo");
    EXPECT_EQ(type->getAncestor(), MEntity::Class());
    auto fields = type->getFieldDefs();
    std::vector<std::string> lastFields;
    // The type's own four fields come after the inherited ones, so the last four entries are read.
    // The index is unsigned, and the subtraction relies on at least four fields being there.
    for (uint64_t i = fields->getItemCount() - 4; i < fields->getItemCount(); ++i)
        lastFields.push_back(fields->getKey(i)->getValue() + ":" +
                             type->getFieldDef(fields->getKey(i)->getValue())->getFieldTypeNameValue());
    EXPECT_EQ(lastFields, (std::vector<std::string>{"ProductName:MString", "ProductVersion:MVersion",
                                                    "ProductPlatform:MString", "ProductChangeLog:MString"}));
    // The object getters return null for an unset field, while the value getters below answer with
    // an empty value.
    EXPECT_FALSE(info->getProductName());
    EXPECT_FALSE(info->getProductVersion());
    EXPECT_EQ(info->getProductNameValue(), "");
    EXPECT_EQ(info->getProductVersionValue(), NCore::Version());
    EXPECT_EQ(info->getProductPlatformValue(), "");
    EXPECT_EQ(info->getProductChangeLogValue(), "");
}

} // namespace
