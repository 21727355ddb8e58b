// Walking a block's records without running them: preparing its brace
// texts (what to write when it is skipped, what one repetition leaves open)
// and skipping it.
#include "report/interpreter.h"
#include "report/report_errors.h"

namespace quarnel {

namespace {

// These opcodes carry a block payload (number, formatting and remainder); EndOfBody is not among
// them.
bool isBlockRecord(Opcode op) {
    switch (op) {
        case Opcode::Scan:
        case Opcode::ScanWhile:
        case Opcode::ScanEntry:
        case Opcode::ScanFooter:
        case Opcode::EndScan:
        case Opcode::If:
        case Opcode::EndIf:
            return true;
        default:
            return false;
    }
}

bool isEndRecord(Opcode op) {
    return op == Opcode::EndScan || op == Opcode::EndIf;
}

// Unescaped braces of a text, appended to out.
void collectBraces(std::string& out, std::string_view text) {
    // Only the character just before a brace is tested, so "\{" and "\}" are not collected.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((c == '{' || c == '}') && (i == 0 || text[i - 1] != '\\')) out += c;
    }
}

// Opens minus closes: "{a}{" gives 1 and "}" gives -1.
int braceBalance(std::string_view text) {
    std::string braces;
    collectBraces(braces, text);
    int n = 0;
    for (char c : braces) n += c == '{' ? 1 : -1;
    return n;
}

// Drops each "{" directly followed by "}" together with it.
std::string dropEmptyPairs(const std::string& braces) {
    std::string out;
    for (std::size_t i = 0; i < braces.size(); ++i) {
        // One pass over adjacent pairs: "{{}}" drops the inner "{}" and gives "{}".
        if (braces[i] == '{' && i + 1 < braces.size() && braces[i + 1] == '}') {
            ++i;
            continue;
        }
        out += braces[i];
    }
    return out;
}

}  // namespace

