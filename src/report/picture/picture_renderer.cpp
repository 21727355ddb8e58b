// Loading a picture from a file, a field or a function's bytes and writing it.
#include "report/picture/picture_renderer.h"

#include <filesystem>
#include <fstream>

#include "report/picture/picture_decoder.h"
#include "report/report_errors.h"
#include "report/rtf_report.h"
#include "report/run_context.h"

namespace quarnel {

namespace {

// Fills bytes with the whole file. It returns false for a path that is not a regular file, a
// stream that fails to open, an unknown size or a short read, and throws EIOError instead when the
// file exceeds maxBytes.
bool readWholeFile(const std::string& fileName, std::int64_t maxBytes, std::string& bytes) {
    // A folder opens as a stream too, with a size that is none.
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path a false result rather than a
    // filesystem exception.
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    // Opening at the end makes tellg the file size; seekg(0) below rewinds before the read.
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    if (size > maxBytes)
        throw EIOError("Picture file " + fileName + " is larger than the limit of " +
                       std::to_string(maxBytes) + " bytes");
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // The stream converts to false when fewer than size bytes arrive.
    return static_cast<bool>(in.read(bytes.data(), size));
}

// The run's pixel limit, within what the decoders can hold at all.
PictureLimits runLimits(const RunContext& run, PictureLimits limits) {
    // A negative setting keeps the decoders' limit. Only a smaller value replaces it: with the
    // default 1 << 26 (67108864), 1000000 lowers it, while 10^9 is ignored.
    const std::int64_t pixels = run.report.Limits.maxPicturePixels;
    if (pixels >= 0 && static_cast<std::uint64_t>(pixels) < limits.maxPixels)
        limits.maxPixels = static_cast<std::size_t>(pixels);
    return limits;
}

}  // namespace

void PictureRenderer::write(RunContext& run, const FormatSpec& format) {
    // The settings are rebuilt on each call, so option changes between pictures take effect.
    PictureSettings settings;
    settings.windowsMetafile = run.options.has(eoGraphicsWmfCompatible);
    settings.binary = run.options.has(eoGraphicsBinary);
    settings.screenPpi = screenPpi;
    writer_.write(run.output, run.tables, run.report.palette(), run.report.OnImageFormat, settings,
                  image_, format.P1);
}

bool PictureRenderer::writeFile(RunContext& run, const std::string& fileName,
                                const FormatSpec& format) {
    // Only EInvalidGraphic turns into false here; the EIOError for an oversized file still
    // propagates.
    if (!isPictureFileName(fileName) ||
        !readWholeFile(fileName, run.report.Limits.maxPictureFileBytes, bytes_))
        return false;
    try {
        decodePicture(bytes_, image_, runLimits(run, limits));
    } catch (const EInvalidGraphic&) {
        return false;
    }
    // Writing happens only after a successful decode, so a rejected file adds nothing to the
    // output.
    write(run, format);
    return true;
}

void PictureRenderer::writeField(RunContext& run, Field& field, const FormatSpec& format) {
    if (field.isNull()) return;
    // The bytes are copied into the member buffer, which is reused from field to field.
    bytes_ = field.asBytes();
    writeBytes(run, bytes_, format);
}

void PictureRenderer::writeBytes(RunContext& run, std::string_view bytes,
                                 const FormatSpec& format) {
    if (bytes.empty()) return;
    // Unlike writeFile, a decode failure is not caught here.
    decodePicture(bytes, image_, runLimits(run, limits));
    write(run, format);
}

}  // namespace quarnel
