#pragma once
// Texts and looks the messenger services' call screens share for their labels.

#include <string>

#include "kit/ui/Label.h"

/// The ringing status naming the service and the kind of call of the current style:
/// the localized "t_video" or "t_audio", then " <service>..." ("Audio Viber...").
std::string serviceCallingStatus(const std::string& service);

/// The label keeps its point size and turns light, without a shadow (the answered look).
void makeLight(kit::Label& label);
