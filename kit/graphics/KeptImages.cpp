#include "kit/graphics/KeptImages.h"

namespace kit {

KeptImages::KeptImages() = default;

KeptImages::~KeptImages() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->queue.clear();
  }
  state_->changed.notify_all();
  if (worker_.joinable()) worker_.join();
}

const KeptImages::Picture* KeptImages::current(const State& state, const std::string& name) {
  auto found = state.kept.find(name);
  if (found == state.kept.end()) return nullptr;
  // A screen configured for another density since wants another variant of the picture.
  if (found->second.resourceScale != Image::resourceScale()) return nullptr;
  return &found->second;
}

void KeptImages::preload(const std::vector<std::string>& names) {
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& name : names) {
      if (!current(*state_, name)) state_->queue.push_back(name);
    }
    if (state_->queue.empty()) return;
  }
  if (!worker_.joinable()) {
    worker_ = std::thread([state = state_.get()] { work(*state); });
  }
  state_->changed.notify_all();
}

void KeptImages::work(State& state) {
  std::unique_lock lock(state.mutex);
  while (true) {
    state.changed.wait(lock, [&] { return state.stopping || !state.queue.empty(); });
    if (state.stopping) return;
    std::string name = std::move(state.queue.front());
    state.queue.pop_front();
    if (current(state, name)) {
      state.changed.notify_all();  // the queue may be empty now
      continue;
    }
    state.decoding = name;
    lock.unlock();
    const double scale = Image::resourceScale();
    Picture picture{Image::resource(name), scale};
    lock.lock();
    // A screen that asked for it meanwhile decoded it too and already shows that one.
    if (!current(state, name)) state.kept[name] = std::move(picture);
    state.decoding.clear();
    state.changed.notify_all();
  }
}

Image KeptImages::named(const std::string& name) {
  std::unique_lock lock(state_->mutex);
  // The worker is on it: waiting costs less than decoding it a second time.
  state_->changed.wait(lock, [&] { return state_->decoding != name; });
  if (const auto* picture = current(*state_, name); picture && picture->image) {
    return *picture->image;
  }
  lock.unlock();
  Image image = Image::named(name);
  lock.lock();
  // The worker may have kept its own decode meanwhile (it had the name queued): the first
  // one kept is the one every card shows, so that the drawing caches of one picture serve.
  if (const auto* picture = current(*state_, name); picture && picture->image) {
    return *picture->image;
  }
  state_->kept[name] = Picture{image, Image::resourceScale()};
  return image;
}

std::optional<Image> KeptImages::kept(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  const auto* picture = current(*state_, name);
  return picture ? picture->image : std::nullopt;
}

void KeptImages::waitUntilIdle() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->queue.empty() && state_->decoding.empty(); });
}

}  // namespace kit
