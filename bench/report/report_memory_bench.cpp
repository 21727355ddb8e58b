// Peak memory of the report engine over a forward-only dataset of N generated
// records (the issue workload's columns and template), without any database:
// run for two counts, the peaks should match, as the engine keeps nothing per
// record. Usage: report_memory_bench TEMPLATE OUT RECORDS; prints the peak in KiB.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/datetime.h"
#include "core/memory_dataset.h"
#include "report/rtf_report.h"

namespace {

using namespace quarnel;

// Makes each record as it is reached, the way a streamed query result hands
// them over: only the current one exists.
class GeneratedOrders : public Dataset {
public:
    explicit GeneratedOrders(long long count) : count_(count) { make(); }

    const std::string& name() const override { return current_->name(); }
    bool isOpen() const override { return true; }
    int fieldCount() const override { return current_->fieldCount(); }
    Field& field(int index) override { return current_->field(index); }
    bool isForwardOnly() const override { return true; }
    void first() override {}
    void next() override {
        ++x_;
        make();
    }
    void prior() override { std::abort(); }
    void last() override { std::abort(); }
    bool eof() const override { return x_ > count_; }
    bool bof() const override { return x_ == 1; }
    std::int64_t recordCount() const override { return x_; }
    std::int64_t recordIndex() const override { return x_ - 1; }
    Bookmark bookmark() const override { std::abort(); }
    bool bookmarkValid(Bookmark) const override { return false; }
    void gotoBookmark(Bookmark) override { std::abort(); }

private:
    void make() {
        current_ = std::make_unique<MemoryDataset>(
            "QUERY", std::vector<FieldDef>{{"id", FieldKind::Integer},
                                           {"cliente", FieldKind::String},
                                           {"citta", FieldKind::String},
                                           {"importo", FieldKind::Float},
                                           {"data", FieldKind::Date},
                                           {"pagato", FieldKind::Boolean}});
        if (x_ <= count_) {
            current_->beginRow();
            current_->setInteger(0, x_);
            current_->setText(1, "Cliente " + std::to_string(x_ % 5000));
            current_->setText(2, "Citt\u00e0 " + std::to_string(x_ % 97));
            current_->setNumber(3, static_cast<double>(x_ % 10000) * 137 / 100);
            current_->setDateTime(
                4, DateTime{encodeDate(2024, 1, 1).days + static_cast<double>(x_ % 365)});
            current_->setBoolean(5, x_ % 2 != 0);
            current_->endRow();
        }
        current_->open();
    }

    long long count_;
    long long x_ = 1;
    std::unique_ptr<MemoryDataset> current_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUT RECORDS\n", argv[0]);
        return 2;
    }
    GeneratedOrders orders(std::atoll(argv[3]));
    TRwRTF report;
    report.setFormatSettings(FormatSettings::italian());
    report.InFile = argv[1];
    report.OutFile = argv[2];
    report.Execute({&orders});
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
