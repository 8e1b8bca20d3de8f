#pragma once

#include "Core/MessageLog.h"
#include "Reflection/MCompound.h"
#include "Serialization/ISerializer.h"
#include "Serialization/MSerializerOptions.h"

#include <mutex>

namespace NCore {
class AtomicFile;
}

namespace NReflection {

#define MSerializer_FIELDS(F, C) F(C, OVERRIDE(SCALAR), Options, MSerializerOptions)

// Common base of the serializers: the option set, the progress indicator and the file operations that
// wrap a concrete serializer's stream operations.
class MSerializer : public MCompound, public ISerializer
{
    ZAVREK_CLASS(MSerializer, MCompound, MSerializer_FIELDS)

public:
    bool initialize() override;

    std::shared_ptr<NCore::IProgressSink> getProgressIndicator() const override { return m_progress; }
    void setProgressIndicator(const std::shared_ptr<NCore::IProgressSink>& indicator) override
    {
        m_progress = indicator;
    }
    MSerializerVersion getVersion() const override { return MSerializerVersion(); }
    std::string getFormat() const override { return std::string(); }
    [[nodiscard]] bool read(std::istream& in, MObject::Shared& out) override;
    [[nodiscard]] bool read(const std::string& path, MObject::Shared& out) override;
    [[nodiscard]] bool write(std::ostream& out, const MObject::Shared& root) override;
    [[nodiscard]] bool write(const std::string& path, const MObject::Shared& root) override;
    // Why the last operation failed: its first error. Later ones are mostly its consequences.
    std::string getErrorText() const override { return m_log.firstError(); }
    const NCore::MessageLog& messages() const { return m_log; }

    bool isCompact() const;

    // Starts the log of an operation afresh with the text (none when it is empty).
    void setErrorText(const std::string& text)
    {
        m_log.clear();
        if (!text.empty())
            m_log.addError(text);
    }
    void addErrorText(const std::string& text) { m_log.addError(text); }
    // What a read that succeeded tells all the same: objects it left out, values that kept their defaults.
    void addWarningText(const std::string& text) { m_log.addWarning(text); }

    // The progress range of a write: the objects that the writer enters.
    static uint64_t countWrittenObjects(const MObject::Shared& root);

    void copyMembers(const MSerializer& other) { m_progress = other.m_progress; }

protected:
    void startWriteProgress(const MObject::Shared& root);
    // The content steps of the file forms; the checks, progress, atomic replacement and error texts
    // around them are the same for every format. The defaults are the stream forms.
    virtual bool readFileContent(std::istream& in, MObject::Shared& out) { return read(in, out); }
    virtual bool writeFileContent(NCore::AtomicFile& file, const std::string& path,
                                  const MObject::Shared& root);

private:
    std::shared_ptr<NCore::IProgressSink> m_progress;
    NCore::MessageLog m_log;
    // Serializes the file writes made through this one object; a copy has its own.
    std::mutex m_writeMutex;
};

} // namespace NReflection
