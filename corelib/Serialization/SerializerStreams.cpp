#include "Serialization/SerializerStreams.h"

#include <cerrno>

namespace NReflection {

MAtomicFileBuf::MAtomicFileBuf(NCore::AtomicFile& file) : m_file(file), m_buffer(64 * 1024)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

MAtomicFileBuf::~MAtomicFileBuf() = default;

bool MAtomicFileBuf::drain()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size > 0 && !m_failed && !m_file.write(pbase(), size)) {
        m_failed = true;
        m_errno = errno;
    }
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return !m_failed;
}

MAtomicFileBuf::int_type MAtomicFileBuf::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (c != traits_type::eof()) {
        *pptr() = static_cast<char>(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize MAtomicFileBuf::xsputn(const char* s, std::streamsize n)
{
    if (m_failed)
        return 0;
    const std::streamsize room = epptr() - pptr();
    if (n <= room) {
        traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    if (!drain())
        return 0;
    if (static_cast<std::size_t>(n) >= m_buffer.size()) {
        if (!m_file.write(s, static_cast<std::size_t>(n))) {
            m_failed = true;
            m_errno = errno;
            return 0;
        }
        return n;
    }
    traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
}

int MAtomicFileBuf::sync()
{
    return drain() ? 0 : -1;
}

MMemoryReadBuf::pos_type MMemoryReadBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = gptr() - eback();
    else if (dir == std::ios_base::end)
        base = egptr() - eback();
    const off_type target = base + off;
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

MMemoryReadBuf::pos_type MMemoryReadBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

} // namespace NReflection
