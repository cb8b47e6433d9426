/*
 * Reads, edits and writes back the version resource of a PE file. A read finds the resource
 * through the PE resource tree and parses its nested blocks into 13 fixed 32-bit fields and a list
 * of string tables; the setters change these in memory, and Build serialises them again for Write
 * or for the skin template. Write depends on an earlier successful read, which supplies the path,
 * name and language of the resource to replace. VarFileInfo is not kept when reading: Build
 * derives it anew from the keys of the string tables.
 */
#include "container/version_info.h"

#include <cstdio>

#include "base/messages.h"
#include "base/text.h"
#include "container/pe_image.h"
#include "container/pe_io.h"
#include "container/resource_updater.h"
#include "io/file_system.h"

namespace {

// Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
std::uint64_t Align4(std::uint64_t value) { return (value + 3) & ~std::uint64_t{3}; }

// One block header as it stands in the data: lengths, type, key, and where its value
// starts. The block's own end is clamped to its parent's end.
struct Block {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::u16string key;
    std::uint64_t valueStart = 0;
};

// Reads the block at `at` inside [.., parentEnd); false when it does not hold together
// (no room for a header, wLength 0 or past the parent, a key without terminator).
bool ReadBlock(const CByteView& data, std::uint64_t at, std::uint64_t parentEnd, Block& block)
{
    // The header is three 16-bit fields: total length, value length and type. Offsets are 64-bit,
    // so adding a 16-bit length to one cannot wrap around.
    if (at + 6 > parentEnd || !data.Has(at, 6))
        return false;
    const std::uint16_t length = data.U16(at);
    if (length < 6 || at + length > parentEnd)
        return false;
    block.start = at;
    block.end = at + length;
    block.valueLength = data.U16(at + 2);
    block.type = data.U16(at + 4);
    // ForEachChild passes the same Block for each sibling, so the previous key has to go first.
    block.key.clear();
    std::uint64_t p = at + 6;
    for (;; p += 2) {
        if (p + 2 > block.end)
            return false;
        const char16_t c = static_cast<char16_t>(data.U16(p));
        if (c == 0)
            break;
        block.key += c;
    }
    // Padding counts from the start of the resource data. For VS_VERSION_INFO at 0 the key ends at
    // 6 + 30 + 2 = 38, so the value starts at 40. With no value after the key, the result can lie
    // beyond block.end, so callers compare against the end before reading.
    block.valueStart = Align4(p + 2);
    return true;
}

// Calls visit for each child of a block whose children start at `first`.
template <typename Visit>
void ForEachChild(const CByteView& data, std::uint64_t first, std::uint64_t end, Visit&& visit)
{
    // One Block is reused for all children, so a visitor must copy what it wants to keep. A
    // malformed child ends the walk, but the children visited before it stay in effect.
    Block child;
    for (std::uint64_t at = Align4(first); at < end; ) {
        if (!ReadBlock(data, at, end, child))
            return;
        visit(child);
        at = Align4(child.end); // wLength >= 6, so the walk always moves on
    }
}

// The writer's buffer: it starts with room for 1,024 bytes and grows to what is needed
// plus 1,024, rounded up to a multiple of 1,024.
class CVersionWriter
{
public:
    CVersionWriter() { m_bytes.reserve(1024); }

    // Returns the block's offset, to be handed to EndBlock once the value and all children are
    // written. It is an offset and not a pointer because the buffer may move as it grows. Nested
    // blocks must be ended innermost first.
    std::size_t BeginBlock(std::uint16_t valueLength, std::uint16_t type, std::u16string_view key)
    {
        Pad();
        const std::size_t start = m_bytes.size();
        Put16(0); // wLength, filled by EndBlock
        Put16(valueLength);
        Put16(type);
        for (char16_t c : key)
            Put16(c);
        Put16(0);
        // Aligns the value, and these zeros count towards the block's length. The zeros after a
        // finished block come from the next BeginBlock, so they count only towards the parent.
        Pad();
        return start;
    }
    void EndBlock(std::size_t start)
    {
        const std::size_t length = m_bytes.size() - start;
        // The length field cannot hold more than 65535. The bytes stored below are then
        // meaningless, and the flag makes Take return nothing.
        if (length > 0xFFFF)
            m_overflow = true;
        m_bytes[start] = static_cast<std::uint8_t>(length);
        m_bytes[start + 1] = static_cast<std::uint8_t>(length >> 8);
    }
    // Stores just the low 16 bits, low byte first; higher bits are dropped, which lets Put32 and
    // Build pass whole halves.
    void Put16(std::uint32_t v)
    {
        Grow(2);
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Put32(std::uint32_t v)
    {
        Put16(v & 0xFFFF);
        Put16(v >> 16);
    }
    void Pad()
    {
        while (m_bytes.size() % 4 != 0) {
            Grow(1);
            m_bytes.push_back(0);
        }
    }
    // Nothing when a block outgrew its 16-bit length.
    std::vector<std::uint8_t> Take() { return m_overflow ? std::vector<std::uint8_t>() : std::move(m_bytes); }

private:
    void Grow(std::size_t more)
    {
        const std::size_t needed = m_bytes.size() + more;
        // A need of 1026 bytes gives (1026 + 2047) / 1024 * 1024 = 3072.
        if (needed > m_bytes.capacity())
            m_bytes.reserve((needed + 1024 + 1023) / 1024 * 1024);
    }

    std::vector<std::uint8_t> m_bytes;
    bool m_overflow = false;
};

// Wraps instead of clamping: 65536 becomes 0 and -1 becomes 65535.
std::uint16_t Low16(int value) { return static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu); }

} // namespace

