// Pass 1: tag classification and the compilation of value and expression tags.
#include "report/compiler.h"

#include <cstring>

#include "report/call_parser.h"
#include "report/error_place.h"
#include "report/expression_converter.h"
#include "report/operand_reader.h"
#include "report/quotes.h"
#include "report/report_errors.h"
#include "report/tag_splitter.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// Nested calls deeper than this are refused rather than exhausting the stack.
constexpr int kMaxCallDepth = 200;

// Position (0-based) of the first ")" or npos.
std::size_t firstClose(std::string_view t) {
    // Searches the whole upper-cased tag, so this finds the first ")" anywhere, not the one that
    // matches the command's "(".
    return t.find(')');
}

// Returns s unchanged unless it is one quoted string from its first byte to its last. Otherwise it
// removes the opening quote, by that quote's byte length, and the closing quote.
std::string stripQuotes(const std::string& s) {
    QuoteChar open = quoteAt(s, 0);
    std::size_t end = quotedStringEnd(s, 0);
    if (open.length == 0 || end != s.size()) return s;
    // Walks back over UTF-8 continuation bytes to find the closing quote's length. For a
    // three-byte closing quote, the bytes at size-1 and size-2 are continuations, so lastLen ends
    // at 3. For 'abc' it stays 1, which gives abc.
    std::size_t lastLen = 1;
    while (lastLen < s.size() && (static_cast<unsigned char>(s[s.size() - lastLen]) & 0xC0) == 0x80)
        ++lastLen;
    return s.substr(open.length, s.size() - open.length - lastLen);
}

}  // namespace

ClassifiedTag classifyOperand(std::string_view text, bool dotAsColon, const FormatSettings& fs) {
    // ParseFormat first separates a format function and its settings from the text. ReadOperand
    // then reads one operand; anything left after it turns the whole text into an expression.
    ParsedFormat parsed = ParseFormat(text, fs);
    ClassifiedTag tag;
    tag.format = parsed.spec;
    tag.dateFormat = parsed.dateFormat;
    std::string t(trimmed(parsed.text));
    tag.text = t;
    OperandRead r = ReadOperand(t, dotAsColon);
    tag.operandCode = r.code;
    switch (r.code) {
        case ocVariable:
            tag.tagClass = TagClass::Value;
            break;
        case ocFunction:
            tag.tagClass = TagClass::Function;
            break;
        case ocNumber:
        case ocString:
        case ocBoolean:
        case ocDate:
            tag.tagClass = TagClass::Constant;
            break;
        case ocFieldDot:
        case ocFieldColon:
            tag.tagClass = TagClass::Field;
            break;
        case ocExpression:
            tag.tagClass = TagClass::Expression;
            break;
        default:
            tag.tagClass = TagClass::PlainText;
            break;
    }
    // Plain text keeps the trimmed full text and is never checked for a rest.
    if (tag.tagClass == TagClass::PlainText) return tag;
    // E.g. "a + 1": the operand "a" is read with the rest "+ 1", so the tag becomes an expression
    // whose text stays "a + 1".
    if (!trimmed(r.rest).empty()) {
        tag.tagClass = TagClass::Expression;
        return tag;
    }
    // A lone operand keeps only the part ReadOperand took.
    if (tag.tagClass != TagClass::Expression) tag.text = r.operand;
    return tag;
}

// Block commands are matched by prefix, without regard to case, in this order, and command tags
// keep their original text. Anything else is classified as an operand.
ClassifiedTag classifyTag(std::string_view text, bool dotAsColon, const FormatSettings& fs) {
    std::string upper = asciiUpper(text);
    auto command = [&](TagClass c) {
        ClassifiedTag tag;
        tag.tagClass = c;
        tag.text = std::string(text);
        return tag;
    };
    std::string_view u(upper);
    std::size_t close = firstClose(u);
    // close >= 5 puts the ")" after the "(" at index 4, so "SCAN()" qualifies. Text with no ")" at
    // all falls through to classifyOperand.
    if (u.starts_with("SCAN(") && close != std::string_view::npos && close >= 5)
        return command(TagClass::Scan);
    if (u.starts_with("SCANENTRY")) return command(TagClass::ScanEntry);
    if (u.starts_with("SCANFOOTER")) return command(TagClass::ScanFooter);
    if (u.starts_with("ENDSCAN")) return command(TagClass::EndScan);
    // The "(" is at index 2, so close >= 4 requires at least one character inside: "IF()" has
    // close 3 and is not an If.
    if (u.starts_with("IF(") && close != std::string_view::npos && close >= 4)
        return command(TagClass::If);
    if (u.starts_with("ENDIF")) return command(TagClass::EndIf);
    if (u.starts_with("ELSE")) return command(TagClass::Else);
    // The same rule for ELSIF: the "(" is at index 5 and the ")" can come no earlier than index 7.
    if (u.starts_with("ELSIF(") && close != std::string_view::npos && close >= 7)
        return command(TagClass::Elsif);
    return classifyOperand(text, dotAsColon, fs);
}

