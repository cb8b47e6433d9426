#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "container/pe_resources.h"
#include "io/file_batch.h"
#include "io/file_read_ahead.h"
#include "io/skin_bitmap.h"

class CXmlNode;

// A skin file: a resource-only PE DLL holding the skin description as string 0 of the
// string table, every image as a bitmap resource (a 24-bit packed DIB under its
// upper-case name, language neutral) and the version resource (see CVersionInfo).
//
// Writing: OpenForWriting puts the template on disk (BeginWriting does not); AddBitmap,
// AddBitmapFile, SetString and SetResource only collect; Close writes everything in one
// go. Reading: OpenForReading, GetString, GetBitmap, Close. A CSkinFile discarded while
// open writes nothing.
//
// While compiling, a writing CSkinFile is the compile context handed to modes and
// controls: it holds the images, the warnings about them and the progress.
class CSkinFile
{
public:
    enum class State { closed, writing, reading };

    // Told after each image handed over (writing) or fetched (reading): images done, of
    // `total`. Called from one thread at a time, not always the caller's.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    // A string-table entry has a 16-bit length.
    static constexpr std::size_t kMaxStringUnits = 65535;

    CSkinFile();
    ~CSkinFile();
    CSkinFile(const CSkinFile&) = delete;
    CSkinFile& operator=(const CSkinFile&) = delete;

    // Deletes a file at path (the delete message of DeleteOneFile on failure), creates it
    // anew with the template's bytes ("Unable to create file ..." on failure). State writing.
    void OpenForWriting(const std::string& path);
    // Writing state without touching the disk: Close writes the whole file to path at
    // once, replacing a file there only when all of it could be written.
    void BeginWriting(const std::string& path);
    // Writing state in which nothing is read or kept: images handed over are only counted
    // (AddedBitmapCount), to learn the total for the progress before the real compile.
    void BeginCounting();
    // Writing state for a check of a project, in which nothing is written or kept: every
    // image file handed over is read as a compile reads it (its load failures and size
    // warnings are the compile's), but one that does not exist yet and would be written
    // by the save before the compile (a default image of a size that is not empty, or a
    // body bitmap) is only noted in MissingImages().
    void BeginChecking();
    // The image files BeginChecking found missing, in the order handed over.
    const std::vector<std::string>& MissingImages() const noexcept { return m_missingImages; }

    // Holds the bitmap under the upper case of name, unless a bitmap of that name is held
    // already: then the first one stays and this one is dropped.
    void AddBitmap(std::string_view name, CSkinBitmap bitmap);
    // Reads the BMP file at path once and holds it as AddBitmap does. With `required`, an
    // image of another size is centred on the transparent colour in one of that size and
    // noted in Warnings(). A file with alpha is flattened onto `beneath` first. Raises the
    // load message of the file.
    void AddBitmapFile(std::string_view name, const std::string& path, std::optional<CSize> required,
                       const CBackdrop& beneath = {});
    // Adds or replaces any other resource (the version resource).
    void SetResource(const ResourceId& type, const ResourceId& name, std::uint16_t language,
        std::vector<std::uint8_t> data);

    // Sets string id (block 1 + id / 16; a new block has 16 empty strings). A text longer
    // than kMaxStringUnits UTF-16 code units is refused with a message giving both lengths.
    void SetString(unsigned id, std::string_view text);

