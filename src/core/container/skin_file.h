#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/pe_resources.h"
#include "io/skin_bitmap.h"

class CXmlNode;

// A skin file: a resource-only PE DLL holding the skin description as string 0 of the
// string table, every image as a bitmap resource (a 24-bit packed DIB under its
// upper-case name, language neutral) and the version resource (see CVersionInfo).
//
// Writing: OpenForWriting puts the template on disk; AddBitmap and SetString only
// collect; Close writes the string blocks and then the bitmaps. Reading: OpenForReading,
// GetString, GetBitmap, Close. A CSkinFile discarded while open writes nothing.
//
// While compiling, a writing CSkinFile together with CompilationWarnings() is the compile
// context handed to modes and controls.
class CSkinFile
{
public:
    enum class State { closed, writing, reading };

    // A string-table entry has a 16-bit length.
    static constexpr std::size_t kMaxStringUnits = 65535;

    CSkinFile();
    ~CSkinFile();
    CSkinFile(const CSkinFile&) = delete;
    CSkinFile& operator=(const CSkinFile&) = delete;

    // Deletes a file at path (the delete message of DeleteOneFile on failure), creates it
    // anew with the template's bytes ("Unable to create file ..." on failure). State writing.
    void OpenForWriting(const std::string& path);

    // Holds the bitmap under the upper case of name, unless a bitmap of that name is held
    // already: then the first one stays and this one is dropped.
    void AddBitmap(std::string_view name, CSkinBitmap bitmap);

    // Sets string id (block 1 + id / 16; a new block has 16 empty strings). A text longer
    // than kMaxStringUnits UTF-16 code units is refused with a message giving both lengths.
    void SetString(unsigned id, std::string_view text);

    // Writing: writes every string block (ascending block number, one transaction each),
    // then every bitmap (name order, one transaction). Raises the begin, update or end
    // message of the transaction that failed; the remaining writes are not made. Reading:
    // releases the file. Either way the state becomes closed and everything held is released.
    void Close();

    // Loads the file as a PE image with resources; "Unable to load skin file ..." on
    // failure, with the loader's error code and text. State reading.
    void OpenForReading(const std::string& path);

    // String id in UTF-8; empty when there is none. Needs the reading state.
    std::string GetString(unsigned id) const;
    // Parses string 0, the skin description, into root; "not a skin file" with the
    // file's path when it is missing, no XML or no <skin> element. Needs the reading state.
    void ReadDescription(CXmlNode& root) const;
    // The RT_BITMAP resource of that name (any case, any language), or nothing when there
    // is no such resource or its data is no bitmap. Needs the reading state.
    std::optional<CSkinBitmap> GetBitmap(std::string_view name) const;
    // The size that bitmap's header claims, found as GetBitmap finds it, without decoding
    // a pixel; nothing when there is no such bitmap or its header is no bitmap header.
    std::optional<CSize> GetBitmapSize(std::string_view name) const;
    // Every RT_BITMAP resource name of the file, in directory order ("#n" for integer ids).
    std::vector<std::string> BitmapNames() const;
    // Every resource of the file, in directory order (reading state).
    const std::vector<ResourceEntry>& Resources() const noexcept;
    // The data of one of those resources (reading state; empty otherwise).
    std::span<const std::uint8_t> Data(const ResourceEntry& entry) const noexcept;

    const std::string& Path() const noexcept { return m_path; }
    State GetState() const noexcept { return m_state; }

    // Bitmaps held while writing, by upper-case resource name.
    std::size_t HeldBitmapCount() const noexcept { return m_bitmaps.size(); }
    bool HoldsBitmap(std::string_view name) const;

    // The program-wide compilation warnings text: one line per image of the wrong size,
    // each ending in CR LF. The compile command empties it before compiling.
    static std::string& CompilationWarnings();

private:
    struct Module;

    void Release() noexcept;
    const ResourceEntry* FindBitmap(std::string_view name) const;
    void WriteStringBlocks();
    void WriteBitmaps();

    std::string m_path;
    State m_state = State::closed;
    std::map<std::u16string, CSkinBitmap> m_bitmaps; // ordered by code units of the upper-case names
    std::map<unsigned, std::array<std::u16string, 16>> m_stringBlocks;
    std::unique_ptr<Module> m_module;
};

// Resource names are upper-cased the way the loader upper-cases a name it looks up:
// Unicode simple upper case of each UTF-16 code unit.
std::u16string UpperCaseResourceName(std::u16string_view name);
char16_t UpperCaseUnit(char16_t unit) noexcept;
// The names the skin description gives bitmaps: Unicode simple lower case of each
// UTF-16 code unit from the same tables (UTF-8 in and out), so "Über" gives "über".
std::string LowerCaseResourceName(std::string_view name);
char16_t LowerCaseUnit(char16_t unit) noexcept;
