// The texture set's pictures decoded ahead on a worker while the device starts: the textures
// are the same as those decoded on the window thread, a bitmap that cannot be read is logged
// and gets no texture, and a stop during the decoding ends the worker before the pictures go.
#include "render/texture_pictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "script/module.h"
#include "support/app_rep.h"
#include "temp_folder.h"
#include "tests/native/bitmap_header.h"
#include "tests/native/recording_graphics.h"

namespace {

// A 40-byte information header, then the rows (BI_RGB, or another compression).
std::vector<uint8_t> BitmapBytes(int32_t width, int32_t height, uint16_t bits,
                                 uint32_t compression = 0) {
    std::vector<uint8_t> data = BitmapInfoHeader(width, height, bits, compression);
    const size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
    const size_t rows = size_t(height < 0 ? -height : height);
    for (size_t i = 0; i < rowBytes * rows; ++i)
        data.push_back(static_cast<uint8_t>((i * 37 + width * 11 + (i / rowBytes) * 5) & 0xFF));
    return data;
}

// Bitmaps of the test for every resource id of the catalogue: odd sizes (scaled to powers of
// two) and exact ones, 24 and 32 bits, top-down and bottom-up; one compressed (unreadable)
// and one missing.
const uint16_t CompressedId = TextureCatalogue[5].ResourceId;
const uint16_t MissingId = TextureCatalogue[30].ResourceId;

const std::map<uint16_t, std::vector<uint8_t>>& TestBitmaps() {
    static const std::map<uint16_t, std::vector<uint8_t>> bitmaps = [] {
        std::map<uint16_t, std::vector<uint8_t>> made;
        for (int i = 0; i < TextureCount; ++i) {
            const uint16_t id = TextureCatalogue[i].ResourceId;
            if (id == MissingId) continue;
            const int32_t width = i % 3 == 0 ? 32 : 5 + 7 * i;
            const int32_t height = (i % 4 == 0 ? 16 : 3 + 5 * i) * (i % 2 ? -1 : 1);
            made[id] = BitmapBytes(width, height, i % 2 ? 32 : 24, id == CompressedId ? 1 : 0);
        }
        return made;
    }();
    return bitmaps;
}

bool TestSource(void*, uint16_t id, const uint8_t*& data, size_t& size) {
    auto found = TestBitmaps().find(id);
    if (found == TestBitmaps().end()) return false;
    data = found->second.data();
    size = found->second.size();
    return true;
}

// The texture as the device made it from the resource: read, scaled to powers of two, then
// halved level by level.
std::vector<BgraPicture> ReferenceLevels(uint16_t id) {
    const std::vector<uint8_t>& bytes = TestBitmaps().at(id);
    BgraPicture picture;
    EXPECT_TRUE(ReadBitmap(bytes.data(), bytes.size(), picture));
    const uint32_t width = NextPowerOfTwo(picture.Width), height = NextPowerOfTwo(picture.Height);
    std::vector<BgraPicture> levels{ScalePicture(picture, width, height)};
    if (width == picture.Width && height == picture.Height) levels[0] = picture;
    while (levels.size() < MipLevelCount(width, height))
        levels.push_back(HalvePicture(levels.back()));
    return levels;
}

bool SameLevels(const std::vector<BgraPicture>& a, const std::vector<BgraPicture>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Width != b[i].Width || a[i].Height != b[i].Height || a[i].Pixels != b[i].Pixels)
            return false;
    return true;
}

class TexturePicturesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        TheLog = new AppRep(LogFileName);
        TheLog->SetOptions(AppRep::kOptionClockTime);
    }
    void TearDown() override {
        delete TheLog;
        TheLog = nullptr;
    }
    WorkingFolder folder;
    RecordingGraphics graphics;
    TextureSet set;
};

TEST_P(TexturePicturesTest, TexturesAreThoseDecodedOnTheWindowThreadAndUnreadableOnesAreLogged) {
    {
        TexturePictures pictures(nullptr, TestSource, nullptr, nullptr, GetParam());
        EXPECT_EQ(pictures.HasWorker(), GetParam());
        LoadTextureSet(&graphics, nullptr, set, nullptr, nullptr, &pictures);
    }
    size_t made = 0;
    for (int i = 0; i < TextureCount; ++i) {
        const TextureEntry& entry = TextureCatalogue[i];
        GpuTexture* texture = set.*entry.Field;
        if (entry.ResourceId == CompressedId || entry.ResourceId == MissingId) {
            EXPECT_EQ(texture, nullptr) << entry.Name;
            continue;
        }
        ASSERT_EQ(texture, FakeTexture(static_cast<unsigned>(made + 1)))
            << entry.Name << ": made in catalogue order";
        EXPECT_TRUE(SameLevels(graphics.Pictures[made].Levels, ReferenceLevels(entry.ResourceId)))
            << entry.Name;
        ++made;
    }
    EXPECT_EQ(made, size_t{TextureCount - 2});
    EXPECT_EQ(folder.LogMessages(),
              (std::vector<std::string>{
                  "1 Texture " + std::to_string(CompressedId) + ": no bitmap the panel can read",
                  "1 Texture " + std::to_string(MissingId) + ": no bitmap the panel can read"}));
}

