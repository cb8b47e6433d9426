/*
 * Converts between the resource tree of a PE image and flat lists of resources. Reading walks the
 * type, name and language tables recursively from the root and resolves each data entry to a file
 * offset through the image. Writing goes the other way: the layout sorts and groups its input,
 * assigns every offset, and only then fills in the directory bytes, since tables refer to parts
 * that come after them. The resource data itself is not copied by the layout, so the spans handed
 * in must stay valid until the content has been emitted.
 */
#include "container/pe_resources.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "container/pe_image.h"

namespace {

// In the first field of an entry this bit marks a string name, in the second a subtable; the other
// 31 bits are an offset from the root.
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;
constexpr std::uint64_t kDataEntrySize = 16;

// Rounds up to a multiple of a nonzero alignment: 13 with 8 gives 20 / 8 * 8 = 16, and 16 stays
// 16.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Walks one resource tree, refusing tables that overlap one another: that alone rules
// out loops, and keeps the total work proportional to the section's size.
class CTreeReader
{
public:
    // The region starts at the tree's root, so offsets in the tree index it directly. The image is
    // held by reference and serves to resolve data RVAs.
    CTreeReader(const CPeImage& image, CByteView region) : m_image(image), m_region(region) {}

    // Levels 0, 1 and 2 hold types, names and languages. The pointers refer to ids in the loops of
    // the calling levels, which stay alive during the recursion; they are null where that part is
    // not known yet.
    void Table(std::uint64_t offset, int level, const ResourceId* type, const ResourceId* name,
        std::vector<ResourceEntry>& out)
    {
        m_region.Require(offset, kDirectoryHeaderSize);
        // Named and integer entries are counted separately but stored as one array. Three entries
        // in total make a table of 16 + 3 * 8 = 40 bytes.
        const std::uint64_t count = std::uint64_t{m_region.U16(offset + 12)} + m_region.U16(offset + 14);
        const std::uint64_t size = kDirectoryHeaderSize + count * kDirectoryEntrySize;
        m_region.Require(offset, size);
        // Claimed before descending, so an entry that points back to this table or to one above it
        // is refused instead of recursing forever.
        Claim(offset, size);

        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t e = offset + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            const std::uint32_t nameField = m_region.U32(e);
            const std::uint32_t dataField = m_region.U32(e + 4);
            ResourceId id;
            if (nameField & kHighBit) {
                const std::uint64_t at = nameField & ~kHighBit;
                // The string is a 16-bit length in code units followed by the text, without a
                // terminator. Strings are not claimed, so several entries may share one.
                const std::uint64_t length = m_region.U16(at);
                m_region.Require(at + 2, length * 2);
                std::u16string text(static_cast<std::size_t>(length), u'\0');
                for (std::uint64_t c = 0; c < length; ++c)
                    text[static_cast<std::size_t>(c)] = static_cast<char16_t>(m_region.U16(at + 2 + 2 * c));
                id = ResourceId::Name(std::move(text));
            } else {
                id = ResourceId::Int(static_cast<std::uint16_t>(nameField));
            }

            if (level < 2) {
                if (!(dataField & kHighBit))
                    throw CPeFormatError("resource data above the language level");
                // The id just read becomes the type at level 0 and the name at level 1, where the
                // type from above is passed on.
                Table(dataField & ~kHighBit, level + 1, level == 0 ? &id : type, level == 1 ? &id : nullptr, out);
                continue;
            }
            if (dataField & kHighBit)
                throw CPeFormatError("resource tree deeper than three levels");
            if (id.isName)
                throw CPeFormatError("named resource language");
            const std::uint64_t d = dataField;
            m_region.Require(d, kDataEntrySize);
            // Two language entries cannot share a data entry, while the data bytes are not claimed
            // and may be shared.
            Claim(d, kDataEntrySize);
            ResourceEntry entry;
            entry.type = *type;
            entry.name = *name;
            entry.language = id.id;
            // Unlike the other offsets in the tree, this is an address in the loaded image and has
            // to go through the section table.
            const std::uint32_t rva = m_region.U32(d);
            entry.size = m_region.U32(d + 4);
            entry.codePage = m_region.U32(d + 8);
            const auto fileOffset = m_image.RvaToOffset(rva, entry.size);
            if (!fileOffset)
                throw CPeFormatError("resource data outside the file");
            entry.fileOffset = *fileOffset;
            out.push_back(std::move(entry));
        }
    }

private:
    // Claimed ranges are disjoint, so checking the neighbours on both sides is enough. After [0,
    // 40) is claimed, a table at 24 fails because its predecessor ends at 40, while one at 40 is
    // accepted.
    void Claim(std::uint64_t offset, std::uint64_t size)
    {
        // m_claimed maps start -> end of every table and data entry seen so far.
        auto next = m_claimed.lower_bound(offset);
        if (next != m_claimed.end() && next->first < offset + size)
            throw CPeFormatError("resource tables overlap");
        if (next != m_claimed.begin() && std::prev(next)->second > offset)
            throw CPeFormatError("resource tables overlap");
        m_claimed.emplace(offset, offset + size);
    }

