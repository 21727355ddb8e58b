// Progress on standard error: rows written and rate on a terminal, with the
// percentage when the total is known; nothing at all when not a terminal.
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quarnel {
namespace {

std::string shown(bool terminal, std::int64_t maximum, std::int64_t rows) {
    std::FILE* stream = std::tmpfile();
    TerminalProgress progress(stream, terminal);
    progress.start(TdxMessagesOptions{}, maximum);
    for (std::int64_t row = 0; row < rows; ++row) progress.advance(row);
    std::fflush(stream);
    long size = std::ftell(stream);
    progress.finish();
    std::fflush(stream);
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    std::fclose(stream);
    // What was on the line before finish(), then what finish() wrote.
    return text.substr(0, static_cast<std::size_t>(size)) + "|" +
           text.substr(static_cast<std::size_t>(size));
}

TEST(TerminalProgress, RowsAndRateOnATerminalSilenceElsewhere) {
    std::string unknownTotal = shown(true, -1, 2000);
    EXPECT_EQ(unknownTotal.rfind("\rEsportazione: 1.024 righe", 0), 0u) << unknownTotal;
    EXPECT_NE(unknownTotal.find(" righe/s"), std::string::npos) << unknownTotal;
    EXPECT_EQ(unknownTotal.find('%'), std::string::npos);
    // finish() blanks the line it drew and goes back to its start.
    std::string cleared = unknownTotal.substr(unknownTotal.find('|') + 1);
    EXPECT_EQ(cleared.front(), '\r');
    EXPECT_EQ(cleared.back(), '\r');
    EXPECT_EQ(cleared.find_first_not_of(" \r"), std::string::npos);

    EXPECT_EQ(shown(true, 4096, 2000).rfind("\rEsportazione: 25%, 1.024 righe", 0), 0u);
    EXPECT_EQ(shown(false, -1, 5000), "|");
    EXPECT_EQ(shown(true, -1, 1000), "|");  // nothing before the first thousand rows
}

}  // namespace
}  // namespace quarnel
