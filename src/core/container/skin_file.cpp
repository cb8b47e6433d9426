#include "container/skin_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "base/messages.h"
#include "base/my_exception.h"
#include "base/text.h"
#include "container/pe_image.h"
#include "container/pe_io.h"
#include "container/resource_updater.h"
#include "container/skin_template.h"
#include "base/geometry.h"
#include "io/file_system.h"
#include "io/xml_node.h"

// The file as the loader mapped it: its bytes and its resource directory.
struct CSkinFile::Module {
    CFileBytes bytes;
    // The two bitmap maps and the fetched flags refer to these entries by index, so the order must
    // not change once they are filled.
    std::vector<ResourceEntry> resources;
    // The first RT_BITMAP entry of each upper-case name and of each integer id, found
    // once: an import looks up every image of the file.
    std::unordered_map<std::u16string, std::size_t> bitmapsByName;
    std::unordered_map<std::uint16_t, std::size_t> bitmapsById;
    // Which resources were fetched already, so that progress counts each once.
    mutable std::vector<bool> fetched;

    // Does no bounds check: the entry has to come from this module's own directory.
    std::span<const std::uint8_t> Data(const ResourceEntry& e) const
    {
        return std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(e.fileOffset), e.size);
    }
};

namespace {

// Resources() returns a reference, so it needs a lasting empty list for when no file is open.
const std::vector<ResourceEntry> kNoResources;

// A string-table block: 16 entries, each a 16-bit length and that many UTF-16 units.
std::vector<std::uint8_t> BuildStringBlock(const std::array<std::u16string, 16>& strings)
{
    // The count starts at 16 for the length words. A block holding just "ab" has 18 units, so 36
    // bytes; an empty string still writes its zero length, which keeps the later ones in their
    // slots.
    std::size_t units = 16;
    for (const auto& s : strings)
        units += s.size();
    std::vector<std::uint8_t> data(2 * units);
    std::uint8_t* p = data.data();
    for (const auto& s : strings) {
        PutLe<std::uint16_t>(p, static_cast<std::uint16_t>(s.size()));
        p += 2;
        for (char16_t c : s) {
            PutLe<std::uint16_t>(p, static_cast<std::uint16_t>(c));
            p += 2;
        }
    }
    return data;
}

} // namespace

CSkinFile::CSkinFile() = default;

CSkinFile::~CSkinFile()
{
    Release();
}

void CSkinFile::Release() noexcept
{
    // The writers read from the file's bytes: they end first.
    m_batch.reset();
    m_readAhead.reset();
    m_countedFiles.clear();
    m_bitmaps.clear();
    m_stringBlocks.clear();
    m_resources.clear();
    m_module.reset();
    m_state = State::closed;
    m_templateOnDisk = false;
    m_countOnly = false;
    m_checkOnly = false;
}

// Puts the empty template on disk at once, so a path that cannot be written fails here and not
// after all the images have been read. An existing file is deleted first.
void CSkinFile::OpenForWriting(const std::string& path)
{
    Release();
    if (FileExists(path))
        DeleteOneFile(path);
    const std::vector<std::uint8_t> image = BuildSkinTemplate();
    FileError error;
    if (!TryWriteFileAtomically(path, image, error)) {
        // The name of the failed call decides whether the message speaks of creating the file or
        // of writing it.
        if (std::strcmp(error.call, "CreateFile") == 0)
            ThrowMessage(IDS_CREATE_FILE_FAILED, path, error.code, SystemErrorText(error.code));
        ThrowMessage(IDS_WRITE_FILE_FAILED, path, error.code, SystemErrorText(error.code));
    }
    BeginWriting(path);
    // Set after BeginWriting, whose Release would clear it again.
    m_templateOnDisk = true;
}

// Touches no file: without a template on disk, Write builds one in memory. The progress callback
// is reset too, so SetProgress has to come after this call.
void CSkinFile::BeginWriting(const std::string& path)
{
    Release();
    m_path = path;
    m_state = State::writing;
    m_warnings.clear();
    m_added = 0;
    m_total = 0;
    m_progress = nullptr;
}

// In this mode the Add methods return after raising the count, before any image is read or
// encoded.
void CSkinFile::BeginCounting()
{
    BeginWriting({});
    m_countOnly = true;
}