void CVersionInfo::Read(const std::string& path)
{
    ReadFirst(path, [](const ResourceEntry&) { return true; });
}

void CVersionInfo::Read(const std::string& path, const ResourceId& name, std::uint16_t language)
{
    ReadFirst(path, [&](const ResourceEntry& e) { return e.name == name && e.language == language; });
}

// Resets the contents first, so a file that cannot be read or is no PE image leaves an empty
// object with m_found false and raises no error for it. The first version resource accepted by
// matches wins. m_name and m_language keep old values on failure, but Write does not use them
// unless m_found is set.
void CVersionInfo::ReadFirst(const std::string& path, const std::function<bool(const ResourceEntry&)>& matches)
{
    m_path = path;
    m_found = false;
    m_fixed = {};
    m_tables.clear();
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!TryReadWholeFile(path, bytes, error, kMaxImageBytes))
        return;
    try {
        const CPeImage image = CPeImage::Parse(bytes);
        for (const ResourceEntry& e : ReadResourceTree(image)) {
            if (e.type == ResourceId::Int(kRtVersion) && matches(e)) {
                m_name = e.name;
                m_language = e.language;
                // Set before parsing: a resource whose data is malformed still counts as found,
                // with zero fields and no tables, and can be replaced by Write.
                m_found = true;
                Parse(std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(e.fileOffset), e.size));
                return;
            }
        }
    } catch (const CPeFormatError&) {
        m_found = false;
    }
}

void CVersionInfo::Parse(std::span<const std::uint8_t> bytes)
{
    m_fixed = {};
    m_tables.clear();
    const CByteView data(bytes);
    Block root;
    if (!ReadBlock(data, 0, data.Size(), root))
        return;
    // The fixed fields are read whenever 52 bytes fit in the root block; neither the value length
    // nor the signature is checked. Otherwise they stay zero.
    if (data.Has(root.valueStart, 52) && root.valueStart + 52 <= root.end) {
        for (std::size_t i = 0; i < m_fixed.size(); ++i)
            m_fixed[i] = data.U32(root.valueStart + 4 * i);
    }
    // The root's value length is in bytes, so this is the end of the fixed fields; ForEachChild
    // adds the alignment.
    ForEachChild(data, root.valueStart + root.valueLength, root.end, [&](const Block& child) {
        if (child.key != u"StringFileInfo")
            return;
        ForEachChild(data, child.valueStart, child.end, [&](const Block& table) {
            StringTable t;
            t.key = Utf16ToUtf8(table.key);
            ForEachChild(data, table.valueStart, table.end, [&](const Block& s) {
                StringEntry entry;
                entry.key = Utf16ToUtf8(s.key);
                // The value length serves only to tell an empty value from a present one. The text
                // runs to its terminator or the block's end, so it does not matter whether the
                // length was counted in bytes or in characters.
                if (s.valueLength != 0) {
                    std::u16string value;
                    for (std::uint64_t p = s.valueStart; p + 2 <= s.end; p += 2) {
                        const char16_t c = static_cast<char16_t>(data.U16(p));
                        if (c == 0)
                            break;
                        value += c;
                    }
                    entry.value = Utf16ToUtf8(value);
                }
                t.strings.push_back(std::move(entry));
            });
            m_tables.push_back(std::move(t));
        });
    });
}

// Looks in the first table only, matching the key exactly, and adds an empty entry when there is
// none, so merely asking for a key changes what Build writes. The reference holds until another
// string or table is added.
std::string& CVersionInfo::String(const std::string& key)
{
    if (m_tables.empty())
        m_tables.push_back({"000004b0", {}});
    auto& strings = m_tables.front().strings;
    for (StringEntry& e : strings) {
        if (e.key == key)
            return e.value;
    }
    strings.push_back({key, {}});
    return strings.back().value;
}

// Unlike String it adds nothing, and it tells a missing key (no value) from one with an empty
// text.
std::optional<std::string> CVersionInfo::Find(const std::string& key) const
{
    if (m_tables.empty())
        return std::nullopt;
    for (const StringEntry& e : m_tables.front().strings) {
        if (e.key == key)
            return e.value;
    }
    return std::nullopt;
}

void CVersionInfo::SetFileVersion(int major, int minor, int release, int build, bool alsoStrings)
{
    const std::uint32_t a = Low16(major), b = Low16(minor), c = Low16(release), d = Low16(build);
    m_fixed[kFileVersionMS] = (a << 16) | b;
    m_fixed[kFileVersionLS] = (c << 16) | d;
    if (!alsoStrings)
        return;
    const std::string text =
        std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ", " + std::to_string(d);
    // Covers every table, whereas String reaches only the first. With no tables, no text is
    // stored.
    for (StringTable& t : m_tables) {
        bool set = false;
        for (StringEntry& e : t.strings) {
            if (e.key == "FileVersion") {
                e.value = text;
                set = true;
                break;
            }
        }
        if (!set)
            t.strings.push_back({"FileVersion", text});
    }
}

