// SVG drawings (Qt Svg, labels through the XML layer) from anywhere, read and mapped to a skin.
#include "fuzz_design_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_design::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_design::Read(data, size, ".svg");
    return 0;
}