    const CPeImage& m_image;
    CByteView m_region;
    std::map<std::uint64_t, std::uint64_t> m_claimed;
};

} // namespace

// A lone "#", a non-digit after it, or a number above 65535 makes the text a name. The value is
// capped at 0x10000 so that long digit strings cannot wrap into range: "#007" is id 7, "#70000" a
// name.
ResourceId ResourceId::Parse(std::string_view utf8)
{
    if (utf8.size() >= 2 && utf8[0] == '#') {
        unsigned long value = 0;
        bool digits = true;
        for (std::size_t i = 1; i < utf8.size() && digits; ++i) {
            if (utf8[i] < '0' || utf8[i] > '9')
                digits = false;
            else
                value = std::min<unsigned long>(value * 10 + static_cast<unsigned long>(utf8[i] - '0'), 0x10000);
        }
        if (digits && value <= 0xFFFF)
            return Int(static_cast<std::uint16_t>(value));
    }
    return Name(Utf8ToUtf16(utf8));
}

// Agrees with the defaulted equality as long as the unused member keeps its default, as Int and
// Name ensure.
std::strong_ordering ResourceId::operator<=>(const ResourceId& other) const
{
    if (isName != other.isName)
        return isName ? std::strong_ordering::less : std::strong_ordering::greater;
    if (!isName)
        return id <=> other.id;
    return name.compare(other.name) <=> 0; // char16_t compares as unsigned code units
}

std::string ResourceId::ToString() const
{
    return isName ? Utf16ToUtf8(name) : std::string("#").append(std::to_string(id));
}

std::vector<ResourceEntry> ReadResourceTree(const CPeImage& image)
{
    std::vector<ResourceEntry> out;
    const PeDataDirectory dir = image.DataDirectory(pe::kDirResource);
    // An RVA of zero, which DataDirectory also returns for an absent entry, means there are no
    // resources.
    if (dir.rva == 0)
        return out;
    const PeSection* section = image.SectionOfRva(dir.rva);
    // Success proves that the root header lies within the section's raw data and the file, so the
    // subtraction that sizes the region below cannot wrap.
    const auto root = image.RvaToOffset(dir.rva, kDirectoryHeaderSize);
    if (!section || !root)
        throw CPeFormatError("resource directory outside the file");
    // Offsets in the tree count from the root; the tree lies in the rest of its section.
    const std::uint64_t sectionEnd = std::min<std::uint64_t>(
        std::uint64_t{section->pointerToRawData} + section->sizeOfRawData, image.File().Size());
    CTreeReader reader(image, image.File().Sub(*root, sectionEnd - *root));
    reader.Table(0, 0, nullptr, nullptr, out);
    return out;
}

