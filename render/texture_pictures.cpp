#include "render/texture_pictures.h"

#include <new>
#include <system_error>
#include <utility>

TexturePictures::TexturePictures(void* module, BitmapSource source,
                                 bool (*abandon)(const void* context), const void* context,
                                 bool useWorker)
    : Module(module), Source(source), Abandon(abandon), Context(context) {
    if (!useWorker) return;
    try {
        Worker = std::thread(&TexturePictures::RunWorker, this);
    } catch (const std::system_error&) {
        // No thread to be had: the window thread decodes every picture itself when it takes it.
    }
}

TexturePictures::~TexturePictures() {
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    if (Worker.joinable()) Worker.join();
}

int TexturePictures::ClaimNext() {
    std::lock_guard<std::mutex> hold(Lock);
    if (Stopping) return -1;
    for (int i = 0; i < TextureCount; ++i) {
        if (Steps[i] != Step::Waiting) continue;
        Steps[i] = Step::Decoding;
        return i;
    }
    return -1;
}

void TexturePictures::Decode(int index) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    BgraPicture picture;
    TexturePicture decoded;
    const bool readable = Source != nullptr &&
                          Source(Module, TextureCatalogue[index].ResourceId, data, size) &&
                          ReadBitmap(data, size, picture);
    if (readable) decoded = MakeTexturePicture(picture);
    std::lock_guard<std::mutex> hold(Lock);
    Pictures[index] = std::move(decoded);
    Steps[index] = readable ? Step::Decoded : Step::Unreadable;
    Finished.notify_all();
}

void TexturePictures::RunWorker() {
    for (;;) {
        if (Abandon && Abandon(Context)) return;
        const int index = ClaimNext();
        if (index < 0) return;
        try {
            Decode(index);
        } catch (const std::bad_alloc&) {
            // Out of memory on the worker: the picture goes back to the window thread, which
            // decodes it (and meets the shortage) as it would have without a worker.
            std::lock_guard<std::mutex> hold(Lock);
            Steps[index] = Step::Waiting;
            Stopping = true;
            Finished.notify_all();
            return;
        }
    }
}

bool TexturePictures::Take(int index, TexturePicture& out) {
    if (index < 0 || index >= TextureCount) return false;
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        const Step step = Steps[index];
        if (step == Step::Decoded || step == Step::Unreadable || step == Step::Taken) break;
        if (step == Step::Waiting) {
            // Not begun by the worker: decoding it here is sooner than waiting for it.
            Steps[index] = Step::Decoding;
            hold.unlock();
            Decode(index);
            hold.lock();
            continue;
        }
        Finished.wait(hold);
    }
    const bool decoded = Steps[index] == Step::Decoded;
    out = std::move(Pictures[index]);
    Pictures[index] = TexturePicture();
    Steps[index] = Step::Taken;
    return decoded;
}
