// The tabular result that the report engine, the exporter and the windows
// read: named, typed fields over a current record, navigation and bookmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datetime.h"
#include "format_settings.h"
#include "value.h"

namespace quarnel {

// The platform's field kinds, as far as any layer tells them apart.
enum class FieldKind {
    Unknown,
    String,
    WideString,
    FixedChar,
    Memo,
    FmtMemo,
    WideMemo,
    Smallint,
    Integer,
    Word,
    LargeInt,
    AutoInc,
    Float,
    Currency,
    BCD,
    FmtBCD,
    Boolean,
    Date,
    Time,
    DateTime,
    TimeStamp,
    Bytes,
    VarBytes,
    Blob,
    Graphic,
    ParadoxOle,
    DBaseOle,
    TypedBinary,
    ADT,
    Array,
    Reference,
    DataSet,
    Cursor,
    Guid,
    Variant,
};

bool isBinaryKind(FieldKind kind);   // blob, graphic, OLE, typed binary, ADT, array, bytes
bool isTextKind(FieldKind kind);     // string, wide string, fixed char, memo kinds, guid
bool isIntegerKind(FieldKind kind);  // smallint, integer, word, large int, auto-inc
bool isFloatKind(FieldKind kind);    // float, currency, BCD, FmtBCD
bool isDateKind(FieldKind kind);     // date, time, date-time, timestamp
const char* fieldKindName(FieldKind kind);

// One column of a dataset, read at the dataset's current record.
class Field {
public:
    virtual ~Field() = default;
    virtual const std::string& name() const = 0;
    // The display label; empty when none was set.
    virtual const std::string& displayName() const = 0;
    virtual FieldKind kind() const = 0;
    virtual int size() const = 0;
    virtual bool visible() const = 0;
    virtual int index() const = 0;

    virtual bool isNull() const = 0;
    virtual Value value() const = 0;
    // The raw value as text (numbers in plain "." notation, dates as the default
    // date-time text); empty for null.
    virtual std::string asString() const = 0;
    // The text a grid shows (a display format where the field has one).
    virtual std::string displayText() const = 0;
    // The same text under other format settings (an export's locale, for one).
    virtual std::string displayTextIn(const FormatSettings& fs) const {
        (void)fs;
        return displayText();
    }
    virtual long long asInteger() const = 0;
    virtual double asFloat() const = 0;
    virtual bool asBoolean() const = 0;
    virtual DateTime asDateTime() const = 0;
    virtual std::string asBytes() const = 0;

    // Editing (only between Dataset::edit()/append() and post()/cancel()).
    virtual void setValue(const Value& value) = 0;
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

class Dataset {
public:
    using Bookmark = std::int64_t;

    virtual ~Dataset() = default;

    // The component name the report engine addresses the dataset by.
    virtual const std::string& name() const = 0;
    virtual bool isOpen() const = 0;

    virtual int fieldCount() const = 0;
    virtual Field& field(int index) = 0;
    // Case-insensitive (ASCII) lookup; nullptr when missing.
    Field* findField(std::string_view fieldName);

    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual void last() = 0;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    // The exact number of records; for a forward-only dataset, the records
    // read so far (exact once eof()).
    virtual std::int64_t recordCount() const = 0;
    // A forward-only dataset hands its records over as they come from the
    // database, keeping none behind: first() once, then only next().
    // prior(), last() and bookmarks throw; a reader that needs them keeps
    // its own copy.
    virtual bool isForwardOnly() const { return false; }
    // 0-based position of the current record; -1 when there is none.
    virtual std::int64_t recordIndex() const = 0;
    virtual Bookmark bookmark() const = 0;
    virtual bool bookmarkValid(Bookmark mark) const = 0;
    virtual void gotoBookmark(Bookmark mark) = 0;

    // Data-aware controls detach while the counter is above zero.
    void disableControls() { ++controlsDisabled_; }
    void enableControls() {
        if (controlsDisabled_ > 0) --controlsDisabled_;
    }
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // Editing; read-only datasets refuse with readOnlyReason() as the message.
    virtual DatasetState state() const {
        return isOpen() ? DatasetState::Browse : DatasetState::Inactive;
    }
    virtual bool canModify() const { return false; }
    virtual std::string readOnlyReason() const { return "Il risultato è di sola lettura."; }
    virtual void edit();
    virtual void append();
    virtual void post();
    virtual void cancel();
    virtual void deleteRecord();

private:
    int controlsDisabled_ = 0;
};

}  // namespace quarnel
