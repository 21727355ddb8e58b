// Pass 1 of block commands: scans (with entry, footer, aggregates and while)
// and conditions (IF, ELSIF, ELSE, ENDIF).
#include "report/call_parser.h"
#include "report/compiler.h"
#include "report/operand_reader.h"
#include "report/report_errors.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// True just for an existing Scan frame, so scanentry, scanfooter and endscan are rejected when the
// innermost open block is an IF-family frame or when no block is open.
bool isScan(const TRwScanInfo* b) {
    return b && b->Kind == BlockKind::Scan;
}
// Only If and Elsif frames accept else or elsif; an Else frame rejects a second else, and a null
// top means no block is open.
bool allowsElse(const TRwScanInfo* b) {
    return b && (b->Kind == BlockKind::If || b->Kind == BlockKind::Elsif);
}
// Any open non-scan frame (If, Elsif or Else) can be closed by endif.
bool allowsEndIf(const TRwScanInfo* b) {
    return b && b->Kind != BlockKind::Scan;
}

// Keyword tags must end in ")", as in "scan(Orders)" or "if(x)"; an empty text fails.
bool endsWithClose(std::string_view s) {
    return !s.empty() && s.back() == ')';
}

}  // namespace

// Both limits are checked before the frame is pushed: depth counts the blocks open now, while
// created counts every block opened so far in the template, closed ones included. The message is
// the same, but scan tags raise EIllegalScanUse and IF-family tags raise EIllegalIFUse. The new
// frame is returned so callers can set its ChainCount.
TRwScanInfo& TemplateCompiler::openBlock(TRwScans::OpenArgs args, bool scanClass) {
    if (run_.scans.depth() >= TRwScans::kMaxLevel || run_.scans.created() >= TRwScans::kMaxBlocks) {
        std::string message = "Nesting error - more than " + std::to_string(TRwScans::kMaxLevel) +
                              " nested blocks or " + std::to_string(TRwScans::kMaxBlocks) +
                              " blocks in the template";
        if (scanClass) throw EIllegalScanUse(message);
        throw EIllegalIFUse(message);
    }
    return run_.scans.open(args);
}

// Compiles a while, if or elsif call into the stream with no format. A false result from
// writeExpression is reported as an unknown function.
void TemplateCompiler::writeCondition(const std::string& call) {
    TRwRowContent c;
    c.name = call;
    if (!writeExpression(call, c, false, true, fmtNOFORMAT))
        throw EIllegalFunctionUse("Function not found: " + call);
}

// The call is parsed again here only to get its argument texts; the caller already has the id. VAR
// needs every argument to be a report variable. SUM, CTN and CTS need a field, variable or UDF
// first and a variable second, and an optional third argument must read NORESET after trimming, in
// any case: " noreset " passes and "RESET" throws. Other ids are not checked. Any argument that
// carries a format function is rejected.
void TemplateCompiler::checkAggregateArguments(int id, const std::string& part) {
    std::vector<std::string> args;
    int ignored = 0;
    ParseCall(part, run_.functions, args, ignored);
    bool dotAsColon = run_.options.has(eoDotAsColon);
    auto illegal = [&](const std::string& arg, const char* suffix) {
        throw EIllegalFunctionUse("Illegal function use: " + arg + suffix + part);
    };
    auto classOf = [&](const std::string& arg) {
        ClassifiedTag t = classifyOperand(arg, dotAsColon, run_.settings);
        if (t.format.F != fmtNOFORMAT)
            illegal(arg, " - format function not allowed in scan command in expression ");
        return t.tagClass;
    };
    if (id == builtinId(Builtin::VAR)) {
        for (const auto& arg : args)
            if (classOf(arg) != TagClass::Value)
                illegal(arg, " - report variable expected as argument in expression ");
        return;
    }
    if (id != builtinId(Builtin::SUM) && id != builtinId(Builtin::CTN) &&
        id != builtinId(Builtin::CTS))
        return;
    TagClass first = classOf(args[0]);
    if (first != TagClass::Field && first != TagClass::Value && first != TagClass::Function)
        illegal(args[0], " - datafield, variable or UDF expected as first argument in expression ");
    if (classOf(args[1]) != TagClass::Value)
        illegal(args[1], " - report variable expected as second argument in expression ");
    if (args.size() > 2 && upperText(trimmed(args[2])) != "NORESET")
        illegal(args[2],
                " - symbol \")\" or keyword \"NORESET\" expected as third argument in expression ");
}

