// Writing values into the document.
#include "report/value_writer.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "core/rtf_text.h"
#include "report/quotes.h"
#include "report/report_errors.h"
#include "report/rtf_report.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

FloatFormat floatFormatOf(int F) {
    switch (F) {
        case fmtFEXP:
            return FloatFormat::Exponent;
        case fmtFNUM:
        case fmtFNUMR:
            return FloatFormat::Number;
        case fmtFCUR:
            return FloatFormat::Currency;
        default:
            return FloatFormat::Fixed;
    }
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool isMarked(int F) {
    return F == fmtFFIXR || F == fmtFNUMR;
}

}  // namespace

ValueWriter::ValueWriter(RunContext& run, DocumentInserts& inserts)
    : run_(run), inserts_(inserts), values_(run.report) {}

// Appends the language mark, then the escaped text, then the tag's formatting codes, so the
// formatting always follows the value it belongs to.
void ValueWriter::writeEscaped(std::string_view text, std::string_view formatting) {
    run_.output += run_.langPrefix;
    // Only characters beyond ASCII depend on where the value goes.
    bool ascii = std::all_of(text.begin(), text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 128; });
    // An all-ASCII text is escaped through the reader's code page directly, without asking the
    // reader for the target at the current record position.
    EscapeText(run_.output, text,
               ascii ? RtfTextTarget{&run_.reader.codePage()}
                     : run_.reader.textTarget(run_.recordPosition));
    run_.output += formatting;
}

// The precision is held to 1..18 and the digits to 0..18, so P1 = 0 acts as 1 and P2 = 25 acts as
// 18. With eoNumericFormatClearZero set, a result that IsZeroText accepts comes back empty.
std::string ValueWriter::formatNumber(double value, int F, int P1, int P2) {
    const FormatSettings& fs = run_.settings;
    std::string result(trimmed(
        floatToStrF(value, floatFormatOf(F), std::clamp(P1, 1, 18), std::clamp(P2, 0, 18), fs)));
    if (run_.options.has(eoNumericFormatClearZero) && TRwBaseReport::IsZeroText(result))
        return std::string();
    // For the two marked codes, the decimal separator becomes '-', and a missing or all-zero
    // fraction becomes a trailing '='. With "." as separator: "12.50" gives "12-50", "12.00" gives
    // "12-00" and then "12=", and "12" gives "12=".
    if (isMarked(F)) {
        auto at = result.find(fs.decimalSeparator);
        if (at == std::string::npos) {
            result += '=';
        } else {
            std::string after = result.substr(at + fs.decimalSeparator.size());
            result.resize(at);
            result += '-';
            result += after;
            long long n = 0;
            if (!after.empty() && tryStrToInt(after, n) && n == 0) {
                result.resize(at);
                result.push_back('=');
            }
        }
    }
    return result;
}

// A blank text is returned as it came, spaces included. The first '.' is swapped for the local
// separator, so dot-written constants parse as well as local text. Text that still fails to parse
// is returned unformatted rather than raising an error.
std::string ValueWriter::numberFormat(std::string_view text, int F, int P1, int P2) {
    if (trimmed(text).empty()) return std::string(text);
    const FormatSettings& fs = run_.settings;
    std::string t(text);
    if (fs.decimalSeparator != ".") replaceFirst(t, ".", fs.decimalSeparator);
    double value = 0;
    if (!tryStrToFloat(trimmed(t), value, fs)) return std::string(text);
    return formatNumber(value, F, P1, P2);
}

// The pool string is either a quoted literal pattern or the name of a variable that holds the
// pattern. The returned view points into this object's own storage, so it is only valid until the
// next call.
std::string_view ValueWriter::dateTimeFormat(int poolIndex) {
    auto index = static_cast<std::size_t>(poolIndex);
    // A negative pool index is never cached; its literal is kept in variableDateFormat_ like a
    // variable's value.
    bool cacheable = poolIndex >= 0;
    if (cacheable && index < literalDateFormats_.size() && literalDateFormats_[index])
        return *literalDateFormats_[index];
    std::string_view spec = trimmed(run_.stream.poolString(poolIndex));
    // Unquoted text names a variable, and its value is read on every call.
    if (!spec.empty() && !IsQuotedLiteral(spec)) {
        variableDateFormat_ = run_.report.VarByName(spec).AsString();
        return variableDateFormat_;
    }
    std::string literal;
    if (!spec.empty()) {
        // open is the byte length of the opening quote. close starts at 1 and grows over trailing
        // UTF-8 continuation bytes (10xxxxxx), so a multi-byte closing quote is cut whole. For
        // "d.m.y" in one-byte quotes, open = 1 and close = 1, which leaves d.m.y.
        std::size_t open = quoteAt(spec, 0).length, close = 1;
        while ((static_cast<unsigned char>(spec[spec.size() - close]) & 0xC0) == 0x80) ++close;
        literal = spec.substr(open, spec.size() - open - close);
    }
    if (!cacheable) {
        variableDateFormat_ = std::move(literal);
        return variableDateFormat_;
    }
    // An empty literal is stored as an engaged optional, so a blank pattern is also found in the
    // cache next time.
    if (index >= literalDateFormats_.size()) literalDateFormats_.resize(index + 1);
    return *(literalDateFormats_[index] = std::move(literal));
}

