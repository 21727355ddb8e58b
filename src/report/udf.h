// User-defined functions: items a template calls by name like built-ins,
// declared in a TRwUDFList that reports refer to through their UDFList.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/variables.h"

namespace quarnel {

class TRwBaseReport;

enum TRwUDFResultType : std::uint8_t {
    udfrNil = 0,
    udfrTRwReportVariable = 1,
    udfrTPicture = 2,
    udfrTMemoryStream = 3,
};

// One argument handle per argument: report-variable references are bound
// handles, other values standalone handles holding the value and its kind.
using TRwUDFArgs = std::vector<TRwReportVariable*>;

// The result object prepared for the function's result type.
struct TRwUDFResultObject {
    TRwReportVariable* variable = nullptr;  // udfrTRwReportVariable
    std::string* stream = nullptr;          // udfrTMemoryStream: bytes to insert
    std::string* picture = nullptr;         // udfrTPicture: the bytes of a picture file
};

using TRwUDFOnCalculate = std::function<void(TRwBaseReport& sender, const TRwUDFArgs& args,
                                             int argCount, TRwUDFResultObject& result)>;

class TRwUDFList;

class TRwUDF {
public:
    explicit TRwUDF(TRwUDFList* owner = nullptr) : owner_(owner) {}

    TRwUDFOnCalculate OnCalculate;

    const std::string& Name() const { return name_; }
    void setName(std::string_view name);
    std::uint16_t ArgMinCount() const { return argMin_; }
    void setArgMinCount(std::uint16_t value);
    std::uint16_t ArgMaxCount() const { return argMax_; }
    void setArgMaxCount(std::uint16_t value);
    TRwUDFResultType ResultType() const { return resultType_; }
    void setResultType(TRwUDFResultType type) { resultType_ = type; }
    std::string displayName() const;

    void Assign(const TRwUDF& source);

private:
    TRwUDFList* owner_;
    std::string name_;
    std::uint16_t argMin_ = 0;
    std::uint16_t argMax_ = 0;
    TRwUDFResultType resultType_ = udfrTRwReportVariable;
};

class TRwUDFList {
public:
    static constexpr int Version = 307;

    TRwUDFList() = default;
    TRwUDFList(const TRwUDFList&) = delete;
    TRwUDFList& operator=(const TRwUDFList&) = delete;
    // Reports that refer to the list lose it.
    ~TRwUDFList();

    int version() const { return version_; }
    void setVersion(int version) { version_ = version; }  // for interface checks

    TRwUDF& add();
    int count() const { return static_cast<int>(functions_.size()); }
    TRwUDF& at(int index) { return *functions_.at(index); }
    const TRwUDF& at(int index) const { return *functions_.at(index); }
    // Assigning copies the items.
    void assignFunctions(const TRwUDFList& other);
    // Position of the first item whose trimmed, upper-cased name matches; -1 when none.
    int indexOf(std::string_view name) const;

    // Report links, kept so that a destroyed list detaches itself.
    void attach(TRwBaseReport* report);
    void detach(TRwBaseReport* report);

private:
    int version_ = Version;
    std::vector<std::unique_ptr<TRwUDF>> functions_;
    std::vector<TRwBaseReport*> reports_;
};

}  // namespace quarnel