// Each part from index from on must be one bare function call. A format function is refused, and
// ReadOperand must give a function with nothing left over, so "SUM(a,b) + 1" throws because " + 1"
// remains.
void TemplateCompiler::compileAggregates(const std::vector<std::string>& parts, std::size_t from,
                                         const std::string& text) {
    for (std::size_t i = from; i < parts.size(); ++i) {
        std::string part(trimmed(parts[i]));
        if (ParseFormat(part, run_.settings).spec.F != fmtNOFORMAT)
            throw EIllegalScanUse("Format function " + part + " not allowed in scan command " +
                                  text);
        OperandRead r = ReadOperand(part, run_.options.has(eoDotAsColon));
        if (r.code != ocFunction || !trimmed(r.rest).empty())
            throw EIllegalScanUse("Cannot process expression " + part + " in scan command " + text);
        std::vector<std::string> args;
        int id = 0;
        if (!ParseCall(part, run_.functions, args, id))
            throw EIllegalFunctionUse("Function not found: " + part);
        checkAggregateArguments(id, part);
        TRwRowContent c;
        c.name = part;
        writeExpression(part, c, false, false, fmtNOFORMAT);
    }
}

// parts[0] holds "scan(alias)"; the later parts are options, one while call, or aggregates.
void TemplateCompiler::compileScan(const std::string& text, const std::string& formatting) {
    std::vector<std::string> parts = splitTagParts(text);
    std::string first(trimmed(parts[0]));
    if (!endsWithClose(first)) throw EIllegalScanUse("Illegal using of \"scan\" keyword: " + first);
    std::size_t open = first.find('(');
    // The alias lies between the first "(" and the closing ")": for "scan(Orders)", open is 4 and
    // the size is 12, so substr(5, 6) gives "Orders". An empty alias is legal only when a while
    // call is also given.
    std::string alias(trimmed(std::string_view(first).substr(open + 1, first.size() - open - 2)));
    Dataset* dataset = nullptr;
    if (!alias.empty()) {
        dataset = run_.dataset(alias);
        if (!dataset) throw EIllegalScanUse("Scan Alias not found: " + alias);
    }
    bool page = false, noEof = false;
    std::string whileCall;
    // The empty first entry keeps indices in step with parts, because compileAggregates starts at
    // 1.
    std::vector<std::string> aggregates{""};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string part(trimmed(parts[i]));
        std::string lower = asciiLower(part);
        if (lower == "page") {
            page = true;
        } else if (lower == "noeof") {
            noEof = true;
        } else if (lower.size() > 7 && lower.starts_with("while(") && lower.back() == ')') {
            if (!whileCall.empty())
                throw EIllegalScanUse(
                    "More than one \"while\" function is not allowed in command " + text);
            whileCall = part;
        } else {
            aggregates.push_back(part);
        }
    }
    if (alias.empty() && whileCall.empty())
        throw EIllegalScanUse(
            "Either \"scan\" with DataSet or \"while\" function must be present in command " +
            text);
    // The while condition is written ahead of the Scan record, and the paragraph remainder is read
    // after it.
    if (!whileCall.empty()) writeCondition(whileCall);
    std::string remainder = run_.reader.ParagraphRemainder();
    std::size_t record = run_.stream.size();
    // The number and record position are taken before openBlock and before the record is written,
    // so they name this new block and its Scan record.
    auto number = static_cast<std::uint16_t>(run_.scans.created() + 1);
    TRwScans::OpenArgs args{BlockKind::Scan, whileCall, !whileCall.empty(), noEof, page, dataset,
                            record,          pos()};
    openBlock(args, true);
    run_.stream.writeBlock(whileCall.empty() ? Opcode::Scan : Opcode::ScanWhile, pos(), formatting,
                           remainder, number);
    compileAggregates(aggregates, 1, text);
}