std::string ValueWriter::formatDate(DateTime value, int poolIndex) {
    std::string_view format = dateTimeFormat(poolIndex);
    // An empty pattern, whether from a blank spec or an empty variable, falls back to the default
    // date-time text.
    if (format.empty()) return dateTimeToStr(value, run_.settings);
    return formatDateTime(format, value, run_.settings);
}

void ValueWriter::writeTextValue(std::string_view text, const FormatSpec& f,
                                 std::string_view formatting) {
    // Every numeric format code is handled here before the switch, so the switch sees only the
    // other codes.
    if (isNumericFormat(f.F)) {
        writeEscaped(numberFormat(text, f.F, f.P1, f.P2), formatting);
        return;
    }
    switch (f.F) {
        case fmtNOFORMAT:
            writeEscaped(text, formatting);
            return;
        // The text is taken as a file name. If the picture cannot be written, an escaped "#Can't
        // load file" note takes its place; the formatting codes are added in both cases.
        case fmtFIMG: {
            std::string file(text);
            if (!inserts_.writePictureFile(run_, file, f))
                EscapeText(run_.output, "#Can't load file " + file,
                           run_.reader.textTarget(run_.recordPosition));
            run_.output += formatting;
            return;
        }
        case fmtFLNK:
            writeHyperlink(text, formatting);
            return;
        case fmtFDTM:
            // The text is parsed under the run's settings, and P1 is the pool index of the date
            // pattern.
            writeEscaped(formatDate(strToDateTime(trimmed(text), run_.settings), f.P1), formatting);
            return;
        case fmtFBOOL: {
            const auto& t = values_.texts();
            // The value counts as true on an exact match with trueValue or an ASCII case-blind
            // "TRUE". So "true" is true, while "Yes" is false unless trueValue is "Yes".
            bool on = text == t.trueValue || asciiUpper(text) == "TRUE";
            writeEscaped(on ? t.trueValue : t.falseValue, formatting);
            return;
        }
        case fmtFRTF:
            // The text is inserted as a document, not escaped; eoKeepFrtfPar is passed on to the
            // insert.
            inserts_.insertDocument(run_, text, run_.options.has(eoKeepFrtfPar));
            run_.output += formatting;
            return;
        default:
            // Any other code throws EIllegalFunctionUse naming the format.
            throw EIllegalFunctionUse(std::string("Unknown format function ") + formatName(f.F));
    }
}

// Returns unescaped text. Picture, link and document formats reach the default case and throw, so
// writeField must handle them before calling this.
std::string ValueWriter::fieldText(Field& field, const FormatSpec& f) {
    const auto& texts = values_.texts();
    FieldKind kind = field.kind();
    if (kind == FieldKind::Boolean)
        return !field.isNull() && field.asBoolean() ? texts.trueValue : texts.falseValue;
    if (isDateKind(kind)) {
        if (field.isNull()) return std::string();
        DateTime value = field.asDateTime();
        if (f.F == fmtFDTM) return formatDate(value, f.P1);
        if (kind == FieldKind::Date) return dateToStr(value, run_.settings);
        if (kind == FieldKind::Time) return timeToStr(value, run_.settings);
        std::string text = dateTimeToStr(value, run_.settings);
        auto space = text.find(' ');
        // When the first space sits at byte 8 or later, the text is cut there and the time after
        // it is dropped. A space earlier than that leaves the whole text.
        if (space != std::string::npos && space >= 8) text.resize(space);
        return text;
    }
    bool number = isIntegerKind(kind) || isFloatKind(kind);
    // Numeric columns with a numeric format are formatted from the double directly, without a
    // round trip through text; a null value gives an empty string.
    if (number && isNumericFormat(f.F))
        return field.isNull() ? std::string() : formatNumber(field.asFloat(), f.F, f.P1, f.P2);
    std::string text;
    if (!field.isNull()) {
        if (isIntegerKind(kind))
            text = intToStr(field.asInteger());
        else if (kind == FieldKind::BCD || kind == FieldKind::FmtBCD)
            text = field.displayTextIn(run_.settings);  // keeps the column's scale
        else if (isFloatKind(kind))
            text = floatToStr(field.asFloat(), run_.settings);
        else {
            text = field.asString();
            // String values lose trailing spaces only, such as the padding of fixed-width columns.
            text.resize(trimRight(text).size());
        }
    }
    // Every other value goes the text route, under the same rules as writeTextValue.
    if (isNumericFormat(f.F)) return numberFormat(text, f.F, f.P1, f.P2);
    switch (f.F) {
        case fmtNOFORMAT:
            return text;
        case fmtFDTM:
            return formatDate(strToDateTime(trimmed(text), run_.settings), f.P1);
        case fmtFBOOL:
            return text == texts.trueValue || asciiUpper(text) == "TRUE" ? texts.trueValue
                                                                         : texts.falseValue;
        default:
            throw EIllegalFunctionUse(std::string("Unknown format function ") + formatName(f.F));
    }
}

