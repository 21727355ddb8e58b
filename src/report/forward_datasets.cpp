// Deciding, per forward-only dataset, whether the template reads it as it
// comes or needs a copy it can go back over.
#include "report/forward_datasets.h"

#include <algorithm>

#include "report/function_table.h"
#include "report/run_context.h"

namespace quarnel {

namespace {

struct DatasetUse {
    int scans = 0;           // scan records naming it
    bool fromFirst = false;  // one of them starts from the first record
    bool repeated = false;   // one of those stands inside another scan
};

bool movesBack(Builtin fn) {
    return fn == Builtin::FIRST || fn == Builtin::PRIOR || fn == Builtin::LAST;
}

}  // namespace

std::unique_ptr<MemoryDataset> copyToMemory(Dataset& source) {
    std::vector<FieldDef> defs;
    for (int i = 0; i < source.fieldCount(); ++i) {
        Field& f = source.field(i);
        defs.push_back({f.name(), f.kind(), f.size(), f.displayName(), f.visible(), {}});
    }
    auto copy = std::make_unique<MemoryDataset>(source.name(), std::move(defs));
    for (source.first(); !source.eof(); source.next()) {
        copy->beginRow();
        for (int i = 0; i < source.fieldCount(); ++i) {
            Field& f = source.field(i);
            FieldKind kind = f.kind();
            if (f.isNull())
                copy->setNull(i);
            else if (kind == FieldKind::Boolean)
                copy->setBoolean(i, f.asBoolean());
            else if (isIntegerKind(kind))
                copy->setInteger(i, f.asInteger());
            else if (isFloatKind(kind))
                copy->setNumber(i, f.asFloat());
            else if (isDateKind(kind))
                copy->setDateTime(i, f.asDateTime());
            else if (isBinaryKind(kind))
                copy->setBytes(i, f.asBytes());
            else
                copy->setText(i, f.asString());
        }
        copy->endRow();
    }
    copy->open();
    return copy;
}

std::vector<std::unique_ptr<MemoryDataset>> keepBackwardDatasets(RunContext& run,
                                                                 bool bookmarksPossible) {
    std::vector<std::unique_ptr<MemoryDataset>> copies;
    if (std::none_of(run.datasets.begin(), run.datasets.end(),
                     [](Dataset* d) { return d && d->isForwardOnly(); }))
        return copies;
    // One walk over the compiled template: which scans name which dataset,
    // how deep they stand, and whether any call moves a dataset itself.
    std::vector<DatasetUse> uses(run.datasets.size());
    bool movesBackward = false, movesForward = false;
    int scanDepth = 0;
    CommandStream& stream = run.stream;
    stream.reset();
    Record r;
    while (stream.next(r)) {
        if (r.opcode == Opcode::Scan || r.opcode == Opcode::ScanWhile) {
            const TRwScanInfo& block = run.scans.block(stream.block(r).number);
            auto at = std::find(run.datasets.begin(), run.datasets.end(), block.DataSet);
            if (block.DataSet && at != run.datasets.end()) {
                DatasetUse& use = uses[static_cast<std::size_t>(at - run.datasets.begin())];
                ++use.scans;
                if (!block.HasCondition) {
                    use.fromFirst = true;
                    use.repeated = use.repeated || scanDepth > 0;
                }
            }
            ++scanDepth;
        } else if (r.opcode == Opcode::EndScan) {
            --scanDepth;
        } else if (r.opcode == Opcode::Call) {
            std::int32_t id = stream.call(r).id;
            if (isBuiltinId(id)) {
                movesBackward = movesBackward || movesBack(builtinOf(id));
                movesForward = movesForward || builtinOf(id) == Builtin::NEXT;
            }
        }
    }
    stream.reset();
    for (std::size_t i = 0; i < run.datasets.size(); ++i) {
        Dataset* original = run.datasets[i];
        if (!original || !original->isForwardOnly()) continue;
        const DatasetUse& use = uses[i];
        // A scan that starts from the first record may do so once, as the
        // records come. Going back is needed when such a scan runs again (a
        // second scan, or one inside another scan) or may follow a NEXT, when
        // the template moves a dataset back itself (the alias is only known
        // when it runs), or when a scan handler may ask for bookmarks.
        bool backward = (use.fromFirst && (use.scans > 1 || use.repeated || movesForward)) ||
                        movesBackward || (bookmarksPossible && use.scans > 0);
        if (!backward) continue;
        copies.push_back(copyToMemory(*original));
        for (Dataset*& d : run.datasets)
            if (d == original) d = copies.back().get();
        for (int n = 1; n <= run.scans.created(); ++n)
            if (run.scans.block(n).DataSet == original)
                run.scans.block(n).DataSet = copies.back().get();
    }
    return copies;
}

}  // namespace quarnel
