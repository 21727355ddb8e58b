// The ADO XML persistence format: a schema of attribute types, one per
// field, and the records as attributes of z:row elements (nulls left out).
#include "builder/ado/ado_xml_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dataset.h"

namespace quarnel {

namespace {

// type is the dt:type value and extra holds further attributes, written as they stand after it,
// each starting with a space.
struct XmlType {
    const char* type;
    const char* extra;  // further datatype attributes
};

// Integer and AutoInc share one type, and Currency is declared as i8 with a currency dbtype. Kinds
// not listed and not binary fall through to a plain string with no extras, and writeSchema then
// takes their maxLength from the field size.
XmlType xmlType(const Field& field) {
    switch (field.kind()) {
        case FieldKind::Smallint:
            return {"i2", " dt:maxLength='2' rs:precision='5' rs:fixedlength='true'"};
        case FieldKind::Word:
            return {"ui2", " dt:maxLength='2' rs:precision='5' rs:fixedlength='true'"};
        case FieldKind::Integer:
        case FieldKind::AutoInc:
            return {"int", " dt:maxLength='4' rs:precision='10' rs:fixedlength='true'"};
        case FieldKind::LargeInt:
            return {"i8", " dt:maxLength='8' rs:precision='19' rs:fixedlength='true'"};
        case FieldKind::Float:
            return {"float", " dt:maxLength='8' rs:precision='15' rs:fixedlength='true'"};
        case FieldKind::Currency:
            return {
                "i8",
                " rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'"};
        case FieldKind::BCD:
        case FieldKind::FmtBCD:
            return {
                "number",
                " rs:dbtype='numeric' dt:maxLength='19' rs:precision='18' rs:fixedlength='true'"};
        case FieldKind::Boolean:
            return {"boolean", " dt:maxLength='2' rs:fixedlength='true'"};
        case FieldKind::Date:
            return {"date", " dt:maxLength='6' rs:fixedlength='true'"};
        case FieldKind::Time:
            return {"time", " dt:maxLength='6' rs:fixedlength='true'"};
        case FieldKind::DateTime:
        case FieldKind::TimeStamp:
            return {"dateTime", " rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'"};
        default:
            break;
    }
    // Binary fields are declared long at the largest length, and their values are written as hex
    // by writeHex.
    if (isBinaryKind(field.kind())) return {"bin.hex", " dt:maxLength='2147483647' rs:long='true'"};
    return {"string", ""};
}

// Bytes of 0x80 and above are accepted so that UTF-8 encoded letters in a name pass whole.
bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// A name must start with a letter, '_' or a non-ASCII byte, and may go on with those, digits, '-'
// and '.'. Colons never pass, so "Order Date" fails on the space and "x:y" on the colon.
bool isXmlName(const std::string& name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!isNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
    return name.find(':') == std::string::npos;
}

// Both quote kinds are escaped so the text fits either delimiter. Newline, CR and tab become
// character references because a reader would otherwise turn them into spaces when it normalises
// attribute values.
void writeEscaped(std::ostream& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out << "&amp;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '\'':
                out << "&apos;";
                break;
            case '"':
                out << "&quot;";
                break;
            case '\n':
                out << "&#xA;";
                break;
            case '\r':
                out << "&#xD;";
                break;
            case '\t':
                out << "&#x9;";
                break;
            default:
                out << c;
        }
    }
}

void writeNumber(std::ostream& out, double number, bool integral) {
    char buffer[64];
    // Integer kinds print as whole numbers. The 9.2e18 bound keeps the value below the long long
    // limit of about 9.22e18, so the cast does not overflow, and 42.0 on an Integer field prints
    // "42".
    if (integral && std::fabs(number) < 9.2e18) {
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
        out.write(buffer, end - buffer);
        return;
    }
    // Without a format, to_chars writes the shortest text that reads back as the same double; 64
    // bytes is enough for any double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.write(buffer, end - buffer);
}