void ValueWriter::writeField(Field& field, const FormatSpec& f, std::string_view formatting) {
    // A graphic column is written as a picture even without FIMG; only P2 of the tag's format is
    // kept then, and P1 becomes 0.
    if (f.F == fmtFIMG || field.kind() == FieldKind::Graphic) {
        FormatSpec picture = f;
        if (picture.F != fmtFIMG) picture = {fmtFIMG, 0, f.P2};
        inserts_.writePictureField(run_, field, picture);
        run_.output += formatting;
        return;
    }
    if (f.F == fmtFLNK) {
        // A null gives an empty link; trailing spaces of the value are removed.
        writeHyperlink(field.isNull() ? std::string() : std::string(trimRight(field.asString())),
                       formatting);
        return;
    }
    if (f.F == fmtFRTF) {
        // Documents are often kept in blob columns, whose text is only "(BLOB)".
        std::string document;
        if (!field.isNull())
            document = isBinaryKind(field.kind()) ? field.asBytes() : field.asString();
        inserts_.insertDocument(run_, document, run_.options.has(eoKeepFrtfPar));
        run_.output += formatting;
        return;
    }
    writeEscaped(fieldText(field, f), formatting);
}

void ValueWriter::writeHyperlink(std::string_view value, std::string_view formatting) {
    // A value of the form "target|shown" is split at the first bar, so "a.html|Help" links a.html
    // and shows Help. An empty shown part, as in "a.html|", shows the target instead.
    std::string_view target = value, shown;
    auto bar = value.find('|');
    if (bar != std::string_view::npos) {
        target = bar == 0 ? std::string_view() : value.substr(0, bar);
        shown = bar == 0 ? std::string_view() : value.substr(bar + 1);
    }
    if (shown.empty()) shown = target;
    // A quote in the target would end the field instruction early.
    std::string safeTarget;
    for (char c : target) {
        if (c == '"')
            safeTarget += "%22";
        else
            safeTarget += c;
    }
    const RtfTextTarget cp = run_.reader.textTarget(run_.recordPosition);
    std::string& out = run_.output;
    // Builds an RTF field: the instruction group holds HYPERLINK with the quoted target, and the
    // result group holds the visible text. Each group starts with the language mark.
    out += "{\\field{\\*\\fldinst {";
    out += run_.langPrefix;
    out += "HYPERLINK \"";
    EscapeText(out, safeTarget, cp);
    out += "\" }}{\\fldrslt ";
    out += run_.langPrefix;
    EscapeText(out, shown, cp);
    out += "}}";
    out += formatting;
}

Field* ValueWriter::resolveField(const Record& r, Dataset*& dataset) {
    return resolveField(r, run_.stream.value(r), dataset);
}

// The fast path tries the entry after the last one found. The map is only used when that entry's
// offset does not match. With records A, B and C met in order, the first pass adds entries 0, 1
// and 2. On the next repetition, A misses the fast path and is found through the map, which sets
// nextDataset_ to 1, and then B and C hit directly.
Dataset* ValueWriter::datasetOf(const Record& r, const RowContentRef& c) {
    if (nextDataset_ < datasets_.size() && datasets_[nextDataset_].first == r.start)
        return datasets_[nextDataset_++].second;
    auto [at, added] = datasetAt_.emplace(r.start, datasets_.size());
    // A null dataset is cached too, so run_.dataset is asked only once for each record.
    if (added) datasets_.emplace_back(r.start, run_.dataset(*c.alias));
    nextDataset_ = at->second + 1;
    return datasets_[at->second].second;
}