// Reads the block's records from its own record to its end without running them, then restores the
// stream offset. SkipBraces gathers the unescaped braces of every text in the block, nested blocks
// included, and skip writes them out in place of the block. BraceBalance is the net brace count of
// one repetition of a scan. It counts from the loop-back point (the Scan record itself or its
// ScanEntry) up to the footer's formatting or the EndScan's formatting.
void Interpreter::prepare(TRwScanInfo& block) {
    CommandStream& stream = run_.stream;
    std::size_t resume = stream.offset();
    const std::string& tpl = run_.reader.buffer();
    // Template positions count from 1, with from inclusive and to exclusive, clamped to the
    // buffer; from 3 to 7 yields substr(2, 4), characters 3 to 6.
    auto templateText = [&](std::int32_t from, std::int32_t to) {
        from = std::max(from, 1);
        to = std::min<std::int32_t>(to, static_cast<std::int32_t>(tpl.size()) + 1);
        return to > from ? std::string_view(tpl).substr(from - 1, to - from) : std::string_view();
    };
    bool scan = block.Kind == BlockKind::Scan;
    std::string skipBraces;
    int balance = 0;
    bool counting = false;  // inside one repetition (from the loop-back record)
    int nestedScans = 0;
    Record r;
    stream.seek(block.RecordPosition);
    stream.next(r);
    std::int32_t previous = r.position;
    BlockPayload own = stream.block(r);
    collectBraces(skipBraces, *own.remainder);
    // Without a scanentry the loop-back point is the block's own record, so counting starts with
    // its remainder.
    if (block.LoopRecordPosition == block.RecordPosition) {
        counting = true;
        balance += braceBalance(*own.remainder);
    }
    while (stream.next(r)) {
        // from is the previous record's position; TextCopy uses it as the start of its template
        // slice.
        std::int32_t from = previous;
        previous = r.position;
        std::string texts;
        bool ownEnd = false;
        if (r.opcode == Opcode::End) break;
        if (isBlockRecord(r.opcode)) {
            BlockPayload p = stream.block(r);
            // Only an end record with this block's number closes it. For a scan, just its
            // formatting joins the balance.
            ownEnd = isEndRecord(r.opcode) && p.number == block.Number;
            if (ownEnd) {
                if (scan && counting) balance += braceBalance(*p.formatting);
                break;
            }
            // This scan's entry adds its formatting and remainder to SkipBraces, but only the
            // remainder to the balance, since the repetition starts after the entry tag.
            if (scan && p.number == block.Number) {
                if (r.opcode == Opcode::ScanEntry) {
                    collectBraces(skipBraces, *p.formatting);
                    collectBraces(skipBraces, *p.remainder);
                    counting = true;
                    balance += braceBalance(*p.remainder);
                    continue;
                }
                // The footer ends the repetition: its formatting still counts, and everything
                // after it counts only toward SkipBraces.
                if (r.opcode == Opcode::ScanFooter) {
                    if (counting) balance += braceBalance(*p.formatting);
                    counting = false;
                }
            }
            texts = *p.formatting + *p.remainder;
            collectBraces(skipBraces, texts);
            // Outside the repetition, records feed SkipBraces only.
            if (!counting) continue;
            // For nested scans, only the outermost nested Scan's formatting and its matching
            // EndScan's remainder join the balance. Records between them are left out.
            if (r.opcode == Opcode::Scan || r.opcode == Opcode::ScanWhile) {
                if (nestedScans++ == 0) balance += braceBalance(*p.formatting);
            } else if (r.opcode == Opcode::EndScan && nestedScans > 0) {
                if (--nestedScans == 0) balance += braceBalance(*p.remainder);
            } else if (nestedScans == 0) {
                balance += braceBalance(texts);
            }
            continue;
        }
        // TextCopy takes the template text since the previous record. Literals give their text,
        // and expression and value records give their formatting.
        switch (r.opcode) {
            case Opcode::TextCopy:
                texts = templateText(from, r.position);
                break;
            case Opcode::Literal:
                texts = stream.literal(r);
                break;
            case Opcode::ExprStart:
                texts = *stream.value(r).formatting;
                break;
            default:
                if (isValueOpcode(r.opcode)) texts = *stream.value(r).formatting;
                break;
        }
        collectBraces(skipBraces, texts);
        if (counting && nestedScans == 0) balance += braceBalance(texts);
    }
    // Empty pairs are dropped, and non-scan blocks always get a balance of 0.
    block.SkipBraces = dropEmptyPairs(skipBraces);
    block.BraceBalance = scan ? balance : 0;
    block.Prepared = true;
    stream.seek(resume);
}

// Moves forward from the current stream offset to this block's end record, producing no output.
// Expressions still pass through passWithoutEffect. Reaching End throws, while a stream that
// simply runs out leaves the loop and writes nothing.
void Interpreter::skip(TRwScanInfo& block) {
    CommandStream& stream = run_.stream;
    TRwScans& scans = run_.scans;
    Record r;
    while (stream.next(r)) {
        previous_ = current_;
        current_ = r.position;
        if (r.opcode == Opcode::End) throw Error("Corrupted command stream: block without end");
        if (r.opcode == Opcode::ExprStart) {
            evaluator_.passWithoutEffect(r);
            continue;
        }
        if (!isBlockRecord(r.opcode) && r.opcode != Opcode::EndOfBody) continue;
        int number =
            r.opcode == Opcode::EndOfBody ? stream.endOfBodyNumber(r) : stream.block(r).number;
        // Before the current block changes, the block that was current gets FirstRecord set.
        if (TRwScanInfo* now = scans.current()) now->FirstRecord = true;
        scans.setCurrent(number);
        // At its own end, the skipped block writes its SkipBraces and then the end record's
        // formatting and remainder, and it becomes current again.
        if (isEndRecord(r.opcode) && number == block.Number) {
            BlockPayload p = stream.block(r);
            run_.output += block.SkipBraces;
            run_.output += *p.formatting;
            run_.output += *p.remainder;
            scans.setCurrent(block.Number);
            return;
        }
    }
}

}  // namespace quarnel
