/*
 * Makes thumbnails on background workers and delivers them on the main run loop. make creates the
 * loader in a shared_ptr and only then starts the workers, each of which holds a weak pointer to
 * it. request, called on the main thread, answers from the LRU cache; otherwise it records the
 * caller in waiting_ and queues a Job in the mutex-guarded Queue that the workers share. Each
 * worker takes the newest preview, else the newest job, runs it without the lock and posts the
 * result to the main thread. There deliver caches the result and answers every waiting caller,
 * while deliverPreview answers them without removing them.
 */
#include "kit/systemui/ThumbnailLoader.h"

#include <algorithm>
#include <system_error>
#include <variant>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/JpegDecoder.h"
#include "kit/media/MediaAsset.h"

namespace kit {

namespace {

// Videos' first frames decode at up to this many times the thumbnail's side, so the
// middle square of a 2:1 frame still fills it sharply.
constexpr int kDecodeFactor = 2;

std::optional<Image> decodePicture(const std::filesystem::path& path, int sidePx) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) {
    console::log("thumbnail: cannot read " + path.string() + ": " + error.message());
    return std::nullopt;
  }
  // Checked before decoding, so an oversized file is never read; the log shows whole megabytes,
  // the byte count shifted right by 20.
  if (bytes > ThumbnailLoader::kMaxFileBytes) {
    console::log("thumbnail: " + path.string() + " is too large to show (" +
                 std::to_string(bytes >> 20) + " MB)");
    return std::nullopt;
  }
  // Decoded just large enough for its middle square (JPEG straight at that size); Image
  // logs a picture it cannot decode.
  return Image::fromFileCovering(path, sidePx);
}

std::optional<Image> decodeVideo(const std::filesystem::path& path, int sidePx) {
  // E.g. a 200-pixel thumbnail decodes its frame within 400 x 400.
  const int bound = sidePx * kDecodeFactor;
  auto frame = media::MediaAsset::firstFrame(path, {bound, bound});
  if (auto* failure = std::get_if<std::string>(&frame)) {
    console::log("thumbnail: cannot show " + path.string() + ": " + *failure);
    return std::nullopt;
  }
  return std::get<Image>(std::move(frame));
}

}  // namespace

std::shared_ptr<ThumbnailLoader> ThumbnailLoader::make(int sidePx, double scale,
                                                       std::size_t cacheSize) {
  return make(sidePx, sidePx, scale, cacheSize);
}

std::shared_ptr<ThumbnailLoader> ThumbnailLoader::make(int widthPx, int heightPx, double scale,
                                                       std::size_t cacheSize) {
  // The constructor is private, so every loader is owned by a shared_ptr before start calls
  // weak_from_this.
  std::shared_ptr<ThumbnailLoader> loader(new ThumbnailLoader(widthPx, heightPx, scale, cacheSize));
  loader->start();
  return loader;
}

ThumbnailLoader::ThumbnailLoader(int widthPx, int heightPx, double scale, std::size_t cacheSize)
    : widthPx_(std::max(1, widthPx)),
      heightPx_(std::max(1, heightPx)),
      scale_(scale),
      cache_(cacheSize) {}

ThumbnailLoader::~ThumbnailLoader() {
  {
    // Set under the lock so no worker misses them between its check and its wait; a worker
    // finishes any job in progress, then returns at its next check, and join waits for it.
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    queue_->jobs.clear();
  }
  queue_->changed.notify_all();
  for (auto& worker : workers_) worker.join();
}

void ThumbnailLoader::start() {
  // Decoding is the whole cost: a second worker halves the first screen on two cores.
  const int count = std::thread::hardware_concurrency() > 1 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    // Workers get the Queue and a copy of the shape, never the loader's fields.
    workers_.emplace_back(&ThumbnailLoader::work, queue_, weak_from_this(),
                          Shape{widthPx_, heightPx_, scale_});
  }
}

bool ThumbnailLoader::cached(const std::filesystem::path& path, std::optional<Image>& found) {
  auto* entry = cache_.find(path.string());
  if (!entry) return false;
  // A cached empty optional is a file that failed; it still counts as found, so it is not tried
  // again.
  found = *entry;
  return true;
}

