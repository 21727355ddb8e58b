// Pass 2: the dispatch loop.
#include "report/interpreter.h"

#include <algorithm>

#include "report/huge_pages.h"
#include "report/report_errors.h"
#include "report/rtf_report.h"

namespace quarnel {

// writer_ is declared before evaluator_, so it is built first; the evaluator receives a reference
// to it. events_ is held by reference and must outlive the interpreter.
Interpreter::Interpreter(RunContext& run, DocumentInserts& inserts, const ScanEvents& events)
    : run_(run), writer_(run, inserts), evaluator_(run, writer_), events_(events) {}

// Positions are 1-based and the range is half-open, clamped to the buffer. For example, from 0 and
// to 5 copies template bytes 0 to 3, which is four bytes. An empty or inverted range copies
// nothing.
void Interpreter::copyTemplate(std::int32_t from, std::int32_t to) {
    const std::string& t = run_.reader.buffer();
    std::int32_t size = static_cast<std::int32_t>(t.size());
    from = std::max(from, 1);
    to = std::min(to, size + 1);
    if (to > from)
        run_.output.append(t, static_cast<std::size_t>(from - 1),
                           static_cast<std::size_t>(to - from));
}

// The stream is rewound and both positions are zeroed, so the first text copy starts at the
// template's beginning.
void Interpreter::run() {
    CommandStream& stream = run_.stream;
    stream.reset();
    previous_ = current_ = 0;
    // Room for the template and what it grows to, and at least for the part
    // of a long scan's output kept in memory.
    run_.output.reserve(std::max<std::size_t>(
        run_.reader.buffer().size() + run_.reader.buffer().size() / 4, std::size_t{2} << 20));
    // Advice is given after the reserve, so it covers the final capacity.
    adviseHugePages(run_.output.data(), run_.output.capacity());
    Record r;
    // Each record's position closes the template span that began at the previous record; TextCopy
    // and RawGroup copy exactly that span.
    while (stream.next(r)) {
        previous_ = current_;
        current_ = r.position;
        run_.recordPosition = current_;
        switch (r.opcode) {
            // End and an exhausted stream finish the same way: a last size check, then the closing
            // position note.
            case Opcode::End:
                run_.CheckOutputSize();
                run_.NoteOutputPosition(OutputKind::None);
                return;
            case Opcode::TextCopy:
            case Opcode::RawGroup:
                copyTemplate(previous_, current_);
                break;
            // Header table records write nothing here; they only note where in the output each
            // table belongs.
            case Opcode::FontTable:
                run_.NoteOutputPosition(OutputKind::FontTable);
                break;
            case Opcode::ColorTable:
                run_.NoteOutputPosition(OutputKind::ColorTable);
                break;
            case Opcode::Stylesheet:
                run_.NoteOutputPosition(OutputKind::Stylesheet);
                break;
            case Opcode::InfoGroup:
                run_.NoteOutputPosition(OutputKind::InfoGroup);
                break;
            case Opcode::ListTable:
                run_.NoteOutputPosition(OutputKind::ListTable);
                break;
            case Opcode::ListOverrideTable:
                run_.NoteOutputPosition(OutputKind::ListOverrideTable);
                break;
            case Opcode::Literal:
                run_.output += stream.literal(r);
                break;
            case Opcode::ExprStart:
                evaluator_.evaluate(r);
                break;
            case Opcode::Scan:
            case Opcode::ScanWhile:
                executeScan(r);
                break;
            case Opcode::ScanEntry:
                executeScanEntry(r);
                break;
            case Opcode::EndOfBody:
                executeEndOfBody(r);
                break;
            case Opcode::ScanFooter:
            case Opcode::EndScan:
                executeScanEnd(r);
                break;
            case Opcode::If:
                executeIf(r);
                break;
            case Opcode::EndIf:
                executeEndIf(r);
                break;
            default:
                // Values; start, row marks and stray calls write nothing.
                if (isValueOpcode(r.opcode)) writer_.writeRecord(r);
                break;
        }
    }
    run_.CheckOutputSize();
    run_.NoteOutputPosition(OutputKind::None);
}

// The count is raised before the comparison, and Repetitions is zeroed at scan start. With a limit
// of 1000, the 1000th loop back throws, so a scan loops back at most 999 times. Each repetition
// also checks the output size and spills output.
void Interpreter::checkRepetition(TRwScanInfo& block) {
    const std::int64_t limit = run_.report.Limits.maxScanRecords;
    if (++block.Repetitions >= limit)
        throw EIllegalScanUse("The report was stopped: a scan passed the limit of " +
                              std::to_string(limit) + " records");
    run_.CheckOutputSize();
    run_.SpillOutput();
}

// An empty std::function is skipped.
void Interpreter::fire(const std::function<void(TRwScanInfo&)>& event, TRwScanInfo& block) {
    if (event) event(block);
}

// A positive balance writes that many closing braces and a negative one writes opening braces: 2
// gives "}}" and -1 gives "{".
void Interpreter::writeBraces(int balance) {
    run_.output.append(static_cast<std::size_t>(balance > 0 ? balance : -balance),
                       balance > 0 ? '}' : '{');
}

// The formatting goes out before anything else. The block's per-run state is reset, and prepare
// runs only once per block.
void Interpreter::executeScan(const Record& r) {
    BlockPayload p = run_.stream.block(r);
    TRwScans& scans = run_.scans;
    run_.output += *p.formatting;
    scans.setCurrent(p.number);
    TRwScanInfo* block = scans.current();
    if (!block) throw EIllegalScanUse("Corrupted command stream: unknown scan block");
    block->FirstRecord = true;
    block->Repetitions = 0;
    if (!block->Prepared) prepare(*block);
    fire(events_.before, *block);
    // A dataset scan starts from the first record, so look there before
    // deciding; once only, as a forward-only dataset cannot come back to it.
    if (block->DataSet && !block->HasCondition) scans.first();
    // The body is entered unless NoEof is set and no record is available. A skipped body fires eof
    // instead of record and marks the block finished.
    if (!block->NoEof || scans.available(run_.condition)) {
        run_.output += *p.remainder;
        block->Finished = false;
        fire(events_.record, *block);
    } else {
        skip(*block);
        fire(events_.eof, *block);
        block->Finished = true;
    }
}

// This writes the entry's text and makes its block current; the dataset is not moved.
void Interpreter::executeScanEntry(const Record& r) {
    BlockPayload p = run_.stream.block(r);
    run_.output += *p.formatting;
    run_.output += *p.remainder;
    run_.scans.setCurrent(p.number);
}

// The dataset advances only when it still has a record. Clearing the condition for a conditional
// block means the availability test at the scan end sees false unless the body set it again.
void Interpreter::executeEndOfBody(const Record& r) {
    TRwScans& scans = run_.scans;
    scans.setCurrent(run_.stream.endOfBodyNumber(r));
    TRwScanInfo* block = scans.current();
    if (!block) return;
    if (scans.hasRecord()) scans.next();
    if (block->HasCondition) run_.condition = false;
}

// Availability is tested twice because the record event handler receives the block and may change
// what is available.
void Interpreter::executeScanEnd(const Record& r) {
    BlockPayload p = run_.stream.block(r);
    TRwScans& scans = run_.scans;
    scans.setCurrent(p.number);
    TRwScanInfo* block = scans.current();
    if (!block) return;
    block->FirstRecord = false;
    run_.output += *p.formatting;
    if (scans.available(run_.condition) && !block->Finished) fire(events_.record, *block);
    if (scans.available(run_.condition) && !block->Finished) {
        checkRepetition(*block);
        writeBraces(block->BraceBalance);
        // The stream is repositioned at the loop's own record and reread, so its remainder is
        // written again for the new repetition.
        run_.stream.seek(block->LoopRecordPosition);
        Record loop;
        run_.stream.next(loop);
        // The next record makes this its previous_ position, so the following text copy restarts
        // at the loop start rather than at the scan end.
        current_ = block->LoopStartPosition;
        run_.output += *run_.stream.block(loop).remainder;
        if (block->PageBreak) run_.output += "\\page ";
        return;
    }
    // This is the exit path: the remainder is written, FirstRecord is restored for a later entry,
    // and eof fires at most once because Finished is checked.
    run_.output += *p.remainder;
    block->FirstRecord = true;
    if (!block->Finished) {
        fire(events_.eof, *block);
        block->Finished = true;
    }
}

// The enclosing block's FirstRecord is passed down, or true at top level. The current condition is
// saved so that EndIf can restore it.
void Interpreter::executeIf(const Record& r) {
    BlockPayload p = run_.stream.block(r);
    TRwScans& scans = run_.scans;
    run_.output += *p.formatting;
    TRwScanInfo* outer = scans.current();
    bool active = outer ? outer->FirstRecord : true;
    scans.setCurrent(p.number);
    TRwScanInfo* block = scans.current();
    if (!block) throw EIllegalIFUse("Corrupted command stream: unknown condition block");
    block->FirstRecord = active;
    if (!block->Prepared) prepare(*block);
    block->ConditionValue = run_.condition;
    // The body is skipped when the condition equals the else flag: false with a false flag, or
    // true with a true flag.
    if (run_.condition == p.elseFlag) {
        skip(*block);
        block->Finished = true;
    } else {
        run_.output += *p.remainder;
        block->Finished = false;
    }
}

// Restoring the saved condition gives the enclosing block the value it had at the If.
void Interpreter::executeEndIf(const Record& r) {
    BlockPayload p = run_.stream.block(r);
    run_.scans.setCurrent(p.number);
    TRwScanInfo* block = run_.scans.current();
    if (!block) return;
    block->FirstRecord = false;
    run_.output += *p.formatting;
    run_.output += *p.remainder;
    block->Finished = true;
    run_.condition = block->ConditionValue;
}

}  // namespace quarnel
