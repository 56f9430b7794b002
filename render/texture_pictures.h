#pragma once
// The pictures of the texture set, decoded ahead: a worker thread reads, scales and halves
// the bitmaps of the catalogue (all of it work for the processor alone) while the window
// thread is still waiting for Direct3D to start, so that making the textures afterwards is
// only a copy. The window thread takes the pictures in catalogue order; one the worker has
// not begun yet it decodes itself, so it never waits for more than the picture in the
// worker's hands. Without a worker (none could be started) it decodes every picture itself,
// as the panel did before.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "render/bitmap_picture.h"
#include "render/texture_set.h"

// Where the bytes of a bitmap come from: the module's BITMAP resources in the DLL, bitmaps of
// the test's own in the tests. False when there is none of that id. Called on the worker.
using BitmapSource = bool (*)(void* module, uint16_t resourceId, const uint8_t*& data,
                              size_t& size);

class TexturePictures {
public:
    // Starts the worker at once. `abandon` (given) is asked before each picture, on both
    // threads: when the panel is being stopped nothing more is decoded.
    TexturePictures(void* module, BitmapSource source,
                    bool (*abandon)(const void* context) = nullptr,
                    const void* context = nullptr, bool useWorker = true);
    // Lets the worker finish the picture in its hands and waits for it: the pictures not
    // taken are freed with this object.
    ~TexturePictures();
    TexturePictures(const TexturePictures&) = delete;
    TexturePictures& operator=(const TexturePictures&) = delete;

    // Picture `index` of the catalogue, moved out to the caller (who frees it once the
    // texture is made). False when its bitmap is missing or cannot be read.
    bool Take(int index, TexturePicture& out);
    bool HasWorker() const { return Worker.joinable(); }

private:
    enum class Step : uint8_t { Waiting, Decoding, Decoded, Unreadable, Taken };
    // Claims the next picture no one has begun, under the lock; -1 when there is none (or
    // the decoding is over).
    int ClaimNext();
    // Decodes a claimed picture outside the lock and tells the window thread.
    void Decode(int index);
    void RunWorker();

    void* const Module;
    const BitmapSource Source;
    bool (*const Abandon)(const void* context);
    const void* const Context;

    std::mutex Lock;
    std::condition_variable Finished;  // a picture was decoded (or given back)
    Step Steps[TextureCount] = {};
    TexturePicture Pictures[TextureCount];
    int NextUnclaimed = 0;
    bool Stopping = false;
    std::thread Worker;
};