void ThumbnailLoader::request(const std::filesystem::path& path, AssetKind kind, Done done) {
  std::optional<Image> found;
  if (cached(path, found)) {
    if (done) done(found);
    return;
  }
  // Repeated requests for a path add their callers to one list, and one delivery answers all of
  // them.
  auto& callers = waiting_[path.string()];
  callers.push_back(std::move(done));
  std::lock_guard lock(queue_->mutex);
  // A file asked for again moves to the front of the line.
  queue_->drop(path);
  queue_->jobs.push_back({path, kind});
  if (showsPreviews_ && kind == AssetKind::photo) queue_->previews.push_back({path, kind, true});
  queue_->changed.notify_all();
}

ThumbnailLoader::Job ThumbnailLoader::Queue::take() {
  // The caller holds the lock and at least one list is non-empty, which the worker's wait ensures.
  auto& from = previews.empty() ? jobs : previews;
  Job job = std::move(from.back());
  from.pop_back();
  return job;
}

void ThumbnailLoader::Queue::drop(const std::filesystem::path& path) {
  for (auto* list : {&previews, &jobs}) {
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](const Job& job) { return job.path == path; }),
                list->end());
  }
}

void ThumbnailLoader::cancelPending() {
  std::lock_guard lock(queue_->mutex);
  // Callers of jobs already taken stay in waiting_ and are still answered.
  for (const auto& job : queue_->jobs) waiting_.erase(job.path.string());
  queue_->jobs.clear();
  queue_->previews.clear();
}

void ThumbnailLoader::forget(const std::filesystem::path& path) {
  // Only the cache forgets; a job queued or running for the path still delivers and caches its
  // result.
  cache_.erase(path.string());
}

void ThumbnailLoader::waitUntilIdle() {
  std::unique_lock lock(queue_->mutex);
  queue_->changed.wait(lock, [this] {
    return queue_->jobs.empty() && queue_->previews.empty() && queue_->busy == 0;
  });
}

void ThumbnailLoader::waitUntilPreviewsMade() {
  std::unique_lock lock(queue_->mutex);
  queue_->changed.wait(lock,
                       [this] { return queue_->previews.empty() && queue_->busyPreviews == 0; });
}

void ThumbnailLoader::useSharedCache(const std::filesystem::path& folder) {
  auto shared = std::make_shared<const SharedThumbnailCache>(folder);
  std::lock_guard lock(queue_->mutex);
  // Workers copy this pointer under the lock for each job, so replacing it cannot free a cache in
  // use.
  queue_->shared = std::move(shared);
}

void ThumbnailLoader::work(std::shared_ptr<Queue> queue, std::weak_ptr<ThumbnailLoader> owner,
                           Shape shape) {
  std::unique_lock lock(queue->mutex);
  while (true) {
    queue->changed.wait(
        lock, [&] { return queue->stopping || !queue->jobs.empty() || !queue->previews.empty(); });
    if (queue->stopping) return;
    Job job = queue->take();
    auto shared = queue->shared;
    // Counted before unlocking, so both wait methods see the job as busy until it ends.
    ++queue->busy;
    if (job.preview) ++queue->busyPreviews;
    lock.unlock();
    run(job, *queue, owner, shared.get(), shape);
    lock.lock();
    --queue->busy;
    if (job.preview) --queue->busyPreviews;
    queue->changed.notify_all();
  }
}