// The checks run in this order: an open block, no earlier entry, no footer yet, then a scan frame.
// The record position is read before the ScanEntry record is written, and markEntry stores it as
// this scan's entry point.
void TemplateCompiler::compileScanEntry(const std::string& text, const std::string& formatting) {
    TRwScanInfo* top = run_.scans.top();
    if (!top) throw EIllegalScanUse("Error: Scanentry must be after scan: " + text);
    if (top->HasEntry)
        throw EIllegalScanUse("Error: Scanentry already exists for scan block: " + text);
    if (top->HasFooter)
        throw EIllegalScanUse("Error: Scanentry not allowed after scanfooter: " + text);
    if (!isScan(top)) throw EIllegalScanUse("Error: Scanentry is not expected: " + text);
    std::string remainder = run_.reader.ParagraphRemainder();
    std::size_t record = run_.stream.size();
    run_.stream.writeBlock(Opcode::ScanEntry, pos(), formatting, remainder,
                           static_cast<std::uint16_t>(top->Number));
    run_.scans.markEntry(record, pos());
    compileAggregates(splitTagParts(text), 1, text);
}

// Aggregates are compiled before the placement checks, so a bad aggregate is reported ahead of a
// misplaced footer.
void TemplateCompiler::compileScanFooter(const std::string& text, const std::string& formatting) {
    compileAggregates(splitTagParts(text), 1, text);
    TRwScanInfo* top = run_.scans.top();
    if (!top) throw EIllegalScanUse("Error: Scanfooter must be after Scan: " + text);
    if (top->HasFooter)
        throw EIllegalScanUse("Error: Scanfooter already exists for scan block: " + text);
    if (!isScan(top)) throw EIllegalScanUse("Error: Scanfooter is not expected: " + text);
    auto number = static_cast<std::uint16_t>(top->Number);
    // The body ends here: an EndOfBody record for this scan, then the while condition again when
    // the scan has one, and only then the ScanFooter record.
    run_.stream.writeEndOfBody(pos(), number);
    if (top->HasCondition) writeCondition(top->Condition);
    std::string remainder = run_.reader.ParagraphRemainder();
    run_.stream.writeBlock(Opcode::ScanFooter, pos(), formatting, remainder, number);
    run_.scans.markFooter();
}

// Trailing aggregates are compiled first, just as for the footer.
void TemplateCompiler::compileEndScan(const std::string& text, const std::string& formatting) {
    compileAggregates(splitTagParts(text), 1, text);
    TRwScanInfo* top = run_.scans.top();
    if (!top) throw EIllegalScanUse("Error: Endscan must be after scan: " + text);
    if (!isScan(top)) throw EIllegalScanUse("Error: Endscan is not expected: " + text);
    auto number = static_cast<std::uint16_t>(top->Number);
    // With a footer, EndOfBody and the condition were already written by compileScanFooter.
    // Without one they must be written here, before EndScan.
    if (!top->HasFooter) {
        run_.stream.writeEndOfBody(pos(), number);
        if (top->HasCondition) writeCondition(top->Condition);
    }
    std::string remainder = run_.reader.ParagraphRemainder();
    run_.stream.writeBlock(Opcode::EndScan, pos(), formatting, remainder, number);
    run_.scans.close();
}

// An if tag must be one part, "if(...)". Its condition is written before the If record, and the
// frame keeps the call text as its condition. The last writeIf flag is false here and true for the
// frames opened by else and elsif.
void TemplateCompiler::compileIf(const std::string& text, const std::string& formatting) {
    std::vector<std::string> parts = splitTagParts(text);
    if (parts.size() > 1) throw EIllegalIFUse("Illegal using of \"if\" command: " + text);
    std::string part(trimmed(parts[0]));
    if (!endsWithClose(part)) throw EIllegalIFUse("Illegal using of \"if\" keyword: " + part);
    writeCondition(part);
    std::string remainder = run_.reader.ParagraphRemainder();
    auto number = static_cast<std::uint16_t>(run_.scans.created() + 1);
    openBlock({BlockKind::If, part, true, false, false, nullptr, run_.stream.size(), pos()}, false);
    run_.stream.writeIf(pos(), formatting, remainder, number, false);
}

