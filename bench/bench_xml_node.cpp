// Reading elements with many attributes: the time per attribute stays flat as the count
// grows (goal: the 1000-attribute element, the most a file may hold, costs no more than
// 4 times per attribute what the 50-attribute one does), and a whole skin description of
// 4,000 elements reads in a few milliseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "io/xml_node.h"

namespace {

std::string ElementWith(std::int64_t attributes)
{
    std::string xml = "<skinmode";
    for (std::int64_t i = 0; i < attributes; ++i)
        xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return xml + "/>";
}

void BM_LoadManyAttributes(benchmark::State& state)
{
    const std::string xml = ElementWith(state.range(0));
    for (auto _ : state) {
        CXmlNode node;
        node.Load(xml, true);
        benchmark::DoNotOptimize(node.Attributes().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadManyAttributes)->Arg(50)->Arg(200)->Arg(1000);

void BM_LoadSkinDescription(benchmark::State& state)
{
    std::string xml = "<skin id=\"s\">";
    for (int mode = 0; mode < 2; ++mode) {
        xml += "<skinmode id=\"m" + std::to_string(mode) + "\" body=\"b\">";
        for (int control = 0; control < 2000; ++control)
            xml += "<button id=\"c" + std::to_string(control) + "\" pos=\"1,2\"><image id=\"normal\" file=\"f\"/></button>";
        xml += "</skinmode>";
    }
    xml += "</skin>";
    for (auto _ : state) {
        CXmlNode node;
        node.Load(xml, true);
        benchmark::DoNotOptimize(node.Children().size());
    }
}
BENCHMARK(BM_LoadSkinDescription)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
