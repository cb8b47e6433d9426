#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

// Raised by the PE and resource readers for anything that does not hold together:
// an offset outside the file, a loop, an absurd size. Callers turn it into the
// message of the operation that failed.
class CPeFormatError : public std::runtime_error
{
public:
    explicit CPeFormatError(const std::string& what) : std::runtime_error(what) {}
};

// A read-only window on file bytes. Every access checks offset + size against the
// length in 64-bit arithmetic, so no sum of two file fields can wrap around.
class CByteView
{
public:
    CByteView() = default;
    explicit CByteView(std::span<const std::uint8_t> bytes) noexcept : m_bytes(bytes) {}

    std::uint64_t Size() const noexcept { return m_bytes.size(); }
    const std::uint8_t* Data() const noexcept { return m_bytes.data(); }
    std::span<const std::uint8_t> Bytes() const noexcept { return m_bytes; }

    bool Has(std::uint64_t offset, std::uint64_t size) const noexcept
    {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }

    // The sub-window [offset, offset + size); throws when it is not inside.
    CByteView Sub(std::uint64_t offset, std::uint64_t size) const
    {
        Require(offset, size);
        return CByteView(m_bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
    }
    // Everything from offset to the end.
    CByteView From(std::uint64_t offset) const
    {
        Require(offset, 0);
        return CByteView(m_bytes.subspan(static_cast<std::size_t>(offset)));
    }

    // A little-endian unsigned integer of T's width at offset.
    template <typename T>
    T Get(std::uint64_t offset) const
    {
        static_assert(std::is_unsigned_v<T>);
        Require(offset, sizeof(T));
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(m_bytes[static_cast<std::size_t>(offset) + i]) << (8 * i));
        return value;
    }
    std::uint8_t U8(std::uint64_t offset) const { return Get<std::uint8_t>(offset); }
    std::uint16_t U16(std::uint64_t offset) const { return Get<std::uint16_t>(offset); }
    std::uint32_t U32(std::uint64_t offset) const { return Get<std::uint32_t>(offset); }
    std::uint64_t U64(std::uint64_t offset) const { return Get<std::uint64_t>(offset); }

    void Require(std::uint64_t offset, std::uint64_t size) const
    {
        if (!Has(offset, size))
            throw CPeFormatError("read outside the data");
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

// Little-endian writing into a growing byte buffer.
template <typename T>
inline void PutLe(std::uint8_t* at, T value) noexcept
{
    static_assert(std::is_unsigned_v<T>);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
