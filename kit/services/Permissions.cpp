/*
 * Maps permissions and statuses to the names stored in a JSON object in the configuration folder;
 * status() reads the file afresh each time and setStatus() rewrites it whole. requestAccess()
 * answers decided permissions at once. Otherwise it queues the completion per permission and calls
 * the installed prompter only for the first one queued. The prompter's answer is stored and then
 * delivered to every queued completion. Completions are always posted to the main run loop, never
 * called inside requestAccess().
 */
#include "kit/services/Permissions.h"

#include <array>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

// Both tables are searched linearly in both directions; an enumerator missing from a table gets
// the empty string as its name.
constexpr std::array<std::pair<Permission, std::string_view>, 4> kPermissionNames{{
    {Permission::photoLibrary, "photos"},
    {Permission::camera, "camera"},
    {Permission::microphone, "microphone"},
    {Permission::contacts, "contacts"},
}};

constexpr std::array<std::pair<AuthorizationStatus, std::string_view>, 4> kStatusNames{{
    {AuthorizationStatus::notDetermined, "not-determined"},
    {AuthorizationStatus::restricted, "restricted"},
    {AuthorizationStatus::denied, "denied"},
    {AuthorizationStatus::authorized, "authorized"},
}};

std::filesystem::path storeFile() {
  return paths::configDirectory() / "permissions.json";
}

// A missing file means nothing is decided yet. A file that does not parse as a JSON object is
// logged and treated as empty, so every permission reads as not determined.
nlohmann::json readStore() {
  auto text = fs::readText(storeFile());
  if (!text) return nlohmann::json::object();
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    console::log("permissions: " + storeFile().string() + " is unreadable; nothing is granted");
    return nlohmann::json::object();
  }
  return json;
}

struct PromptState {
  Permissions::Prompter prompter;
  // Completions waiting for the prompt now up, per permission.
  std::map<Permission, std::vector<Permissions::Completion>> waiting;
};

PromptState& promptState() {
  static PromptState state;
  return state;
}

// Posting keeps a completion from running inside requestAccess() or inside the prompter's answer;
// an empty completion is dropped.
void answerLater(Permissions::Completion completion, AuthorizationStatus status) {
  if (!completion) return;
  RunLoop::main().async([completion = std::move(completion), status] { completion(status); });
}

// The answer is stored first, so a completion that calls status() sees it. A store failure is only
// logged, and the queued completions still get the answer.
void finishPrompt(Permission permission, bool allowed) {
  const auto status = allowed ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
  if (auto error = Permissions::setStatus(permission, status)) {
    console::log("permissions: cannot store the answer: " + *error);
  }
  auto& waiting = promptState().waiting;
  auto found = waiting.find(permission);
  if (found == waiting.end()) return;
  // Moved out and erased before answering, so a request made from a completion starts a new queue
  // instead of joining the finished one.
  auto completions = std::move(found->second);
  waiting.erase(found);
  for (auto& completion : completions) answerLater(std::move(completion), status);
}

}  // namespace

const std::vector<Permission>& Permissions::all() {
  static const std::vector<Permission> every = {Permission::photoLibrary, Permission::camera,
                                                Permission::microphone, Permission::contacts};
  return every;
}

std::string Permissions::name(Permission permission) {
  for (const auto& [value, text] : kPermissionNames) {
    if (value == permission) return std::string(text);
  }
  return "";
}

std::optional<Permission> Permissions::permissionNamed(std::string_view name) {
  for (const auto& [value, text] : kPermissionNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::string Permissions::name(AuthorizationStatus status) {
  for (const auto& [value, text] : kStatusNames) {
    if (value == status) return std::string(text);
  }
  return "";
}

std::optional<AuthorizationStatus> Permissions::statusNamed(std::string_view name) {
  for (const auto& [value, text] : kStatusNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

AuthorizationStatus Permissions::status(Permission permission) {
  const auto store = readStore();
  const auto entry = store.find(name(permission));
  // A missing key, a value that is not a string, or an unknown status name all read as not
  // determined.
  if (entry == store.end() || !entry->is_string()) return AuthorizationStatus::notDetermined;
  return statusNamed(entry->get<std::string>()).value_or(AuthorizationStatus::notDetermined);
}

std::optional<std::string> Permissions::setStatus(Permission permission,
                                                  AuthorizationStatus status) {
  auto store = readStore();
  // Other keys already in the file, known or not, are kept and written back.
  store[name(permission)] = name(status);
  const auto file = storeFile();
  if (auto error = fs::createParentFolders(file)) return error;
  // dump(2) writes the object indented by two spaces; a newline is added at the end.
  return fs::writeAtomically(file, store.dump(2) + "\n");
}

void Permissions::requestAccess(Permission permission, Completion completion) {
  const auto current = status(permission);
  // Denied, authorized and restricted are answered as stored, without a prompt.
  if (current != AuthorizationStatus::notDetermined) {
    answerLater(std::move(completion), current);
    return;
  }
  auto& state = promptState();
  if (!state.prompter) {
    console::log("permissions: no way to ask for " + name(permission) + " here");
    // Here current is still notDetermined, so the completion gets that status and nothing is
    // stored.
    answerLater(std::move(completion), current);
    return;
  }
  auto& waiting = state.waiting[permission];
  waiting.push_back(std::move(completion));
  // Example: two camera requests made before the answer leave a queue of two; only the first shows
  // a prompt, and both get its one answer.
  if (waiting.size() > 1) return;  // its prompt is already up
  // The prompter may answer at once; the answer then finds the completion in place.
  auto prompter = state.prompter;
  // The shared flag lets only the first call of the answer count; any later call returns at once.
  prompter(permission, [permission, answered = std::make_shared<bool>(false)](bool allowed) {
    if (std::exchange(*answered, true)) return;
    finishPrompt(permission, allowed);
  });
}

void Permissions::setPrompter(Prompter prompter) {
  promptState().prompter = std::move(prompter);
}

void Permissions::reset() {
  // Queued completions are dropped without being called. A late answer from an earlier prompt
  // still stores its status but finds no queue.
  promptState().waiting.clear();
  promptState().prompter = nullptr;
}

}  // namespace kit
