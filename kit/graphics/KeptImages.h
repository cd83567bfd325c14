#pragma once
// Application pictures decoded once and kept while their owner lives. A screen that draws
// the same few resources again and again (the cards of a grid, recycled as the grid
// scrolls) names them when it loads; a worker decodes them while the first frames are
// drawn, and every card after that takes its picture from what is kept: the same pixels
// (so the drawing caches that hang off a picture keep their scaled copies), and nothing
// decoded on the main thread while scrolling.
//
// A picture asked for before the worker got to it is decoded at once on the asking thread,
// or waited for when the worker is decoding it right then, so a first frame looks exactly
// as it would without the worker.

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/graphics/Image.h"

namespace kit {

class KeptImages {
 public:
  KeptImages();
  /// Stops the worker (after the picture it is decoding, if any).
  ~KeptImages();
  KeptImages(const KeptImages&) = delete;
  KeptImages& operator=(const KeptImages&) = delete;

  /// Decodes the resources `names` on the worker, in this order, and keeps them.
  void preload(const std::vector<std::string>& names);
  /// The resource `name` (Image::named): kept, else decoded now and kept. A resource the
  /// package lacks stops the app, as Image::named does.
  Image named(const std::string& name);
  /// The resource `name` when it is kept already, without decoding (tests).
  std::optional<Image> kept(const std::string& name) const;
  /// Blocks until the worker has nothing queued (tests and benchmarks).
  void waitUntilIdle();

 private:
  struct Picture {
    std::optional<Image> image;  // nothing: not a resource of the package
    double resourceScale = 0;    // the scale it was looked up for
  };
  struct State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> queue;
    std::string decoding;  // the name the worker is on, "" when idle
    std::map<std::string, Picture> kept;
    bool stopping = false;
  };

  static void work(State& state);
  /// The kept picture for the current resource scale (the lock held).
  static const Picture* current(const State& state, const std::string& name);

  std::unique_ptr<State> state_ = std::make_unique<State>();
  std::thread worker_;
};

}  // namespace kit
