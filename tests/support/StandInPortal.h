#pragma once
// A stand-in file chooser portal on a private bus (PrivateBus.h): it answers OpenFile
// with a request object at the path the caller `client` expects (or at `handle` when
// given, as portals that choose their own do), and respond() sends the user's answer as
// that request's Response signal.
#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/services/FileChooserPortal.h"
#include "tests/support/PrivateBus.h"

namespace test_support {

class StandInPortal {
 public:
  StandInPortal(const std::string& address, std::string client, std::string handle = {})
      : client_(std::move(client)), handle_(std::move(handle)) {
    service_ = std::make_unique<StandInService>(
        address, kit::FileChooserPortal::kBusName, kit::FileChooserPortal::kPath, kXml,
        [this](const std::string&, GVariant* arguments) { return openFile(arguments); },
        [](const std::string&) -> GVariant* { return g_variant_new_uint32(4); });
  }

  StandInService& service() { return *service_; }

  /// The user's answer: `response` 0 (chosen), 1 (cancelled) or 2 (failed), with `uris`.
  void respond(guint32 response, const std::vector<std::string>& uris) {
    std::vector<const char*> list;
    for (const auto& uri : uris) list.push_back(uri.c_str());
    list.push_back(nullptr);
    service_->onServiceThread([&] {
      GVariantBuilder results;
      g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
      if (!uris.empty()) {
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(list.data(), -1));
      }
      g_dbus_connection_emit_signal(service_->connection(), nullptr, requestPath_.c_str(),
                                    kit::FileChooserPortal::kRequestInterface, "Response",
                                    g_variant_new("(ua{sv})", response, &results), nullptr);
    });
  }

 private:
  static constexpr const char* kXml = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg direction="in" type="s" name="parent_window"/>
      <arg direction="in" type="s" name="title"/>
      <arg direction="in" type="a{sv}" name="options"/>
      <arg direction="out" type="o" name="handle"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface></node>)";

  GVariant* openFile(GVariant* arguments) {
    GVariant* options = g_variant_get_child_value(arguments, 2);
    const gchar* token = "";
    g_variant_lookup(options, "handle_token", "&s", &token);
    std::string sender = client_.substr(1);
    std::replace(sender.begin(), sender.end(), '.', '_');
    requestPath_ = handle_.empty() ? std::string(kit::FileChooserPortal::kPath) + "/request/" +
                                         sender + "/" + token
                                   : handle_;
    g_variant_unref(options);
    return g_variant_new("(o)", requestPath_.c_str());
  }

  std::string client_;
  std::string handle_;
  std::string requestPath_;
  std::unique_ptr<StandInService> service_;
};

}  // namespace test_support