// Callers must have checked that a frame is open; top is dereferenced without a null test.
void TemplateCompiler::closeWithEndIf(const std::string& formatting, const std::string& remainder) {
    TRwScanInfo* top = run_.scans.top();
    run_.stream.writeBlock(Opcode::EndIf, pos(), formatting, remainder,
                           static_cast<std::uint16_t>(top->Number));
    run_.scans.close();
}

// Else is compiled as a new block. The If or Elsif frame is closed with an EndIf that carries the
// else tag's formatting and remainder. Then an Else frame is opened with the same ChainCount, and
// an else-flagged If record with empty texts is written. So "if(A) … else … endif" yields If#1 …
// EndIf#1, If(else)#2 … EndIf#2.
void TemplateCompiler::compileElse(const std::string& text, const std::string& formatting) {
    if (splitTagParts(text).size() > 1)
        throw EIllegalIFUse("Illegal using of \"Else\" command: " + text);
    TRwScanInfo* top = run_.scans.top();
    if (!top) throw EIllegalIFUse("Error: \"else\" must be after \"if\": " + text);
    if (!allowsElse(top)) throw EIllegalIFUse("Error: \"else\" is not expected: " + text);
    int chain = top->ChainCount;
    std::string remainder = run_.reader.ParagraphRemainder();
    closeWithEndIf(formatting, remainder);
    auto number = static_cast<std::uint16_t>(run_.scans.created() + 1);
    openBlock({BlockKind::Else, "", true, false, false, nullptr, run_.stream.size(), pos()}, false)
        .ChainCount = chain;
    run_.stream.writeIf(pos(), "", "", number, true);
}

// The current frame is closed with empty texts. Then an Else frame opens and, nested inside it, an
// Elsif frame whose ChainCount is one higher, so endif knows how many extra frames it must close.
void TemplateCompiler::compileElsif(const std::string& text, const std::string& formatting) {
    std::vector<std::string> parts = splitTagParts(text);
    if (parts.size() > 1) throw EIllegalIFUse("Illegal using of \"elsif\" command: " + text);
    std::string part(trimmed(parts[0]));
    if (!endsWithClose(part)) throw EIllegalIFUse("Illegal using of \"elsif\" keyword: " + part);
    TRwScanInfo* top = run_.scans.top();
    if (!top) throw EIllegalIFUse("Error: \"elseif\" must be after \"if\": " + text);
    if (!allowsElse(top)) throw EIllegalIFUse("Error: \"elseif\" is not expected: " + text);
    int chain = top->ChainCount;
    closeWithEndIf("", "");
    auto elseNumber = static_cast<std::uint16_t>(run_.scans.created() + 1);
    openBlock({BlockKind::Else, "", true, false, false, nullptr, run_.stream.size(), pos()}, false)
        .ChainCount = chain;
    run_.stream.writeIf(pos(), formatting, "", elseNumber, true);
    // The elsif condition goes after the else-flagged record and before its own If record, the
    // same order that compileIf uses.
    writeCondition(part);
    std::string remainder = run_.reader.ParagraphRemainder();
    auto number = static_cast<std::uint16_t>(run_.scans.created() + 1);
    openBlock({BlockKind::Elsif, part, true, false, false, nullptr, run_.stream.size(), pos()},
              false)
        .ChainCount = chain + 1;
    run_.stream.writeIf(pos(), formatting, remainder, number, false);
}

// Endif takes one part and closes a non-scan frame.
void TemplateCompiler::compileEndIf(const std::string& text, const std::string& formatting) {
    if (splitTagParts(text).size() > 1)
        throw EIllegalIFUse("Illegal using of \"endif\" command: " + text);
    TRwScanInfo* top = run_.scans.top();
    if (!top) throw EIllegalIFUse("Error: \"endif\" must be after \"if\": " + text);
    if (!allowsEndIf(top)) throw EIllegalIFUse("Error: \"endif\" is not expected: " + text);
    // ChainCount extra frames are closed with empty texts, then the last one with the tag's texts.
    // For "if(A) elsif(B) endif", the top is Elsif#3 with count 1: the loop closes #3, and the
    // final call closes Else#2.
    for (int n = top->ChainCount; n > 0; --n) closeWithEndIf("", "");
    std::string remainder = run_.reader.ParagraphRemainder();
    closeWithEndIf(formatting, remainder);
}

}  // namespace quarnel