void ThumbnailLoader::run(const Job& job, Queue& queue, const std::weak_ptr<ThumbnailLoader>& owner,
                          const SharedThumbnailCache* shared, Shape shape) {
  // The owner is locked on the main thread only: the last reference must not go here.
  auto deliver = [&](std::optional<Image> thumbnail) {
    RunLoop::main().async([owner, path = job.path, thumbnail = std::move(thumbnail)]() mutable {
      if (auto loader = owner.lock()) loader->deliver(path, std::move(thumbnail));
    });
  };
  const int coverPx = std::max(shape.widthPx, shape.heightPx);
  std::optional<SharedThumbnailCache::Entry> entry;
  // Only photos consult the shared cache; a full job accepts covering entries only, while a
  // preview also accepts a smaller one.
  if (shared && job.kind == AssetKind::photo) entry = shared->find(job.path, coverPx, !job.preview);
  if (entry && entry->covers) {
    // Good enough to keep: the decode this preview stood before is not needed.
    if (job.preview) {
      std::lock_guard lock(queue.mutex);
      auto& jobs = queue.jobs;
      jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                [&](const Job& queued) { return queued.path == job.path; }),
                 jobs.end());
    }
    // Goes through deliver, so it is cached and answers the callers like a decoded thumbnail.
    deliver(coverThumbnail(entry->image, shape.widthPx, shape.heightPx, shape.scale));
    return;
  }
  if (!job.preview) {
    deliver(makeThumbnail(job.path, job.kind, shape.widthPx, shape.heightPx, shape.scale));
    return;
  }
  // A smaller shared entry is scaled to fill; otherwise the photo's EXIF thumbnail is tried.
  auto preview =
      entry
          ? std::optional(coverThumbnail(entry->image, shape.widthPx, shape.heightPx, shape.scale))
          : makePreview(job.path, job.kind, shape.widthPx, shape.heightPx, shape.scale);
  // Without a preview, the callers simply wait for the full job.
  if (!preview) return;
  RunLoop::main().async([owner, path = job.path, preview = std::move(*preview)] {
    if (auto loader = owner.lock()) loader->deliverPreview(path, preview);
  });
}

void ThumbnailLoader::deliver(const std::filesystem::path& path, std::optional<Image> thumbnail) {
  // Failures are cached as empty optionals.
  cache_.insert(path.string(), thumbnail);
  auto found = waiting_.find(path.string());
  if (found == waiting_.end()) return;
  // Moved out and erased before any callback runs, so a callback requesting the same path starts a
  // fresh list.
  auto callers = std::move(found->second);
  waiting_.erase(found);
  for (auto& done : callers) {
    if (done) done(thumbnail);
  }
}

void ThumbnailLoader::deliverPreview(const std::filesystem::path& path, const Image& preview) {
  // Only for callers still waiting: a thumbnail made first has answered them already.
  auto found = waiting_.find(path.string());
  if (found == waiting_.end()) return;
  // Callers stay in waiting_, so the later thumbnail reaches them too.
  for (auto& done : found->second) {
    if (done) done(preview);
  }
}

std::optional<Image> ThumbnailLoader::makePreview(const std::filesystem::path& path, AssetKind kind,
                                                  int widthPx, int heightPx, double scale) {
  if (kind != AssetKind::photo) return std::nullopt;
  auto stored = jpeg_decoder::exifThumbnail(path);
  if (!stored) return std::nullopt;
  return coverThumbnail(*stored, widthPx, heightPx, scale);
}

std::optional<Image> ThumbnailLoader::makeThumbnail(const std::filesystem::path& path,
                                                    AssetKind kind, int sidePx, double scale) {
  return makeThumbnail(path, kind, sidePx, sidePx, scale);
}

std::optional<Image> ThumbnailLoader::makeThumbnail(const std::filesystem::path& path,
                                                    AssetKind kind, int widthPx, int heightPx,
                                                    double scale) {
  // Decoded to cover the longer side: the middle cut then fills the other one too.
  const int coverPx = std::max(widthPx, heightPx);
  auto picture =
      kind == AssetKind::photo ? decodePicture(path, coverPx) : decodeVideo(path, coverPx);
  // A picture with no pixels counts as a failure.
  if (!picture || picture->widthPx() <= 0 || picture->heightPx() <= 0) return std::nullopt;
  return coverThumbnail(*picture, widthPx, heightPx, scale);
}

Image ThumbnailLoader::squareThumbnail(const Image& image, int sidePx, double scale) {
  return coverThumbnail(image, sidePx, sidePx, scale);
}

Image ThumbnailLoader::coverThumbnail(const Image& image, int widthPx, int heightPx, double scale) {
  // The canvas is sized in points: e.g. 200 x 120 pixels at scale 2 gives a 100 x 60 point canvas.
  const Size size{widthPx / scale, heightPx / scale};
  Canvas canvas(size, scale);
  // aspectFill scales the picture to cover the canvas and centres it, so the overflow on one axis
  // is cut equally from both sides.
  canvas.drawImage(image, Rect::make(0, 0, size.width, size.height), ContentMode::aspectFill);
  return std::move(canvas).takeImage();
}

}  // namespace kit
