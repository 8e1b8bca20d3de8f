#pragma once

#include "Reflection/MObject.h"

#include <memory>
#include <string>
#include <vector>

namespace NCore {
class MessageLog;
}

namespace NReflection {
class MPreferenceManager;
}

namespace NProcess {

class MParameter;

// What the parameters ask of the application object, which lives in the model layer above: the path
// macros of the installation and documents folders, and the application's preferences. The application
// installs its own services when it is set up; until then the first product of the product manager and
// the process-wide preference manager answer, read afresh on every call.
//
// A macro path is "$", the macro name, "/" and a path below the macro's folder: the product's name stands
// for the installation folder, "MYDOCUMENTS" for the product's documents folder. Folders compare byte for
// byte and by whole components, so "/home/u/Documents2" is not below "/home/u/Documents". A stored form
// with backslashes ("$MYDOCUMENTS\a\b.png") reads them as separators; a drive-letter or network path is
// kept as its text and names a missing file.
class ApplicationServices
{
public:
    static constexpr const char* DocumentsMacro = "MYDOCUMENTS";

    virtual ~ApplicationServices() = default;

    // The product's name; empty without a product.
    virtual std::string getProductName() const;
    // Absolute folders ending in "/", or empty when not known.
    virtual std::string getInstallDir() const;
    virtual std::string getDocumentsDir() const;
    virtual std::shared_ptr<NReflection::MPreferenceManager> getPreferences() const;

    // A path below the installation or documents folder in its macro form; any other text unchanged.
    std::string makeApplicationRelativePath(const std::string& path) const;
    // A macro form as the path it stands for; any other text unchanged. A macro form whose path would
    // leave its folder ("$MYDOCUMENTS/../../etc/x") is refused with the empty text.
    std::string makeApplicationAbsolutePath(const std::string& text, NCore::MessageLog* log = nullptr) const;

    bool addPreference(const std::string& key, const NReflection::MObject::Shared& object);
    NReflection::MObject::Shared getPreference(const std::string& key) const;

    // The installed services, else the default ones. Any thread may ask.
    static std::shared_ptr<ApplicationServices> current();
    // Null puts the default back.
    static void install(const std::shared_ptr<ApplicationServices>& services);

    // The components of a relative "/" path with "." and empty ones dropped and ".." taken back; false
    // when a ".." would climb above the start. joinPath puts such components back together.
    static bool collapseRelativePath(const std::string& path, std::vector<std::string>& parts);
    static std::string joinPath(const std::vector<std::string>& parts);

    // The path parameters' share. The form a path is stored in: its macro form, or the path itself.
    static std::string storedPath(const std::string& path);
    // "<operation type>.<parameter>.ParentDir", or empty for a parameter no runnable owns.
    static std::string parentDirKey(const MParameter& parameter);
    // Remembers the folder of a path set on the parameter, per operation type and parameter name.
    static void rememberParentDir(const MParameter& parameter, const std::string& path);
    // The folder a chooser opens in for the parameter: that of its current path, else the remembered one,
    // else (no path and nothing remembered) the empty text. A folder that does not exist (a stored path of
    // another system, a removed folder) gives the documents folder instead.
    static std::string parentDir(const MParameter& parameter, const std::string& absoluteValue);
};

} // namespace NProcess
