#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/pe_resources.h"

// The version resource (RT_VERSION) of a file: read into a small model, changed, and
// written back as a freshly built resource in place of the old one.
class CVersionInfo
{
public:
    struct StringEntry {
        std::string key;   // UTF-8
        std::string value; // UTF-8
    };
    struct StringTable {
        std::string key;   // eight hexadecimal digits: language and code page, e.g. "000004b0"
        std::vector<StringEntry> strings;
    };
    // VS_FIXEDFILEINFO as thirteen 32-bit fields, dwSignature first.
    using FixedInfo = std::array<std::uint32_t, 13>;
    enum FixedField { kSignature = 0, kStrucVersion, kFileVersionMS, kFileVersionLS, kProductVersionMS,
        kProductVersionLS, kFileFlagsMask, kFileFlags, kFileOS, kFileType, kFileSubtype, kFileDateMS, kFileDateLS };

    // Reads the first RT_VERSION resource the file lists, in the first language listed for it.
    // Never raises: a file that cannot be read, is no PE image or has no version resource
    // leaves the object empty (no string tables, fixed info all 0).
    void Read(const std::string& path);
    // Reads the resource of that name and language.
    void Read(const std::string& path, const ResourceId& name, std::uint16_t language);

    // Parses raw resource data into this object (keeps path, name and language). Never
    // raises; a block that does not hold together ends the walk of its parent.
    void Parse(std::span<const std::uint8_t> data);

    // The value of key in the first string table; a missing key is appended with an empty
    // value first. An object without string tables gets one, "000004b0", first.
    std::string& String(const std::string& key);

    // File version major.minor.release.build, each taken as its low 16 bits. With
    // alsoStrings, "FileVersion" of every table becomes "%d, %d, %d, %d".
    void SetFileVersion(int major, int minor, int release, int build, bool alsoStrings);

    // The resource built from the model.
    std::vector<std::uint8_t> Build() const;

    // Replaces the resource of the remembered name and language in the file at path, in one
    // resource update transaction. Never raises; false when nothing was read before or the
    // update fails (then the file is unchanged).
    bool Write();
    // Same, with the reason of a failure as message text.
    bool Write(std::string& error);

    const std::string& Path() const noexcept { return m_path; }
    bool HasResource() const noexcept { return m_found; }
    const ResourceId& Name() const noexcept { return m_name; }
    std::uint16_t Language() const noexcept { return m_language; }
    const FixedInfo& Fixed() const noexcept { return m_fixed; }
    FixedInfo& Fixed() noexcept { return m_fixed; }
    const std::vector<StringTable>& Tables() const noexcept { return m_tables; }
    std::vector<StringTable>& Tables() noexcept { return m_tables; }
    // The value of key in the first table, or nothing; unlike String it never appends.
    std::optional<std::string> Find(const std::string& key) const;
    // "a.b.c.d" from the fixed file version.
    std::string FileVersionText() const;

    // The version resource of the skin file template.
    static CVersionInfo TemplateContent();

private:
    std::string m_path;
    bool m_found = false;
    ResourceId m_name = ResourceId::Int(1);
    std::uint16_t m_language = 0;
    FixedInfo m_fixed{};
    std::vector<StringTable> m_tables;

    // Reads the first RT_VERSION resource the file lists that matches.
    void ReadFirst(const std::string& path, const std::function<bool(const ResourceEntry&)>& matches);
};
