#include "assets/pcx_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "assets/memory_stream.h"

namespace {

// A file with a header full of 0xAB (never to be seen in the output), the
// given image codes, then the palette marker and a grey palette.
std::vector<uint8_t> pcxFile(const std::vector<uint8_t>& codes) {
    std::vector<uint8_t> f(128, 0xAB);
    for (uint8_t c : codes) f.push_back(c);  // (insert() trips a false GCC 12 bounds warning)
    f.push_back(12);
    for (int i = 0; i < 256; ++i) f.insert(f.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    return f;
}

std::vector<int32_t> decode(const std::vector<uint8_t>& file, int32_t w, int32_t h, size_t room = 80) {
    std::vector<int32_t> out(room, -1);
    auto s = createMemoryStream(file.data(), static_cast<int32_t>(file.size()));
    s->seek(40, 0);  // the decoder rewinds, wherever the stream stood
    PcxDecoder{}.decode(s.get(), w, h, out.data());
    return out;
}

TEST(PcxDecoder, CodeSequences) {
    struct Case {
        const char* name;
        std::vector<uint8_t> codes;
        int32_t w, h;
        std::vector<int32_t> expected;  // followed by untouched (-1) entries
    };
    const std::vector<int32_t> zeros63(63, 0);
    const Case cases[] = {
        {"literals, a run, an empty run", {5, 195, 7, 192, 9, 2}, 5, 1, {5, 7, 7, 7, 2}},
        {"run of one 255", {193, 255}, 1, 1, {255}},
        {"longest run", {255, 0}, 63, 1, zeros63},
        {"run cut at width x height", {10, 200, 4, 11}, 2, 3, {10, 4, 4, 4, 4, 4}},
        {"runs cross line ends", {196, 8, 1, 2}, 3, 2, {8, 8, 8, 8, 1, 2}},
        {"zero area touches nothing", {1, 2, 3}, 0, 5, {}},
        {"negative area touches nothing", {1, 2, 3}, -3, 5, {}},
    };
    for (const auto& c : cases) {
        const auto out = decode(pcxFile(c.codes), c.w, c.h);
        for (size_t i = 0; i < out.size(); ++i) {
            const int32_t want = i < c.expected.size() ? c.expected[i] : -1;
            ASSERT_EQ(out[i], want) << c.name << ", entry " << i;
        }
    }
}

TEST(PcxDecoder, RowsLieAsFarApartAsTheFilesLines) {
    // 898 bytes per line, decoded as 897 wide: row y starts at entry 898 * y,
    // and the last line's final 200 bytes are never decoded.
    std::vector<uint8_t> codes;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 897; ++x) codes.push_back(uint8_t((x + y) % 150));
        codes.push_back(193);  // the extra line byte, 252, as a run of one
        codes.push_back(252);
    }
    std::vector<int32_t> out(179400 + 10, -1);
    const auto file = pcxFile(codes);
    auto s = createMemoryStream(file.data(), int32_t(file.size()));
    PcxDecoder{}.decode(s.get(), 897, 200, out.data());
    EXPECT_EQ(out[898 * 5 + 3], (3 + 5) % 150);
    EXPECT_EQ(out[898 * 5 + 897], 252);
    EXPECT_EQ(out[898 * 199 + 697], (697 + 199) % 150) << "last decoded pixel";
    EXPECT_EQ(out[179400], -1);
    // Not the whole image data was needed: the stream stops short of the palette.
    EXPECT_EQ(s->position(), int32_t(128 + codes.size() - 201));
}

TEST(PcxDecoder, TruncatedOrMissingStreamStopsWithoutTouchingTheRest) {
    auto file = pcxFile({1, 2, 3});
    file.resize(128 + 3);  // no palette: the stream runs dry after three entries
    const auto out = decode(file, 10, 1, 12);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], -1);

    auto cut = pcxFile({195});
    cut.resize(128 + 1);  // a run code without its value byte
    EXPECT_EQ(decode(cut, 4, 1, 6)[0], -1);

    std::vector<int32_t> dest(4, -1);
    PcxDecoder{}.decode(nullptr, 2, 2, dest.data());
    EXPECT_EQ(dest, std::vector<int32_t>(4, -1));
}

}  // namespace