// In this mode image files are read and then dropped, and absent ones are collected in
// m_missingImages instead of stopping at the first.
void CSkinFile::BeginChecking()
{
    BeginWriting({});
    m_checkOnly = true;
    m_missingImages.clear();
}

void CSkinFile::ReadAhead(std::vector<std::string> paths)
{
    if (m_state == State::writing && !m_countOnly && !m_checkOnly && !paths.empty())
        m_readAhead = std::make_unique<CFileReadAhead>(std::move(paths), MaxBitmapFileBytes());
}

// The total is an estimate that gives way to the count: with a total of 10, the twelfth item is
// reported as 12 of 12.
void CSkinFile::SetProgress(std::size_t total, Progress progress)
{
    m_total = total;
    m_progress = std::move(progress);
}

void CSkinFile::AddWarning(std::string_view line)
{
    m_warnings += line;
    m_warnings += "\r\n";
}

void CSkinFile::Hold(std::string_view name, HeldDib dib)
{
    if (m_checkOnly) {
        ++m_added; // read and found good; a check keeps nothing
        return;
    }
    // try_emplace leaves the argument alone when the name is taken: the first one stays.
    m_bitmaps.try_emplace(UpperCaseResourceName(Utf8ToUtf16(name)), std::move(dib));
    // Counts calls, not stored images: a duplicate name counts as well, which matches what the
    // counting mode adds up.
    ++m_added;
    if (m_progress)
        m_progress(m_added, std::max(m_total, m_added));
}

void CSkinFile::AddBitmap(std::string_view name, CSkinBitmap bitmap)
{
    if (m_countOnly) {
        ++m_added;
        return;
    }
    HeldDib dib;
    dib.bytes = EncodePackedDib(bitmap.Pixels());
    dib.size = dib.bytes.size();
    Hold(name, std::move(dib));
}

void CSkinFile::AddBitmapFile(std::string_view name, const std::string& path, std::optional<CSize> required,
                              const CBackdrop& beneath)
{
    if (m_countOnly) {
        m_countedFiles.push_back(path);
        ++m_added;
        return;
    }
    if (m_checkOnly && (!required || (required->cx > 0 && required->cy > 0)) && !FileExists(path)) {
        m_missingImages.push_back(path);
        ++m_added;
        return;
    }
    std::optional<CFileBytes> ahead;
    if (m_readAhead)
        ahead = m_readAhead->Take(path);
    CBitmapFile file = ahead ? ReadBitmapFile(path, std::move(*ahead), beneath) : ReadBitmapFile(path, beneath);
    const int w = file.Width();
    const int h = file.Height();
    if (!required || (w == required->cx && h == required->cy)) {
        if (!file.dib) {
            AddBitmap(name, std::move(file.decoded));
            return;
        }
        HeldDib dib;
        dib.offset = 14;
        dib.size = file.dib->size;
        dib.file = std::move(file.bytes);
        Hold(name, std::move(dib));
        return;
    }
    const int W = required->cx;
    const int H = required->cy;
    AddWarning(GetFullPath(path).path + FormatMessage(IDS_IMAGE_SIZE_WARNING, w, h, W, H));
    // Centred on the transparent colour: a larger image loses the same amount on
    // both sides, a smaller one is surrounded by what the host does not draw.
    CSkinBitmap fitted;
    fitted.CreateFilled(W, H, kTransparentColor);
    file.Decode().Draw(fitted, CentreOffset(0, W, w), CentreOffset(0, H, h));
    AddBitmap(name, std::move(fitted));
}

// Ignores case, as Hold does. It is false throughout counting and checking, since these keep no
// bitmaps.
bool CSkinFile::HoldsBitmap(std::string_view name) const
{
    return m_bitmaps.count(UpperCaseResourceName(Utf8ToUtf16(name))) != 0;
}

void CSkinFile::SetString(unsigned id, std::string_view text)
{
    // The limit is measured in UTF-16 units, so a character outside the basic plane counts as two.
    // It is tested before the counting return, so a counting pass raises the same errors. Id 0 has
    // its own message because ReadDescription reads that string as the description.
    std::u16string wide = Utf8ToUtf16(text);
    if (wide.size() > kMaxStringUnits) {
        if (id == 0)
            ThrowMessage(IDS_SKIN_DESCRIPTION_TOO_LONG, wide.size(), kMaxStringUnits);
        ThrowMessage(IDS_SKIN_STRING_TOO_LONG, id, wide.size(), kMaxStringUnits);
    }
    // Block numbers are 16-bit resource ids.
    if (id / 16 + 1 > 0xFFFF)
        ThrowMessage(IDS_UPDATE_RESOURCE_FAILED, SystemError::kInvalidParameter, SystemErrorText(SystemError::kInvalidParameter));
    if (m_countOnly)
        return;
    // Id 37 goes to block 3, slot 5. A new block starts with 16 empty strings, and setting an id
    // again replaces its text.
    m_stringBlocks[id / 16 + 1][id % 16] = std::move(wide);
}