void writeDateTime(std::ostream& out, DateTime when, FieldKind kind) {
    const DateParts d = decodeDate(when);
    const TimeParts t = decodeTime(when);
    char buffer[40];
    // Date fields write only the date and Time fields only the time; every other kind joins the
    // two with 'T'.
    if (kind == FieldKind::Date)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    else if (kind == FieldKind::Time)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month,
                      d.day, t.hour, t.minute, t.second);
    out << buffer;
}

void writeHex(std::ostream& out, const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    // Each byte becomes two lowercase digits, high nibble first, so byte 0x3C is written as "3c".
    for (unsigned char c : bytes) out << digits[c >> 4] << digits[c & 15];
}

void writeValue(std::ostream& out, Field& field) {
    const Value value = field.value();
    switch (value.kind()) {
        case ValueKind::Number:
            writeNumber(out, value.number(), isIntegerKind(field.kind()));
            break;
        case ValueKind::Boolean:
            // Booleans are written as the words True and False, not as numbers.
            out << (value.boolean() ? "True" : "False");
            break;
        case ValueKind::DateTime:
            writeDateTime(out, value.dateTime(), field.kind());
            break;
        case ValueKind::Bytes:
            writeHex(out, value.bytes().data);
            break;
        case ValueKind::String:
            writeEscaped(out, value.text());
            break;
        default:
            // Any other kind of value falls back to the field's string form, escaped like text.
            writeEscaped(out, field.asString());
    }
}

std::string attributeName(const Field& field, int index) {
    // A field whose name is not a valid XML name gets "c" plus its zero-based index, so a third
    // field "Order Date" becomes c2, and the schema records the real name in rs:name.
    return isXmlName(field.name()) ? field.name() : "c" + std::to_string(index);
}

void writeSchema(std::ostream& out, Dataset& dataset) {
    out << "<s:Schema id='RowsetSchema'>\n"
           "\t<s:ElementType name='row' content='eltOnly'>\n";
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        Field& field = dataset.field(i);
        out << "\t\t<s:AttributeType name='" << attributeName(field, i) << "'";
        if (!isXmlName(field.name())) {
            out << " rs:name='";
            writeEscaped(out, field.name());
            out << "'";
        }
        // rs:number is one-based, while the index is zero-based.
        out << " rs:number='" << (i + 1) << "' rs:nullable='true'>\n";
        const XmlType type = xmlType(field);
        out << "\t\t\t<s:datatype dt:type='" << type.type << "'" << type.extra;
        // Only the types with no extras, which means strings, get a maxLength, taken from the
        // field size; a size of zero leaves it out.
        if (type.extra[0] == '\0' && field.size() > 0)
            out << " dt:maxLength='" << field.size() << "'";
        out << "/>\n\t\t</s:AttributeType>\n";
    }
    out << "\t\t<s:extends type='rs:rowbase'/>\n"
           "\t</s:ElementType>\n"
           "</s:Schema>\n";
}

}  // namespace

void writeAdoXml(Dataset& dataset, std::ostream& out) {
    out << "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
           "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
           "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
           "\txmlns:z='#RowsetSchema'>\n";
    writeSchema(out, dataset);
    // The names are built once with the same attributeName the schema used, so each row's
    // attributes match the declared ones.
    std::vector<std::string> names;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        names.push_back(attributeName(dataset.field(i), i));
    out << "<rs:data>\n";
    // The dataset is walked from its first record, so its cursor is left at eof.
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        out << "\t<z:row";
        for (int i = 0; i < dataset.fieldCount(); ++i) {
            Field& field = dataset.field(i);
            // A null field writes no attribute at all; its absence is how the format marks null.
            if (field.isNull()) continue;
            // Values are single-quoted, and writeEscaped turns any single quote inside them into
            // &apos;.
            out << ' ' << names[static_cast<std::size_t>(i)] << "='";
            writeValue(out, field);
            out << '\'';
        }
        out << "/>\n";
    }
    out << "</rs:data>\n</xml>\n";
}

}  // namespace quarnel
