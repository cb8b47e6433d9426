// skin_file_tool: drives the skin file container for the conformance tests, which check
// its output with independent readers, and prints what our own reader sees.
//
//   skin_file_tool template OUT
//   skin_file_tool write OUT [--bitmap NAME W H] [--bmp NAME FILE] [--string ID TEXT]
//                  [--string-file ID FILE] [--version A.B.C.D] [--comments TEXT] [--copyright TEXT]
//   skin_file_tool update FILE TYPE NAME LANG (DATAFILE | --delete)
//   skin_file_tool dump FILE        JSON: resources, version information, strings, bitmaps
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/my_exception.h"
#include "base/text.h"
#include "container/pe_image.h"
#include "container/pe_io.h"
#include "container/resource_updater.h"
#include "container/skin_file.h"
#include "container/skin_template.h"
#include "container/version_info.h"
#include "io/file_system.h"

namespace {

// Runs one of four commands on a skin file. main picks the handler by the first argument and the
// argument count, and each handler gets the whole list with the command at index 0 and returns the
// exit code. A missing option value makes at() throw, which main reports as exit code 1, while
// unknown commands and options give 2. Pictures and hashes follow from fixed formulas, so a test
// in another language can compute the same values.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        // The xor comes before the multiplication, as FNV-1a requires; the other order gives other
        // hashes. The product wraps at 64 bits, and empty input returns the start value.
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Json(std::string_view s)
{
    std::string out = "\"";
    // Read as unsigned, since bytes from 0x80 up could otherwise be negative and be taken for
    // control characters. They are copied unchanged, so UTF-8 text stays UTF-8.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened gives
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A deterministic picture for a name, so that tests can recompute every pixel.
CSkinBitmap Pattern(const std::string& name, int width, int height)
{
    CBitmapPixels p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<std::size_t>(width) * height);
    // Keeps the low 32 bits of the name's hash. Its three lowest bytes shift red, green and blue,
    // so different names usually give different pictures of the same size.
    const std::uint32_t seed = static_cast<std::uint32_t>(Fnv1a({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With a seed of 0 the pixel at x 2, y 3 gets r 14, g 39 and b 2 * 3 = 6, stored as
            // 0xFF0E2706. The mask makes each channel wrap at 256.
            const std::uint32_t r = (x * 7 + seed) & 0xFF, g = (y * 13 + (seed >> 8)) & 0xFF, b = (x * y + (seed >> 16)) & 0xFF;
            p.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    CSkinBitmap bitmap;
    bitmap.Attach(std::move(p));
    return bitmap;
}

// Hash of the decoded pixels as top-down R, G, B bytes.
std::uint64_t PixelHash(const CSkinBitmap& bitmap)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 3);
    for (BitmapPixel p : bitmap.Pixels().pixels) {
        // Alpha is left out, so only the visible colour counts: 0xFF0E2706 adds the bytes 0E, 27,
        // 06.
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    return Fnv1a(rgb);
}

// Bitmaps and strings go into the file as their options are read, while the version details are
// collected and written once after the loop. The file is closed last.
int Write(const std::vector<std::string>& a)
{
    CSkinFile file;
    file.OpenForWriting(a.at(1));
    std::string version, comments, copyright;
    bool setVersion = false, setComments = false, setCopyright = false;
    for (std::size_t i = 2; i < a.size(); ++i) {
        if (a[i] == "--bitmap") {
            file.AddBitmap(a.at(i + 1), Pattern(a.at(i + 1), std::stoi(a.at(i + 2)), std::stoi(a.at(i + 3))));
            // Skips the option's own values; the loop adds one more. With --bitmap at index 2 the
            // values are at 3 to 5 and the next option at 6.
            i += 3;
        } else if (a[i] == "--bmp") {
            CSkinBitmap bitmap;
            bitmap.LoadFile(a.at(i + 2));
            file.AddBitmap(a.at(i + 1), std::move(bitmap));
            i += 2;
        } else if (a[i] == "--string") {
            file.SetString(static_cast<unsigned>(std::stoul(a.at(i + 1))), a.at(i + 2));
            i += 2;
        } else if (a[i] == "--string-file") {
            file.SetString(static_cast<unsigned>(std::stoul(a.at(i + 1))), ReadText(a.at(i + 2)));
            i += 2;
        } else if (a[i] == "--version") {
            version = a.at(++i);
            // A flag and not a test for empty text, so that an empty value given on purpose is
            // still written.
            setVersion = true;
        } else if (a[i] == "--comments") {
            comments = a.at(++i);
            setComments = true;
        } else if (a[i] == "--copyright") {
            copyright = a.at(++i);
            setCopyright = true;
        } else {
            std::cerr << "unknown option " << a[i] << "\n";
            return 2;
        }
    }
    if (setVersion || setComments || setCopyright) {
        CVersionInfo info;
        // Starts from the version information already there, so that giving just --comments leaves
        // the version number alone.
        info.Read(file.Path());
        if (setVersion) {
            int v[4] = {0, 0, 0, 0};
            // Parts that are not given stay 0: "1.2" becomes 1, 2, 0, 0.
            std::sscanf(version.c_str(), "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
            info.SetFileVersion(v[0], v[1], v[2], v[3], true);
        }
        if (setComments)
            info.String("Comments") = comments;
        if (setCopyright)
            info.String("LegalCopyright") = copyright;
        std::string error;
        if (!info.Write(error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    file.Close();
    return 0;
}

// Changes are made between Begin and Commit. When the resource to delete does not exist, the
// function returns before Commit.
int Update(const std::vector<std::string>& a)
{
    CResourceUpdater update;
    update.Begin(a.at(1));
    const ResourceId type = ResourceId::Parse(a.at(2));
    const ResourceId name = ResourceId::Parse(a.at(3));
    const auto language = static_cast<std::uint16_t>(std::stoul(a.at(4)));
    if (a.at(5) == "--delete") {
        if (!update.Delete(type, name, language)) {
            std::cerr << "no such resource\n";
            return 1;
        }
    } else {
        const std::string data = ReadText(a.at(5));
        update.Update(type, name, language,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    }
    update.Commit();
    return 0;
}

int Dump(const std::vector<std::string>& a)
{
    const std::string path = a.at(1);
    CSkinFile file;
    file.OpenForReading(path);
    // The raw bytes are needed beside the opened skin file: the checksum and the resource hashes
    // are computed from them.
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kMaxImageBytes);
    const CPeImage image = CPeImage::Parse(bytes);

    // The whole JSON text is built first and printed at the end, so an exception on the way leaves
    // standard output empty.
    std::ostringstream out;
    // The stored and the computed checksum are printed side by side for the caller to compare;
    // this tool does not judge them.
    out << "{\"checksum\": " << image.CheckSum() << ", \"size_of_image\": " << image.SizeOfImage()
        << ", \"computed_checksum\": " << ComputePeChecksum(bytes, image.CheckSumOffset()) << ",\n \"resources\": [";
    const char* sep = "";
    for (const ResourceEntry& e : file.Resources()) {
        const auto data = std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(e.fileOffset), e.size);
        // The hash is quoted because many JSON readers keep numbers as doubles, which cannot hold
        // every 64-bit value. The stream stays in hex until std::dec resets it, which the decimal
        // numbers that follow need.
        out << sep << "\n  {\"type\": " << Json(e.type.ToString()) << ", \"name\": " << Json(e.name.ToString())
            << ", \"language\": " << e.language << ", \"size\": " << e.size << ", \"codepage\": " << e.codePage
            << ", \"offset\": " << e.fileOffset << ", \"fnv\": \"" << std::hex << Fnv1a(data) << std::dec << "\"}";
        sep = ",";
    }
    out << "],\n \"strings\": {";
    sep = "";
    for (const ResourceEntry& e : file.Resources()) {
        // String resources come in blocks of 16, numbered from 1. Block 7 holds the ids (7 - 1) *
        // 16 = 96 to 111. A block number of 0 is left out because the subtraction would wrap.
        if (e.type == ResourceId::Int(kRtString) && !e.name.isName && e.name.id > 0) {
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned id = (e.name.id - 1u) * 16u + i;
                const std::string s = file.GetString(id);
                // Unused places in a block read as empty strings and are not listed, so a string
                // stored as empty does not show either.
                if (!s.empty()) {
                    out << sep << "\n  \"" << id << "\": " << Json(s);
                    sep = ",";
                }
            }
        }
    }
    out << "},\n \"bitmaps\": [";
    sep = "";
    for (const std::string& name : file.BitmapNames()) {
        const auto bitmap = file.GetBitmap(name);
        out << sep << "\n  {\"name\": " << Json(name);
        // A bitmap that cannot be fetched is still listed, with its name alone, so the missing
        // fields tell the reader about it.
        if (bitmap)
            out << ", \"width\": " << bitmap->Width() << ", \"height\": " << bitmap->Height() << ", \"pixels\": \""
                << std::hex << PixelHash(*bitmap) << std::dec << "\"";
        out << "}";
        sep = ",";
    }
    CVersionInfo info;
    info.Read(path);
    out << "],\n \"version\": {\"found\": " << (info.HasResource() ? "true" : "false")
        << ", \"name\": " << Json(info.Name().ToString()) << ", \"language\": " << info.Language()
        << ", \"file_version\": " << Json(info.FileVersionText()) << ", \"fixed\": [";
    sep = "";
    for (std::uint32_t v : info.Fixed()) {
        out << sep << v;
        sep = ", ";
    }
    out << "], \"tables\": [";
    sep = "";
    for (const auto& t : info.Tables()) {
        out << sep << "{\"key\": " << Json(t.key) << ", \"strings\": [";
        // The inner list needs a separator of its own, since sep still has to tell whether a table
        // came before.
        const char* sep2 = "";
        for (const auto& s : t.strings) {
            out << sep2 << "[" << Json(s.key) << ", " << Json(s.value) << "]";
            sep2 = ", ";
        }
        out << "]}";
        sep = ", ";
    }
    out << "]}}\n";
    std::cout << out.str();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> a(argv + 1, argv + argc);
    try {
        if (a.size() >= 2 && a[0] == "template") {
            const std::vector<std::uint8_t> image = BuildSkinTemplate();
            // The stream is a temporary and closes at the end of this statement, so the data has
            // been handed over before the return.
            std::ofstream(a[1], std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                static_cast<std::streamsize>(image.size()));
            return 0;
        }
        if (a.size() >= 2 && a[0] == "write")
            return Write(a);
        // Six entries are the command, the file, type, name, language and then either a data file
        // or --delete.
        if (a.size() >= 6 && a[0] == "update")
            return Update(a);
        if (a.size() >= 2 && a[0] == "dump")
            return Dump(a);
    } catch (const CMyException& e) {
        std::cerr << e.Text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    // Reached for an unknown command or too few arguments. Exit code 2 keeps wrong usage apart
    // from a command that failed with 1.
    std::cerr << "usage: skin_file_tool template|write|update|dump ...\n";
    return 2;
}
