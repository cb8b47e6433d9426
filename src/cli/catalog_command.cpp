#include <string>

#include "catalog/host_catalog.h"
#include "cli_commands.h"

// One line per catalog entry, in catalog order, tab-separated: position, id,
// type name, caption, group path, placements ("menu:L,T,R,B toolbar:..."); an
// entry without placements ends with an empty field.
int RunCatalogCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty()) {
        err << "usage: auralis-skin catalog\n";
        return 2;
    }
    int position = 0;
    for (const HostControlEntry& e : CHostCatalog::Instance()) {
        out << ++position << '\t' << e.id << '\t' << HostControlTypeName(e.type) << '\t' << e.caption << '\t'
            << e.groupPath << '\t';
        const char* sep = "";
        for (const PlacementRect& p : e.placements) {
            out << sep << PlacementKindName(p.kind) << ':' << p.left << ',' << p.top << ',' << p.right << ','
                << p.bottom;
            sep = " ";
        }
        out << '\n';
    }
    return 0;
}
