/*
 * Checks how cameras are matched to a side. positionFromName reads a side from whole words in a
 * device's name. selectCamera picks a device for the front or the back: a reported location comes
 * first, then the name, then the order in the list. Both tests loop over a table of cases and tag
 * each failure with the case's name or description.
 */
#include "kit/media/CameraSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::media::CameraDevice;
using kit::media::CameraLocation;
using kit::media::CameraPosition;

TEST(CameraSelectionTest, NamesThatTellTheSide) {
  struct Case {
    const char* name;
    std::optional<CameraPosition> expected;
  };
  // A case expecting nullopt has no side word in the name, has a side word only inside a longer
  // word, or has an empty name.
  const Case cases[] = {
      {"Front Camera", CameraPosition::front},
      {"ov5640 rear", CameraPosition::back},
      {"Back-facing camera", CameraPosition::back},
      {"User facing", CameraPosition::front},
      {"FaceTime HD Camera", CameraPosition::front},
      {"world camera", CameraPosition::back},
      {"Integrated Camera", std::nullopt},
      {"Frontier webcam", std::nullopt},  // whole words only
      {"", std::nullopt},
  };
  // The name streamed after the check labels the case that failed.
  for (const Case& c : cases) EXPECT_EQ(kit::media::positionFromName(c.name), c.expected) << c.name;
}

TEST(CameraSelectionTest, ReportedLocationThenNameThenOrder) {
  // A device is a path, a display name and a reported location. The cases show that unknown and
  // external both leave the side open: namedFront, which is external, goes to the front only by
  // its name, and plainB, also external, goes to the back only by its order.
  const CameraDevice reportedBack{"/dev/video0", "Camera A", CameraLocation::back};
  const CameraDevice reportedFront{"/dev/video2", "Camera B", CameraLocation::front};
  const CameraDevice namedRear{"/dev/video4", "Rear camera", CameraLocation::unknown};
  const CameraDevice namedFront{"/dev/video6", "front cam", CameraLocation::external};
  const CameraDevice plainA{"/dev/video8", "USB Webcam", CameraLocation::unknown};
  const CameraDevice plainB{"/dev/video9", "Integrated Camera", CameraLocation::external};
  // A reported location that contradicts the name wins over it.
  const CameraDevice misnamed{"node-7", "front sensor", CameraLocation::back};
  struct Case {
    const char* what;
    std::vector<CameraDevice> devices;
    std::optional<CameraDevice> front;
    std::optional<CameraDevice> back;
  };
  // With no side known, the first plain device goes to the front and the second to the back. A
  // single plain device serves only the front. A device whose side is known takes that side and
  // leaves the plain device for the other one.
  const std::vector<Case> cases = {
      {"phone: both reported", {reportedBack, reportedFront}, reportedFront, reportedBack},
      {"reported beats a name earlier in the list",
       {namedFront, reportedFront, reportedBack},
       reportedFront,
       reportedBack},
      {"names when nothing is reported", {namedRear, namedFront}, namedFront, namedRear},
      {"order: first front, second back", {plainA, plainB}, plainA, plainB},
      {"one webcam: front only", {plainA}, plainA, std::nullopt},
      {"a known front leaves the plain one for the back",
       {plainA, reportedFront},
       reportedFront,
       plainA},
      {"a known back leaves the plain one for the front",
       {reportedBack, plainB},
       plainB,
       reportedBack},
      {"location over name", {misnamed, plainA}, plainA, misnamed},
      {"no cameras", {}, std::nullopt, std::nullopt},
  };
  // Each list is asked for both sides, because the fallback for one side depends on which device
  // the other side has claimed.
  for (const Case& c : cases) {
    EXPECT_EQ(kit::media::selectCamera(c.devices, CameraPosition::front), c.front) << c.what;
    EXPECT_EQ(kit::media::selectCamera(c.devices, CameraPosition::back), c.back) << c.what;
  }
}

}  // namespace
