// Small pictures for the demo's product photos, encoded by the generator.
#pragma once

#include <cstdint>
#include <string>

namespace quarnel::demo {

struct Rgb {
    std::uint8_t r, g, b;
};

// A size x size picture: a diagonal blend from one colour to the other.
std::string makePng(int size, Rgb from, Rgb to);
std::string makeJpeg(int size, Rgb from, Rgb to);

}  // namespace quarnel::demo
