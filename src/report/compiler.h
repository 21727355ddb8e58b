// Pass 1: compiles the tags of a template into the command stream. Tags are
// classified (block commands, values, constants, fields, function calls,
// expressions, plain text) and written as records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/command_stream.h"
#include "report/format_function.h"
#include "report/run_context.h"

namespace quarnel {

enum class TagClass {
    Scan,
    ScanEntry,
    ScanFooter,
    EndScan,
    If,
    EndIf,
    Else,
    Elsif,
    Value,
    Function,
    Constant,
    Field,
    Expression,
    PlainText,
};

struct ClassifiedTag {
    TagClass tagClass = TagClass::PlainText;
    int operandCode = 0;  // for values, constants and fields
    std::string text;     // the operand alone, or the whole text
    FormatSpec format;
    std::string dateFormat;  // FDTM's second argument
};

// Step 9 of the classification: a value, operand or expression tag.
ClassifiedTag classifyOperand(std::string_view text, bool dotAsColon, const FormatSettings& fs);
ClassifiedTag classifyTag(std::string_view text, bool dotAsColon, const FormatSettings& fs);

class TemplateCompiler {
public:
    explicit TemplateCompiler(RunContext& run) : run_(run) {}
    // Scans the loaded template to its end and writes the end record.
    void compile();

private:
    void compileTag(const std::string& raw);
    void compileOperandTag(const ClassifiedTag& tag, const std::string& raw,
                           const std::string& formatting);
    TRwRowContent content(const ClassifiedTag& tag, const std::string& raw,
                          const std::string& formatting);
    void writeOperand(const ClassifiedTag& tag, TRwRowContent c);
    // An expression record around a call; false when the function is unknown.
    bool writeExpression(std::string_view callText, const TRwRowContent& base, bool output,
                         bool keepAsCondition, int checkFormat);
    void compileCall(int id, const std::vector<std::string>& args, int depth);
    void compileArgument(const std::string& arg, int depth);
    std::int32_t pos() const { return run_.reader.position(); }
    std::uint16_t innermostBlock();

    // Block commands.
    void compileScan(const std::string& text, const std::string& formatting);
    void compileScanEntry(const std::string& text, const std::string& formatting);
    void compileScanFooter(const std::string& text, const std::string& formatting);
    void compileEndScan(const std::string& text, const std::string& formatting);
    void compileIf(const std::string& text, const std::string& formatting);
    void compileElse(const std::string& text, const std::string& formatting);
    void compileElsif(const std::string& text, const std::string& formatting);
    void compileEndIf(const std::string& text, const std::string& formatting);
    void compileAggregates(const std::vector<std::string>& parts, std::size_t from,
                           const std::string& text);
    void checkAggregateArguments(int id, const std::string& part);
    void writeCondition(const std::string& call);
    TRwScanInfo& openBlock(TRwScans::OpenArgs args, bool scanClass);
    void closeWithEndIf(const std::string& formatting, const std::string& remainder);

    RunContext& run_;
};

}  // namespace quarnel
