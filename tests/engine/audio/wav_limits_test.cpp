// Sound files (WAV and Ogg Vorbis) are checked before they are decoded or anything is allocated for
// them: the format, rate, channels and length each have a stated limit, and a bad file is an error
// naming why.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "support/test_world.h"

using namespace engine;

namespace {

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// A RIFF WAVE file with a plain 16-byte format chunk and `frames` frames of silence. `dataLength`
// overrides the data chunk's stated length (a file cut off or lying about its size).
std::string Wav(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits, std::uint32_t frames,
                std::int64_t dataLength = -1) {
  const std::uint32_t block = channels * bits / 8;
  const std::string fmt = Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2);
  const std::string data(std::size_t(frames) * block, '\0');
  const std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" +
                           Le(dataLength < 0 ? std::uint32_t(data.size()) : std::uint32_t(dataLength), 4) + data;
  return "RIFF" + Le(std::uint32_t(body.size()), 4) + body;
}

struct Case {
  const char* name;
  std::string bytes;
  const char* error;  // nullptr: read, with `seconds` of sound
  double seconds = 0;
};

TEST(WavLimits, EachFormatRateChannelAndLengthIsCheckedFirst) {
  testing_support::TempDir dir;
  const Case cases[] = {
      {"16-bit mono at 22050 Hz", Wav(1, 1, 22050, 16, 22050), nullptr, 1.0},
      {"float stereo at 48000 Hz", Wav(3, 2, 48000, 32, 4800), nullptr, 0.1},
      {"8-bit mono at 8000 Hz", Wav(1, 1, 8000, 8, 800), nullptr, 0.1},
      {"a data chunk longer than the file", Wav(1, 1, 22050, 16, 2205, 1 << 30), nullptr, 0.1},
      // SDL would allocate what the chunk claims: 2.3 GB for a file of a few bytes.
      {"a data chunk claiming 2.3 GB", Wav(3, 2, 48000, 32, 100, 0x8bd20320), nullptr, 100 / 48000.0},
      {"16-bit at 1 Hz (which SDL would grow a thousandfold)", Wav(1, 1, 1, 16, 3500), "a rate of 1 Hz"},
      {"a rate of 4 GHz", Wav(1, 1, 4000000000u, 16, 10), "a rate of 4000000000 Hz"},
      {"six channels", Wav(1, 6, 22050, 16, 100), "6 channels"},
      {"no channels", Wav(1, 0, 22050, 16, 0), "0 channels"},
      {"ADPCM", Wav(2, 1, 22050, 4, 100), "format 2 with 4-bit samples"},
      {"12-bit PCM", Wav(1, 1, 22050, 12, 100), "format 1 with 12-bit"},
      {"a minute of sound", Wav(1, 1, 8000, 8, 8000 * 60), "longer than 30 seconds"},
      {"no data", Wav(1, 1, 22050, 16, 0).substr(0, 36), "no data chunk"},
      {"no format", std::string("RIFF") + Le(4, 4) + "WAVE", "no format chunk"},
      {"a format chunk past the end", std::string("RIFF") + Le(12, 4) + "WAVEfmt " + Le(400, 4) + "abcd", "a broken format chunk"},
      {"nothing", "", "not a readable WAV file"},
      {"one frame, which converts to none", Wav(3, 2, 48000, 32, 1), "no samples"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("sound.wav");
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    auto clip = AudioClip::Load(path, error);
    if (!c.error) {
      ASSERT_TRUE(clip) << c.name << ": " << error;
      EXPECT_NEAR(clip->seconds(), c.seconds, 0.01) << c.name;
      continue;
    }
    EXPECT_FALSE(clip) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

// The Ogg CRC of a page (polynomial 0x04c11db7, no reflection), which a reader checks when it
// looks for the last page.
std::uint32_t OggCrc(const std::string& page) {
  std::uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= std::uint32_t(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// The shipped step sound with its identification header's channels or rate, or its last page's
// sample position (the stream's length), changed; the pages' checksums made right again.
struct OggFile {
  std::string bytes;
  explicit OggFile(const std::string& name = "step") {
    std::ifstream f(std::string(BEDLAM_CONTENT_DIR) + "/sounds/" + name + ".ogg", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  std::size_t HeaderAt() const { return 27 + std::size_t(static_cast<unsigned char>(bytes[26])); }
  void Resum(std::size_t page) {
    std::size_t length = 27;
    for (unsigned i = 0; i < static_cast<unsigned char>(bytes[page + 26]); ++i)
      length += 1 + static_cast<unsigned char>(bytes[page + 27 + i]);
    std::string body = bytes.substr(page, length);
    body.replace(22, 4, std::string(4, '\0'));
    bytes.replace(page + 22, 4, Le(OggCrc(body), 4));
  }
  OggFile& Channels(unsigned n) {
    bytes[HeaderAt() + 11] = char(n);
    Resum(0);
    return *this;
  }
  OggFile& Rate(std::uint32_t rate) {
    bytes.replace(HeaderAt() + 12, 4, Le(rate, 4));
    Resum(0);
    return *this;
  }
  // The comment header (the second page's packet) says its vendor text is 4 GB long.
  OggFile& CommentLength(std::uint32_t length) {
    const std::size_t page = bytes.find("OggS", 4);
    const std::size_t body = page + 27 + std::size_t(static_cast<unsigned char>(bytes[page + 26]));
    bytes.replace(body + 7, 4, Le(length, 4));
    Resum(page);
    return *this;
  }
  OggFile& LastPosition(std::uint32_t frames) {
    const std::size_t last = bytes.rfind("OggS");
    bytes.replace(last + 6, 8, Le(frames, 4) + std::string(4, '\0'));
    Resum(last);
    return *this;
  }
};

TEST(OggLimits, ChannelsRateAndLengthAreCheckedBeforeTheSamplesAreAllocated) {
  testing_support::TempDir dir;
  const std::string shipped = OggFile().bytes;
  ASSERT_GT(shipped.size(), 1000u);
  const Case cases[] = {
      {"the shipped step", shipped, nullptr, 0.0},
      {"16-bit at 1 Hz", OggFile().Rate(1).bytes, "a rate of 1 Hz"},
      {"a rate of 4 GHz", OggFile().Rate(4000000000u).bytes, "a rate of 4000000000 Hz"},
      {"six channels", OggFile().Channels(6).bytes, "6 channels"},
      // The reader measures the stream by its pages, not by what the last one claims.
      {"a stream claiming an hour", OggFile().LastPosition(22050 * 3600).bytes, nullptr},
      {"a comment header longer than the file", OggFile().CommentLength(0xFFFFFFFFu).bytes,
       "not a readable Ogg Vorbis file"},
      {"a WAV named .ogg", Wav(1, 1, 22050, 16, 100), "not a readable Ogg Vorbis file"},
      {"nothing", "", "not a readable Ogg Vorbis file"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("sound.ogg");
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    auto clip = AudioClip::Load(path, error);
    if (!c.error) {
      ASSERT_TRUE(clip) << c.name << ": " << error;
      EXPECT_GT(clip->seconds(), 0.05) << c.name;
      EXPECT_LT(clip->seconds(), 2.0) << c.name << ": the step's own length";
      continue;
    }
    EXPECT_FALSE(clip) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // A file cut off before its last page plays the pages it holds.
  const std::string music = OggFile("music").bytes;
  const std::string path = dir.File("cut.ogg");
  std::ofstream(path, std::ios::binary) << music.substr(0, music.rfind("OggS"));
  std::string error;
  auto cut = AudioClip::Load(path, error);
  ASSERT_TRUE(cut) << error;
  EXPECT_GT(cut->seconds(), 1.0);
  EXPECT_LT(cut->seconds(), 7.9);  // of the loop's 8 s
}

TEST(WavLimits, OnlyARegularFileIsRead) {
  testing_support::TempDir dir;
  const std::string pipe = dir.File("pipe.wav");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero"), dir.path()}) {
    std::string error;
    EXPECT_FALSE(AudioClip::Load(path, error)) << path;
    EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
