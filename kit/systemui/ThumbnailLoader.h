#pragma once
// Thumbnails of pictures and videos (square, or any size a card shows them at: the middle
// of the picture filling it), made on worker threads (two, or one on a single core) and
// kept in a least-recently-used cache. A request answers at once from the cache, else queues the
// file; the newest request is made first (the rows the user scrolled to now), and
// requests no one waits for any more can be dropped with cancelPending(). Answers come on
// the main queue and only while the loader lives.
//
// A fresh entry of the desktop's shared thumbnail cache (SharedThumbnailCache.h), when one
// is named, stands for the decode when it is large enough, else serves as a preview.
//
// With previews on (the photo grid), a JPEG first shows the small thumbnail its camera
// stored in it, read from the file's first kilobytes in about a millisecond; every
// preview of the screen is made before any full decode, which then replaces it.
//
// Decoding is bounded: pictures are decoded at most twice the thumbnail's side (JPEG
// decodes straight at that size), files over kMaxFileBytes are not read, and anything
// that does not decode answers nothing with one console line, remembered so that it is
// not tried again.

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/graphics/LruCache.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/systemui/SharedThumbnailCache.h"

namespace kit {

class ThumbnailLoader : public std::enable_shared_from_this<ThumbnailLoader> {
 public:
  using Done = std::function<void(const std::optional<Image>& thumbnail)>;
  /// The largest file read for a thumbnail.
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

  /// Thumbnails `sidePx` pixels square at `scale`, `cacheSize` of them kept.
  static std::shared_ptr<ThumbnailLoader> make(int sidePx, double scale, std::size_t cacheSize);
  /// Thumbnails `widthPx` x `heightPx` at `scale`: the middle of each picture filling them.
  static std::shared_ptr<ThumbnailLoader> make(int widthPx, int heightPx, double scale,
                                               std::size_t cacheSize);
  ~ThumbnailLoader();
  ThumbnailLoader(const ThumbnailLoader&) = delete;
  ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

  /// The thumbnail when it is made already (a failed one is an empty optional in `found`).
  bool cached(const std::filesystem::path& path, std::optional<Image>& found);
  /// Calls `done` with the thumbnail: at once when cached, else on the main queue later.
  /// With previews on, `done` may be called first with a coarser preview, then again with
  /// the thumbnail.
  void request(const std::filesystem::path& path, AssetKind kind, Done done);
  /// Shows previews before thumbnails (for requests made from now on).
  void setShowsPreviews(bool shows) { showsPreviews_ = shows; }
  /// Looks in the shared thumbnail cache in `folder` before decoding.
  void useSharedCache(const std::filesystem::path& folder);
  /// Forgets every request not started yet (their `done` is never called).
  void cancelPending();
  /// Forgets the kept thumbnail of `path` (a file replaced or deleted), so a new file under
  /// the same name is made afresh.
  void forget(const std::filesystem::path& path);
  /// Blocks until the worker has nothing queued (tests and benchmarks, then advance the
  /// main queue to deliver).
  void waitUntilIdle();
  /// Blocks until no preview is waiting to be made (the first paint is on its way to the
  /// main queue).
  void waitUntilPreviewsMade();

  /// The middle square of `image`, scaled to `sidePx` pixels.
  static Image squareThumbnail(const Image& image, int sidePx, double scale);
  /// The middle of `image` filling `widthPx` x `heightPx`.
  static Image coverThumbnail(const Image& image, int widthPx, int heightPx, double scale);
  /// Makes one thumbnail on the calling thread; nothing when the file does not decode.
  static std::optional<Image> makeThumbnail(const std::filesystem::path& path, AssetKind kind,
                                            int sidePx, double scale);
  static std::optional<Image> makeThumbnail(const std::filesystem::path& path, AssetKind kind,
                                            int widthPx, int heightPx, double scale);
  /// Makes one quick preview on the calling thread: a photo's EXIF thumbnail filling the
  /// size; nothing when the file has none that fits.
  static std::optional<Image> makePreview(const std::filesystem::path& path, AssetKind kind,
                                          int widthPx, int heightPx, double scale);

 private:
  struct Job {
    std::filesystem::path path;
    AssetKind kind;
    bool preview = false;
  };
  struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Job> previews;  // made before any job; newest last
    std::vector<Job> jobs;      // newest last
    int busy = 0;               // workers making a thumbnail or preview
    int busyPreviews = 0;       // of which making a preview
    bool stopping = false;
    std::shared_ptr<const SharedThumbnailCache> shared;

    /// The next job: the newest preview, else the newest thumbnail (lock held).
    Job take();
    /// Drops the queued jobs for `path` (lock held).
    void drop(const std::filesystem::path& path);
  };

  ThumbnailLoader(int widthPx, int heightPx, double scale, std::size_t cacheSize);
  void start();
  struct Shape {
    int widthPx;
    int heightPx;
    double scale;
  };
  static void work(std::shared_ptr<Queue> queue, std::weak_ptr<ThumbnailLoader> owner, Shape shape);
  static void run(const Job& job, Queue& queue, const std::weak_ptr<ThumbnailLoader>& owner,
                  const SharedThumbnailCache* shared, Shape shape);
  void deliver(const std::filesystem::path& path, std::optional<Image> thumbnail);
  void deliverPreview(const std::filesystem::path& path, const Image& preview);

  int widthPx_;
  int heightPx_;
  double scale_;
  LruCache<std::string, std::optional<Image>> cache_;
  std::map<std::string, std::vector<Done>> waiting_;  // main thread only
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
  std::vector<std::thread> workers_;
  bool showsPreviews_ = false;
};

}  // namespace kit
