#pragma once
// Every preferences key and notification name the app uses. The keys are a stored
// format: never rename them.

namespace QBKeys {

inline constexpr const char* contactName = "com.zembra.quibo3.contact.name";
inline constexpr const char* contactLabel = "com.zembra.quibo3.contact.label";
inline constexpr const char* toneSetup = "com.zembra.quibo3.tone.setup";
inline constexpr const char* toneVibro = "com.zembra.quibo3.tone.vibro";
inline constexpr const char* toneMute = "com.zembra.quibo3.tone.mute";
inline constexpr const char* toneName = "com.zembra.quibo3.tone.name";
inline constexpr const char* themeCurrent = "com.zembra.quibo3.theme.current";
inline constexpr const char* behaviorCallEnd = "com.zembra.quibo3.behavior.callend";
inline constexpr const char* behaviorVideoEnd = "com.zembra.quibo3.behavior.videoend";
inline constexpr const char* voiceMessagePath = "com.zembra.quibo3.vm.path";
inline constexpr const char* videoMessageIsDefault = "com.zembra.quibo3.videomessage.isdefault";
inline constexpr const char* videoMessageDefaultIndex =
    "com.zembra.quibo3.videomessage.defaultindex";
inline constexpr const char* videoMessagePath = "com.zembra.quibo3.videomessage.path";
// Seconds an unanswered call rings before it gives up; 0 or absent: it rings on.
inline constexpr const char* ringTimeout = "com.zembra.quibo3.tone.stopafter";
inline constexpr const char* ratingCounter = "com.pelto.am.pomo.nextpromo";

}  // namespace QBKeys

namespace QBNotifications {

inline constexpr const char* themeDidChange = "com.zembra.quibo3.theme.current.didchange";
inline constexpr const char* shouldEndCall = "com.zembra.quibo3.behavior.shouldendcall";
// The video message's change notification; the name says "voicemessage" for historical
// reasons and is kept because observers listen for exactly this text.
inline constexpr const char* videoMessageDidChange =
    "com.zembra.quibo3.voicemessage.current.didchange";
// A preset was saved, renamed or deleted.
inline constexpr const char* presetsDidChange = "com.zembra.quibo3.presets.didchange";

}  // namespace QBNotifications

// What happens when a call has ended ("com.zembra.quibo3.behavior.callend").
enum class QBCallEndBehavior : int { showWallpaper = 0, backToBeginning = 1, closeApp = 2 };
// What happens when a video message reaches its end ("com.zembra.quibo3.behavior.videoend").
enum class QBVideoEndBehavior : int { playAgain = 0, endCall = 1 };