void CSkinFile::SetResource(const ResourceId& type, const ResourceId& name, std::uint16_t language,
                            std::vector<std::uint8_t> data)
{
    // The last call with a given key wins, unlike bitmaps, where the first one stays.
    if (!m_countOnly)
        m_resources[ResourceKey{type, name, language}] = std::move(data);
}

void CSkinFile::Close()
{
    if (m_state == State::reading && m_batch) {
        // Finish yields the batch's failure, if there was one. It is held in a local so that the
        // file can be released before the error is raised.
        const std::optional<CFileBatch::Failure> failure = m_batch->Finish();
        Release();
        if (failure)
            ThrowMessage(IDS_SAVE_BITMAP_FAILED, failure->path, failure->error.code, SystemErrorText(failure->error.code));
        return;
    }
    if (m_state != State::writing || m_countOnly || m_checkOnly) {
        Release();
        return;
    }
    // A failed write closes the object too, whatever the exception, and the caller still receives
    // that exception.
    try {
        Write();
    } catch (...) {
        Release();
        throw;
    }
    Release();
}

void CSkinFile::Write()
{
    // The template already on disk stays as it is when nothing was added to it.
    if (m_templateOnDisk && m_stringBlocks.empty() && m_resources.empty() && m_bitmaps.empty())
        return;
    // Strings go in first, then the other resources, then the bitmaps; where two share type, name
    // and language, the later one replaces the earlier.
    CResourceUpdater update;
    if (m_templateOnDisk)
        update.Begin(m_path);
    else
        update.Begin(m_path, BuildSkinTemplate());
    for (const auto& [block, strings] : m_stringBlocks)
        update.Update(ResourceId::Int(kRtString), ResourceId::Int(static_cast<std::uint16_t>(block)), kLangNeutral,
            BuildStringBlock(strings));
    // Moves the data out and leaves the map with hollow entries, so Write can run just once; Close
    // releases everything right after it.
    for (auto& [key, data] : m_resources)
        update.Update(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::move(data));
    // The bitmaps stay where they were read or encoded: no copy of 40 MB on the way out.
    for (const auto& [name, dib] : m_bitmaps)
        update.UpdateInPlace(ResourceId::Int(kRtBitmap), ResourceId::Name(name), kLangNeutral, dib.Data());
    // The updater holds spans into m_bitmaps, so that map must stay untouched until this returns.
    update.Commit();
}

void CSkinFile::OpenForReading(const std::string& path)
{
    Release();
    auto module = std::make_unique<Module>();
    FileError error;
    if (!TryReadWholeFile(path, module->bytes, error, kMaxImageBytes)) {
        if (error.notRegular)
            ThrowNotRegularFile(path);
        ThrowMessage(IDS_LOAD_SKIN_FILE_FAILED, path, error.code, SystemErrorText(error.code));
    }
    try {
        const CPeImage image = CPeImage::Parse(std::span<const std::uint8_t>(module->bytes));
        module->resources = ReadResourceTree(image);
        module->fetched.assign(module->resources.size(), false);
        const ResourceId type = ResourceId::Int(kRtBitmap);
        for (std::size_t i = 0; i < module->resources.size(); ++i) {
            const ResourceEntry& e = module->resources[i];
            if (!(e.type == type))
                continue;
            if (e.name.isName)
                module->bitmapsByName.try_emplace(UpperCaseResourceName(e.name.name), i);
            else
                module->bitmapsById.try_emplace(e.name.id, i);
        }
    } catch (const CPeFormatError&) {
        ThrowMessage(IDS_LOAD_SKIN_FILE_FAILED, path, kBadImageError, SystemErrorText(kBadImageError));
    }
    m_module = std::move(module);
    m_path = path;
    m_state = State::reading;
    m_fetched = 0;
    m_total = 0;
    m_progress = nullptr;
}

