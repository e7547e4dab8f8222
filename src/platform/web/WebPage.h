#pragma once

// The browser page the web build runs in, as the engine's backends see it. Every call does
// nothing useful outside the web build (false, nothing done); the desktop never calls them.
namespace platform::web {

// True in the web build, under node or in a page.
bool IsWebBuild();
// The page's own idea of the network (navigator.onLine); under node, whether the host has an
// interface other than loopback.
bool IsOnline();
// A file of the data folder was replaced: the store is written back to IndexedDB soon (within
// a second), so a closed tab loses at most that much.
void DataChanged();
// One pulse of the phone's vibration motor, where the browser has the Vibration API.
void Vibrate(float seconds);

}  // namespace platform::web
