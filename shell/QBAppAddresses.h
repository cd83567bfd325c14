#pragma once
// The addresses the settings screen hands out: the app's page in the software store (to
// share), the store app's own page of it (to rate), the privacy policy and the
// developer's web page. They are build settings (CMakeLists.txt, QUIBO_STORE_ID and its
// neighbours), kept out of the screens.

#include <string>
#include <string_view>

class QBAppAddresses {
 public:
  /// The store's web page of the app, for sharing ("https://.../<id>").
  static std::string storePage();
  /// The app's page in the software centre, for rating ("appstream://<id>").
  static std::string storeAppPage();
  static std::string privacyPolicy();
  static std::string developerPage();

  /// True for an AppStream id: dot-separated parts of letters, digits, '_' and '-'.
  static bool isStoreId(std::string_view id);
};