CResourceSectionLayout::CResourceSectionLayout(std::vector<ResourceData> resources, std::uint32_t sectionRva)
    : m_resources(std::move(resources))
{
    // Sorting also brings equal types and names together, which the grouping and the duplicate
    // check below depend on, as they compare neighbours only.
    std::sort(m_resources.begin(), m_resources.end(), [](const ResourceData& a, const ResourceData& b) {
        if (auto c = a.type <=> b.type; c != 0)
            return c < 0;
        if (auto c = a.name <=> b.name; c != 0)
            return c < 0;
        return a.language < b.language;
    });

    // Group into types, and names within types.
    struct NameGroup { std::size_t first = 0, count = 0; };
    // Groups are index ranges: a type covers consecutive names, and a name covers consecutive
    // resources, one per language.
    struct TypeGroup { std::size_t firstName = 0, nameCount = 0; };
    std::vector<TypeGroup> types;
    std::vector<NameGroup> names;
    for (std::size_t i = 0; i < m_resources.size(); ++i) {
        const ResourceData& r = m_resources[i];
        const bool newType = i == 0 || !(r.type == m_resources[i - 1].type);
        // A new type starts a new name group even if the name repeats, because each type has its
        // own name table.
        const bool newName = newType || !(r.name == m_resources[i - 1].name);
        if (!newName && r.language == m_resources[i - 1].language)
            throw CPeFormatError("duplicate resource");
        if (newType)
            types.push_back({names.size(), 0});
        if (newName) {
            names.push_back({i, 0});
            ++types.back().nameCount;
        }
        ++names.back().count;
    }

    // Tables: root, the type tables, the name tables; then data entries, names, data.
    const auto tableSize = [](std::size_t entries) { return kDirectoryHeaderSize + entries * kDirectoryEntrySize; };
    // First pass, offsets only. One resource with integer ids gives the root at 0, the type table
    // at 24, the name table at 48, the data entry at 72 and the data at 88.
    std::uint64_t at = tableSize(types.size());
    std::vector<std::uint64_t> typeTable(types.size()), nameTable(names.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        typeTable[t] = at;
        at += tableSize(types[t].nameCount);
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
        nameTable[n] = at;
        at += tableSize(names[n].count);
    }
    const std::uint64_t dataEntries = at;
    at += m_resources.size() * kDataEntrySize;
    // Every string name, once per place it is used.
    std::vector<std::uint64_t> typeString(types.size()), nameString(names.size());
    // A type's id is taken from the first resource of its first name. Integer ids keep string
    // offset 0, which the entry writer ignores.
    for (std::size_t t = 0; t < types.size(); ++t) {
        const ResourceId& id = m_resources[names[types[t].firstName].first].type;
        if (id.isName) {
            typeString[t] = at;
            at += 2 + 2 * std::uint64_t{id.name.size()};
        }
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
        const ResourceId& id = m_resources[names[n].first].name;
        if (id.isName) {
            nameString[n] = at;
            at += 2 + 2 * std::uint64_t{id.name.size()};
        }
    }
    at = AlignUp(at, 8);
    const std::uint64_t directorySize = at;
    m_dataOffsets.resize(m_resources.size());
    for (std::size_t i = 0; i < m_resources.size(); ++i) {
        // Offsets count from the start of the section. In the example above, 5 bytes of data at 88
        // end at 93 and the section size becomes 96.
        m_dataOffsets[i] = at;
        at = AlignUp(at + m_resources[i].data.size(), 8);
    }
    m_size = at;
    // Offsets carry flags in their high bit, and data RVAs are 32 bits.
    if (directorySize >= kHighBit || m_size + sectionRva > 0xFFFFFFFFull)
        throw CPeFormatError("resource section too large");

    // Second pass. The zero fill supplies the fields not written below, such as the first 12 bytes
    // of each table header and the last 4 of each data entry.
    m_directory.assign(static_cast<std::size_t>(directorySize), 0);
    std::uint8_t* d = m_directory.data();
    const auto header = [&](std::uint64_t offset, std::size_t named, std::size_t ids) {
        PutLe<std::uint16_t>(d + offset + 12, static_cast<std::uint16_t>(named));
        PutLe<std::uint16_t>(d + offset + 14, static_cast<std::uint16_t>(ids));
    };
    // The caller sets the high bit of the target for a subtable and leaves it clear for a data
    // entry; the reader tells the two apart by it.
    const auto entry = [&](std::uint64_t at, const ResourceId& id, std::uint64_t stringOffset, std::uint32_t target) {
        PutLe<std::uint32_t>(d + at, id.isName ? kHighBit | static_cast<std::uint32_t>(stringOffset) : id.id);
        PutLe<std::uint32_t>(d + at + 4, target);
    };
    const auto putString = [&](std::uint64_t at, const std::u16string& text) {
        PutLe<std::uint16_t>(d + at, static_cast<std::uint16_t>(text.size()));
        for (std::size_t c = 0; c < text.size(); ++c)
            PutLe<std::uint16_t>(d + at + 2 + 2 * c, static_cast<std::uint16_t>(text[c]));
    };
    if (types.size() > 0xFFFF || names.size() > 0xFFFFFFu)
        throw CPeFormatError("too many resources");

    // Root.
    {
        // Counting is enough to split the header's two totals, since the sort order already puts
        // names ahead of integer ids.
        std::size_t named = 0;
        for (std::size_t t = 0; t < types.size(); ++t) {
            const ResourceId& id = m_resources[names[types[t].firstName].first].type;
            named += id.isName ? 1 : 0;
            entry(kDirectoryHeaderSize + t * kDirectoryEntrySize, id, typeString[t],
                kHighBit | static_cast<std::uint32_t>(typeTable[t]));
            if (id.isName)
                putString(typeString[t], id.name);
        }
        header(0, named, types.size() - named);
    }
    for (std::size_t t = 0; t < types.size(); ++t) {
        // Each count in a table header is 16 bits wide, so a larger group could not be stored
        // without being cut off.
        if (types[t].nameCount > 0xFFFF)
            throw CPeFormatError("too many resources of one type");
        std::size_t named = 0;
        for (std::size_t k = 0; k < types[t].nameCount; ++k) {
            const std::size_t n = types[t].firstName + k;
            const ResourceId& id = m_resources[names[n].first].name;
            named += id.isName ? 1 : 0;
            entry(typeTable[t] + kDirectoryHeaderSize + k * kDirectoryEntrySize, id, nameString[n],
                kHighBit | static_cast<std::uint32_t>(nameTable[n]));
            if (id.isName)
                putString(nameString[n], id.name);
        }
        header(typeTable[t], named, types[t].nameCount - named);
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n].count > 0xFFFF)
            throw CPeFormatError("too many languages");
        for (std::size_t k = 0; k < names[n].count; ++k) {
            const std::size_t i = names[n].first + k;
            // Data entries follow the sorted order of the resources, so one index finds both.
            const std::uint64_t dataEntry = dataEntries + i * kDataEntrySize;
            entry(nameTable[n] + kDirectoryHeaderSize + k * kDirectoryEntrySize,
                ResourceId::Int(m_resources[i].language), 0, static_cast<std::uint32_t>(dataEntry));
            // The data entry needs an RVA, so the section's address is added: with the section at
            // 0x5000, data at offset 88 is recorded as 0x5058.
            PutLe<std::uint32_t>(d + dataEntry, static_cast<std::uint32_t>(sectionRva + m_dataOffsets[i]));
            PutLe<std::uint32_t>(d + dataEntry + 4, static_cast<std::uint32_t>(m_resources[i].data.size()));
            PutLe<std::uint32_t>(d + dataEntry + 8, m_resources[i].codePage);
        }
        // Languages are integer ids, so the named count is zero.
        header(nameTable[n], 0, names[n].count);
    }
}

std::vector<std::uint8_t> CResourceSectionLayout::Bytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(m_size));
    // Goes through Emit, so the buffer has the same bytes and padding as streamed output.
    Emit([&](std::span<const std::uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return out;
}
