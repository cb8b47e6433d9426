// Any text is either refused with a message or read into a tree; whatever is written
// back can be read again, and a second round trip changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/my_exception.h"
#include "io/xml_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CXmlNode first;
    try {
        first.Load(text, true);
    } catch (const CMyException&) {
        return 0;
    }
    std::string saved;
    try {
        saved = first.SaveToText();
    } catch (const CMyException&) {
        return 0; // names the parser took but a file cannot hold
    }
    CXmlNode second;
    second.Load(saved, true); // must not fail: we read what we write
    const std::string again = second.SaveToText();
    CXmlNode third;
    third.Load(again, true);
    if (third.SaveToText() != again)
        std::abort();
    return 0;
}