void TemplateCompiler::compile() {
    // Tags are compiled in template order. An exception from one tag is rethrown with the text and
    // place of the tag the reader stands at, which ends compilation.
    while (auto raw = run_.reader.ScanToTag()) {
        try {
            compileTag(*raw);
        } catch (const std::exception& e) {
            const TemplateReader& reader = run_.reader;
            rethrowWithPlace(e, reader.tagText(reader.position()),
                             reader.tagPlace(reader.position()));
        }
    }
    // The end record is written before the open-block check, so the errors below leave a stream
    // that ends in End.
    run_.stream.writeEnd(pos());
    // A block still on the stack lacked its ENDSCAN or ENDIF; the block's kind chooses the error.
    if (TRwScanInfo* open = run_.scans.top()) {
        if (open->Kind == BlockKind::Scan)
            throw EIllegalScanUse("Nesting error - endscan expected, but end of document found");
        throw EIllegalIFUse("Endif expected, but end of document found");
    }
}

void TemplateCompiler::compileTag(const std::string& raw) {
    // SplitTag divides the raw tag into the text classified here and its formatting codes. The
    // formatting goes to the block compilers and into the records.
    SplitTagResult split = SplitTag(raw, run_.reader.codePage());
    bool dotAsColon = run_.options.has(eoDotAsColon);
    ClassifiedTag tag = classifyTag(split.text, dotAsColon, run_.settings);
    switch (tag.tagClass) {
        case TagClass::Scan:
            return compileScan(tag.text, split.formatting);
        case TagClass::ScanEntry:
            return compileScanEntry(tag.text, split.formatting);
        case TagClass::ScanFooter:
            return compileScanFooter(tag.text, split.formatting);
        case TagClass::EndScan:
            return compileEndScan(tag.text, split.formatting);
        case TagClass::If:
            return compileIf(tag.text, split.formatting);
        case TagClass::EndIf:
            return compileEndIf(tag.text, split.formatting);
        case TagClass::Else:
            return compileElse(tag.text, split.formatting);
        case TagClass::Elsif:
            return compileElsif(tag.text, split.formatting);
        default:
            return compileOperandTag(tag, raw, split.formatting);
    }
}

std::uint16_t TemplateCompiler::innermostBlock() {
    TRwScanInfo* top = run_.scans.top();
    // Returns 0 when no block is open; block numbers are cut to 16 bits to fit the record fields.
    return top ? static_cast<std::uint16_t>(top->Number) : 0;
}

TRwRowContent TemplateCompiler::content(const ClassifiedTag& tag, const std::string& raw,
                                        const std::string& formatting) {
    TRwRowContent c;
    // The source is the raw tag between doubled backslashes.
    c.source = "\\\\" + raw + "\\\\";
    c.formatting = formatting;
    c.format = tag.format;
    // For FDTM, P1 holds the pool index of the date-format string rather than a number.
    if (tag.format.F == fmtFDTM) c.format.P1 = run_.stream.addString(tag.dateFormat);
    return c;
}

void TemplateCompiler::compileOperandTag(const ClassifiedTag& tag, const std::string& raw,
                                         const std::string& formatting) {
    TRwRowContent c = content(tag, raw, formatting);
    switch (tag.tagClass) {
        case TagClass::PlainText:
            // Unrecognised text gets no record of its own; the text-copy record keeps it in the
            // output.
            run_.stream.writeTextCopy(pos());
            return;
        case TagClass::Function:
        case TagClass::Expression: {
            // An expression is first rewritten as nested calls; a lone function call is parsed as
            // it stands.
            std::string call = tag.tagClass == TagClass::Expression
                                   ? ExpressionToCalls(tag.text, run_.options.has(eoDotAsColon))
                                   : tag.text;
            c.name = tag.text;
            if (writeExpression(call, c, true, false, tag.format.F)) return;
            // The function is unknown. With eoClearMissedFields, only the formatting codes are
            // written as a literal, which drops the tag; otherwise the tag's text is copied
            // unchanged.
            if (run_.options.has(eoClearMissedFields))
                run_.stream.writeLiteral(pos(), formatting);
            else
                run_.stream.writeTextCopy(pos());
            return;
        }
        default:
            writeOperand(tag, std::move(c));
            return;
    }
}