const std::vector<ResourceEntry>& CSkinFile::Resources() const noexcept
{
    return m_module ? m_module->resources : kNoResources;
}

// Subtracts instead of adding offset and size, so large values cannot wrap: with 1000 bytes, an
// entry at 990 of size 20 exceeds the 10 left and yields an empty span.
std::span<const std::uint8_t> CSkinFile::Data(const ResourceEntry& entry) const noexcept
{
    // Entries of the file's own directory lie inside it; any other gets nothing.
    if (!m_module || entry.fileOffset > m_module->bytes.size() || entry.size > m_module->bytes.size() - entry.fileOffset)
        return {};
    return m_module->Data(entry);
}

// String 0 must be XML whose root element is "skin" in any case. An empty string, a parse error
// and a wrong root all give the same message.
void CSkinFile::ReadDescription(CXmlNode& root) const
{
    const std::string text = GetString(0);
    if (text.empty())
        ThrowMessage(IDS_NOT_A_SKIN_FILE, m_path);
    try {
        root.Load(text, true);
    } catch (const CMyException&) {
        ThrowMessage(IDS_NOT_A_SKIN_FILE, m_path);
    }
    if (!EqualsNoCase(root.Name(), "skin"))
        ThrowMessage(IDS_NOT_A_SKIN_FILE, m_path);
}

// An absent string and an empty one both come back empty. Entries vary in length, so the earlier
// ones in the block have to be walked: id 37 skips five entries of block 3.
std::string CSkinFile::GetString(unsigned id) const
{
    if (!m_module || id / 16 + 1 > 0xFFFF)
        return {};
    const ResourceId type = ResourceId::Int(kRtString);
    const ResourceId block = ResourceId::Int(static_cast<std::uint16_t>(id / 16 + 1));
    for (const ResourceEntry& e : m_module->resources) {
        if (!(e.type == type && e.name == block))
            continue;
        const CByteView data(m_module->Data(e));
        std::uint64_t at = 0;
        for (unsigned index = 0; index < 16 && data.Has(at, 2); ++index) {
            const std::uint64_t length = data.U16(at);
            at += 2;
            if (index == id % 16) {
                // A block cut short gives what it holds.
                const std::uint64_t units = std::min<std::uint64_t>(length, (data.Size() - at) / 2);
                std::u16string text(static_cast<std::size_t>(units), u'\0');
                for (std::uint64_t i = 0; i < units; ++i)
                    text[static_cast<std::size_t>(i)] = static_cast<char16_t>(data.U16(at + 2 * i));
                return Utf16ToUtf8(text);
            }
            // The position may now lie past the end; the Has test in the loop condition then ends
            // the walk.
            at += 2 * length;
        }
        // The first entry for the block settles the answer; the same block in another language is
        // not tried.
        return {};
    }
    return {};
}

// Returns a pointer into the module's list, valid until Release. MarkFetched depends on getting
// such an element and not a copy.
const ResourceEntry* CSkinFile::FindBitmap(std::string_view name) const
{
    if (!m_module)
        return nullptr;
    const ResourceId wanted = ResourceId::Parse(name);
    if (wanted.isName) {
        const auto it = m_module->bitmapsByName.find(UpperCaseResourceName(wanted.name));
        return it == m_module->bitmapsByName.end() ? nullptr : &m_module->resources[it->second];
    }
    const auto it = m_module->bitmapsById.find(wanted.id);
    return it == m_module->bitmapsById.end() ? nullptr : &m_module->resources[it->second];
}

void CSkinFile::WriteBitmapFilesInBackground()
{
    // Works only on a file open for reading, and a second call keeps the existing batch. The batch
    // reports its progress through Advance.
    if (m_state == State::reading && !m_batch)
        m_batch = std::make_unique<CFileBatch>([this] { Advance(); });
}

// Finds the flag from the entry's address within the list. It does not take the lock that Advance
// uses, so calls must not run at the same time.
bool CSkinFile::MarkFetched(const ResourceEntry& entry) const
{
    const auto index = static_cast<std::size_t>(&entry - m_module->resources.data());
    const bool first = !m_module->fetched[index];
    m_module->fetched[index] = true;
    return first;
}

