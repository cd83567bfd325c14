/*
 * Tests the desktop Camera portal client, and how PipeWireCameraSource and SystemCameraSource act
 * on its answers. All of this runs on a private D-Bus bus with no PipeWire daemon. ListedSource
 * gives fixed cameras and counts asks and opens, which shows which source behind a
 * SystemCameraSource answered. StandInPortal owns the portal's bus name and serves AccessCamera,
 * OpenPipeWireRemote and IsCameraPresent from its own GLib main loop on a thread, so calls made
 * from the test thread are answered while that thread waits. The fixture skips without
 * dbus-daemon. It points the session bus at the private bus and PipeWire at an empty runtime
 * directory.
 */
#include "kit/media/CameraPortal.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "kit/foundation/Console.h"
#include "kit/media/PipeWireCameraSource.h"
#include "kit/media/SystemCameraSource.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace {
/// Whether PROGRAM is on the PATH (GLib hands back a copy of its path, ours to free).
bool isInstalled(const char* program) {
  // The path exists only when the program was found; the unique_ptr frees it through g_free once
  // the check is made.
  std::unique_ptr<char, decltype(&g_free)> path(g_find_program_in_path(program), g_free);
  return path != nullptr;
}
}  // namespace

namespace {

using kit::media::CameraDevice;
using kit::media::CameraPortal;
using kit::media::CameraSource;
using kit::media::PipeWireCameraSource;
using kit::media::SystemCameraSource;

/// A source with fixed cameras that counts how often it was asked.
class ListedSource : public CameraSource {
 public:
  ListedSource(std::string name, std::vector<CameraDevice> cameras, bool refused = false)
      : name_(std::move(name)), cameras_(std::move(cameras)), refused_(refused) {}
  std::string name() const override { return name_; }
  std::vector<CameraDevice> devices() override {
    // The count lets a test prove that a later source was never consulted.
    ++asked;
    return cameras_;
  }
  kit::media::CameraOpenResult open(const CameraDevice& device) override {
    opened.push_back(device.id);
    // Records the id and answers with an error message instead of a camera; the tests look only at
    // which source was asked to open.
    return std::string("not a real camera");
  }
  bool accessRefused() const override { return refused_; }

  int asked = 0;
  std::vector<std::string> opened;