void TemplateCompiler::writeOperand(const ClassifiedTag& tag, TRwRowContent c) {
    // This cast relies on the operand codes having the same values as the value opcodes.
    auto op = static_cast<Opcode>(tag.operandCode);
    c.valueFlag = true;
    c.index = -1;
    c.resolved = false;
    // Variables start as not found and fields as unresolved; patchValue stores what pass 2 learns.
    c.notFound = op == Opcode::Variable;
    if (tag.tagClass == TagClass::Field) {
        char separator = op == Opcode::FieldColon ? ':' : '.';
        // The field text is split at its first separator. A one-character alias keeps its case; a
        // longer one is upper-cased.
        std::size_t at = tag.text.find(separator);
        std::string alias = tag.text.substr(0, at);
        c.alias = alias.size() == 1 ? alias : upperText(alias);
        c.name = tag.text.substr(at + 1);
    } else if (op == Opcode::StringConst) {
        // String constants are stored without their quotes.
        c.name = stripQuotes(tag.text);
    } else {
        c.name = tag.text;
    }
    run_.stream.writeValue(op, pos(), c);
}

bool TemplateCompiler::writeExpression(std::string_view callText, const TRwRowContent& base,
                                       bool output, bool keepAsCondition, int checkFormat) {
    std::vector<std::string> args;
    int id = 0;
    // On success this writes ExprStart, then the call tree in postfix order, then ExprEnd. Nothing
    // is written when the outer call is not a known function.
    if (!ParseCall(callText, run_.functions, args, id)) return false;
    // checkFormat is the tag's format function, and it must suit the result of the function
    // called.
    if (!FormatFits(run_.functions, id, checkFormat))
        throw EIllegalFunctionUse(std::string("Format function ") + formatName(checkFormat) +
                                  " doesn't conform to it's expression: " + base.name);
    // The record's index holds the function id, and valueFlag false marks the record as an
    // expression rather than a value.
    TRwRowContent c = base;
    c.valueFlag = false;
    c.index = id;
    c.resolved = true;
    run_.stream.writeExprStart(pos(), c, output, keepAsCondition, innermostBlock());
    compileCall(id, args, 0);
    run_.stream.writeEmpty(Opcode::ExprEnd, pos());
    return true;
}

void TemplateCompiler::compileCall(int id, const std::vector<std::string>& args, int depth) {
    // Arguments are compiled before their call record, so a reader meets the operands first. Each
    // nested call adds 1 to depth, and a depth over 200 throws.
    if (depth > kMaxCallDepth)
        throw EIllegalFunctionUse("Illegal function use: expression nested more than " +
                                  std::to_string(kMaxCallDepth) + " levels deep");
    bool iif = id == builtinId(Builtin::IIF);
    // Each IIF gets a new number from the counter kept in the run context; other calls use 0.
    int number = iif ? ++run_.iifCounter : 0;
    static const Builtin markers[] = {Builtin::SYS_IIF_TEST, Builtin::SYS_IIF_TRUE,
                                      Builtin::SYS_IIF_FALSE};
    for (std::size_t i = 0; i < args.size(); ++i) {
        compileArgument(args[i], depth);
        // After each of the first three arguments comes a marker call with one argument and the
        // IIF's number. IIF(a, b, c) numbered 4 gives: a, TEST 4, b, TRUE 4, c, FALSE 4, then IIF
        // with 3 arguments and number 4.
        if (iif && i < 3) run_.stream.writeCall(pos(), builtinId(markers[i]), 1, number);
    }
    run_.stream.writeCall(pos(), id, static_cast<std::int32_t>(args.size()), number);
}

void TemplateCompiler::compileArgument(const std::string& arg, int depth) {
    bool dotAsColon = run_.options.has(eoDotAsColon);
    ClassifiedTag tag = classifyOperand(arg, dotAsColon, run_.settings);
    // An argument may not carry its own format function.
    if (tag.format.F != fmtNOFORMAT)
        throw EIllegalFunctionUse("Illegal function use: expression " + arg +
                                  " has format function " + formatName(tag.format.F) +
                                  ", which is not allowed within another expression");
    switch (tag.tagClass) {
        case TagClass::Value:
        case TagClass::Constant:
        case TagClass::Field:
            // Operands inside an expression get empty content: no source, formatting or format.
            writeOperand(tag, TRwRowContent{});
            return;
        case TagClass::Function:
        case TagClass::Expression: {
            std::string call = tag.tagClass == TagClass::Expression
                                   ? ExpressionToCalls(tag.text, dotAsColon)
                                   : tag.text;
            std::vector<std::string> args;
            int id = 0;
            // Unlike at the top level, an unknown function inside an expression is an error rather
            // than copied text.
            if (!ParseCall(call, run_.functions, args, id))
                throw EIllegalFunctionUse("Function not found: " + arg);
            compileCall(id, args, depth + 1);
            return;
        }
        // Plain text, including an empty argument, cannot be used as an argument.
        default:
            throw EIllegalFunctionUse("Cannot use " +
                                      (arg.empty() ? std::string("empty string") : arg) +
                                      " as argument for another expression");
    }
}

}  // namespace quarnel
