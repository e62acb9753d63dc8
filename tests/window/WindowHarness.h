#pragma once

// Tests of the plug-in's window as a user meets it in a DAW: the built BRISKOTANE.vst3 is loaded
// through JUCE's VST3 host, its editor opens in a real desktop window on a virtual X display, and
// xdotool sends real mouse and keyboard input to it. What the host then reads (parameter values,
// latency) is what a DAW would read.
//
//     TEST (SomeWindow, BypassFromTheHeader)
//     {
//         HostedPlugin plugin;                 // loaded, prepared, default preset landed
//         HostWindow window (plugin);          // editor open on the screen
//         XInput input (window);               // points in the editor's own coordinates
//
//         input.click ({ 679, 32 });           // the middle of BYP (654, 15, 50, 34)
//         EXPECT_TRUE (plugin.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));
//
//         window.screenshot ("bypassed");      // <build>/window-shots/bypassed.png
//     }
//
// The pieces:
// - HostedPlugin: one instance, its host-side parameters by name, and polls of values, texts and
//   latency with a timeout. The plug-in answers through its own message thread, so host-side
//   values are always polled (waitForValue, waitForText, waitForLatency), never read once.
// - HostWindow: the editor in a desktop window with a title bar; waits until the plug-in's own X
//   window is on the screen; close() (or the destructor) deletes the editor before the window.
//   Open a second HostWindow of the same plug-in after close() to reopen. Screenshots of the
//   real screen, the plug-in's area read back as a juce::Image for pixel checks, polls of it
//   (waitForPicture) and a picture once it stands still (settledPluginArea).
// - XInput: click, doubleClick, drag, type, key, moveTo; the loop runs after every event.
// - AudioPump: an audio thread running processBlock of several plug-ins while windows come and go.
// - MessageLoop: pump (ms) and pumpUntil (condition, timeout).
// - XDisplay: the X server's view (window ids, screen bounds, the window under the pointer).
//
// Every test program runs on an X display of its own (run-on-private-display.sh, registered by
// briskotane_add_test in tests/CMakeLists.txt), so its pointer, focus and windows are not shared
// with any other test running at the same time. Add a test file to the window_tests source list
// there, or make a program of its own with briskotane_add_window_test.
//
// Rules that keep these tests honest and stable:
// - Wait for effects with the polls; give a drag or a typed entry the loop between events
//   (XInput does), and never sleep without pumping the loop: the plug-in's interface runs in it.
// - Check what a fade or a repaint brings with HostWindow::waitForPicture, or take a reference
//   picture with settledPluginArea: a fixed pause before a screenshot flakes on a busy machine,
//   where the plug-in's timers run late.
// - Keep every plug-in alive (and its AudioPump stopped) until its windows are closed.

#include "window/AudioPump.h"
#include "window/HostWindow.h"
#include "window/HostedPlugin.h"
#include "window/MessageLoop.h"
#include "window/XDisplay.h"
#include "window/XInput.h"
