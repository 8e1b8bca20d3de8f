#pragma once

#include "Core/ProgressSink.h"
#include "Reflection/Forward.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace NReflection {

class MSerializerOptions;

// The version of a file format: major, minor and patch number.
struct MSerializerVersion
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;

    // The three numbers in decimal joined by ".", major first.
    static std::string formatVersion(const MSerializerVersion& version);
    // Reads up to three numbers separated by "."; a piece that is no number leaves its number as it was.
    static bool parseVersion(const std::string& text, MSerializerVersion& version);
};

// Reads and writes one tree of reflected objects in one format.
class ISerializer
{
public:
    virtual ~ISerializer() = default;
    virtual std::shared_ptr<MSerializerOptions> getOptions() const = 0;
    virtual bool setOptions(const std::shared_ptr<MSerializerOptions>& options) = 0;
    virtual std::shared_ptr<NCore::IProgressSink> getProgressIndicator() const = 0;
    virtual void setProgressIndicator(const std::shared_ptr<NCore::IProgressSink>& indicator) = 0;
    virtual MSerializerVersion getVersion() const = 0;
    virtual std::string getFormat() const = 0;
    [[nodiscard]] virtual bool read(std::istream& in, std::shared_ptr<MObject>& out) = 0;
    [[nodiscard]] virtual bool read(const std::string& path, std::shared_ptr<MObject>& out) = 0;
    [[nodiscard]] virtual bool write(std::ostream& out, const std::shared_ptr<MObject>& root) = 0;
    [[nodiscard]] virtual bool write(const std::string& path, const std::shared_ptr<MObject>& root) = 0;
    // Why the last read or write answered false (a read names the line); empty after a success.
    virtual std::string getErrorText() const = 0;

    static std::shared_ptr<ISerializer> Cast(const std::shared_ptr<MObject>& object);
};

} // namespace NReflection
