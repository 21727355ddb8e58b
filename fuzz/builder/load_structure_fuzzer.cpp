// Fuzzes the structure-file reader: any text must load into a consistent
// design without a crash, and saving and loading must settle: a value the
// format cannot hold (a last value with ";") is lost on the first trip only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "builder/model/structure_file.h"
#include "builder_fixture.h"

namespace {

using namespace quarnel;

void checkConsistent(const QueryDesign& design) {
    const TVQBArea& area = design.area();
    for (const auto& link : area.links()) {
        if (!area.contains(link->Table1) || !area.contains(link->Table2)) std::abort();
        if (!link->Table1->isMarked(link->FieldIndex1) ||
            !link->Table2->isMarked(link->FieldIndex2))
            std::abort();
    }
    const TVQBGrid& grid = design.grid();
    if (grid.GridEmpty()) return;
    for (int column = 1; column <= grid.lastColumn(); ++column)
        if (!area.TableByName(grid.cell(column, RowTable))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string saved[3];
    std::string input = text;
    for (std::string& out : saved) {
        BuilderFixture trip;
        trip.design.loadStructureText(input, "fuzz.qrn");
        checkConsistent(trip.design);
        out = input = structureText(trip.design);
    }
    if (saved[2] != saved[1]) std::abort();
    return 0;
}