Field* ValueWriter::resolveField(const Record& r, const RowContentRef& c, Dataset*& dataset) {
    dataset = datasetOf(r, c);
    if (!dataset) {
        // The record is patched as resolved with no field, so the look-up is not repeated.
        if (!c.resolved) run_.stream.patchValue(r, -1, true, true);
        return nullptr;
    }
    if (c.resolved) return c.notFound || c.index < 0 ? nullptr : &dataset->field(c.index);
    int index = -1;
    const std::string& name = *c.name;
    // A name such as "(3)" selects a field by position. It needs only digits, fewer than 10 of
    // them, and a position below fieldCount. "(12)" in a five-field dataset, "()" and "(-1)" all
    // fall back to the look-up by name.
    if (name.size() > 2 && name.front() == '(' && name.back() == ')') {
        std::string_view digits = std::string_view(name).substr(1, name.size() - 2);
        long long n = -1;
        bool allDigits = !digits.empty();
        for (char ch : digits) allDigits = allDigits && isAsciiDigit(ch);
        if (allDigits && digits.size() < 10 && tryStrToInt(digits, n) &&
            n <= dataset->fieldCount() - 1)
            index = static_cast<int>(n);
    }
    if (index < 0) {
        if (Field* f = dataset->findField(name)) index = f->index();
    }
    // The result is written back into the stream, so later visits to this record take the resolved
    // path above.
    run_.stream.patchValue(r, index, index < 0, true);
    return index < 0 ? nullptr : &dataset->field(index);
}

void ValueWriter::writeMissing(const RowContentRef& c) {
    // With eoClearMissedFields set, only the formatting codes are written; otherwise the tag's
    // source text is kept as it is.
    if (run_.options.has(eoClearMissedFields))
        run_.output += *c.formatting;
    else
        run_.output += *c.source;
}

void ValueWriter::writeRecord(const Record& r) {
    RowContentRef c = run_.stream.value(r);
    switch (r.opcode) {
        case Opcode::Variable: {
            // A VarIndex of 0 means that no line has this name.
            if (run_.report.VarIndex(*c.name) == 0) {
                writeMissing(c);
                return;
            }
            writeTextValue(run_.report.VarByName(*c.name).AsString(), c.format, *c.formatting);
            return;
        }
        case Opcode::NumberConst: {
            std::string text = *c.name;
            // Number constants are held with '.', so with "," as separator "3.5" becomes "3,5"
            // before it is formatted.
            replaceFirst(text, ".", run_.settings.decimalSeparator);
            writeTextValue(text, c.format, *c.formatting);
            return;
        }
        case Opcode::StringConst:
            writeTextValue(*c.name, c.format, *c.formatting);
            return;
        case Opcode::BooleanConst: {
            FormatSpec f = c.format;
            // An unformatted boolean constant is shown through trueValue or falseValue.
            if (f.F == fmtNOFORMAT) f.F = fmtFBOOL;
            writeTextValue(*c.name, f, *c.formatting);
            return;
        }
        case Opcode::DateConst:
            // The constant is read in its stored form and turned into local date text, which FDTM
            // then parses again.
            writeTextValue(dateToStr(readStoredDate(*c.name), run_.settings), c.format,
                           *c.formatting);
            return;
        default:
            break;
    }
    // Every opcode not handled above is a field record.
    Dataset* dataset = nullptr;
    Field* field = resolveField(r, c, dataset);
    if (!field) {
        writeMissing(c);
        return;
    }
    // At the end of the dataset, a single space and the formatting codes stand in for the value.
    if (dataset->eof()) {
        run_.output += ' ';
        run_.output += *c.formatting;
        return;
    }
    writeField(*field, c.format, *c.formatting);
}

void ValueWriter::writeResult(const EvalEntry& result, TRwUDFResultType kind,
                              const RowContentRef& content) {
    switch (kind) {
        // A nil result writes only the formatting codes.
        case udfrNil:
            run_.output += *content.formatting;
            return;
        case udfrTPicture:
            inserts_.writePictureBytes(run_, result.text, content.format);
            run_.output += *content.formatting;
            return;
        // The stream's text is taken as ready RTF and written without escaping.
        case udfrTMemoryStream:
            run_.output += result.text;
            run_.output += *content.formatting;
            return;
        default: {
            // A result that holds no value is written as an empty text through the tag's format.
            std::string text = result.isValue() ? values_.text(result) : std::string();
            writeTextValue(text, content.format, *content.formatting);
        }
    }
}

}  // namespace quarnel