    // Writing: writes the string blocks, the other resources and the bitmaps in one
    // resource update transaction. Raises its begin or end message; the file is then as it
    // was. Reading: waits for the bitmap files written in the background (raising the
    // save message of the first that failed) and releases the file. Either way the state
    // becomes closed and everything held is released.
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
    // is no such resource or its data is no bitmap; in that case `whyNot` (when given)
    // receives why the data cannot be read. Needs the reading state.
    std::optional<CSkinBitmap> GetBitmap(std::string_view name, std::string* whyNot = nullptr) const;
    // Writes the RT_BITMAP resource of that name as a BMP file at path, as
    // GetBitmap(name)->SaveFile(path) would, without decoding it when it need not be.
    // Returns its size, or nothing (and writes nothing) when GetBitmap would give nothing.
    // Raises the save message of CSkinBitmap::SaveFile.
    std::optional<CSize> SaveBitmapFile(std::string_view name, const std::string& path) const;
    // From now on SaveBitmapFile writes its files with a few threads while the caller
    // goes on; Close waits for them and raises the save message of the first that
    // failed. For an import, which writes a thousand files into a folder it just made.
    void WriteBitmapFilesInBackground();
    // The size that bitmap's header claims, found as GetBitmap finds it, without decoding
    // a pixel; nothing when there is no such bitmap or its header is no bitmap header.
    std::optional<CSize> GetBitmapSize(std::string_view name) const;
    // The size of a bitmap stored exactly as the compiler writes it (so that it decodes
    // without fail); nothing for any other.
    std::optional<CSize> ExactCanonicalBitmapSize(std::string_view name) const;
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
    // Images handed over since writing began, dropped ones included.
    std::size_t AddedBitmapCount() const noexcept { return m_added; }
    // The image files a counting walk met, in its order.
    std::vector<std::string> TakeCountedFiles() noexcept { return std::move(m_countedFiles); }
    // While writing: these files, in the order AddBitmapFile will ask for them, are read
    // ahead on a few threads. A walk that strays from the list reads for itself.
    void ReadAhead(std::vector<std::string> paths);

    // The compilation warnings text of this compile: one line per image of the wrong
    // size, each ending in CR LF.
    const std::string& Warnings() const noexcept { return m_warnings; }
    void AddWarning(std::string_view line);

    // Called after each image from now on (written: handed over; read: fetched by
    // GetBitmap or SaveBitmapFile), with `total` as the images expected.
    void SetProgress(std::size_t total, Progress progress);

private:
    struct Module;
    // A bitmap resource: its packed DIB, at `offset` of `bytes` (a BMP file read as it is).
    struct HeldDib {
        std::vector<std::uint8_t> bytes; // encoded here
        CFileBytes file;                 // or read so
        std::size_t offset = 0;
        std::size_t size = 0;
        std::span<const std::uint8_t> Data() const noexcept
        {
            const std::span<const std::uint8_t> all = file.empty() ? std::span<const std::uint8_t>(bytes) : file;
            return all.subspan(offset, size);
        }
    };
    using ResourceKey = std::tuple<ResourceId, ResourceId, std::uint16_t>;

    void Release() noexcept;
    const ResourceEntry* FindBitmap(std::string_view name) const;
    // True the first time an entry is fetched: progress counts each once.
    bool MarkFetched(const ResourceEntry& entry) const;
    void Advance() const;
    void Hold(std::string_view name, HeldDib dib);
    void Write();

    std::string m_path;
    State m_state = State::closed;
    bool m_templateOnDisk = false;
    bool m_countOnly = false;
    bool m_checkOnly = false;
    std::vector<std::string> m_missingImages;
    std::map<std::u16string, HeldDib> m_bitmaps; // ordered by code units of the upper-case names
    std::map<unsigned, std::array<std::u16string, 16>> m_stringBlocks;
    std::map<ResourceKey, std::vector<std::uint8_t>> m_resources;
    std::unique_ptr<Module> m_module;
    std::string m_warnings;
    std::size_t m_added = 0;
    mutable std::size_t m_fetched = 0;
    mutable std::mutex m_progressMutex; // the background writers report too
    std::unique_ptr<CFileBatch> m_batch;
    std::vector<std::string> m_countedFiles;
    std::unique_ptr<CFileReadAhead> m_readAhead;
    std::size_t m_total = 0;
    Progress m_progress;
};

// Resource names are upper-cased the way the loader upper-cases a name it looks up:
// Unicode simple upper case of each UTF-16 code unit.
std::u16string UpperCaseResourceName(std::u16string_view name);
char16_t UpperCaseUnit(char16_t unit) noexcept;
// The names the skin description gives bitmaps: Unicode simple lower case of each
// UTF-16 code unit from the same tables (UTF-8 in and out), so "Über" gives "über".
std::string LowerCaseResourceName(std::string_view name);
char16_t LowerCaseUnit(char16_t unit) noexcept;