// The callback runs under the lock, so reports from the background writers and from direct reads
// do not overlap.
void CSkinFile::Advance() const
{
    std::lock_guard lock(m_progressMutex);
    ++m_fetched;
    if (m_progress)
        m_progress(m_fetched, std::max(m_total, m_fetched));
}

std::optional<CSkinBitmap> CSkinFile::GetBitmap(std::string_view name, std::string* whyNot) const
{
    const ResourceEntry* entry = FindBitmap(name);
    if (!entry)
        return std::nullopt;
    // Counted before decoding, so a bitmap that turns out unreadable still moves the progress on.
    if (MarkFetched(*entry))
        Advance();
    std::optional<CBitmapPixels> pixels = DecodePackedDib(m_module->Data(*entry), kMaxBitmapPixels, whyNot);
    if (!pixels)
        return std::nullopt;
    CSkinBitmap bitmap;
    bitmap.Attach(std::move(*pixels));
    return bitmap;
}

std::optional<CSize> CSkinFile::SaveBitmapFile(std::string_view name, const std::string& path) const
{
    const ResourceEntry* entry = FindBitmap(name);
    if (!entry)
        return std::nullopt;
    const std::span<const std::uint8_t> data = m_module->Data(*entry);
    // The usual case, a DIB as the compiler writes it: the file is a header and the
    // same bytes. Near misses are made so in a copy.
    std::vector<std::uint8_t> copy;
    std::span<const std::uint8_t> dib = data;
    std::optional<CCanonicalDib> canonical = ExactCanonicalDib(data);
    // If the data is not canonical as it stands, MakeCanonicalDib works on a copy, because the
    // module's bytes are shared and must not change.
    if (!canonical) {
        copy.assign(data.begin(), data.end());
        canonical = MakeCanonicalDib(copy);
        dib = copy;
    }
    // The batch writes later from the span, so it may get the module's bytes but not the local
    // copy, which dies on return. The size returned here does not mean the file is written yet; a
    // failure shows up in Close.
    if (canonical && m_batch && copy.empty()) {
        m_batch->Add(path, BmpFileHeader(canonical->size), dib.first(canonical->size), MarkFetched(*entry));
        return CSize{canonical->width, canonical->height};
    }
    if (canonical) {
        if (MarkFetched(*entry))
            Advance();
        const auto header = BmpFileHeader(canonical->size);
        const std::span<const std::uint8_t> pieces[] = {header, dib.first(canonical->size)};
        FileError error;
        if (!TryWriteNewFile(path, std::span<const std::span<const std::uint8_t>>(pieces), error))
            ThrowMessage(IDS_SAVE_BITMAP_FAILED, path, error.code, SystemErrorText(error.code));
        return CSize{canonical->width, canonical->height};
    }
    // Data that cannot be made canonical is decoded and saved from its pixels. GetBitmap does the
    // progress count itself, so none is made on this path.
    std::optional<CSkinBitmap> bitmap = GetBitmap(name);
    if (!bitmap)
        return std::nullopt;
    bitmap->SaveFile(path);
    return CSize{bitmap->Width(), bitmap->Height()};
}

// Does not mark the bitmap as fetched, so asking for sizes leaves the progress alone.
std::optional<CSize> CSkinFile::GetBitmapSize(std::string_view name) const
{
    const ResourceEntry* entry = FindBitmap(name);
    if (!entry)
        return std::nullopt;
    return PackedDibSize(m_module->Data(*entry));
}

std::optional<CSize> CSkinFile::ExactCanonicalBitmapSize(std::string_view name) const
{
    const ResourceEntry* entry = FindBitmap(name);
    if (!entry)
        return std::nullopt;
    const std::optional<CCanonicalDib> dib = ExactCanonicalDib(m_module->Data(*entry));
    if (!dib)
        return std::nullopt;
    return CSize{dib->width, dib->height};
}

std::vector<std::string> CSkinFile::BitmapNames() const
{
    std::vector<std::string> names;
    const ResourceId type = ResourceId::Int(kRtBitmap);
    const ResourceId* last = nullptr;
    for (const ResourceEntry& e : Resources()) {
        // Skips a repeat of the name just listed, so a bitmap stored in two languages appears
        // once. This relies on entries of one name standing next to each other.
        if (!(e.type == type) || (last && *last == e.name))
            continue;
        names.push_back(e.name.ToString());
        last = &e.name;
    }
    return names;
}
