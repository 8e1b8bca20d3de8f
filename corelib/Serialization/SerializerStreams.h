#pragma once

#include "Core/AtomicFile.h"

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

namespace NReflection {

// Output buffer in front of an AtomicFile; a failed write puts the stream in its bad state.
class MAtomicFileBuf : public std::streambuf
{
public:
    explicit MAtomicFileBuf(NCore::AtomicFile& file);
    ~MAtomicFileBuf() override;
    bool failed() const { return m_failed; }
    // The system's error number of the failed write, 0 when none failed.
    int failedErrno() const { return m_errno; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool drain();

    NCore::AtomicFile& m_file;
    std::vector<char> m_buffer;
    bool m_failed = false;
    int m_errno = 0;
};

// Appends everything written to a text, without the copy a string stream makes when asked for its text.
class MStringSinkBuf : public std::streambuf
{
public:
    explicit MStringSinkBuf(std::string& text) : m_text(text) {}

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            m_text.push_back(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        m_text.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string& m_text;
};

// Reads a text held in memory without copying it.
class MMemoryReadBuf : public std::streambuf
{
public:
    MMemoryReadBuf(const char* data, std::size_t size)
    {
        char* begin = const_cast<char*>(data);
        setg(begin, begin, begin + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
};

} // namespace NReflection
