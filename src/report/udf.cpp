// User-defined functions and their list.
#include "report/udf.h"

#include <algorithm>

#include "report/base_report.h"
#include "report/report_errors.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// Names are non-empty, never start with a digit and hold only ASCII letters, digits and '_': "_x1"
// passes, "1x" and "a-b" fail.
bool validName(std::string_view name) {
    if (name.empty() || isAsciiDigit(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; });
}

}  // namespace

void TRwUDF::setName(std::string_view name) {
    // Without this early return, setting an item's own name again would find that item in the
    // owner's list and throw as a duplicate.
    if (name == name_) return;
    std::string trimmedName(trimmed(name));
    if (owner_ && owner_->indexOf(trimmedName) >= 0)
        throw EIllegalFunctionUse("User defined function with name " + trimmedName +
                                  " already exists");
    // An empty trimmed name is stored without validation; displayName then returns "TRwUDF".
    if (!trimmedName.empty() && !validName(trimmedName))
        throw EIllegalFunctionUse("Illegal function name " + trimmedName);
    name_ = std::move(trimmedName);
}

void TRwUDF::setArgMinCount(std::uint16_t value) {
    if (value == argMin_) return;
    argMin_ = value;
    // Keeps min <= max: with 0..2, setting the minimum to 5 gives 5..5.
    if (argMax_ < value) argMax_ = value;
}

void TRwUDF::setArgMaxCount(std::uint16_t value) {
    if (value == argMax_) return;
    argMax_ = value;
    // Lowering the maximum below the minimum pulls the minimum down with it.
    if (argMin_ > value) argMin_ = value;
}

std::string TRwUDF::displayName() const {
    return name_.empty() ? "TRwUDF" : name_;
}

void TRwUDF::Assign(const TRwUDF& source) {
    // owner_ is not copied, so the item stays in its own list.
    OnCalculate = source.OnCalculate;
    name_ = source.name_;
    argMin_ = source.argMin_;
    argMax_ = source.argMax_;
    resultType_ = source.resultType_;
}

TRwUDFList::~TRwUDFList() {
    // Each attached report is told through listDestroyed that the list is going away.
    for (auto* report : reports_) report->listDestroyed();
}

TRwUDF& TRwUDFList::add() {
    // Items are held through unique_ptr, so references returned by add and at stay valid as the
    // vector grows.
    functions_.push_back(std::make_unique<TRwUDF>(this));
    return *functions_.back();
}

void TRwUDFList::assignFunctions(const TRwUDFList& other) {
    functions_.clear();
    // Copies go through Assign, which sets the name without setName's duplicate and validity
    // checks.
    for (const auto& f : other.functions_) add().Assign(*f);
}

int TRwUDFList::indexOf(std::string_view name) const {
    // Both sides are trimmed and upper-cased, so " sum" matches "SUM"; the first match wins.
    std::string wanted = upperText(trimmed(name));
    for (std::size_t i = 0; i < functions_.size(); ++i)
        if (upperText(trimmed(functions_[i]->Name())) == wanted) return static_cast<int>(i);
    return -1;
}

void TRwUDFList::attach(TRwBaseReport* report) {
    // Each report is recorded once, so a single detach removes it.
    if (std::find(reports_.begin(), reports_.end(), report) == reports_.end())
        reports_.push_back(report);
}

void TRwUDFList::detach(TRwBaseReport* report) {
    reports_.erase(std::remove(reports_.begin(), reports_.end(), report), reports_.end());
}

}  // namespace quarnel
