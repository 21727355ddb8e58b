// Pictures in a scan against their peer in the same run: a report writing
// one 200 x 200 JPEG from a graphic field per record over 1,000 records,
// against decoding the same JPEG 1,000 times with libjpeg alone.
// bench/report/picture_bench.sh prints the ratio (goal: at most 3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/memory_dataset.h"
#include "picture_images.h"
#include "report/rtf_report.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 1000;
constexpr int kSide = 200;

// A photo-like picture: smooth gradients with some detail, so the JPEG is of
// an ordinary size (a flat picture would decode unusually fast).
const std::string& photo() {
    static const std::string jpeg = [] {
        std::vector<std::uint8_t> px;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                double wave = 60 * std::sin(x * 0.21) * std::cos(y * 0.17);
                px.push_back(static_cast<std::uint8_t>(std::clamp(x + wave, 0.0, 255.0)));
                px.push_back(static_cast<std::uint8_t>(std::clamp(y + wave / 2, 0.0, 255.0)));
                px.push_back(static_cast<std::uint8_t>((x * y + (x ^ y) * 7) % 256));
            }
        return quarnel::test::encodeJpeg(px, kSide, kSide, 85);
    }();
    return jpeg;
}

void BM_PictureScan(benchmark::State& state) {
    fs::path dir =
        fs::temp_directory_path() / ("quarnel-bench-picture-" + std::to_string(getpid()));
    fs::create_directories(dir);
    quarnel::MemoryDataset items(
        "items", {{"id", quarnel::FieldKind::Integer}, {"photo", quarnel::FieldKind::Graphic}});
    for (int i = 0; i < kRecords; ++i) {
        items.beginRow();
        items.setInteger(0, i);
        items.setBytes(1, photo());
        items.endRow();
    }
    items.open();
    quarnel::TRwRTF report;
    report.InFile = (dir / "t.rtf").string();
    report.OutFile = (dir / "out.rtf").string();
    std::ofstream(report.InFile) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                    "\\\\SCAN(items)\\\\\\\\items.id\\\\ \\\\items.photo\\\\\\par "
                                    "\\\\ENDSCAN\\\\}";
    for (auto _ : state) {
        items.first();
        report.Execute({&items});
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(report.OutFile));
    fs::remove_all(dir);
}
BENCHMARK(BM_PictureScan)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LibjpegDecode(benchmark::State& state) {
    const std::string& jpeg = photo();
    std::vector<std::uint8_t> pixels(kSide * kSide * 3);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            jpeg_decompress_struct info;
            jpeg_error_mgr error;
            info.err = jpeg_std_error(&error);
            jpeg_create_decompress(&info);
            jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
            jpeg_read_header(&info, TRUE);
            jpeg_start_decompress(&info);
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = pixels.data() + info.output_scanline * kSide * 3;
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