// Uses the fixed fields, not the FileVersion string, so the two can differ after SetFileVersion
// without alsoStrings.
std::string CVersionInfo::FileVersionText() const
{
    const std::uint32_t ms = m_fixed[kFileVersionMS], ls = m_fixed[kFileVersionLS];
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
        std::to_string(ls & 0xFFFF);
}

std::vector<std::uint8_t> CVersionInfo::Build() const
{
    CVersionWriter w;
    const std::size_t root = w.BeginBlock(52, 0, u"VS_VERSION_INFO");
    for (std::uint32_t v : m_fixed)
        w.Put32(v);
    // Without tables the result is the root block with its fixed fields alone.
    if (!m_tables.empty()) {
        const std::size_t sfi = w.BeginBlock(0, 1, u"StringFileInfo");
        for (const StringTable& t : m_tables) {
            const std::size_t table = w.BeginBlock(0, 1, Utf8ToUtf16(t.key));
            for (const StringEntry& e : t.strings) {
                const std::u16string value = Utf8ToUtf16(e.value);
                // A string's value length counts UTF-16 units with the terminator: "6.0" gives 4,
                // and under the key ProductVersion the block is 36 + 8 = 44 bytes long. A text too
                // long for this cast takes two bytes per unit, so its block overflows as well and
                // Take returns nothing. An empty value gets length 0 and no terminator, as Parse
                // expects.
                const std::size_t str = w.BeginBlock(
                    value.empty() ? 0 : static_cast<std::uint16_t>(value.size() + 1), 1, Utf8ToUtf16(e.key));
                if (!value.empty()) {
                    for (char16_t c : value)
                        w.Put16(c);
                    w.Put16(0);
                }
                w.EndBlock(str);
            }
            w.EndBlock(table);
        }
        w.EndBlock(sfi);

        const std::size_t vfi = w.BeginBlock(0, 1, u"VarFileInfo");
        const std::size_t var = w.BeginBlock(static_cast<std::uint16_t>(4 * m_tables.size()), 0, u"Translation");
        for (const StringTable& t : m_tables) {
            // The key is language (high 16 bits) and code page (low 16 bits) in hexadecimal.
            const std::uint32_t pair = static_cast<std::uint32_t>(std::strtoul(t.key.c_str(), nullptr, 16));
            // Key "040904b0" gives 0x0409 and then 0x04B0. A key that does not start with a
            // hexadecimal number gives two zeros.
            w.Put16(pair >> 16);
            w.Put16(pair & 0xFFFF);
        }
        w.EndBlock(var);
        w.EndBlock(vfi);
    }
    w.EndBlock(root);
    return w.Take();
}

bool CVersionInfo::Write()
{
    std::string ignored;
    return Write(ignored);
}

bool CVersionInfo::Write(std::string& error)
{
    if (!m_found) {
        error = FormatMessage(IDS_VERSION_NOT_FOUND, m_path);
        return false;
    }
    std::vector<std::uint8_t> data = Build();
    // Build always writes at least the root block, so empty data can only mean that a block
    // outgrew its length field.
    if (data.empty()) {
        error = FormatMessage(IDS_VERSION_TOO_LARGE);
        return false;
    }
    try {
        CResourceUpdater updater;
        updater.Begin(m_path);
        // Reuses the name and language found by the read, so that the same resource is replaced
        // and not a second one added beside it.
        updater.Update(ResourceId::Int(kRtVersion), m_name, m_language, std::move(data));
        updater.Commit();
        return true;
    } catch (const CMyException& e) {
        error = e.Text();
        return false;
    }
}

CVersionInfo CVersionInfo::TemplateContent()
{
    CVersionInfo v;
    // Marks the object as filled although no file was read. m_path is not set here, so the result
    // is of use through Build, as in BuildSkinTemplate.
    v.m_found = true;
    v.m_name = ResourceId::Int(1);
    v.m_language = kLangEnglishUs;
    // Values go in by position, and SetFileVersion and FileVersionText index the same array, so
    // the order must not change.
    v.m_fixed = {
        0xFEEF04BD,  // signature
        0x00010000,  // structure version
        0x00010000, 0,  // file version 1.0.0.0
        0x00060000, 0,  // product version 6.0.0.0
        0x3F,        // flags mask
        0,           // flags
        0x00040004,  // Windows NT, 32-bit Windows
        2,           // DLL
        0,           // subtype
        0, 0,        // date
    };
    v.m_tables.push_back({"000004b0",
        {
            {"Comments", "<Skin name>"},
            {"FileDescription", "Auralis skin"},
            {"FileVersion", "1, 0, 0, 0"},
            {"LegalCopyright", "<Skin Copyright>"},
            {"ProductName", "Auralis"},
            {"ProductVersion", "6.0"},
        }});
    return v;
}
