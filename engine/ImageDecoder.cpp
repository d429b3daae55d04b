#include "engine/ImageDecoder.h"

#include "engine/VisibleRegions.h"

#include "engine/ImageFile.h"
#include "engine/ImageReader.h"

#include <algorithm>

namespace engine {

ImageDecoder::ImageDecoder(ImageReader& reader) : reader_(reader) {
#if BW_DECODER_THREAD
    thread_ = std::thread([this] {
        run();
        reader_.endThread();
    });
#endif
}

ImageDecoder::~ImageDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::shared_ptr<DecodeJob> ImageDecoder::submit(std::string path, std::size_t pixels) {
    auto job = std::make_shared<DecodeJob>();
    job->path = std::move(path);
    job->pixels = pixels;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        submittedPixels_ += pixels;
        ++unfinished_;
    }
    work_.notify_one();
    return job;
}

bool ImageDecoder::isDone(const DecodeJob& job) {
    std::lock_guard lock(mutex_);
    return job.state == DecodeJob::State::Done;
}

void ImageDecoder::decodeInto(DecodeJob& job) {
    job.image = decodeImageFile(reader_, job.path, &job.error);
    // Told here, on the decoder's thread, so that drawing an opaque picture
    // can skip the blending (the backgrounds, a whole view each).
    if (job.image) {
        job.opaque = isOpaque(*job.image);
        if (!job.opaque) job.regions = visibleRegions(*job.image);
        job.outline = job.opaque ? VisibleOutline::whole(job.image->width, job.image->height)
                                 : visibleOutline(*job.image);
    }
}

void ImageDecoder::decodeUnlocked(DecodeJob& job, std::unique_lock<std::mutex>& lock) {
    job.state = DecodeJob::State::Decoding;
    lock.unlock();
    decodeInto(job);
    lock.lock();
    completed(job);
}

void ImageDecoder::decodeNext(std::unique_lock<std::mutex>& lock) {
    // Taken from the queue and held here, so that it lives while decoded.
    const std::shared_ptr<DecodeJob> job = std::move(queue_.front());
    queue_.pop_front();
    decodeUnlocked(*job, lock);
}

void ImageDecoder::finish(DecodeJob& job) {
    std::unique_lock lock(mutex_);
    if (job.state == DecodeJob::State::Queued) {
        std::erase_if(queue_, [&job](const auto& queued) { return queued.get() == &job; });
        decodeUnlocked(job, lock);
        return;
    }
    // While the decoder's thread works on it, this one takes on the files
    // queued behind it, which the frame will want next.
    while (job.state != DecodeJob::State::Done) {
        if (queue_.empty()) {
            done_.wait(lock, [&job, this] { return job.state == DecodeJob::State::Done || !queue_.empty(); });
            continue;
        }
        decodeNext(lock);
    }
}

void ImageDecoder::cancel(DecodeJob& job) {
    std::lock_guard lock(mutex_);
    job.cancelled = true;
    if (job.state != DecodeJob::State::Queued) return;
    std::erase_if(queue_, [&job](const auto& queued) { return queued.get() == &job; });
    completed(job);
}

void ImageDecoder::waitFor(float share, std::chrono::microseconds longest) {
    std::unique_lock lock(mutex_);
    const auto due = static_cast<std::size_t>(static_cast<double>(std::clamp(share, 0.0f, 1.0f)) *
                                              static_cast<double>(submittedPixels_));
    if (!thread_.joinable()) {
        // Without a thread of its own the frame loop decodes, as far as the
        // share asks and the time allows.
        const auto until = std::chrono::steady_clock::now() + longest;
        while (unfinished_ != 0 && decodedPixels_ < due && !queue_.empty()) {
            decodeNext(lock);
            if (std::chrono::steady_clock::now() >= until) break;
        }
        return;
    }
    done_.wait_for(lock, longest, [&] { return unfinished_ == 0 || decodedPixels_ >= due; });
}

void ImageDecoder::completed(DecodeJob& job) {
    job.state = DecodeJob::State::Done;
    decodedPixels_ += job.pixels;
    if (--unfinished_ == 0) submittedPixels_ = decodedPixels_ = 0;
    done_.notify_all();
}

void ImageDecoder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        decodeNext(lock);
    }
}

} // namespace engine
