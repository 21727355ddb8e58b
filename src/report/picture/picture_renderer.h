// Pictures from the places a template takes them: a file named by a value
// (FIMG), a blob or graphic field, bytes returned by a user-defined function.
// One renderer serves a report from run to run and keeps its buffers.
#pragma once

#include <string>
#include <string_view>

#include "core/dataset.h"
#include "report/format_function.h"
#include "report/picture/picture_image.h"
#include "report/picture/picture_writer.h"

namespace quarnel {

struct RunContext;

class PictureRenderer {
public:
    // False when the file cannot be loaded as a picture (nothing is written then).
    bool writeFile(RunContext& run, const std::string& fileName, const FormatSpec& format);
    // An empty field writes nothing; bytes that are no picture end the run (EInvalidGraphic).
    void writeField(RunContext& run, Field& field, const FormatSpec& format);
    void writeBytes(RunContext& run, std::string_view bytes, const FormatSpec& format);

    int screenPpi = 96;
    PictureLimits limits;

private:
    void write(RunContext& run, const FormatSpec& format);

    PictureImage image_;
    PictureWriter writer_;
    std::string bytes_;
};

}  // namespace quarnel