 private:
  std::string name_;
  std::vector<CameraDevice> cameras_;
  bool refused_;
};

// The first source with cameras gives them and opens them; one the user refused ends the
// search, so the refusal is not got round through the next way to the same cameras.
TEST(SystemCameraSourceTest, TheFirstSourceWithCamerasAnswersUnlessAccessWasRefused) {
  const CameraDevice phone{"libcamera-front", "Front camera", kit::media::CameraLocation::front};
  const CameraDevice webcam{"/dev/video0", "Webcam", {}};
  struct Case {
    const char* name;
    std::vector<CameraDevice> pipewire;
    bool refused;
    std::vector<CameraDevice> expected;
    std::string answering;
    int v4l2Asked;
  } cases[] = {
      {"PipeWire has cameras", {phone}, false, {phone}, "pipewire", 0},
      {"PipeWire has none", {}, false, {webcam}, "v4l2", 1},
      {"the portal refused", {}, true, {}, "system", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pipewire = std::make_shared<ListedSource>("pipewire", c.pipewire, c.refused);
    auto v4l2 = std::make_shared<ListedSource>("v4l2", std::vector<CameraDevice>{webcam});
    SystemCameraSource system({pipewire, v4l2});
    EXPECT_EQ(system.devices(), c.expected);
    // The name reports the source that gave the cameras.
    EXPECT_EQ(system.name(), c.answering);
    EXPECT_EQ(v4l2->asked, c.v4l2Asked);
    EXPECT_EQ(system.accessRefused(), c.refused);
    // Opening goes to the source that listed the camera, so only that source's opened list gains
    // the id.
    if (!c.expected.empty()) {
      (void)system.open(c.expected.front());
      auto& opener = c.answering == "pipewire" ? pipewire->opened : v4l2->opened;
      EXPECT_EQ(opener, std::vector<std::string>{c.expected.front().id});
    }
  }
}

constexpr const char* kCameraPortalXml = R"(<node>
  <interface name="org.freedesktop.portal.Camera">
    <method name="AccessCamera">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="OpenPipeWireRemote">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="h" name="fd" direction="out"/>
    </method>
    <property name="IsCameraPresent" type="b" access="read"/>
  </interface>
</node>)";

/// A stand-in for the desktop's Camera portal on the private bus: answers AccessCamera
/// with `response` (0 granted, 1 cancelled) and hands out one end of a socket pair as the
/// PipeWire remote, keeping the other end for the test to check. IsCameraPresent is
/// `cameraPresent`.
class StandInPortal {
 public:
  // The context is made thread default around connecting and registering, so the object's calls
  // are dispatched in context_. The thread's loop then runs that context.
  StandInPortal(const std::string& address, guint32 response, bool cameraPresent = true)
      : response_(response), cameraPresent_(cameraPresent) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    g_main_context_push_thread_default(context_);
    // Connects as a client to a message bus, so the connection gets a unique name; bus_ stays null
    // on failure, and ready() reports it.
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus_) {
      // Flag 4 is the bus's do-not-queue flag; the call waits at most 2000 ms, and its reply is
      // only freed.
      GVariant* owned = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
      if (owned) g_variant_unref(owned);
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kCameraPortalXml, nullptr);
      // No setter is given because the only property is read-only; `this` rides along as user data
      // for the static callbacks.
      static const GDBusInterfaceVTable vtable = {&StandInPortal::onCall,
                                                  &StandInPortal::onGetProperty, nullptr, {}};
      g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop",
                                        node->interfaces[0], &vtable, this, nullptr, nullptr);
      // Registration keeps its own reference to the interface info, so the parsed node can be
      // released here.
      g_dbus_node_info_unref(node);
    }
    g_main_context_pop_thread_default(context_);
    thread_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
  }
  // The loop is stopped and its thread joined before the bus is closed, so no callback runs
  // against a half-destroyed object.
  ~StandInPortal() {
    g_main_loop_quit(loop_);
    thread_.join();
    if (bus_) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    if (kept_ >= 0) ::close(kept_);
  }

  bool ready() const { return bus_ != nullptr; }
  /// The end of the last remote handed out that stayed here.
  int keptEnd() const { return kept_; }
  int accessRequests() const { return accessRequests_; }

 private:
  static void onCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer data) {
    auto* self = static_cast<StandInPortal*>(data);
    // The request path follows the portal convention: the caller's unique name without its leading
    // colon and with dots as underscores, then the handle token. For example, ":1.42" with token
    // "t" gives ".../request/1_42/t".
    if (g_strcmp0(method, "AccessCamera") == 0) {
      ++self->accessRequests_;
      GVariant* options = g_variant_get_child_value(parameters, 0);
      const gchar* token = "t";
      // The "&s" format borrows the string from options, so the token is used to build the path
      // before options is released.
      g_variant_lookup(options, "handle_token", "&s", &token);
      std::string caller = sender + 1;
      for (char& c : caller) c = c == '.' ? '_' : c;
      const std::string path = "/org/freedesktop/portal/desktop/request/" + caller + "/" + token;
      g_variant_unref(options);
      // The handle is returned first, then the Response signal goes to the caller alone, with the
      // configured response code and empty results.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
      GVariantBuilder results;
      g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
      g_dbus_connection_emit_signal(bus, sender, path.c_str(), "org.freedesktop.portal.Request",
                                    "Response",
                                    g_variant_new("(ua{sv})", self->response_, &results), nullptr);
      return;
    }
    // Any other method is OpenPipeWireRemote, the only other one declared: one end of a fresh
    // socket pair is sent and the other is kept.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "socketpair");
      return;
    }
    GUnixFDList* fds = g_unix_fd_list_new_from_array(&pair[0], 1);  // takes pair[0]
    // Only the end from the latest remote is held; an earlier one is closed.
    if (self->kept_ >= 0) ::close(self->kept_);
    self->kept_ = pair[1];
    // Handle 0 indexes the single descriptor in the list.
    g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0),
                                                            fds);
    g_object_unref(fds);
  }

  static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar*, GError**, gpointer data) {
    // Serves the single property, whatever name is asked.
    return g_variant_new_boolean(static_cast<StandInPortal*>(data)->cameraPresent_);
  }

  guint32 response_;
  bool cameraPresent_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::thread thread_;
  // -1 while no remote has been handed out.
  int kept_ = -1;
  int accessRequests_ = 0;
};

class CameraPortalTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without the daemon no private bus can be started.
    if (!isInstalled("dbus-daemon")) {
      GTEST_SKIP() << "dbus-daemon is not installed: the portal is not tested here";
    }
    // A bus that starts none of the machine's services: what answers on it is what the
    // test put there, whatever portals the machine has installed.
    bus_ = std::make_unique<test_support::PrivateBus>();
    // start gives back a message naming what is missing when it fails.
    if (auto missing = bus_->start()) FAIL() << *missing;
    environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_->address());
    // No PipeWire daemon either: the direct connection finds nothing.
    environment_.set("XDG_RUNTIME_DIR", runtime_.path().string());
    // This remote names a socket that does not exist in the empty runtime directory, so a direct
    // PipeWire connection finds nothing.
    environment_.set("PIPEWIRE_REMOTE", "quibo-test-no-daemon");
    kit::console::clearCaptured();
    kit::console::setEcho(false);
  }
  void TearDown() override { kit::console::setEcho(true); }

  test_support::TempDir runtime_{"quibo-portal"};
  test_support::ScopedEnvironment environment_;
  std::unique_ptr<test_support::PrivateBus> bus_;
};

TEST_F(CameraPortalTest, AGrantedRequestHandsOverThePortalsPipeWireConnection) {
  StandInPortal portal(bus_->address(), 0);
  ASSERT_TRUE(portal.ready());
  ASSERT_TRUE(CameraPortal::sessionBusAvailable());
  CameraPortal::Result result = CameraPortal::openPipeWireRemote(5);
  ASSERT_EQ(result.outcome, CameraPortal::Outcome::remote) << result.error;
  ASSERT_TRUE(result.remote && result.remote->valid());
  // The descriptor is the portal's socket: what goes in comes out at the portal's end.
  ASSERT_EQ(::write(result.remote->get(), "pw", 2), 2);
  char echoed[2] = {};
  ASSERT_EQ(::read(portal.keptEnd(), echoed, 2), 2);
  EXPECT_EQ(std::string(echoed, 2), "pw");
  EXPECT_EQ(portal.accessRequests(), 1);
}

TEST_F(CameraPortalTest, ARefusalIsKeptAndNoOtherWayIsTaken) {
  StandInPortal portal(bus_->address(), 1);
  ASSERT_TRUE(portal.ready());
  // Response 1 is a cancellation, reported as denied.
  EXPECT_EQ(CameraPortal::openPipeWireRemote(5).outcome, CameraPortal::Outcome::denied);

  auto pipewire = std::make_shared<PipeWireCameraSource>(5);
  auto webcams = std::make_shared<ListedSource>(
      "v4l2", std::vector<CameraDevice>{{"/dev/video0", "Webcam", {}}});
  SystemCameraSource system({pipewire, webcams});
  // The refusal ends the search, so the webcam behind it is neither listed nor asked.
  EXPECT_TRUE(system.devices().empty());
  EXPECT_TRUE(pipewire->accessRefused());
  EXPECT_EQ(webcams->asked, 0);
  const auto lines = kit::console::captured();
  // Across the direct call and the listing, the refusal is written to the console exactly once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Camera: camera access was not granted"), 1);
}