INSTANTIATE_TEST_SUITE_P(WorkerOrWindowThread, TexturePicturesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnTheWorker" : "OnTheWindowThread");
                         });

// A bitmap source that holds the worker inside one bitmap until the test lets it go, and
// counts what it is asked for after the stop.
struct HeldSource {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Entered = false, Released = false, Returned = false;
    std::atomic<bool> Stop{false};
    std::atomic<int> AskedAfterStop{0};
    uint16_t HeldId = TextureCatalogue[3].ResourceId;
};
HeldSource* Held = nullptr;

bool HoldingSource(void* module, uint16_t id, const uint8_t*& data, size_t& size) {
    if (Held->Stop) ++Held->AskedAfterStop;
    if (id == Held->HeldId) {
        std::unique_lock<std::mutex> hold(Held->Lock);
        Held->Entered = true;
        Held->Changed.notify_all();
        Held->Changed.wait(hold, [] { return Held->Released; });
        Held->Returned = true;
    }
    return TestSource(module, id, data, size);
}

bool StopAsked(const void* source) { return static_cast<const HeldSource*>(source)->Stop; }

TEST(TexturePicturesWorker, AStopDuringTheDecodingEndsTheWorkerBeforeThePicturesGo) {
    HeldSource source;
    Held = &source;
    source.HeldId = TextureCatalogue[3].ResourceId;
    {
        TexturePictures pictures(nullptr, HoldingSource, StopAsked, &source);
        ASSERT_TRUE(pictures.HasWorker());
        std::unique_lock<std::mutex> hold(source.Lock);
        source.Changed.wait(hold, [&] { return source.Entered; });
        // The panel is stopped while the worker is inside a bitmap.
        source.Stop = true;
        source.Released = true;
        source.Changed.notify_all();
        // The window thread's loading sees the stop and makes nothing.
        hold.unlock();
        RecordingGraphics graphics;
        TextureSet set;
        LoadTextureSet(&graphics, nullptr, set, StopAsked, &source, &pictures);
        EXPECT_TRUE(graphics.Pictures.empty());
        EXPECT_EQ(set.FanSpeedFace, nullptr);
    }
    // Gone with the object: the worker finished the bitmap in its hands, and began no other.
    EXPECT_TRUE(source.Returned);
    EXPECT_EQ(source.AskedAfterStop.load(), 0);
    Held = nullptr;
}

TEST(TexturePicturesWorker, TheWindowThreadTakesOverWhileTheWorkerIsHeld) {
    // The worker is held inside the fourth bitmap: the window thread takes the three decoded
    // before it, then decodes the ones after it itself instead of waiting; only the held one
    // waits for the worker.
    HeldSource source;
    Held = &source;
    source.HeldId = TextureCatalogue[3].ResourceId;
    {
        TexturePictures pictures(nullptr, HoldingSource);
        {
            std::unique_lock<std::mutex> hold(source.Lock);
            source.Changed.wait(hold, [&] { return source.Entered; });
        }
        TexturePicture picture;
        for (int i : {0, 1, 2, 4, 6, 7}) {
            EXPECT_TRUE(pictures.Take(i, picture)) << i;
            EXPECT_TRUE(SameLevels(picture.Levels, ReferenceLevels(TextureCatalogue[i].ResourceId)))
                << i;
        }
        {
            std::lock_guard<std::mutex> hold(source.Lock);
            EXPECT_FALSE(source.Returned);
            source.Released = true;
            source.Changed.notify_all();
        }
        EXPECT_TRUE(pictures.Take(3, picture));
        EXPECT_TRUE(SameLevels(picture.Levels, ReferenceLevels(TextureCatalogue[3].ResourceId)));
        EXPECT_FALSE(pictures.Take(3, picture)) << "a picture is handed out once";
        EXPECT_TRUE(picture.Levels.empty());
    }  // the worker ends before the source goes
    Held = nullptr;
}

}  // namespace
