// Hostile bytes for the PE reader, the resource tree reader, the resource section
// rebuild and the version resource parser: none of them may crash, hang or read outside.
#include "fuzz_pe_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExercisePeReaders(std::span<const std::uint8_t>(data, size));
    return 0;
}
