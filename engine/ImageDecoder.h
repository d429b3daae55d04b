// Decodes image files on a thread of its own, so that frames go on while a
// newly built screen's images are decoded behind a fade. Only the decoding
// happens there; what is made of the pixels (the drawing device's textures)
// is made on the frame loop's thread, by whoever takes a job's result. The
// platform's image reader does the decoding, on both threads.
#pragma once

#include "engine/Texture.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A build without threads (the web's: a thread there needs a page isolated
// from other origins) decodes on the frame loop: in finish() and waitFor().
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BW_DECODER_THREAD 0
#else
#define BW_DECODER_THREAD 1
#endif

namespace engine {

// One file to decode; shared by the decoder and the texture waiting for it.
struct DecodeJob {
    enum class State { Queued, Decoding, Done };
    std::string path;
    std::size_t pixels = 0; // as the file's header declares them
    State state = State::Queued;
    bool cancelled = false;
    std::optional<Image> image;     // when done; nothing when it did not decode
    bool opaque = false;            // every pixel of the image has alpha 255
    std::vector<PixelRect> regions; // its parts that show anything (VisibleRegions.h)
    VisibleOutline outline;         // what a quad of it covers (VisibleRegions.h)
    std::string error;
};

class ImageReader;

class ImageDecoder {
public:
    explicit ImageDecoder(ImageReader& reader);
    ~ImageDecoder(); // drops what is queued and waits for the file in hand
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    std::shared_ptr<DecodeJob> submit(std::string path, std::size_t pixels);
    bool isDone(const DecodeJob& job);
    // Makes the job done: decodes it on this thread if the decoder has not
    // begun it; if it has, decodes the files queued behind it meanwhile.
    void finish(DecodeJob& job);
    // Nobody wants the pixels any more.
    void cancel(DecodeJob& job);
    // Waits until at least `share` (0 to 1) of the pixels submitted since the
    // decoder was last idle have been decoded, or for `longest` at most: one
    // big image takes longer than a frame.
    void waitFor(float share, std::chrono::microseconds longest);

private:
    void run();
    void decodeInto(DecodeJob& job); // without the lock
    void completed(DecodeJob& job);  // with the lock held
    // With the lock held: marks the job as being decoded, lets the lock go
    // while it is decoded, and takes it again to mark it done.
    void decodeUnlocked(DecodeJob& job, std::unique_lock<std::mutex>& lock);
    // The same for the first job queued (there is one).
    void decodeNext(std::unique_lock<std::mutex>& lock);

    ImageReader& reader_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    std::size_t submittedPixels_ = 0; // since last idle
    std::size_t decodedPixels_ = 0;
    std::size_t unfinished_ = 0;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the rest is ready; none without threads
};

} // namespace engine
