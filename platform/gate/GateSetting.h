// Whether the parental gate (ParentalGate.h) is on, read from content/settings/gate.json, one
// value per build; on by default in both (a kiosk or a test build turns it off there, or with
// --parental-gate off):
//
//   { "desktop": true, "browser": true }
//
//   bool on = gateDefault(GateBuild::Desktop);
//   std::string error;
//   if (!readGateSetting(contentDir + "/settings/gate.json", GateBuild::Desktop, on, &error)) log.error(error);
//
// Errors: a missing or unreadable file, broken JSON, or this build's value missing or not true
// or false gives false and one line naming the file and the value; `on` is then the default.
#pragma once

#include <string>

namespace sp {

enum class GateBuild { Desktop, Browser };

constexpr bool gateDefault(GateBuild) { return true; }

bool readGateSetting(const std::string& path, GateBuild build, bool& on, std::string* error);

}  // namespace sp