// The portal tells whether the desktop has a camera without asking the user anything; a
// portal that has none is believed, so no question about absent cameras is put.
TEST_F(CameraPortalTest, APortalThatSeesNoCameraIsNotAskedForAccess) {
  {
    StandInPortal portal(bus_->address(), 0, false);
    ASSERT_TRUE(portal.ready());
    // IsCameraPresent false is reported as absent, without any access request.
    EXPECT_EQ(CameraPortal::cameraPresence(5), CameraPortal::Presence::absent);
    auto pipewire = std::make_shared<PipeWireCameraSource>(5);
    auto webcams = std::make_shared<ListedSource>(
        "v4l2", std::vector<CameraDevice>{{"/dev/video0", "Webcam", {}}});
    SystemCameraSource system({pipewire, webcams});
    // The portal's "no camera" only skips the portal; the next source still lists its webcam.
    EXPECT_EQ(system.devices().size(), 1u) << "a camera the portal does not show is still one";
    EXPECT_EQ(portal.accessRequests(), 0);
    EXPECT_FALSE(pipewire->accessRefused());
    EXPECT_TRUE(kit::console::captured().empty());
  }
  {
    // Refused, so that the look ends at the portal's answer.
    StandInPortal portal(bus_->address(), 1, true);
    ASSERT_TRUE(portal.ready());
    // With a camera present, the PipeWire source asks for access, and the refusal leaves it with
    // nothing.
    EXPECT_EQ(CameraPortal::cameraPresence(5), CameraPortal::Presence::present);
    PipeWireCameraSource pipewire(5);
    EXPECT_TRUE(pipewire.devices().empty());
    EXPECT_EQ(portal.accessRequests(), 1) << "a camera is there: access is asked for";
  }
}

// A bus without the portal is the desktop without one: the direct connection is tried,
// and with no PipeWire daemon either the next source answers.
TEST_F(CameraPortalTest, WithoutThePortalThePipeWireDaemonThenV4l2AreAsked) {
  // Nothing owns the portal name on this bus, so both calls fall back: no portal, presence
  // unknown.
  EXPECT_EQ(CameraPortal::openPipeWireRemote(5).outcome, CameraPortal::Outcome::noPortal);
  EXPECT_EQ(CameraPortal::cameraPresence(5), CameraPortal::Presence::unknown);
  auto pipewire = std::make_shared<PipeWireCameraSource>(5);
  EXPECT_TRUE(pipewire->devices().empty());
  EXPECT_FALSE(pipewire->accessRefused());
  auto webcams = std::make_shared<ListedSource>(
      "v4l2", std::vector<CameraDevice>{{"/dev/video0", "Webcam", {}}});
  SystemCameraSource system({pipewire, webcams});
  EXPECT_EQ(system.devices().size(), 1u);
  // The PipeWire source found nothing without failing, so the listing moved on to v4l2.
  EXPECT_EQ(system.name(), "v4l2");
  EXPECT_TRUE(kit::console::captured().empty()) << "no portal and no daemon are not errors";
}

// Neither a session bus nor PipeWire: nothing touches the bus, and no cameras come.
TEST(PipeWireCameraSourceTest, WithNeitherBusNorDaemonThereAreNoCamerasAndNoComplaint) {
  test_support::TempDir runtime{"quibo-no-bus"};
  test_support::ScopedEnvironment environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  environment.set("PIPEWIRE_REMOTE", "quibo-test-no-daemon");
  kit::console::clearCaptured();
  // With the session-bus variable unset, no bus is reported, and the portal calls end at once with
  // the same answers as for a bus without a portal.
  EXPECT_FALSE(CameraPortal::sessionBusAvailable());
  EXPECT_EQ(CameraPortal::openPipeWireRemote(1).outcome, CameraPortal::Outcome::noPortal);
  EXPECT_EQ(CameraPortal::cameraPresence(1), CameraPortal::Presence::unknown);
  PipeWireCameraSource source(1);
  EXPECT_TRUE(source.devices().empty());
  EXPECT_FALSE(source.accessRefused());
  EXPECT_TRUE(kit::console::captured().empty());
}

}  // namespace
