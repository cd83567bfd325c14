#pragma once
// The "Main" storyboard: every scene of the app, registered once at start.

/// Registers every scene of the "Main" storyboard (safe to call more than once).
void registerMainStoryboard();
