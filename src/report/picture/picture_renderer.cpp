// Loading a picture from a file, a field or a function's bytes and writing it.
#include "report/picture/picture_renderer.h"

#include <filesystem>
#include <fstream>

#include "report/picture/picture_decoder.h"
#include "report/rtf_report.h"
#include "report/run_context.h"

namespace quarnel {

namespace {

bool readWholeFile(const std::string& fileName, std::string& bytes) {
    // A folder opens as a stream too, with a size that is none.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), size));
}

}  // namespace

void PictureRenderer::write(RunContext& run, const FormatSpec& format) {
    PictureSettings settings;
    settings.windowsMetafile = run.options.has(eoGraphicsWmfCompatible);
    settings.binary = run.options.has(eoGraphicsBinary);
    settings.screenPpi = screenPpi;
    writer_.write(run.output, run.tables, run.report.palette(), run.report.OnImageFormat, settings,
                  image_, format.P1);
}

bool PictureRenderer::writeFile(RunContext& run, const std::string& fileName,
                                const FormatSpec& format) {
    if (!isPictureFileName(fileName) || !readWholeFile(fileName, bytes_)) return false;
    try {
        decodePicture(bytes_, image_, limits);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    write(run, format);
    return true;
}

void PictureRenderer::writeField(RunContext& run, Field& field, const FormatSpec& format) {
    if (field.isNull()) return;
    bytes_ = field.asBytes();
    writeBytes(run, bytes_, format);
}

void PictureRenderer::writeBytes(RunContext& run, std::string_view bytes,
                                 const FormatSpec& format) {
    if (bytes.empty()) return;
    decodePicture(bytes, image_, limits);
    write(run, format);
}

}  // namespace quarnel
